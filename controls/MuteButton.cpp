/*
 * Draws a button as one of six pictures, chosen at paint time from the selected, muted and hover
 * states. setPixmaps() comes first: it stores the paths and fixes the size from the normal
 * picture. The state setters then change a flag, request the matching picture ahead and schedule a
 * repaint, while picture() fetches and keeps each one on first use.
 */
#include "controls/MuteButton.h"

#include "base/Pictures.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPixmapCache>

MuteButton::MuteButton(QWidget *parent)
    : SkinnedButton(parent)
{
    // The limit is in kilobytes and applies to the whole program's pixmap cache, not just to this
    // button.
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
    const QString paths[StateCount] = {normal, focus, sel, normalMute, focusMute, selMute};
    for (int i = 0; i < StateCount; ++i) {
        m_paths[i] = paths[i];
        m_pictures[i] = QPixmap();
        m_loaded[i] = false;
    }
    // Fetches the normal picture at once, so the loaded flags must be cleared before this.
    setFixedSize(picture(Normal).size());
}

void MuteButton::setMuted(bool muted, bool emitEntered)
{
    if (m_muted != muted) {
        m_muted = muted;
        askForShownPicture();
        update();
    }
    if (emitEntered)
        emit mouseEntered();
}

void MuteButton::setSelected(bool selected)
{
    m_selected = selected;
    askForShownPicture();
    update();
}

void MuteButton::askForShownPicture()
{
    // Hover is left out here, so a focus picture is first requested when it is painted.
    const int state = m_selected ? (m_muted ? SelMute : Sel) : (m_muted ? NormalMute : Normal);
    if (!m_loaded[state] && !m_paths[state].isEmpty())
        Pictures::prefetch({m_paths[state]});
}

const QPixmap &MuteButton::picture(int state)
{
    if (!m_loaded[state] && !m_paths[state].isEmpty()) {
        m_pictures[state] = Pictures::get(m_paths[state]);
        m_loaded[state] = true;
    }
    return m_pictures[state];
}

void MuteButton::paintEvent(QPaintEvent *event)
{
    QPushButton::paintEvent(event);
    QPainter painter(this);
    const QPixmap &normal = picture(Normal);
    if (normal.isNull()) {
        painter.setPen(Qt::transparent);
        painter.setBrush(palette().brush(QPalette::Window));
        painter.drawRect(rect());
        return;
    }
    if (!isEnabled())
        painter.setOpacity(0.5);
    m_imagePos = QPoint((width() - normal.width()) / 2, (height() - normal.height()) / 2);
    const QPixmap *image;
    // Selection wins over hover: a selected, muted button under the pointer still shows SelMute.
    if (m_selected)
        image = &picture(m_muted ? SelMute : Sel);
    else if (isHovered())
        image = &picture(m_muted ? FocusMute : Focus);
    else
        image = &picture(m_muted ? NormalMute : Normal);
    painter.drawPixmap(m_imagePos, *image);
}
