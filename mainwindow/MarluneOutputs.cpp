// The output side of the main window: the 16 output strips and their title bar, the slots that
// carry an output edit to the strips of the outputs linked with it, the phase dialog, the
// speaker-position reset and the two bridge buttons.

#include "mainwindow/Marlune.h"

#include "analysis/RTADlg.h"
#include "analysis/SignalGenDlg.h"
#include "base/SharedGlobals.h"
#include "controls/GuiTimings.h"
#include "controls/ModalLoops.h"
#include "device/LinkedEdits.h"
#include "device/SpeakerPositions.h"
#include "services/DeviceReadGuard.h"
#include "services/ShowMsgBox.h"
#include "outputs/DelayDlg.h"
#include "outputs/OutputDlg.h"
#include "outputs/OutputTitleDlg.h"
#include "outputs/SetPhaseDlg.h"

#include <QMutexLocker>
#include <QVBoxLayout>

void Marlune::createOutputStrips()
{
    outputTitleBar = new OutputTitleDlg(ui.MainOutputTitle);
    auto *titleLayout = new QVBoxLayout(ui.MainOutputTitle);
    titleLayout->setContentsMargins(0, 0, 0, 0);
    titleLayout->addWidget(outputTitleBar);
    outputTitleBar->show();
    connect(outputTitleBar, &OutputTitleDlg::OutputType_Clicked, this, &Marlune::SLOT_Show_OutputModeSelect_Dlg);
    connect(outputTitleBar, &OutputTitleDlg::submitReg, this, &Marlune::SLOT_Write_Regedit);

    for (int c = 0; c < OutputCount; ++c) {
        auto *strip = new OutputDlg(ui.OutputWidgetContents);
        strip->SetChannel(c);
        connect(strip, &OutputDlg::Update_Controls, this, &Marlune::UpdateOutLink_Ctrl);
        connect(strip, &OutputDlg::CHPormpt_Clicked, this, &Marlune::SLOT_OutputAnimationFrame);
        connect(strip, &OutputDlg::chmuteClicked, this, qOverload<int, const QList<int> &>(&Marlune::SLOT_CHMute_Clicked));
        connect(strip, &OutputDlg::showPhaseDlg, this, &Marlune::SLOT_Show_SetPhaseDlg);
        wireOutputStripDialogs(strip);
        strip->show();
        outputStrips[c] = strip;
    }
    // Over the strips, so that a covered partner strip does not hide them.
    ui.QBtn_BTL_one->raise();
    ui.QBtn_BTL_two->raise();
    CollectNumericEditors();
}

OutputDlg *Marlune::outputStrip(int channel) const
{
    return channel >= 0 && channel < OutputCount ? outputStrips[channel] : nullptr;
}

// ---------------------------------------------------------------------------------------------
// Output strips

void Marlune::SLOT_OutputAnimationFrame(int output)
{
    if (output < 0 || output >= OutputCount)
        return;
    currentOutputChannel = output;
    for (OutputDlg *strip : outputStrips)
        strip->update();
    if (delayDialog)
        delayDialog->SelectChannel(output);
    bool followed = false;
    if (rtaFollowOutput) {
        QMutexLocker lock(&dataLock);
        if (SystemBlock.rtaChannel != output) {
            SystemBlock.rtaChannel = uint8_t(output);
            followed = true;
        }
    }
    if (followed && analyser)
        analyser->UpdateChannelCombo();
}

void Marlune::UpdateOutLink_Ctrl(int output)
{
    if (OutputDlg *strip = outputStrip(output))
        strip->UpdateGainMutePhase();
}

void Marlune::SLOT_CHMute_Clicked(int output, const QList<int> &touched)
{
    SLOT_CHMute_Clicked(output, 0, touched);
}

// The sender has switched the output through SetChannelOn, which the mute-linked outputs and the
// bridged partners followed; touched is what it returned (empty when nothing changed).
void Marlune::SLOT_CHMute_Clicked(int output, int /*origin*/, const QList<int> &touched)
{
    if (output < 0 || output >= OutputCount)
        return;
    ShowOutputsReached(touched);
}

// Whichever editor made the edit, every view of each output it reached shows the record as it
// now stands, or one of them would keep showing the old state until the next full refresh.
void Marlune::ShowOutputsReached(const QList<int> &outputs)
{
    bool any = false;
    for (int n : outputs) {
        if (n < 0 || n >= OutputCount)
            continue;
        outputStrips[size_t(n)]->UpdateFromData();
        if (signalGen)
            signalGen->UpdateChannel(n);
        any = true;
    }
    if (any && delayDialog)
        delayDialog->SetChannelMute(); // every place shows its output's state
}

void Marlune::SLOT_Show_SetPhaseDlg(int mode, int output)
{
    if (output < 0 || output >= OutputCount)
        return;
    for (int c = 0; c < OutputCount; ++c)
        SLOT_CloseOutEQDlg(c);
    auto *dialog = new SetPhaseDlg;
    dialog->SetChannel(mode, output);
    connect(dialog, &SetPhaseDlg::phaseOutChanged, this, [this](int n) {
        if (OutputDlg *strip = outputStrip(n))
            strip->UpdateGainMutePhase();
    });
    connect(dialog, &SetPhaseDlg::Update_OutControls, this, &Marlune::UpdateOutLink_Ctrl);
    RegisterPhaseKeys(dialog);
    {
        const ModalLoops::Scope loop(ModalLoops::Kind::Window);
        dialog->exec();
    }
    ModalLoops::DeleteWhenUnwound(dialog);
}

// Clear or restore the speaker positions of all outputs, and everything derived from them.
void Marlune::SLOT_Show_OutputModeSelect_Dlg()
{
    const int answer = ShowMsgBox(tr("输出配置清空或恢复默认"), MsgNotice, ButtonsClearDefaultCancel, 0);
    if (answer != AnswerClear && answer != AnswerDefault)
        return;
    if (RefuseWhileDeviceReads())
        return;
    for (int n = 0; n < OutputCount; ++n)
        SLOT_CloseOutEQDlg(n);
    if (DelayDlg *dialog = delayDialog) {
        delayDialog = nullptr;
        dialog->close(); // deletes itself
    }
    {
        QMutexLocker lock(&dataLock);
        // Bridges first: a partner must take the levels of its own new position, not a copy.
        SystemBlock.bridge = 0;
        for (int n = 0; n < OutputCount; ++n)
            SetSpeakerPosition(OutputSide, n, answer == AnswerClear ? 0 : defaultSpeakerPositions[n]);
    }
    ui.QBtn_BTL_one->setChecked(false);
    ui.QBtn_BTL_two->setChecked(false);
    ApplyBridgeView(12);
    ApplyBridgeView(14);
    {
        QMutexLocker lock(&dataLock);
        ClearOutputLinks();
    }
    for (OutputDlg *strip : outputStrips)
        strip->UpdateFromData();
}

// ---------------------------------------------------------------------------------------------
// Bridged outputs

void Marlune::on_QBtn_BTL_one_clicked()
{
    bridgeClicked(12, ui.QBtn_BTL_one);
}

void Marlune::on_QBtn_BTL_two_clicked()
{
    bridgeClicked(14, ui.QBtn_BTL_two);
}

void Marlune::bridgeClicked(int n, QPushButton *button)
{
    const bool on = button->isChecked();
    bool refused;
    TouchedChannels touched;
    {
        QMutexLocker lock(&dataLock);
        // Only bridging needs both positions: a bridge is always released.
        refused = on && IsOutputPositionEmpty(n);
        if (!refused)
            touched = SetBridge(n, on);
    }
    if (refused) {
        button->setChecked(false);
        ShowMsgBox(tr("通道类型不能为空"), MsgNotice, ButtonsOk, guiTimings.passingNoticeMs);
        return;
    }
    ApplyBridgeView(n);
    ShowOutputsReached(touched); // the partner's copy may switch it off, in every view
}

void Marlune::ApplyBridgeView(int n)
{
    UpdateBridgeButtonTexts();
    UpdateBridgeOverlays(n);
    // The partner's link group follows the first output's while bridged and is 0 once released.
    outputStrips[n + 1]->UpdateFromData();
    CloseBridgedPartnerDialogs(n);
}

void Marlune::UpdateBridgeButtonTexts()
{
    bool one, two;
    {
        QMutexLocker lock(&dataLock);
        one = IsOutputBridged(12);
        two = IsOutputBridged(14);
    }
    ui.QBtn_BTL_one->setText(one ? tr("桥接") : tr("立体声"));
    ui.QBtn_BTL_two->setText(two ? tr("桥接") : tr("立体声"));
}

void Marlune::UpdateBridgeOverlays(int n)
{
    bool bridged, coveredCurrent;
    {
        QMutexLocker lock(&dataLock);
        bridged = IsOutputBridged(n);
        coveredCurrent = (currentOutputChannel == 13 || currentOutputChannel == 15)
                && IsOutputBridged(currentOutputChannel - 1);
    }
    outputStrips[n + 1]->ShowBridgeOverlay(bridged);
    if (coveredCurrent)
        SLOT_OutputAnimationFrame(currentOutputChannel - 1);
}

