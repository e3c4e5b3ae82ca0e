/*
 * Adds focus handling and single-unit steps to QSlider, leaving the dragging, drawing and range
 * limits to the base class.
 */
#include "controls/CustomSlider.h"

#include <QMouseEvent>
#include <QWheelEvent>

CustomSlider::CustomSlider(QWidget *parent)
    : CustomSlider(Qt::Horizontal, parent)
{
}

CustomSlider::CustomSlider(Qt::Orientation orientation, QWidget *parent)
    : QSlider(orientation, parent)
{
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
}

void CustomSlider::setSliderValue(int v)
{
    m_value = v;
    setValue(v);
}

void CustomSlider::setRangeValue(int min, int max)
{
    m_min = min;
    m_max = max;
    setRange(min, max);
}

// QSlider bounds the value, so a step at the maximum, or in stepDown() at the minimum, changes
// nothing.
void CustomSlider::stepUp()
{
    setValue(value() + 1);
}

void CustomSlider::stepDown()
{
    setValue(value() - 1);
}

void CustomSlider::setBuddy(QWidget *buddy, bool use)
{
    m_buddy = buddy;
    m_useBuddy = use;
}

void CustomSlider::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton) {
        if (m_useBuddy && m_buddy)
            m_buddy->setFocus(Qt::OtherFocusReason);
        else
            setFocus(Qt::OtherFocusReason);
        // Emitted before the base class handles the press, so a directly connected slot still
        // reads the value from before the click.
        emit sliderClicked();
    }
    QSlider::mousePressEvent(event);
}

void CustomSlider::wheelEvent(QWheelEvent *event)
{
    if (hasFocus())
        QSlider::wheelEvent(event);
    else
        event->ignore();
}
