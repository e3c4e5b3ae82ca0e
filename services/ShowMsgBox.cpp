#include "services/ShowMsgBox.h"

#include "controls/ModalLoops.h"
#include "services/MsgBoxDlg.h"

#include <QPointer>

#include <utility>

std::function<int(QMsgBox &)> msgBoxTestRunner;
std::function<void(QMsgBox &)> noticeTestObserver;

namespace {

int modalDepth = 0;
QPointer<QMsgBox> notice;

} // namespace

int ShowMsgBox(const QString &text, int kind, int buttonSet, int autoCloseMs)
{
    QMsgBox box(nullptr, text, kind, buttonSet, autoCloseMs);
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
    if (notice) {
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
    ModalLoops::RunOutsideBriefLoops(context, key, std::move(action));
}
