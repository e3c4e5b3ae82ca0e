/*
 * Runs modal boxes, shows a single passing notice, and holds back work that must not run
 * underneath a modal box. A modal run keeps modalDepth raised for as long as it lasts. Actions
 * handed to RunOutsideModalBoxes() in that time wait in a list, which the event loop drains after
 * the outermost box has returned. This state is shared without a lock, so the functions belong to
 * the GUI thread.
 */
#include "mainwindow/ShowMsgBox.h"

#include "mainwindow/MsgBoxDlg.h"

#include <QCoreApplication>
#include <QPointer>
#include <QTimer>

#include <utility>

std::function<int(QMsgBox &)> msgBoxTestRunner;
std::function<void(QMsgBox &)> noticeTestObserver;

namespace {

int modalDepth = 0;
QPointer<QMsgBox> notice;

struct Deferred
{
    // Guarded, so an action whose context has been destroyed while it waited is dropped instead of
    // run.
    QPointer<QObject> context;
    QString key;
    std::function<void()> action;
};
QList<Deferred> deferred;

// One at a time, re-checking before each: an action that runs a box of its own defers the
// rest until that box has closed too.
void runDeferred()
{
    while (modalDepth == 0 && !deferred.isEmpty()) {
        // Taken off the list before it runs, because the action may itself append to the list.
        const Deferred next = deferred.takeFirst();
        if (next.context)
            next.action();
    }
}

} // namespace

int ShowMsgBox(const QString &text, int kind, int buttonSet, int autoCloseMs)
{
    QMsgBox box(nullptr, text, kind, buttonSet, autoCloseMs);
    ++modalDepth;
    const int code = msgBoxTestRunner ? msgBoxTestRunner(box) : box.exec();
    --modalDepth;
    // With two boxes nested, the inner return leaves the depth at 1 and schedules nothing. The
    // zero timer lets the caller have its answer before the waiting actions run.
    if (modalDepth == 0 && !deferred.isEmpty())
        QTimer::singleShot(0, QCoreApplication::instance(), runDeferred);
    if (buttonSet == ButtonsClearDefaultCancel)
        return box.answer();
    return code == QDialog::Accepted ? 1 : 0;
}

void ShowNotice(const QString &text, int kind, int autoCloseMs)
{
    if (notice) {
        // Hidden at once but deleted later, since this call may come from one of the old notice's
        // own handlers.
        notice->hide();
        notice->deleteLater();
    }
    auto *box = new QMsgBox(nullptr, text, kind, 0, autoCloseMs);
    QObject::connect(box, &QDialog::finished, box, &QObject::deleteLater);
    notice = box;
    box->show();
    if (noticeTestObserver)
        noticeTestObserver(*box);
}

QMsgBox *currentNotice()
{
    return notice && notice->isVisible() ? notice.data() : nullptr;
}

bool modalBoxRunning()
{
    return modalDepth > 0;
}

void RunOutsideModalBoxes(QObject *context, const QString &key, std::function<void()> action)
{
    // Runs at once only when nothing is waiting; otherwise it would overtake earlier actions.
    if (modalDepth == 0 && deferred.isEmpty()) {
        action();
        return;
    }
    // A repeat with the same key and context is dropped: the first action keeps its place and is
    // the one that runs.
    bool waiting = false;
    for (const Deferred &entry : qAsConst(deferred))
        waiting = waiting || (entry.key == key && entry.context == context);
    if (!waiting)
        deferred.append(Deferred{context, key, std::move(action)});
    if (modalDepth == 0) // after the ones still waiting, in order
        QTimer::singleShot(0, QCoreApplication::instance(), runDeferred);
}
