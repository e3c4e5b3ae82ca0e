#include "mainwindow/ShowMsgBox.h"

#include "mainwindow/MsgBoxDlg.h"

std::function<int(QMsgBox &)> msgBoxTestRunner;

int ShowMsgBox(const QString &text, int kind, int buttonSet, int autoCloseMs)
{
    QMsgBox box(nullptr, text, kind, buttonSet, autoCloseMs);
    const int code = msgBoxTestRunner ? msgBoxTestRunner(box) : box.exec();
    if (buttonSet == ButtonsClearDefaultCancel)
        return box.answer();
    return code == QDialog::Accepted ? 1 : 0;
}
