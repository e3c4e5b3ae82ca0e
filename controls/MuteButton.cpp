#include "controls/MuteButton.h"

#include "app/Pictures.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPixmapCache>

MuteButton::MuteButton(QWidget *parent)
    : SkinnedButton(parent)
{
    QPixmapCache::setCacheLimit(1);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::NoFocus);
    setFlat(true);
    // Its clear background comes from the delay dialog's style sheet: a sheet on each of its
    // dozens of buttons made each one parse and polish a sheet of its own.
}

void MuteButton::setPixmaps(const QString &normal, const QString &focus, const QString &sel,
                            const QString &normalMute, const QString &focusMute, const QString &selMute)
{
    m_normal = Pictures::get(normal);
    m_focus = Pictures::get(focus);
    m_sel = Pictures::get(sel);
    m_normalMute = Pictures::get(normalMute);
    m_focusMute = Pictures::get(focusMute);
    m_selMute = Pictures::get(selMute);
    setFixedSize(m_normal.size());
}

void MuteButton::setMuted(bool muted, bool emitEntered)
{
    if (m_muted != muted) {
        m_muted = muted;
        update();
    }
    if (emitEntered)
        emit mouseEntered();
}

void MuteButton::setSelected(bool selected)
{
    m_selected = selected;
    update();
}

void MuteButton::paintEvent(QPaintEvent *event)
{
    QPushButton::paintEvent(event);
    QPainter painter(this);
    if (m_normal.isNull()) {
        painter.setPen(Qt::transparent);
        painter.setBrush(palette().brush(QPalette::Window));
        painter.drawRect(rect());
        return;
    }
    if (!isEnabled())
        painter.setOpacity(0.5);
    m_imagePos = QPoint((width() - m_normal.width()) / 2, (height() - m_normal.height()) / 2);
    const QPixmap *image;
    if (m_selected)
        image = m_muted ? &m_selMute : &m_sel;
    else if (isHovered())
        image = m_muted ? &m_focusMute : &m_focus;
    else
        image = m_muted ? &m_normalMute : &m_normal;
    painter.drawPixmap(m_imagePos, *image);
}
