/*
 * Push button that takes its translated caption once, at construction.
 */
#include "printing/AMP_Button.h"

AMP_Button::AMP_Button(QWidget *parent)
    : QPushButton(parent)
{
    setText(tr("功放"));
}
