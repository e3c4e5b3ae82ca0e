/*
 * Pulses a filled rectangle by stepping its opacity up and down on a timer. Each tick moves the
 * step and asks for a repaint, which turns the step into tenths of opacity.
 */
#include "controls/ChannelAnimationFrame.h"

#include <QPainter>
#include <QTimer>

ChannelAnimationFrame::ChannelAnimationFrame(QWidget *parent)
    : QWidget(parent)
    , m_timer(new QTimer(this))
{
    connect(m_timer, &QTimer::timeout, this, &ChannelAnimationFrame::nextAnimationFrame);
}

void ChannelAnimationFrame::setAnimating(bool on)
{
    if (on)
        m_timer->start(120);
    else
        m_timer->stop();
}

bool ChannelAnimationFrame::isAnimating() const
{
    return m_timer->isActive();
}

void ChannelAnimationFrame::nextAnimationFrame()
{
    // The step turns round at 10 and at 2 without moving on that tick, so both extremes last two
    // ticks: 9, 10, 10, 9.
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

void ChannelAnimationFrame::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(m_color);
    painter.setOpacity(m_step * 0.1);
    painter.drawRect(rect());
}
