#pragma once

#include "controls/PulseWidget.h"

// The signal lamp of an input strip: a green dot that pulses (one step per 160 ms tick)
// while the input carries signal.
class SignalWidget : public PulseWidget
{
    Q_OBJECT

public:
    explicit SignalWidget(QWidget *parent = nullptr)
        : PulseWidget(160, QColor("#05ff01"), Ellipse, parent)
    {
    }
};
