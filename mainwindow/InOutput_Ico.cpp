/*
 * Draws three grey lines over a label's own content, forming a bracket that follows the widget's
 * size; the stored type has no effect on the drawing.
 */
#include "mainwindow/InOutput_Ico.h"

#include <QPainter>

InOutput_Ico::InOutput_Ico(QWidget *parent)
    : QLabel(parent)
{
}

void InOutput_Ico::setType(int t)
{
    type = t;
}

void InOutput_Ico::paintEvent(QPaintEvent *event)
{
    QLabel::paintEvent(event);
    QPainter painter(this);
    painter.setPen(QColor(QStringLiteral("#8a8a8a")));
    const int right = width() - 10;
    const int bottom = height() - 2;
    // A bracket open to the right.
    painter.drawLine(9, 19, right, 19);
    painter.drawLine(9, bottom, right, bottom);
    painter.drawLine(9, 19, 9, bottom);
}
