// The main window's own commands: the channel menu (copy, paste, mixer), the input and output
// type questions, the factory reset, and the options button's connections with the advanced
// settings behind them.

#include "mainwindow/Marlune.h"

#include "base/GlobalConfig.h"
#include "base/SharedGlobals.h"
#include "controls/GuiTimings.h"
#include "controls/MenuPicker.h"
#include "controls/ModalLoops.h"
#include "controls/NumSpin.h"
#include "device/DataCommunication.h"
#include "device/DeviceLink.h"
#include "device/LinkedEdits.h"
#include "device/SpeakerPositions.h"
#include "inputs/InputDlg.h"
#include "inputs/InputEQDlg.h"
#include "inputs/InputTitleDlg.h"
#include "mainwindow/Advanced_Dlg.h"
#include "services/DeviceReadGuard.h"
#include "services/KeyNavigation.h"
#include "services/LoadDisplayDlg.h"
#include "mainwindow/OptionsMenuBtn.h"
#include "services/ShowMsgBox.h"
#include "outputs/DelayDlg.h"
#include "outputs/OutputDlg.h"
#include "outputs/OutputEQDlg.h"
#include "outputs/OutputTitleDlg.h"
#include "outputs/Output_HLPFDlg.h"
#include "scenes/PresetFileInfo.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <QMouseEvent>
#include <QMutexLocker>
#include <QStandardPaths>

namespace {

// A channel-menu entry's data: command, kind and channel joined by "_".
enum MenuCommand { CommandCopy = 0, CommandPaste = 1, CommandMixer = 3 };

// Joins the three numbers into the text that SLOT_CopyPaste_Triggered splits again, so order and
// separator must match there. Command 1, kind 1 and channel 7 give "1_1_7".
QString menuData(int command, int kind, int channel)
{
    return QStringLiteral("%1_%2_%3").arg(command).arg(kind).arg(channel);
}

constexpr char factoryResource[] = ":/Theme/Default/FactoryDefaultData.jsah";
constexpr char factoryFileName[] = "/QZ_Factory_Default_Data.jsah";

} // namespace

// Call this once, after the title bars, the strips and loadDisplay exist. The options button's
// connections are made without Qt::UniqueConnection, so a second call would make each of its
// signals run its slot twice.
void Marlune::wireCommands()
{
    OptionsMenuBtn *options = ui.QB_Option_Menu;
    connect(options, &OptionsMenuBtn::openInLinkDlg, inputTitleBar, &InputTitleDlg::SetLink_clicked);
    connect(options, &OptionsMenuBtn::openOutLinkDlg, outputTitleBar, &OutputTitleDlg::on_QB_SetLink_clicked);
    connect(options, &OptionsMenuBtn::showSignalGen_Dlg, this, &Marlune::SLOT_Show_SignalGenDlg);
    connect(options, &OptionsMenuBtn::openAdv_Dlg, this, &Marlune::SLOT_Show_Advanced_Dlg);
    connect(options, &OptionsMenuBtn::openGuideDlg, this, &Marlune::SLOT_Show_First_GuideDlg);
    connect(options, &OptionsMenuBtn::openUpgradeDlg, this, &Marlune::SLOT_Show_Upgrade_Dlg);

    connect(inputTitleBar, &InputTitleDlg::InputType_Clicked, this, &Marlune::SLOT_Show_InputTypeSelect_Dlg,
            Qt::UniqueConnection);
    connect(loadDisplay, &LoadDisplayDlg::showOutputModeDlg, this, &Marlune::SLOT_Show_OutputModeSelect_Dlg,
            Qt::UniqueConnection);
    for (InputDlg *strip : inputStrips)
        connect(strip, &InputDlg::rightButtonClicked, this, &Marlune::SLOT_Show_InCopyPasteMenu, Qt::UniqueConnection);
    for (OutputDlg *strip : outputStrips)
        connect(strip, &OutputDlg::rightButtonClicked, this, &Marlune::SLOT_Show_OutCopyPasteMenu, Qt::UniqueConnection);
}

// SLOT_Show_Advanced_Dlg sets this pointer just before it runs the dialog and clears it
// afterwards, so callers must be ready for null.
Advanced_Dlg *Marlune::advancedDlg() const
{
    return advancedDialog;
}

// ---------------------------------------------------------------------------------------------
// Channel menu

void Marlune::SLOT_Show_InCopyPasteMenu(int ch, QPoint pos)
{
    ShowCopyPasteMenu(InputSide, ch, pos);
}

void Marlune::SLOT_Show_OutCopyPasteMenu(int ch, QPoint pos)
{
    ShowCopyPasteMenu(OutputSide, ch, pos);
}

// Builds a new menu for each request. The entries carry kind and channel in their data, so the
// slot that receives the choice needs no member to remember which strip was clicked.
void Marlune::ShowCopyPasteMenu(int kind, int ch, QPoint pos)
{
    auto *menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("CopyPasteMenu"));
    // The key names are part of the texts only: the menu has no shortcuts.
    QAction *copy = menu->addAction(tr("复制(Ctrl+C)"));
    copy->setData(menuData(CommandCopy, kind, ch));
    QAction *paste = menu->addAction(tr("粘贴(Ctrl+V)"));
    paste->setData(menuData(CommandPaste, kind, ch));
    // Paste is offered only after a copy on the same side: a copied input does not enable it for
    // outputs.
    paste->setEnabled(kind == InputSide ? inputCopied : outputCopied);
    QAction *mixer = menu->addAction(tr("合频"));
    mixer->setData(menuData(CommandMixer, kind, ch));
    connect(menu, &QMenu::triggered, this, &Marlune::SLOT_CopyPaste_Triggered);
    MenuPicker::exec(menu, pos);
    // The actions are children of the menu and go with it, so it must outlive the handling of the
    // chosen entry.
    ModalLoops::DeleteWhenUnwound(menu);
}

// The horizontal place of the press chooses only the side, input or output; the channel is the
// strip that holds the keyboard focus. A press beside both columns, or with no qualifying strip
// focused, opens nothing.
void Marlune::ChannelMenuFromPress(QMouseEvent *event)
{
    if (shownInputs.isEmpty())
        return;
    const int x = qRound(event->localPos().x());
    // The first shown strip stands for the width of its whole column. With strips 300 and 400
    // wide, inputWidth is 299 and outputLeft 537, so x from 41 to 299 means inputs and x from 538
    // to 936 means outputs.
    const int inputWidth = inputStrips[size_t(shownInputs.first())]->width() - 1;
    const int outputLeft = inputWidth + 238;
    const int outputWidth = shownOutputs.isEmpty() ? 0 : outputStrips[size_t(shownOutputs.first())]->width();
    // The focus is usually on a control inside the strip; the equality test is needed too, because
    // isAncestorOf does not count a widget as its own ancestor.
    const auto focused = [](const QWidget *strip) {
        const QWidget *focus = QApplication::focusWidget();
        return focus && (strip == focus || strip->isAncestorOf(focus));
    };
    int kind = 0;
    int channel = -1;
    {
        // The lock covers only the reading of the positions. It must end before the menu opens,
        // which stays up as long as the user likes and whose slot takes dataLock itself.
        QMutexLocker lock(&dataLock);
        if (x > 40 && x <= inputWidth) {
            // Inputs below FirstAnalogInput have no entry in inputPositions, so focus alone is
            // enough for them. Analog inputs also need a position other than 0, found at index c -
            // FirstAnalogInput. The first match ends the loop.
            for (int c = 0; c < InputCount && channel < 0; ++c)
                if (focused(inputStrips[size_t(c)])
                    && (c < FirstAnalogInput || SystemBlock.inputPositions[c - FirstAnalogInput] != 0))
                    channel = c;
            kind = InputSide;
        } else if (x > outputLeft && x < outputLeft + outputWidth) {
            for (int n = 0; n < OutputCount && channel < 0; ++n)
                if (focused(outputStrips[size_t(n)]) && SystemBlock.outputPositions[n] != 0)
                    channel = n;
            kind = OutputSide;
        }
    }
    if (channel >= 0)
        ShowCopyPasteMenu(kind, channel, event->globalPos());
}

// Carries out the chosen entry by decoding its data. Model changes happen under dataLock, and the
// widgets are refreshed after it is released.
void Marlune::SLOT_CopyPaste_Triggered(QAction *action)
{
    const QStringList parts = action->data().toString().split(QLatin1Char('_'));
    // An action without data yields an empty string, which splits into one part and is ignored
    // here.
    if (parts.size() != 3)
        return;
    const int command = parts[0].toInt();
    const int kind = parts[1].toInt();
    const int channel = parts[2].toInt();
    switch (command) {
    case CommandCopy: {
        bool copied;
        {
            QMutexLocker lock(&dataLock);
            copied = CopyChannel(kind, channel);
        }
        // A failed copy leaves the flag alone, so an earlier successful copy can still be pasted.
        if (copied)
            (kind == InputSide ? inputCopied : outputCopied) = true;
        break;
    }
    case CommandPaste: {
        // Pasting changes the model and is therefore refused during a device read; copying has no
        // such check.
        if (RefuseWhileDeviceReads())
            break;
        bool pasted;
        // PasteChannel reports here which channels it changed, so that linked channels are
        // refreshed along with the target.
        QList<int> reached;
        {
            QMutexLocker lock(&dataLock);
            pasted = PasteChannel(kind, channel, &reached);
        }
        if (pasted)
            RefreshChannelAndLinks(kind, reached);
        break;
    }
    case CommandMixer:
        // The mixer entry uses neither the kind nor the channel in its data.
        SLOT_Show_MixIput_Dlg();
        break;
    default:
        break;
    }
}

// Brings strips and open dialogs up to date after a paste. Input strips are refreshed one by one
// in the loop, while output strips are handled for the whole list by ShowOutputsReached. An
// unknown kind gives a count of 0 and ends the call.
void Marlune::RefreshChannelAndLinks(int kind, const QList<int> &channels)
{
    const int count = kind == InputSide ? InputCount : kind == OutputSide ? OutputCount : 0;
    if (count == 0 || channels.isEmpty())
        return;
    if (kind == OutputSide)
        ShowOutputsReached(channels);
    for (int c : channels) {
        if (c < 0 || c >= count)
            continue;
        if (kind == InputSide) {
            inputStrips[size_t(c)]->UpdateFromData();
            if (InputEQDlg *dialog = inputEQDialogs[size_t(c)])
                dialog->UpdateFromData();
            continue;
        }
        if (OutputEQDlg *dialog = outputEQDialogs[size_t(c)])
            dialog->UpdateFromData();
        if (Output_HLPFDlg *dialog = outputCrossoverDialogs[size_t(c)])
            dialog->UpdateFromData(4);
    }
    // One delay dialog serves all outputs, so it is refreshed once after the loop.
    if (kind == OutputSide && delayDialog)
        delayDialog->UpdateFromData();
}

// ---------------------------------------------------------------------------------------------
// Channel types

// Clear or restore the speaker positions of all analog inputs, and what derives from them.
void Marlune::SLOT_Show_InputTypeSelect_Dlg()
{
    const int answer = ShowMsgBox(tr("输入配置清空或恢复默认"), MsgNotice, ButtonsClearDefaultCancel, 0);
    if (answer != AnswerClear && answer != AnswerDefault)
        return;
    // Asked only after the question is answered, since a device read may have begun while the box
    // was open.
    if (RefuseWhileDeviceReads())
        return;
    {
        QMutexLocker lock(&dataLock);
        if (answer == AnswerClear) {
            for (uint8_t &position : SystemBlock.inputPositions)
                position = 0;
        } else {
            InitInputPositions();
        }
    }
    // Closed between the two locked steps, so that no EQ dialog stays open showing the crossover
    // values about to be reset.
    for (int c = 0; c < InputCount; ++c)
        SLOT_CloseInEQDlg(c);
    {
        QMutexLocker lock(&dataLock);
        ClearInputLinks();
        // Here a counts analog inputs from 0, as the index of inputPositions does; it is not the
        // input channel number.
        for (int a = 0; a < AnalogInputCount; ++a) {
            ResetCrossoverDefaults(a);
            ApplyOutputMixByPosition(a);
        }
    }
    // All of them: the digital inputs have left their link groups too.
    for (InputDlg *strip : inputStrips)
        strip->UpdateFromData();
}

// ---------------------------------------------------------------------------------------------
// Factory reset

QString Marlune::CreateFactoryFile()
{
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    const QString path = folder + QLatin1String(factoryFileName);
    // A user without a documents folder yet gets one.
    QDir().mkpath(folder);
    if (QFile::exists(path)) {
        // An older copy may have been left read-only.
        QFile::setPermissions(path, QFile::permissions(path) | QFileDevice::WriteOwner);
        // QFile::copy does not overwrite. If the old file cannot be removed, the copy below fails
        // and the caller gets the empty path.
        QFile::remove(path);
    }
    if (!QFile::copy(QString::fromLatin1(factoryResource), path))
        return QString();
    // Copies of resources are read-only; the next reset must be able to replace it.
    QFile::setPermissions(path, QFile::permissions(path) | QFileDevice::WriteOwner);
    return path;
}

// Loads the factory file into the model and then requests a write of the whole machine. Everything
// that can refuse the reset comes before requestPending is set, except the load, whose failure
// path clears the flag again.
void Marlune::ResetFactory()
{
    const QString path = CreateFactoryFile();
    if (path.isEmpty() || !QFileInfo::exists(path)) {
        ShowMsgBox(tr("恢复出厂设置失败：无法写入出厂设置文件"), MsgError, ButtonsOk, guiTimings.passingNoticeMs);
        return;
    }
    // The question and the delay ran event loops: the device may have gone meanwhile.
    DataCommunication *comm = link->comm();
    if (!link->isLinked() || !comm) {
        ShowMsgBox(tr("未找到设备！"), MsgWarning, ButtonsOk, guiTimings.passingNoticeMs);
        return;
    }
    // A device re-plugged meanwhile may still be being read.
    if (RefuseWhileDeviceReads())
        return;
    {
        QMutexLocker lock(&dataLock);
        // Set before the load begins. On success it stays set and writeWholeMachine joins it
        // below.
        RequestFlags.requestPending = 1;
    }
    RaiseSourceGuard();
    PresetFileInfo info;
    if (!info.load(path, false)) {
        {
            QMutexLocker lock(&dataLock);
            RequestFlags.requestPending = 0;
        }
        ShowMsgBox(tr("恢复出厂设置失败：出厂设置文件无法加载"), MsgError, ButtonsOk, guiTimings.passingNoticeMs);
        return;
    }
    // The custom program only now, over what the file named: the model says "Custom" and
    // program state 0 is sent after the whole-machine write, although the load made the sent
    // copy of the system area equal to the model's.
    comm->UpdateProgramName(true);
    {
        QMutexLocker lock(&dataLock);
        // The complement of a byte differs from it for every value, for example 0 becomes 255 and
        // 3 becomes 252, so the sent copy cannot match the model. The cast is needed because ~
        // works on int.
        sentSystemArea.state.currentProgram = uint8_t(~SystemArea.state.currentProgram);
        RequestFlags.writeWholeMachine = 1;
    }
    RaiseSourceGuard();
    RefreshAll();
}

// ---------------------------------------------------------------------------------------------
// Advanced settings

void Marlune::SLOT_Show_Advanced_Dlg()
{
    advancedDialog = new Advanced_Dlg(nullptr);
    {
        // The scope spans only exec, so this loop is no longer counted when the deletion is
        // requested.
        const ModalLoops::Scope loop(ModalLoops::Kind::Window);
        advancedDialog->exec();
    }
    ModalLoops::DeleteWhenUnwound(advancedDialog);
    advancedDialog = nullptr;
}

// ---------------------------------------------------------------------------------------------
// Keyboard and wheel

QList<NumSpin *> Marlune::navigationEditors() const
{
    QList<QWidget *> covered;
    {
        QMutexLocker lock(&dataLock);
        for (int n : {13, 15})
            if (IsBridgedPartner(n))
                covered << outputStrips[size_t(n)];
    }
    if (covered.isEmpty())
        return numericEditors;
    QList<NumSpin *> editors;
    for (NumSpin *box : numericEditors) {
        bool hidden = false;
        for (QWidget *strip : covered)
            hidden = hidden || strip->isAncestorOf(box);
        if (!hidden)
            editors << box;
    }
    return editors;
}

void Marlune::RegisterPhaseKeys(QWidget *dialog)
{
    KeyNavigation::Registration keys;
    keys.rank = KeyNavigation::RankPhase;
    keys.style = KeyNavigation::Style::CommitEach;
    // The boxes are looked up at each call, so ones created later are found too. The raw pointer
    // means this must not be called after the dialog is destroyed.
    keys.editors = [dialog] { return dialog->findChildren<NumSpin *>(); };
    KeyNavigation::registerWindow(dialog, keys);
}
