// The input side of the main window: the 19 input strips and their title bar, the input EQ
// dialogs it owns, and the slots that carry an input edit to the strips and open dialogs of
// the inputs linked with it.

#include "mainwindow/Marlune.h"

#include "controls/FramelessWindow.h"
#include "controls/ModalLoops.h"
#include "device/LinkedEdits.h"
#include "inputs/InputDlg.h"
#include "inputs/InputEQDlg.h"
#include "inputs/InputTitleDlg.h"

#include <QMutexLocker>
#include <QVBoxLayout>

void Marlune::createInputStrips()
{
    inputTitleBar = new InputTitleDlg(ui.MainInputTitle);
    auto *titleLayout = new QVBoxLayout(ui.MainInputTitle);
    titleLayout->setContentsMargins(0, 0, 0, 0);
    titleLayout->addWidget(inputTitleBar);
    inputTitleBar->show();
    connect(inputTitleBar, &InputTitleDlg::USB_Click, this, &Marlune::SLOT_LinkUSB_Func);
    connect(inputTitleBar, &InputTitleDlg::submitReg, this, &Marlune::SLOT_Write_Regedit);

    for (int c = 0; c < InputCount; ++c) {
        auto *strip = new InputDlg(ui.InputWidgetContents);
        strip->SetChannel(c);
        strip->show();
        connect(strip, &InputDlg::Update_Controls, this, &Marlune::UpdateInLink_Ctrl);
        connect(strip, &InputDlg::CHPormpt_Clicked, this, &Marlune::SLOT_InputAnimationFrame);
        connect(strip, &InputDlg::positionPicked, this, &Marlune::SLOT_InputPositionPicked);
        inputStrips[size_t(c)] = strip;
    }
}

InputDlg *Marlune::inputStrip(int channel) const
{
    return channel >= 0 && channel < InputCount ? inputStrips[size_t(channel)] : nullptr;
}

InputEQDlg *Marlune::inputEQDialog(int channel) const
{
    return channel >= 0 && channel < InputCount ? inputEQDialogs[size_t(channel)].data() : nullptr;
}

void Marlune::RetranslateInputs()
{
    inputTitleBar->Retranslate(false);
    for (int c = 0; c < InputCount; ++c)
        inputStrips[size_t(c)]->Retranslate();
}

// The EQ dialogs are windows of their own: they go with the main window.
void Marlune::DestroyInputDialogs()
{
    for (QPointer<InputEQDlg> &dialog : inputEQDialogs)
        delete dialog.data();
}

void Marlune::ShowInputEQDlg(int ch)
{
    if (ch < 0 || ch >= InputCount)
        return;
    if (InputEQDlg *open = inputEQDialogs[size_t(ch)]) {
        FramelessWindow::showOrRaise(open);
        return;
    }
    auto *dialog = new InputEQDlg;
    inputEQDialogs[size_t(ch)] = dialog;
    dialog->SetChannel(ch);
    dialog->UpdateFromData();
    connect(dialog, &InputEQDlg::channelsEdited, this,
            [this, dialog](const QList<int> &touched) { refreshInputEq(touched, dialog); });
    connect(dialog, &InputEQDlg::closeDlg, this, &Marlune::SLOT_CloseInEQDlg);
    connect(dialog, &InputEQDlg::UpdateMapBypass, this, &Marlune::SLOT_UpdateLinkByPass);
    connect(dialog, &InputEQDlg::UpdateEQByPass, this, &Marlune::SLOT_UpdateEQByPass);
    dialog->show();
}

void Marlune::SLOT_CloseInEQDlg(int ch)
{
    if (ch < 0 || ch >= InputCount)
        return;
    InputEQDlg *dialog = inputEQDialogs[size_t(ch)];
    inputEQDialogs[size_t(ch)] = nullptr;
    if (!dialog)
        return;
    dialog->close();
    // The request may come from inside the dialog's own close button, or from inside a loop
    // that one of the dialog's own functions opened.
    ModalLoops::DeleteWhenUnwound(dialog);
}

void Marlune::refreshInputEQDialog(int ch, const QObject *sender)
{
    InputEQDlg *dialog = inputEQDialogs[size_t(ch)];
    // The sending dialog shows its own edit already; refreshing it would also take its focus.
    if (dialog && dialog != sender)
        dialog->UpdateFromData();
}

void Marlune::refreshInputEq(const QList<int> &channels, const QObject *sender)
{
    for (int ch : channels) {
        if (ch < 0 || ch >= InputCount)
            continue;
        inputStrips[size_t(ch)]->UpdataEQButton();
        refreshInputEQDialog(ch, sender);
    }
}

// A change of ch made elsewhere: ch and, while the EQ or crossover option is on, its linked inputs.
void Marlune::UpdataEQButtonSlot(int ch)
{
    if (ch < 0 || ch >= InputCount)
        return;
    QList<int> channels{ch};
    {
        QMutexLocker lock(&dataLock);
        if (IsLinkOptionOn(InputSide, LinkEq) || IsLinkOptionOn(InputSide, LinkCrossover))
            channels += LinkedChannels(InputSide, ch);
    }
    refreshInputEq(channels, sender());
}

void Marlune::SLOT_UpdateLinkByPass(int ch, bool geq)
{
    if (InputEQDlg *dialog = inputEQDialog(ch))
        dialog->SetMapBypass(geq);
}

void Marlune::SLOT_UpdateEQByPass(int ch, bool bypass)
{
    if (ch < 0 || ch >= InputCount)
        return;
    if (InputEQDlg *dialog = inputEQDialogs[size_t(ch)])
        dialog->UpdateFromData();
    else
        inputStrips[size_t(ch)]->SetEQByPass(bypass);
}

void Marlune::UpdateInLink_Ctrl(int ch)
{
    if (InputDlg *strip = inputStrip(ch)) {
        strip->UpdateGainMutePhase();
        strip->UpdataEQButton();
    }
}

void Marlune::SLOT_InputAnimationFrame(int ch)
{
    currentInputChannel = ch;
    for (InputDlg *strip : inputStrips)
        strip->update();
}

void Marlune::SLOT_InputPositionPicked(int ch)
{
    // The pick reset the input's crossover: an open dialog must not keep showing the old one.
    if (InputEQDlg *dialog = inputEQDialog(ch))
        dialog->UpdateFromData();
}
