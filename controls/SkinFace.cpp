#include "controls/SkinFace.h"

#include "base/Pictures.h"

#include <QEvent>
#include <QPainter>
#include <QPushButton>
#include <QStyleOptionButton>
#include <QStylePainter>
#include <qdrawutil.h>

namespace {

QPixmap picture(const QString &path)
{
    return path.isEmpty() ? QPixmap() : Pictures::get(path);
}

// Paints its button, the object it is a child of.
class FacePainter : public QObject
{
public:
    FacePainter(QPushButton *button, const SkinFaces &faces)
        : QObject(button)
        , m_button(button)
        , m_faces(faces)
    {
        setObjectName(QStringLiteral("skinFace"));
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_button && event->type() == QEvent::Paint)
            return SkinFace::paint(m_button, m_faces);
        return false;
    }

private:
    QPushButton *m_button;
    SkinFaces m_faces;
};

// Paints the background picture of its widget, the object it is a child of, then lets the
// widget paint.
class BackgroundPainter : public QObject
{
public:
    BackgroundPainter(QWidget *widget, const QPixmap &picture, Qt::Alignment position)
        : QObject(widget)
        , m_widget(widget)
        , m_picture(picture)
        , m_position(position)
    {
        setObjectName(QStringLiteral("skinFace"));
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_widget && event->type() == QEvent::Paint && !m_picture.isNull()) {
            QPainter painter(m_widget);
            const QRect area = m_widget->rect();
            const QRect placed = QStyle::alignedRect(Qt::LeftToRight, m_position, m_picture.size(), area);
            const QRect shown = placed.intersected(area);
            painter.drawPixmap(shown.topLeft(), m_picture, QRect(shown.topLeft() - placed.topLeft(), shown.size()));
        }
        return false;
    }

private:
    QWidget *m_widget;
    QPixmap m_picture;
    Qt::Alignment m_position;
};

// The button's own style option, which it keeps protected: reached through a member pointer,
// so no button is taken for a class it is not.
class OptionReader : public QPushButton
{
public:
    using QPushButton::initStyleOption;
};
constexpr void (QPushButton::*readOption)(QStyleOptionButton *) const = &OptionReader::initStyleOption;

} // namespace

SkinFaces SkinFaces::load(const QString &normal, const QString &hover, const QString &checked,
                          const QString &checkedHover, const QString &disabled)
{
    return {picture(normal), picture(hover), picture(checked), picture(checkedHover), picture(disabled)};
}

bool SkinFace::paint(QPushButton *button, const SkinFaces &faces)
{
    if (faces.normal.isNull())
        return false;
    QStyleOptionButton option;
    (button->*readOption)(&option);

    // The state rules of the skins: disabled over checked over hover.
    const QPixmap *face = &faces.normal;
    if (!(option.state & QStyle::State_Enabled) && !faces.disabled.isNull())
        face = &faces.disabled;
    else if ((option.state & QStyle::State_On) && !faces.checked.isNull())
        face = (option.state & QStyle::State_MouseOver) && !faces.checkedHover.isNull() ? &faces.checkedHover
                                                                                        : &faces.checked;
    else if ((option.state & QStyle::State_MouseOver) && !faces.hover.isNull())
        face = &faces.hover;

    // The steps of the style's own push button, with the picture between bevel and label.
    QStylePainter painter(button);
    painter.drawControl(QStyle::CE_PushButtonBevel, option);
    // Stretched smoothly over the button as the style stretches a border image: its edges, as
    // wide as the button's frame (the skins give these buttons no padding), keep their size.
    QStyleOptionButton label = option;
    label.rect = button->style()->subElementRect(QStyle::SE_PushButtonContents, &option, button);
    const QRect &inside = label.rect;
    const QRect &all = option.rect;
    const QMargins edges(inside.left() - all.left(), inside.top() - all.top(), all.right() - inside.right(),
                         all.bottom() - inside.bottom());
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    qDrawBorderPixmap(&painter, button->rect(), edges, *face, face->rect(), edges);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    painter.drawControl(QStyle::CE_PushButtonLabel, label);
    return true;
}

void SkinFace::installBackground(QWidget *widget, const QPixmap &picture, Qt::Alignment position)
{
    delete widget->findChild<QObject *>(QStringLiteral("skinFace"), Qt::FindDirectChildrenOnly);
    widget->installEventFilter(new BackgroundPainter(widget, picture, position));
    widget->update();
}

void SkinFace::install(QPushButton *button, const SkinFaces &faces)
{
    delete button->findChild<QObject *>(QStringLiteral("skinFace"), Qt::FindDirectChildrenOnly);
    button->installEventFilter(new FacePainter(button, faces));
    button->update();
}
