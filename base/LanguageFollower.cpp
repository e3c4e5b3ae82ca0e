/*
 * Lists the top-level windows, then retranslates and repaints those that follow the language, the
 * given one first.
 */
#include "base/LanguageFollower.h"

#include <QApplication>
#include <QList>
#include <QPointer>
#include <QWidget>

namespace {

void repaintWithChildren(QWidget *window)
{
    window->update();
    for (QWidget *child : window->findChildren<QWidget *>())
        child->update();
}

} // namespace

void RetranslateWindows(QWidget *first)
{
    // Taken before any window retranslates: one may close or create another on the way.
    QList<QPointer<QWidget>> windows;
    if (first)
        windows << first;
    for (QWidget *top : QApplication::topLevelWidgets())
        if (top != first)
            windows << top;
    for (const QPointer<QWidget> &window : windows) {
        if (!window)
            continue;
        // LanguageFollower is no QObject, so qobject_cast cannot reach it from a QWidget.
        auto *follower = dynamic_cast<LanguageFollower *>(window.data());
        if (!follower)
            continue;
        follower->Retranslate();
        // Retranslate may have deleted its own window; the QPointer is null then.
        if (window)
            repaintWithChildren(window);
    }
}
