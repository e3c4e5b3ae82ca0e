/*
 * Turns a held left button into a series of mouseClicked() signals, one timer giving the first and
 * another the repeats until the release.
 */
#include "controls/CButton.h"

#include <QMouseEvent>

CButton::CButton(QWidget *parent)
    : SkinnedButton(parent)
{
    m_firstTimer.setTimerType(Qt::PreciseTimer);
    m_repeatTimer.setTimerType(Qt::PreciseTimer);
    connect(&m_firstTimer, &QTimer::timeout, this, &CButton::slotTimerTimeOut);
    connect(&m_repeatTimer, &QTimer::timeout, this, &CButton::SLOT_PressTimeOut);
}

void CButton::slotTimerTimeOut()
{
    m_firstTimer.stop();
    emit mouseClicked();
}

void CButton::SLOT_PressTimeOut()
{
    emit mouseClicked();
}

void CButton::mousePressEvent(QMouseEvent *event)
{
    // The standard press handling is left out: no pressed look and no clicked().
    if (event->button() == Qt::LeftButton) {
        m_firstTimer.start(100);
        m_repeatTimer.start(200);
    }
}

void CButton::mouseReleaseEvent(QMouseEvent *event)
{
    SkinnedButton::mouseReleaseEvent(event);
    // The first timer runs on: a release after 40 ms still gets its one signal at 100 ms.
    m_repeatTimer.stop();
}
