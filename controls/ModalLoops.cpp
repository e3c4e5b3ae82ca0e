#include "controls/ModalLoops.h"

#include <QCoreApplication>
#include <QList>
#include <QPointer>
#include <QTimer>

#include <utility>

namespace ModalLoops {

namespace {

QList<Kind> open; // innermost last

struct Deferred
{
    QPointer<QObject> context;
    QString key;
    std::function<void()> action;
};
QList<Deferred> deferred;
QList<QPointer<QObject>> doomed;

bool flushQueued = false;

// One at a time, re-checking before each: an action that opens a loop of its own holds the
// rest back until that loop has closed too.
void flush()
{
    flushQueued = false;
    while (!briefOpen() && !deferred.isEmpty()) {
        const Deferred next = deferred.takeFirst();
        if (next.context)
            next.action();
    }
    if (!anyOpen()) {
        const QList<QPointer<QObject>> now = std::exchange(doomed, {});
        for (const QPointer<QObject> &window : now)
            if (window)
                window->deleteLater(); // posted from the outermost loop: runs there
    }
}

void queueFlush()
{
    if (flushQueued || (deferred.isEmpty() && doomed.isEmpty()))
        return;
    flushQueued = true;
    QTimer::singleShot(0, QCoreApplication::instance(), flush);
}

} // namespace

Scope::Scope(Kind kind)
{
    open.append(kind);
    if (kind == Kind::Window)
        queueFlush(); // held actions may run inside the window
}

Scope::~Scope()
{
    open.removeLast();
    if (!briefOpen())
        queueFlush();
}

bool anyOpen()
{
    return !open.isEmpty();
}

bool briefOpen()
{
    return !open.isEmpty() && open.last() == Kind::Brief;
}

void RunOutsideBriefLoops(QObject *context, const QString &key, std::function<void()> action)
{
    if (!briefOpen() && deferred.isEmpty()) {
        action();
        return;
    }
    bool waiting = false;
    for (const Deferred &entry : qAsConst(deferred))
        waiting = waiting || (entry.key == key && entry.context == context);
    if (!waiting)
        deferred.append(Deferred{context, key, std::move(action)});
    if (!briefOpen()) // after the ones still waiting, in order
        queueFlush();
}

void DeleteWhenUnwound(QObject *window)
{
    if (!window)
        return;
    if (!anyOpen()) {
        window->deleteLater();
        return;
    }
    doomed.append(window);
}

} // namespace ModalLoops
