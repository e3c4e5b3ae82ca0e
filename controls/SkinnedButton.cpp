/*
 * Tracks the pointer over a push button and turns its mouse events into signals for the owner.
 */
#include "controls/SkinnedButton.h"

#include <QMouseEvent>

SkinnedButton::SkinnedButton(QWidget *parent)
    : QPushButton(parent)
{
}

void SkinnedButton::enterEvent(QEvent *event)
{
    if (isEnabled()) {
        m_hovered = true;
        update();
    }
    if (m_enterReport == EnterReport::Always || (m_enterReport == EnterReport::WhenEnabled && isEnabled()))
        emit mouseEntered();
    QPushButton::enterEvent(event);
}

void SkinnedButton::leaveEvent(QEvent *event)
{
    // Cleared even while disabled, so a button disabled under the pointer does not stay hovered
    // after the pointer leaves.
    m_hovered = false;
    update();
    emit mouseLeaved();
    QPushButton::leaveEvent(event);
}

void SkinnedButton::mouseReleaseEvent(QMouseEvent *event)
{
    QPushButton::mouseReleaseEvent(event);
    if (event->button() == Qt::RightButton)
        emit rightButtonClicked(mapToGlobal(event->localPos().toPoint()));
}

void SkinnedButton::mouseDoubleClickEvent(QMouseEvent *event)
{
    // The call is virtual, so a subclass's press handling runs for the second press too, before
    // doubleClicked goes out.
    mousePressEvent(event);
    if (event->button() == Qt::LeftButton)
        emit doubleClicked();
}
