#pragma once

#include "controls/PulseWidget.h"

// A pulsing dark-blue rectangle (one step per 120 ms tick).
class ChannelAnimationFrame : public PulseWidget
{
    Q_OBJECT

public:
    explicit ChannelAnimationFrame(QWidget *parent = nullptr)
        : PulseWidget(120, QColor("#053154"), Rectangle, parent)
    {
    }
};
