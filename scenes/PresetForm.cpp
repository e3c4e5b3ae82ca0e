/*
 * Turns clicks on the program buttons into store, recall and delete requests on the shared model.
 * A left click recalls or stores according to recallMode; a right press that reaches the panel
 * deletes. The work under dataLock is done by the ProgramSlots functions, and the check marks are
 * then set again from the model's current program number, because a click alone may already have
 * changed them.
 */
#include "scenes/PresetForm.h"

#include "base/SharedGlobals.h"
#include "base/ThemeLoader.h"
#include "controls/GuiTimings.h"
#include "controls/SkinFace.h"
#include "device/DataModel.h"
#include "device/ValueHelpers.h"
#include "services/DeviceReadGuard.h"
#include "services/ShowMsgBox.h"
#include "scenes/ProgramSlots.h"

#include <QMouseEvent>
#include <QMutexLocker>
#include <QPushButton>

PresetForm::PresetForm(QWidget *parent)
    : QWidget(parent)
{
    ui.setupUi(this);
    const SkinFaces faces = SkinFaces::load(skinRoot + "MCUPreset/Preset_Normal", skinRoot + "MCUPreset/Preset_Focus");
    for (QPushButton *button : findChildren<QPushButton *>())
        SkinFace::install(button, faces);
    // Appended in program order, so list position i is program i + 1; the click handler and
    // ProgramToDelete both count on this.
    for (int n = 1; n <= ProgramCount; ++n) {
        auto *button = findChild<QPushButton *>(QStringLiteral("QB_UserID%1").arg(n));
        presetButtons.append(button);
        connect(button, &QPushButton::clicked, this, &PresetForm::OnClickPresetBtn);
    }
}

void PresetForm::Retranslate()
{
    setWindowTitle(tr("Form"));
    ui.MGainlabelTitle->setText(tr("音效选择"));
    ui.QRBtn_Read->setText(tr("设备调用"));
    ui.QRBtn_Write->setText(tr("设备存储"));
    for (int i = 0; i < presetButtons.size(); ++i)
        presetButtons[i]->setText(QString::number(i + 1));
}

void PresetForm::SetCurrentPreset(int index)
{
    for (int i = 0; i < presetButtons.size(); ++i)
        presetButtons[i]->setChecked(i == index);
}

void PresetForm::showCurrentProgram()
{
    // Program 0, the live one, gives index -1, which matches no button and so clears every mark.
    SetCurrentPreset(CurrentProgramNumber() - 1);
}

void PresetForm::on_QRBtn_Read_clicked()
{
    recallMode = true;
}

void PresetForm::on_QRBtn_Write_clicked()
{
    recallMode = false;
}

void PresetForm::OnClickPresetBtn()
{
    auto *button = qobject_cast<QPushButton *>(sender());
    if (!button)
        return;
    if (!DeviceLinked()) {
        button->setChecked(false);
        ShowMsgBox(tr("未连接设备！"), MsgWarning, ButtonsOk, guiTimings.passingNoticeMs);
        return;
    }
    // A button missing from the list gives -1 + 1 = 0 and is dropped below.
    const int n = presetButtons.indexOf(button) + 1;
    if (n < 1)
        return;
    if (recallMode)
        RecallProgram(n - 1);
    else
        StoreProgram(n);
}

void PresetForm::StoreProgram(int n)
{
    if (ShowMsgBox(tr("是否保存音效到第") + QString::number(n) + tr("组"), MsgNotice, ButtonsNoYes) != 1) {
        // Declined: nothing changes, so nothing reaches the device; the marks show the truth again.
        showCurrentProgram();
        return;
    }
    // Tested after the answer, because the state can change while the question is open.
    if (RefuseWhileDeviceReads()) {
        showCurrentProgram();
        return;
    }
    {
        // The slot number becomes the name, so program 3 is called "3". The lock ends with this
        // block, as StoreProgramSlot takes dataLock itself.
        QMutexLocker lock(&dataLock);
        StringToBytes(programNameBuffer, 14, QString::number(n));
    }
    if (StoreProgramSlot(n, true))
        showCurrentProgram();
}

void PresetForm::RecallProgram(int index)
{
    const int n = index + 1;
    if (RefuseWhileDeviceReads()) {
        showCurrentProgram();
        return;
    }
    if (!RecallProgramSlot(n, true))
        return;
    presetRecalled = true;
    showCurrentProgram();
}

void PresetForm::mousePressEvent(QMouseEvent *event)
{
    QWidget::mousePressEvent(event);
    // Qt buttons ignore a right press, so it arrives here from the child; the program is chosen by
    // keyboard focus, not by pointer position.
    if (const int n = ProgramToDelete(event, presetButtons))
        DeleteProgram(n);
}

void PresetForm::DeleteProgram(int n)
{
    if (ShowMsgBox(tr("是否删除第") + QString::number(n) + tr("组预置场景？"), MsgWarning, ButtonsCancelOk) != 1)
        return;
    if (RefuseWhileDeviceReads())
        return;
    if (DeleteProgramSlot(n, true)) {
        // The slot function has set the current program to 0, so no button stays marked.
        SetCurrentPreset(-1);
        return;
    }
    ShowMsgBox(tr("未找到设备！"), MsgWarning, ButtonsOk, guiTimings.passingNoticeMs);
}
