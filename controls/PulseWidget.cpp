/*
 * Each timer tick moves a step counter between 10 and 2, and paintEvent paints the shape with a
 * tenth of that step as its opacity.
 */
#include "controls/PulseWidget.h"

#include <QPainter>
#include <QTimer>

PulseWidget::PulseWidget(int intervalMs, const QColor &color, Shape shape, QWidget *parent)
    : QWidget(parent)
    , m_timer(new QTimer(this))
    , m_intervalMs(intervalMs)
    , m_color(color)
    , m_shape(shape)
{
    connect(m_timer, &QTimer::timeout, this, &PulseWidget::nextAnimationFrame);
}

void PulseWidget::setAnimating(bool on)
{
    if (on)
        m_timer->start(m_intervalMs);
    else
        m_timer->stop();
}

bool PulseWidget::isAnimating() const
{
    return m_timer->isActive();
}

void PulseWidget::nextAnimationFrame()
{
    // A tick at either end only turns the direction, so steps 10 and 2 last two intervals each and
    // a full pulse takes 18 ticks.
    if (m_falling) {
        if (m_step > 2)
            --m_step;
        else
            m_falling = false;
    } else {
        if (m_step > 9)
            m_falling = true;
        else
            ++m_step;
    }
    update();
}

void PulseWidget::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(m_color);
    painter.setOpacity(m_step * 0.1);
    if (m_shape == Ellipse)
        painter.drawEllipse(rect());
    else
        painter.drawRect(rect());
}
