/*
 * Shows the stored programs as buttons and turns a click into a recall or a store, depending on
 * recallMode, and a mouse press picked out by ProgramToDelete into a deletion. The captions come
 * from presetImages, read under dataLock, with a numbered fallback. Before a program is touched,
 * RefuseWhileDeviceReads is asked, after any modal question has been answered. The position in
 * presetButtons is the program's zero-based index, while the ProgramSlots functions take numbers
 * from 1.
 */
#include "scenes/MCUPreset_Load_Save_Dlg.h"

#include "base/SharedGlobals.h"
#include "base/ThemeLoader.h"
#include "controls/FramelessWindow.h"
#include "controls/GuiTimings.h"
#include "controls/ModalLoops.h"
#include "controls/myPushButton.h"
#include "device/DataModel.h"
#include "device/ValueHelpers.h"
#include "services/DeviceReadGuard.h"
#include "services/ShowMsgBox.h"
#include "scenes/ProgramSlots.h"
#include "scenes/SaveDlg.h"

#include <QMouseEvent>
#include <QMutexLocker>

#include <memory>

MCUPreset_Load_Save_Dlg::MCUPreset_Load_Save_Dlg(QWidget *parent)
    : QDialog(parent)
{
    ui.setupUi(this);
    // Dragged by a press in the top 24 pixels.
    FramelessWindow::install(this);
    buttonPrefix = tr("预置");
    // The six program buttons are the dialog's only myPushButtons, found in creation order.
    presetButtons = findChildren<myPushButton *>();
    const QString normal = skinRoot + QStringLiteral("MCUPreset/PresetName_Normal");
    const QString focus = skinRoot + QStringLiteral("MCUPreset/PresetName_Focus");
    for (myPushButton *button : qAsConst(presetButtons)) {
        button->setFocusPolicy(Qt::StrongFocus);
        button->setPixmapNames(normal, focus, normal, focus, QString(), QString());
        button->setTextColors(Qt::white, Qt::black, Qt::white, Qt::black);
        connect(button, &QPushButton::clicked, this, &MCUPreset_Load_Save_Dlg::OnClickPresetBtn);
    }
    UpdateButtonNames();
}

QString MCUPreset_Load_Save_Dlg::buttonText(const myPushButton *button)
{
    return button->text();
}

void MCUPreset_Load_Save_Dlg::setButtonText(int index, const QString &text)
{
    // value() gives null for an index outside the list, so a missing button is skipped.
    myPushButton *button = presetButtons.value(index);
    if (!button)
        return;
    button->setText(text);
    button->setTexts(text, text);
    button->update();
}

void MCUPreset_Load_Save_Dlg::SetMode(bool recall)
{
    // Kept so that Retranslate can set the title of the same mode again.
    recallMode = recall;
    const QString title = recall ? tr("调用音效") : tr("保存音效");
    ui.QWidget_Title_Label->setText(title);
    setWindowTitle(title);
}

void MCUPreset_Load_Save_Dlg::UpdateButtonNames()
{
    // The names are copied under the lock and shown after it is released, so no widget work is
    // done while dataLock is held.
    QString names[ProgramCount];
    bool linked;
    {
        QMutexLocker lock(&dataLock);
        linked = RequestFlags.linked != 0;
        for (int i = 0; i < ProgramCount; ++i)
            names[i] = BytesToString(presetImages[i].groupName, int(sizeof presetImages[i].groupName));
    }
    for (int i = 0; i < presetButtons.size() && i < ProgramCount; ++i) {
        // Index 0 gives the prefix followed by 1; this caption stands in when there is no link or
        // the stored name is empty.
        const QString fallback = buttonPrefix + QString::number(i + 1);
        setButtonText(i, linked && !names[i].isEmpty() ? names[i] : fallback);
    }
}

void MCUPreset_Load_Save_Dlg::Retranslate()
{
    ui.retranslateUi(this);
    buttonPrefix = tr("预置");
    UpdateButtonNames();
    // Comes after retranslateUi, which puts the form's own texts back and would otherwise replace
    // the mode's title.
    SetMode(recallMode);
}

void MCUPreset_Load_Save_Dlg::OnClickPresetBtn()
{
    if (!DeviceLinked()) {
        ShowMsgBox(tr("未连接设备！"), MsgWarning, ButtonsOk, guiTimings.passingNoticeMs);
        return;
    }
    const QObject *from = sender();
    int index = -1;
    for (int i = 0; i < presetButtons.size(); ++i) {
        if (from && presetButtons[i]->objectName() == from->objectName()) {
            index = i;
            break;
        }
    }
    if (index < 0)
        return;
    // Recall takes the index and store the number: the third button gives RecallProgram(2) or
    // StoreProgram(3), and both reach slot 3.
    if (recallMode)
        RecallProgram(index);
    else
        StoreProgram(index + 1);
}

void MCUPreset_Load_Save_Dlg::StoreProgram(int n)
{
    QString name;
    {
        // The name dialog lives for this one store.
        std::unique_ptr<SaveDlg, void (*)(SaveDlg *)> dialog(new SaveDlg, [](SaveDlg *d) { ModalLoops::DeleteWhenUnwound(d); });
        dialog->SetProgram(n);
        int result;
        {
            const ModalLoops::Scope loop(ModalLoops::Kind::Window);
            result = dialog->exec();
        }
        if (result != QDialog::Accepted)
            return;
        // Copied out here because the dialog is handed over for deletion at the end of this block.
        name = dialog->name();
    }
    // Asked after the name dialog, since a device read may have begun while that was open.
    if (RefuseWhileDeviceReads())
        return;
    StoreProgramSlot(n, false);
    setButtonText(n - 1, name);
}

void MCUPreset_Load_Save_Dlg::RecallProgram(int index)
{
    if (RefuseWhileDeviceReads())
        return;
    RecallProgramSlot(index + 1, false);
    presetRecalled = true;
}

void MCUPreset_Load_Save_Dlg::mousePressEvent(QMouseEvent *event)
{
    QDialog::mousePressEvent(event);
    // A result of 0 means that this press deletes nothing.
    if (const int n = ProgramToDelete(event, presetButtons))
        DeleteProgram(n);
}

void MCUPreset_Load_Save_Dlg::DeleteProgram(int n)
{
    if (ShowMsgBox(tr("是否删除第") + QString::number(n) + tr("组预置场景？"), MsgWarning, ButtonsCancelOk) != 1)
        return;
    if (RefuseWhileDeviceReads())
        return;
    // On failure the button keeps its caption; the numbered one is set only after a successful
    // delete.
    if (!DeleteProgramSlot(n, false)) {
        ShowMsgBox(tr("未找到设备！"), MsgWarning, ButtonsOk, guiTimings.passingNoticeMs);
        return;
    }
    setButtonText(n - 1, buttonPrefix + QString::number(n));
}

void MCUPreset_Load_Save_Dlg::on_QB_CloseDlg_clicked()
{
    close();
    // Emitted last: the program bar's slot hands this dialog over for deletion.
    emit closeDlg();
}
