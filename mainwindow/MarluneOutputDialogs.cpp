// The output dialogs of the main window: the output EQ and crossover dialogs (one per
// output), the one delay dialog, and the slots that carry an output edit to the strips and
// open dialogs of the outputs linked with it.

#include "mainwindow/Marlune.h"

#include "controls/FramelessWindow.h"
#include "controls/ModalLoops.h"
#include "device/LinkedEdits.h"
#include "device/SpeakerPositions.h"
#include "outputs/DelayDlg.h"
#include "outputs/OutputDlg.h"
#include "outputs/OutputEQDlg.h"
#include "outputs/Output_HLPFDlg.h"

#include <QMutexLocker>

namespace {

bool validOutput(int ch)
{
    return ch >= 0 && ch < OutputCount;
}

} // namespace

void Marlune::wireOutputStripDialogs(OutputDlg *strip)
{
    connect(strip, &OutputDlg::showEQDlg, this, &Marlune::SLOT_ShowOutputEQDlg);
    connect(strip, &OutputDlg::showHLPDlg, this, &Marlune::SLOT_ShowOutputHLPFDlg);
    connect(strip, &OutputDlg::showDelayDlg, this, &Marlune::SLOT_ShowDelayDlg);
    connect(strip, &OutputDlg::updateDelayDlg, this, &Marlune::Update_Delay_Dlg);
}

OutputEQDlg *Marlune::outputEQDialog(int ch) const
{
    return validOutput(ch) ? outputEQDialogs[size_t(ch)].data() : nullptr;
}

Output_HLPFDlg *Marlune::outputCrossoverDialog(int ch) const
{
    return validOutput(ch) ? outputCrossoverDialogs[size_t(ch)].data() : nullptr;
}

DelayDlg *Marlune::delayDlg() const
{
    return delayDialog.data();
}

// ---------------------------------------------------------------------------------------------
// Output EQ dialogs

void Marlune::SLOT_ShowOutputEQDlg(int ch)
{
    if (!validOutput(ch))
        return;
    if (OutputEQDlg *open = outputEQDialogs[size_t(ch)]) {
        FramelessWindow::showOrRaise(open);
        return;
    }
    auto *dialog = new OutputEQDlg;
    outputEQDialogs[size_t(ch)] = dialog;
    dialog->SetChannel(ch); // also fills it
    connect(dialog, &OutputEQDlg::channelsEdited, this,
            [this, dialog](const QList<int> &touched) { refreshOutputEq(touched, dialog); });
    connect(dialog, &OutputEQDlg::closeDlg, this, &Marlune::SLOT_CloseOutEQDlg);
    connect(dialog, &OutputEQDlg::UpdateMapBypass, this, &Marlune::SLOT_UpdateOutLinkByPass);
    connect(dialog, &OutputEQDlg::UpdateEQByPass, this, &Marlune::SLOT_UpdateOutEQByPass);
    dialog->show();
}

void Marlune::SLOT_CloseOutEQDlg(int ch)
{
    if (!validOutput(ch))
        return;
    OutputEQDlg *dialog = outputEQDialogs[size_t(ch)];
    outputEQDialogs[size_t(ch)] = nullptr;
    if (!dialog)
        return;
    dialog->close();
    // The request may come from the dialog's own close button, or from inside a loop that
    // one of the dialog's own functions opened.
    ModalLoops::DeleteWhenUnwound(dialog);
}

void Marlune::CloseOutputDialogs()
{
    for (int ch = 0; ch < OutputCount; ++ch) {
        SLOT_CloseOutEQDlg(ch);
        SLOT_CloseOutHLPFDlg(ch);
    }
    if (DelayDlg *dialog = delayDialog) {
        delayDialog = nullptr;
        // Closed here, deleted once no modal loop is open: not by its close.
        dialog->setAttribute(Qt::WA_DeleteOnClose, false);
        dialog->close();
        ModalLoops::DeleteWhenUnwound(dialog);
    }
}

void Marlune::refreshOutputEQDialog(int ch, const QObject *sender)
{
    OutputEQDlg *dialog = outputEQDialogs[size_t(ch)];
    // The sending dialog shows its own edit already; refreshing it would also take its focus.
    if (dialog && dialog != sender)
        dialog->UpdateFromData();
}

// The second output of a bridged pair listed after its first output shows the first's copy on
// its strip; its EQ dialog is left to the first output's.
void Marlune::refreshOutputEq(const QList<int> &channels, const QObject *sender)
{
    QList<bool> followsFirst;
    {
        QMutexLocker lock(&dataLock);
        for (int ch : channels)
            followsFirst << (validOutput(ch) && IsBridgedPartner(ch) && channels.contains(ch - 1));
    }
    for (int k = 0; k < channels.size(); ++k) {
        const int ch = channels[k];
        if (!validOutput(ch))
            continue;
        outputStrips[size_t(ch)]->UpdataEQButton();
        if (!followsFirst[k])
            refreshOutputEQDialog(ch, sender);
    }
}

// A change of ch made elsewhere: ch and, while the EQ or crossover option is on, its linked
// outputs, each with its bridged partner's strip. Band and mode edits follow the EQ option,
// crossover edits the crossover option: a linked dialog open under either must not keep a stale
// field it could commit back.
void Marlune::UpdataOutEQButtonSlot(int ch)
{
    if (!validOutput(ch))
        return;
    QList<int> channels;
    {
        QMutexLocker lock(&dataLock);
        QList<int> firsts{ch};
        if (IsLinkOptionOn(OutputSide, LinkEq) || IsLinkOptionOn(OutputSide, LinkCrossover))
            firsts += LinkedChannels(OutputSide, ch);
        for (int n : firsts) {
            channels << n;
            if (IsOutputBridged(n))
                channels << n + 1;
        }
    }
    refreshOutputEq(channels, sender());
}

void Marlune::SLOT_UpdateOutLinkByPass(int ch, bool geq)
{
    if (OutputEQDlg *dialog = outputEQDialog(ch))
        dialog->SetMapBypass(geq);
}

void Marlune::SLOT_UpdateOutEQByPass(int ch, bool bypass)
{
    if (!validOutput(ch))
        return;
    if (OutputEQDlg *dialog = outputEQDialogs[size_t(ch)])
        dialog->UpdateFromData();
    else
        outputStrips[size_t(ch)]->SetEQByPass(bypass);
}

// ---------------------------------------------------------------------------------------------
// Output crossover dialogs (no control opens one)

void Marlune::SLOT_ShowOutputHLPFDlg(int ch)
{
    if (!validOutput(ch))
        return;
    if (Output_HLPFDlg *open = outputCrossoverDialogs[size_t(ch)]) {
        FramelessWindow::showOrRaise(open);
        return;
    }
    auto *dialog = new Output_HLPFDlg;
    outputCrossoverDialogs[size_t(ch)] = dialog;
    dialog->SetChannel(ch);
    dialog->UpdateFromData(Output_HLPFDlg::BothFilters);
    connect(dialog, &Output_HLPFDlg::UpdataHLButton, this, &Marlune::UpdataOutHLButtonSlot);
    connect(dialog, &Output_HLPFDlg::closeDlg, this, &Marlune::SLOT_CloseOutHLPFDlg);
    connect(dialog, &Output_HLPFDlg::HiFreqSwitchChanged, this, &Marlune::SLOT_OutHiFreqSwitchChanged);
    connect(dialog, &Output_HLPFDlg::LoFreqSwitchChanged, this, &Marlune::SLOT_OutLoFreqSwitchChanged);
    dialog->show();
}

void Marlune::SLOT_CloseOutHLPFDlg(int ch)
{
    if (!validOutput(ch))
        return;
    Output_HLPFDlg *dialog = outputCrossoverDialogs[size_t(ch)];
    outputCrossoverDialogs[size_t(ch)] = nullptr;
    if (!dialog)
        return;
    dialog->close();
    ModalLoops::DeleteWhenUnwound(dialog);
}

QList<int> Marlune::crossoverLinkedOutputs(int ch) const
{
    QMutexLocker lock(&dataLock);
    return validOutput(ch) ? LinkedChannels(OutputSide, ch, LinkCrossover) : QList<int>();
}

void Marlune::UpdataOutHLButtonSlot(int ch, int part)
{
    for (int n : crossoverLinkedOutputs(ch))
        if (Output_HLPFDlg *dialog = outputCrossoverDialog(n))
            dialog->UpdateFromData(part);
}

void Marlune::SLOT_OutHiFreqSwitchChanged(int ch, bool off)
{
    for (int n : crossoverLinkedOutputs(ch)) {
        if (Output_HLPFDlg *dialog = outputCrossoverDialog(n)) {
            dialog->SetHiFreqSwitch(off);
            dialog->RedrawCurve();
        }
    }
}

void Marlune::SLOT_OutLoFreqSwitchChanged(int ch, bool off)
{
    for (int n : crossoverLinkedOutputs(ch)) {
        if (Output_HLPFDlg *dialog = outputCrossoverDialog(n)) {
            dialog->SetLoFreqSwitch(off);
            dialog->RedrawCurve();
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Delay dialog

void Marlune::SLOT_ShowDelayDlg(int ch)
{
    if (!validOutput(ch))
        return;
    if (DelayDlg *open = delayDialog) {
        FramelessWindow::showOrRaise(open);
    } else {
        auto *dialog = new DelayDlg;
        delayDialog = dialog;
        connect(dialog, &DelayDlg::UpdateDelay, this, &Marlune::UpdateDelayButton);
        connect(dialog, &DelayDlg::closeDelayDlg, this, &Marlune::SLOT_CloseDelayDlg);
        connect(dialog, &DelayDlg::delayUintChanged, this, &Marlune::UpdateCH_DelayUint);
        connect(dialog, &DelayDlg::chMuteClicked, this, qOverload<int, int, const QList<int> &>(&Marlune::SLOT_CHMute_Clicked));
        dialog->show();
    }
    delayDialog->SelectChannel(ch);
}

void Marlune::SLOT_CloseDelayDlg()
{
    delayDialog = nullptr; // the dialog deletes itself as it closes
}

void Marlune::Update_Delay_Dlg(bool selectionOnly)
{
    // A position pick on a strip re-derived that output's crossover: its open dialogs follow.
    if (auto *strip = qobject_cast<OutputDlg *>(sender()); strip && !selectionOnly) {
        if (OutputEQDlg *dialog = outputEQDialog(strip->channel()))
            dialog->UpdateFromData();
        if (Output_HLPFDlg *dialog = outputCrossoverDialog(strip->channel()))
            dialog->UpdateFromData(Output_HLPFDlg::BothFilters);
    }
    if (DelayDlg *dialog = delayDialog) {
        if (selectionOnly)
            dialog->UpdateSelection();
        else
            dialog->UpdateFromData();
    }
}

void Marlune::UpdateDelayButton(int ch)
{
    if (!validOutput(ch))
        return;
    bool bridged;
    {
        QMutexLocker lock(&dataLock);
        bridged = IsOutputBridged(ch);
    }
    outputStrips[size_t(ch)]->UpdateDelayButton();
    if (bridged)
        outputStrips[size_t(ch) + 1]->UpdateDelayButton();
}

void Marlune::UpdateCH_DelayUint()
{
    for (OutputDlg *strip : outputStrips)
        strip->UpdateDelayButton();
}

// ---------------------------------------------------------------------------------------------
// Hooks of the strips' own slots

void Marlune::RefreshOutputDialogs()
{
    for (int ch = 0; ch < OutputCount; ++ch) {
        if (OutputEQDlg *dialog = outputEQDialogs[size_t(ch)])
            dialog->UpdateFromData();
        if (Output_HLPFDlg *dialog = outputCrossoverDialogs[size_t(ch)])
            dialog->UpdateFromData(Output_HLPFDlg::BothFilters);
    }
    if (DelayDlg *dialog = delayDialog)
        dialog->UpdateFromData();
}

void Marlune::CloseBridgedPartnerDialogs(int n)
{
    // The partner's place shows its new record (the copy's delay too), covered while bridged.
    if (DelayDlg *dialog = delayDialog)
        dialog->UpdateFromData();
    SLOT_CloseOutHLPFDlg(n + 1);
    SLOT_CloseOutEQDlg(n + 1);
}

