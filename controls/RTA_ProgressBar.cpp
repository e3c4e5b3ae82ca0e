/*
 * Shows a level as a bar with a peak line above it. setValue lifts both at once, and two timers
 * then lower them by one unit per tick until they reach 0 and stop. Each of these changes ends in
 * changed(), which compares pixel heights with those last painted and either calls update() or,
 * when batched, signals the owner.
 */
#include "controls/RTA_ProgressBar.h"

#include <QLinearGradient>
#include <QPainter>
#include <QTimer>

RTA_ProgressBar::RTA_ProgressBar(QWidget *parent)
    : QWidget(parent)
    , m_peakTimer(new QTimer(this))
    , m_barTimer(new QTimer(this))
{
    m_peakTimer->setTimerType(Qt::PreciseTimer);
    m_barTimer->setTimerType(Qt::PreciseTimer);
    connect(m_peakTimer, &QTimer::timeout, this, &RTA_ProgressBar::RTA_Buffer);
    connect(m_barTimer, &QTimer::timeout, this, &RTA_ProgressBar::RTALine_Buffer);
}

void RTA_ProgressBar::setBackground(const QColor &colour)
{
    m_background = colour;
    // Qt skips painting what lies beneath an opaque widget, so this holds only when the background
    // fully covers it.
    setAttribute(Qt::WA_OpaquePaintEvent, colour.isValid() && colour.alpha() == 255);
    update();
}

int RTA_ProgressBar::barPixels() const
{
    // At a height of 30 and a maximum of 60, levels 7 and 6 both give 3 pixels, so that fall needs
    // no repaint.
    return int(m_barLevel * (double(height()) / m_maximum));
}

int RTA_ProgressBar::peakPixels() const
{
    // The peak line shows only above the bar: under it, the picture is the bar's alone.
    const int hp = int(m_peakLevel * (double(height()) / m_maximum));
    return hp > barPixels() ? hp : -1;
}

int RTA_ProgressBar::visibleBarPixels() const
{
    // The two rows of the peak line cover what lies under them, the bar's top included.
    const int hb = barPixels();
    const int hp = peakPixels();
    // With the bar at 60 and the peak at 61, the line covers heights 61 and 60, leaving 59 of the
    // bar visible.
    return hp >= 0 ? qMax(0, qMin(hb, hp - 2)) : hb;
}

void RTA_ProgressBar::changed()
{
    // Many fall steps of a short bar move no pixel: nothing to repaint for them.
    if (visibleBarPixels() == m_shownBar && peakPixels() == m_shownPeak)
        return;
    if (!m_batched) {
        update();
        return;
    }
    // One signal per wish: no further one is sent until takeRepaintWish clears the flag.
    if (!m_wanted) {
        m_wanted = true;
        emit repaintWanted();
    }
}

void RTA_ProgressBar::setRepaintsBatched(bool batched)
{
    m_batched = batched;
    const Qt::TimerType type = batched ? Qt::CoarseTimer : Qt::PreciseTimer;
    for (QTimer *timer : {m_barTimer, m_peakTimer}) {
        const bool active = timer->isActive();
        timer->setTimerType(type); // applies from the next start
        if (active)
            timer->start();
    }
}

bool RTA_ProgressBar::takeRepaintWish()
{
    const bool wanted = m_wanted;
    m_wanted = false;
    return wanted;
}

void RTA_ProgressBar::setValue(int level)
{
    m_value = qMax(qMin(level, m_maximum), m_minimum);
    // A lower level changes neither height; the timers bring them down, and they fall to 0 rather
    // than stopping at m_value.
    if (m_barLevel < m_value) {
        m_barLevel = m_value;
        if (m_value > 0)
            m_barTimer->start(m_base + 20);
    }
    if (m_peakLevel < m_value) {
        m_peakLevel = m_value;
        if (m_value > 0)
            m_peakTimer->start(2 * m_base + 100);
    }
    changed();
}

void RTA_ProgressBar::setResponseMode(int mode)
{
    // Bar and peak intervals come to 20 and 100 ms in mode 0, 120 and 300 in mode 1, and 420 and
    // 900 in mode 2.
    m_base = mode == 1 ? 100 : mode == 2 ? 400 : 0;
    m_barTimer->stop();
    m_peakTimer->stop();
    if (m_barLevel > 0)
        m_barTimer->start(m_base + 20);
    if (m_peakLevel > 0)
        m_peakTimer->start(2 * m_base + 100);
}

void RTA_ProgressBar::RTALine_Buffer()
{
    if (m_barLevel > 0)
        --m_barLevel;
    if (m_barLevel <= 0)
        m_barTimer->stop();
    changed();
}

void RTA_ProgressBar::RTA_Buffer()
{
    if (m_peakLevel > 0)
        --m_peakLevel;
    if (m_peakLevel <= 0)
        m_peakTimer->stop();
    changed();
}

void RTA_ProgressBar::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    m_barBrush = QBrush();
    // No visible bar height is -1, so the next changed() asks for a repaint whatever the level.
    m_shownBar = m_shownPeak = -1;
}

void RTA_ProgressBar::paintEvent(QPaintEvent *)
{
    const int w = width();
    const int h = height();
    // The gradient spans the full height, so a bar's colour at a given row doesn't depend on its
    // level.
    if (m_barBrush.style() == Qt::NoBrush) {
        QLinearGradient gradient(0, 0, 0, h);
        gradient.setColorAt(0, QColor(0xf8, 0x00, 0x00));
        gradient.setColorAt(0.5, QColor(0xf6, 0xff, 0x07));
        gradient.setColorAt(1, QColor(0x01, 0xff, 0x00));
        m_barBrush = QBrush(gradient);
    }
    const int hb = barPixels();
    const int hp = peakPixels();
    m_shownBar = visibleBarPixels();
    m_shownPeak = hp;

    // Whole-pixel rectangles: the same pixels with or without antialiasing.
    QPainter painter(this);
    if (m_background.isValid())
        painter.fillRect(QRect(0, 0, w, h - hb), m_background);
    // The extra row falls below the widget and is clipped, so a bar of 0 pixels draws nothing.
    painter.fillRect(QRect(0, h - hb, w, hb + 1), m_barBrush);
    if (hp >= 0)
        painter.fillRect(QRect(0, h - hp, w, 2), Qt::white);
}
