/*
 * Sets one translated caption at construction; the rest is plain QPushButton behaviour.
 */
#include "printing/SPK_Button.h"

SPK_Button::SPK_Button(QWidget *parent)
    : QPushButton(parent)
{
    setText(tr("喇叭"));
}
