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

#include <algorithm>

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
        connect(strip, &OutputDlg::chmuteClicked, this, qOverload<int>(&Marlune::SLOT_CHMute_Clicked));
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

void Marlune::SLOT_CHMute_Clicked(int output)
{
    SLOT_CHMute_Clicked(output, 0);
}

// The sender has switched the output through SetChannelOn, which the mute-linked outputs and the
// bridged partners followed; they are shown here.
void Marlune::SLOT_CHMute_Clicked(int output, int origin)
{
    if (output < 0 || output >= OutputCount)
        return;
    QList<int> followers;
    bool ownPartner;
    {
        QMutexLocker lock(&dataLock);
        for (int n : LinkedChannels(OutputSide, output, LinkMute)) {
            followers.append(n);
            if (IsOutputBridged(n))
                followers.append(n + 1);
        }
        ownPartner = IsOutputBridged(output);
    }
    // The output's own strip and its partner's are refreshed below, as the origin asks.
    std::sort(followers.begin(), followers.end());
    followers.removeAll(output);
    if (ownPartner)
        followers.removeAll(output + 1);
    for (int n : followers) {
        outputStrips[n]->UpdateGainMutePhase();
        if (signalGen)
            signalGen->UpdateChannel(n);
    }
    if (origin == 1 || origin == 2)
        outputStrips[output]->UpdateGainMutePhase();
    if (ownPartner)
        outputStrips[output + 1]->UpdateGainMutePhase();
    if (delayDialog)
        delayDialog->SetChannelMute();
    if (origin != 2 && signalGen)
        signalGen->UpdateChannel(output); // the generator made this change itself otherwise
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
    {
        QMutexLocker lock(&dataLock);
        // Only bridging needs both positions: a bridge is always released.
        refused = on && IsOutputPositionEmpty(n);
        if (!refused) {
            SetOutputBridged(n, on);
            if (on)
                SyncBridgedOutput(n);
        }
    }
    if (refused) {
        button->setChecked(false);
        ShowMsgBox(tr("通道类型不能为空"), MsgNotice, ButtonsOk, guiTimings.passingNoticeMs);
        return;
    }
    ApplyBridgeView(n);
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

