#pragma once

#include <QPushButton>

// The captioned "amplifier" box of an output row of the connection diagram.
class AMP_Button : public QPushButton
{
    Q_OBJECT

public:
    explicit AMP_Button(QWidget *parent = nullptr);
};
