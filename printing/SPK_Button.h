#pragma once

#include <QPushButton>

// The captioned "speaker" box of an output row of the connection diagram.
class SPK_Button : public QPushButton
{
    Q_OBJECT

public:
    explicit SPK_Button(QWidget *parent = nullptr);
};
