/*
 * Draws a green dot that fades in and out while its timer runs, each tick asking for a repaint at
 * the current step.
 */
#include "controls/SignalWidget.h"

#include <QPainter>
#include <QTimer>

SignalWidget::SignalWidget(QWidget *parent)
    : QWidget(parent)
    , m_timer(new QTimer(this))
{
    connect(m_timer, &QTimer::timeout, this, &SignalWidget::nextAnimationFrame);
}

void SignalWidget::setAnimating(bool on)
{
    if (on)
        m_timer->start(160);
    else
        m_timer->stop();
}

bool SignalWidget::isAnimating() const
{
    return m_timer->isActive();
}

void SignalWidget::nextAnimationFrame()
{
    // The step swings between 2 and 10, which is opacity 0.2 to 1.0. A tick that turns the
    // direction leaves the step alone, so a full cycle takes 8 + 1 + 8 + 1 = 18 ticks, or 2.88 s.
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

void SignalWidget::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor("#05ff01"));
    painter.setOpacity(m_step * 0.1);
    painter.drawEllipse(rect());
}
