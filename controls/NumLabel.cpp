/*
 * Adds a settable colour and font size to a label and turns left-button events into signals.
 */
#include "controls/NumLabel.h"

#include <QApplication>
#include <QMouseEvent>

NumLabel::NumLabel(QWidget *parent)
    : QLabel(parent)
    , m_font(QApplication::font())
{
}

void NumLabel::setTextColor(const QString &color)
{
    m_textColor = color;
    setStyleSheet(QStringLiteral("color:") + color);
}

void NumLabel::setFontPointSize(int size)
{
    m_font.setPointSize(size);
    setFont(m_font);
}

void NumLabel::setClickable(bool clickable)
{
    setCursor(clickable ? Qt::PointingHandCursor : Qt::ArrowCursor);
    m_clickable = clickable;
}

void NumLabel::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && m_clickable)
        emit clicked();
}

void NumLabel::mouseDoubleClickEvent(QMouseEvent *event)
{
    // Sent even when not clickable; on a clickable label the two releases of a double-click also
    // give clicked() twice.
    if (event->button() == Qt::LeftButton)
        emit doubleClicked(-1);
}
