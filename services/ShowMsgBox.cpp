#include "services/ShowMsgBox.h"

#include "controls/ModalLoops.h"
#include "services/MsgBoxDlg.h"

#include <QPointer>

#include <utility>

std::function<int(QMsgBox &)> msgBoxTestRunner;
std::function<void(QMsgBox &)> noticeTestObserver;

namespace {

int modalDepth = 0;
// The passing notice on screen, whether ShowNotice shows it or ShowMsgBox runs it: the next
// passing notice replaces it, whichever of the two shows that one.
QPointer<QMsgBox> notice;
// The last notice ShowNotice made; it is deleted once replaced.
QPointer<QMsgBox> shownNotice;

// A box with the one "确定" button that closes itself.
bool isPassing(int buttonSet, int autoCloseMs)
{
    return buttonSet == ButtonsOk && autoCloseMs > 0;
}

void replaceNotice(QMsgBox *next)
{
    if (notice && notice != next) {
        notice->hide(); // a box run by ShowMsgBox leaves its loop as if its time had run out
        if (notice == shownNotice)
            notice->deleteLater();
    }
    notice = next;
}

} // namespace

int ShowMsgBox(const QString &text, int kind, int buttonSet, int autoCloseMs)
{
    QMsgBox box(nullptr, text, kind, buttonSet, autoCloseMs);
    if (isPassing(buttonSet, autoCloseMs))
        replaceNotice(&box);
    int code;
    {
        const ModalLoops::Scope loop;
        ++modalDepth;
        code = msgBoxTestRunner ? msgBoxTestRunner(box) : box.exec();
        --modalDepth;
    }
    if (buttonSet == ButtonsClearDefaultCancel)
        return box.answer();
    return code == QDialog::Accepted ? 1 : 0;
}

void ShowNotice(const QString &text, int kind, int autoCloseMs)
{
    auto *box = new QMsgBox(nullptr, text, kind, 0, autoCloseMs);
    QObject::connect(box, &QDialog::finished, box, &QObject::deleteLater);
    replaceNotice(box);
    shownNotice = box;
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
    ModalLoops::RunOutsideBriefLoops(context, key, std::move(action));
}
