/*
 * Takes simple picture backgrounds out of the style sheet and paints them from an event filter on
 * the application. adopt files each picture by object name; when a widget of that name gets a
 * paint event, the filter draws the picture before the widget's own paint code runs.
 */
#include "base/WindowBackgrounds.h"

#include "base/Pictures.h"

#include <QCoreApplication>
#include <QEvent>
#include <QHash>
#include <QPainter>
#include <qdrawutil.h>
#include <QRegularExpression>
#include <QWidget>

namespace {

struct Background
{
    QByteArray className; // empty: any class
    QString picture;
    bool stretched;
};

class BackgroundPainter : public QObject
{
public:
    QHash<QString, Background> byObjectName;

    bool eventFilter(QObject *object, QEvent *event) override
    {
        if (event->type() != QEvent::Paint || !object->isWidgetType())
            return false;
        const auto found = byObjectName.constFind(object->objectName());
        // inherits also accepts subclasses, as a class selector in a style sheet does.
        if (found == byObjectName.cend()
            || (!found->className.isEmpty() && !object->inherits(found->className.constData())))
            return false;
        auto *widget = static_cast<QWidget *>(object);
        const QPixmap picture = Pictures::get(found->picture);
        QPainter painter(widget);
        if (found->stretched) {
            // As the style sheet draws a border image: a smooth stretch with no borders.
            painter.setRenderHint(QPainter::SmoothPixmapTransform);
            qDrawBorderPixmap(&painter, widget->rect(), QMargins(), picture, picture.rect(), QMargins(), QTileRules());
        } else {
            painter.drawPixmap(0, 0, picture);
        }
        // The event goes on to the widget, which paints over the picture; the local painter ends
        // here, before the widget opens its own.
        return false;
    }
};

BackgroundPainter *painter()
{
    static BackgroundPainter *instance = [] {
        auto *p = new BackgroundPainter;
        // The application must exist by the first call: it owns the filter and passes it the
        // events.
        p->setParent(QCoreApplication::instance());
        QCoreApplication::instance()->installEventFilter(p);
        return p;
    }();
    return instance;
}

} // namespace

QString WindowBackgrounds::adopt(const QString &styleSheet)
{
    // A piece matches only if it is one rule with one picture:
    // "QDialog#Main{border-image:url(a.png);}" gives QDialog, Main and a.png in group 5. A further
    // property or selector leaves the rule to the style sheet.
    static const QRegularExpression rule(QStringLiteral(
        R"(^\s*([A-Za-z_]\w*)?#([A-Za-z_]\w*)\s*\{\s*(?:)"
        R"(background-image\s*:\s*url\(([^)\s]+)\)\s*;\s*background-repeat\s*:\s*no-repeat\s*;?)"
        R"(|background\s*:\s*url\(([^)\s]+)\)\s*no-repeat\s*;?)"
        R"(|border-image\s*:\s*url\(([^)\s]+)\)\s*;?))"
        R"(\s*\}$)"));
    QHash<QString, Background> taken;
    QString out;
    out.reserve(styleSheet.size());
    int start = 0;
    while (start < styleSheet.size()) {
        int end = styleSheet.indexOf(QLatin1Char('}'), start);
        // Each piece ends with its brace; a tail without one becomes the last piece and is copied
        // too.
        end = end < 0 ? styleSheet.size() : end + 1;
        QString text = styleSheet.mid(start, end - start);
        const QRegularExpressionMatch m = rule.match(text);
        if (m.hasMatch()) {
            const int picture = m.capturedLength(3) ? 3 : m.capturedLength(4) ? 4 : 5;
            // A later rule for the same object name replaces the earlier one, even if its class
            // differs.
            taken.insert(m.captured(2), {m.captured(1).toLatin1(), m.captured(picture), picture == 5});
            // The rule stays with an empty picture, so that it still overrides what it did.
            text.remove(m.capturedStart(picture), m.capturedLength(picture));
        }
        out += text;
        start = end;
    }
    // Replaced as a whole, so backgrounds of the previous sheet are dropped.
    painter()->byObjectName = taken;
    return out;
}

QString WindowBackgrounds::pictureOf(const QString &objectName)
{
    // A name without a background gives an empty string.
    return painter()->byObjectName.value(objectName).picture;
}
