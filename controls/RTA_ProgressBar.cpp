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

void RTA_ProgressBar::setValue(int level)
{
    m_value = qMax(qMin(level, m_maximum), m_minimum);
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
    update();
}

void RTA_ProgressBar::setResponseMode(int mode)
{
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
    update();
}

void RTA_ProgressBar::RTA_Buffer()
{
    if (m_peakLevel > 0)
        --m_peakLevel;
    if (m_peakLevel <= 0)
        m_peakTimer->stop();
    update();
}

void RTA_ProgressBar::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);

    const int w = width();
    const int h = height();
    const double scale = double(h) / m_maximum;
    const int hb = int(m_barLevel * scale);
    const int hp = int(m_peakLevel * scale);

    QLinearGradient gradient(0, 0, 0, h);
    gradient.setColorAt(0, QColor("#f80000"));
    gradient.setColorAt(0.5, QColor("#f6ff07"));
    gradient.setColorAt(1, QColor("#01ff00"));
    painter.setBrush(gradient);
    painter.drawRect(QRect(0, h - hb, w, hb + 1));

    if (h - hp < h - hb) {
        painter.setBrush(QColor("#fff"));
        painter.drawRect(QRect(0, h - hp, w, 2));
    }
}
