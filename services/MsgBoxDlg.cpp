/*
 * Builds a message box from a kind, a button set and a closing time, and records which button
 * ended it. The constructor does all the set-up, and captions have to be in place before the
 * shortcuts. The button slots store result_ before they end the dialog, so answer() is ready once
 * exec() returns. Only on_QB_next_clicked accepts; the other slots and the timer end the box as
 * rejected.
 */
#include "services/MsgBoxDlg.h"

#include "base/Pictures.h"
#include "base/ThemeLoader.h"
#include "controls/FramelessWindow.h"
#include "services/ShowMsgBox.h"

#include <QPixmap>
#include <QShortcut>
#include <QTimer>

QMsgBox::QMsgBox(QWidget *parent, const QString &text, int kind, int buttonSet, int autoCloseMs)
    : QDialog(parent)
    , buttonSet_(buttonSet)
    , autoCloseMs(autoCloseMs)
    , kind(kind)
    , text(text)
{
    // setupUi connects the on_..._clicked slots by object name, so renaming a button or its slot
    // breaks the link without a compile error.
    form.setupUi(this);
    result_ = 0;
    // Moved by a press at most 24 px below its top edge; neither resized nor maximised.
    FramelessOptions frame;
    frame.dragTop = 0;
    frame.dragBottom = 24;
    FramelessWindow::install(this, frame);
    applyKind();
    applyButtonSet();
    form.QMSG_content->setText(text);
    // The time runs from construction, not from showing, and result_ stays 0 when it closes the
    // box.
    if (autoCloseMs != 0)
        QTimer::singleShot(autoCloseMs, Qt::PreciseTimer, this, &QDialog::close);
    // Set after the captions: a caption change resets a button's shortcut.
    form.QB_next->setShortcut(QKeySequence(Qt::Key_Enter));
    // Key_Enter is the keypad's key, so Return needs a shortcut of its own. It calls the slot
    // directly and so works even where QB_next is hidden, as in set 6.
    new QShortcut(QKeySequence(Qt::Key_Return), this, SLOT(on_QB_next_clicked()));
    form.QWidget_Title_Label->setFixedHeight(25);
}

QMsgBox::~QMsgBox()
{
}

void QMsgBox::applyKind()
{
    QString title;
    QString icon;
    switch (kind) {
    case MsgNotice: title = tr("提示"); icon = QStringLiteral("MsgBox/Info_ico"); break;
    case MsgError: title = tr("错误"); icon = QStringLiteral("MsgBox/Error_ico"); break;
    case MsgUpgradeFailed: title = tr("固件更新失败"); icon = QStringLiteral("MsgBox/Upgrade_fail"); break;
    case MsgUpgradeDone: title = tr("固件更新成功"); icon = QStringLiteral("MsgBox/Upgrade_success"); break;
    case MsgDisconnected: title = tr("USB连接已断开"); icon = QStringLiteral("MsgBox/CloseUSB"); break;
    case MsgConnectFailed: title = tr("连接失败"); icon = QStringLiteral("MsgBox/CloseUSB"); break;
    default: title = tr("警告"); icon = QStringLiteral("MsgBox/Warn_ico"); break;
    }
    form.QWidget_Title_Label->setText(title);
    setWindowTitle(title);
    form.QMsg_ICON->setPixmap(Pictures::get(skinRoot + icon));
}

// Captions vary but each button keeps its slot: in set 5 QB_skip clears (1), QB_cancel restores
// the default (2) and QB_next cancels (0).
void QMsgBox::applyButtonSet()
{
    switch (buttonSet_) {
    case 0:
        form.QB_skip->hide();
        form.QB_cancel->hide();
        form.QB_next->setText(tr("确定"));
        break;
    case 1:
        form.QB_skip->hide();
        form.QB_cancel->setText(tr("取消"));
        form.QB_next->setText(tr("确定"));
        break;
    case 3:
        form.QB_skip->setText(tr("忽略"));
        form.QB_cancel->setText(tr("取消"));
        form.QB_next->setText(tr("确定"));
        break;
    case 4:
        form.QB_skip->hide();
        form.QB_cancel->setText(tr("否"));
        form.QB_next->setText(tr("是"));
        break;
    case 5:
        form.QB_skip->setText(tr("清空"));
        form.QB_cancel->setText(tr("默认"));
        form.QB_next->setText(tr("取消"));
        break;
    case 6:
        form.QB_skip->setText(tr("退出"));
        form.QB_cancel->hide();
        form.QB_next->hide();
        break;
    default: // set 2 and unknown sets: all three buttons as the form has them
        break;
    }
}

void QMsgBox::on_QB_next_clicked()
{
    // This equals the initial value, so only exec()'s code tells this button from a plain close.
    result_ = 0;
    accept();
}

void QMsgBox::on_QB_skip_clicked()
{
    result_ = 1;
    close();
}

void QMsgBox::on_QB_cancel_clicked()
{
    result_ = 2;
    reject();
}

void QMsgBox::on_QB_CloseDlg_clicked()
{
    close();
}
