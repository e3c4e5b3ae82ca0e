/*
 * Asks for a program name and, on confirmation, leaves it in programNameBuffer, from which
 * StoreProgramSlot takes it. The dialog requests no store itself; its caller acts on the accepted
 * result.
 */
#include "scenes/SaveDlg.h"

#include "controls/FramelessWindow.h"
#include "controls/GuiTimings.h"
#include "device/DataModel.h"
#include "device/ValueHelpers.h"
#include "services/ShowMsgBox.h"

#include <QMutexLocker>
#include <QShortcut>

namespace {

// One less than the 14 passed to StringToBytes on confirmation.
constexpr int nameBytes = 13;

} // namespace

SaveDlg::SaveDlg(QWidget *parent)
    : QDialog(parent)
{
    ui.setupUi(this);
    // Dragged by a press in the top 24 pixels.
    FramelessWindow::install(this);
    // Qt has separate codes for the keypad's Enter and the main Return key, so the latter needs
    // its own shortcut.
    ui.QB_next->setShortcut(QKeySequence(Qt::Key_Enter));
    auto *returnKey = new QShortcut(QKeySequence(Qt::Key_Return), this);
    connect(returnKey, &QShortcut::activated, this, &SaveDlg::on_QB_next_clicked);
}

void SaveDlg::SetProgram(int n)
{
    const QString label = tr("序号:") + QString::number(n);
    ui.QLabel_Name->setText(label);
    setWindowTitle(label);
    QString name;
    if (n >= 1 && n <= ProgramCount) {
        QMutexLocker lock(&dataLock);
        name = BytesToString(presetImages[n - 1].groupName, int(sizeof presetImages[n - 1].groupName));
    }
    ui.QEdit_Name->setText(name);
    // SetProgram may run again; the unique connection keeps the limit check from being attached
    // twice.
    connect(ui.QEdit_Name, &QLineEdit::textChanged, this, &SaveDlg::SLOT_CheckEditLimit, Qt::UniqueConnection);
}

void SaveDlg::SLOT_CheckEditLimit(const QString &text)
{
    const QString kept = TruncateToDeviceBytes(text, nameBytes);
    // Setting the text emits textChanged again; the nested call finds nothing left to cut and
    // ends.
    if (kept != text)
        ui.QEdit_Name->setText(kept);
}

void SaveDlg::on_QB_next_clicked()
{
    enteredName = ui.QEdit_Name->text().trimmed();
    if (enteredName.isEmpty()) {
        ShowMsgBox(tr("名称不能为空！"), MsgWarning, ButtonsOk, guiTimings.passingNoticeMs);
        return;
    }
    if (!StringToBytes(programNameBuffer, 14, enteredName)) {
        ShowMsgBox(tr("字符长度错误！"), MsgError, ButtonsOk, guiTimings.passingNoticeMs);
        return;
    }
    accept();
}

void SaveDlg::on_QB_skip_clicked()
{
    reject();
}

void SaveDlg::on_QB_CloseDlg_clicked()
{
    reject();
}
