// The source side of the main window: the master panel, the main and auxiliary source dialogs

#include "controls/GuiTimings.h"
// with the guard that keeps the device's report from overriding a fresh pick, the first-run
// guide, the switch of inputs 15/16 between high level and the AUX pair, and the mix matrix.

#include "mainwindow/Marlune.h"

#include "controls/FramelessWindow.h"

#include "base/SharedGlobals.h"
#include "base/ThemeLoader.h"
#include "controls/ModalLoops.h"
#include "controls/myPushButton.h"
#include "device/SpeakerPositions.h"
#include "inputs/AudioMix.h"
#include "inputs/AudioSetDlg.h"
#include "inputs/InputDlg.h"
#include "inputs/MainGain_Dlg.h"
#include "inputs/MixInputDlg.h"

#include <QMutexLocker>
#include <QTimer>

namespace {

// Pairs count from 0, so inputs 15 and 16 are pair (15 - 1) / 2 = 7. Readers take any nonzero flag
// as high level; the switch writes 1 or 0.
constexpr int PairFlagInputs15And16 = 7;
constexpr int FirstHighLevelInput = 17; // inputs 15 and 16 are channels 17 and 18

// Copies the value out under dataLock, so callers hand it to widgets after the lock has been
// released.
int currentMainSource()
{
    QMutexLocker lock(&dataLock);
    return SystemBlock.mainSource;
}

} // namespace

AudioSetDlg *Marlune::sourceDlg() const { return sourceDialog; }
AudioSetDlg *Marlune::guideDlg() const { return guideDialog; }
AudioMix *Marlune::auxSourceDlg() const { return auxSourceDialog; }
MixInputDlg *Marlune::mixerDlg() const { return mixerDialog; }

// Ends with UpdateSourceIcons, which uses sourceIcons[3] and sourceIcons[4] without a null check,
// so both icons and their pictures must exist before this runs.
void Marlune::createSourceControls()
{
    gainPanel = new MainGain_Dlg;
    setMasterPanel(gainPanel);
    gainPanel->show();
    connect(gainPanel, &MainGain_Dlg::openAudioMixDlg, this, &Marlune::SLOT_OpenAudioMixDlg);
    connect(gainPanel, &MainGain_Dlg::showInputSource, this, &Marlune::SLOT_OpenInputSourceDlg);

    // One timer serves every pick. It is single-shot, so the guard drops once per run and stays
    // down until the next RaiseSourceGuard.
    sourceGuardTimer = new QTimer(this);
    sourceGuardTimer->setSingleShot(true);
    sourceGuardTimer->setTimerType(Qt::PreciseTimer);
    connect(sourceGuardTimer, &QTimer::timeout, this, [this] { sourceGuard = false; });

    hiAuxSwitch = new myPushButton(ui.InputWidgetContents);
    hiAuxSwitch->setObjectName(QStringLiteral("HiAUX"));
    hiAuxSwitch->setGeometry(0, 10, 30, 18);
    const QString normal = inputRoot + QStringLiteral("Hi_AUX_Btn_Normal");
    const QString focus = inputRoot + QStringLiteral("Hi_AUX_Btn_Focus");
    hiAuxSwitch->setPixmapNames(normal, focus, normal, focus, QString(), QString());
    hiAuxSwitch->setTexts(QStringLiteral("AUX"), QStringLiteral("HI"));
    const QColor green(QStringLiteral("#48d830"));
    hiAuxSwitch->setTextColors(green, green, green, green);
    hiAuxSwitch->boldText = true;
    hiAuxSwitch->setCursor(Qt::PointingHandCursor);
    connect(hiAuxSwitch, &QPushButton::clicked, this, &Marlune::SLOT_HiLevel_AUX_Switch_Func);
    hiAuxSwitch->show();
    // The switch shares its parent with other input widgets and has to be on top of them to stay
    // visible and clickable.
    hiAuxSwitch->raise();

    connect(ui.QBtn_Mixer, &QPushButton::clicked, this, &Marlune::SLOT_Show_MixIput_Dlg);
    UpdateSourceIcons();
}

// --- Source guard and the device's report --------------------------------------------------------

void Marlune::RaiseSourceGuard()
{
    // Holds FollowReportedMainSource off for sourceGuardMs. Starting a running timer restarts it,
    // so after two quick picks the guard lasts a full interval from the second one.
    sourceGuard = true;
    sourceGuardTimer->start(guiTimings.sourceGuardMs);
}

// Takes over a main source that the device reports and that differs from the one displayed. The
// data changes under the lock; the widgets are refreshed from the copy v afterwards.
void Marlune::FollowReportedMainSource()
{
    int v;
    {
        QMutexLocker lock(&dataLock);
        v = MeterData[MeterMainSource];
        // A report refused because of the guard is not remembered anywhere. If the device still
        // reports a different source once the guard is down, the next call picks it up then.
        if (v == displayedMainSource || sourceGuard)
            return;
        displayedMainSource = v;
        SystemBlock.mainSource = uint8_t(v);
        sentSystemArea.block.mainSource = uint8_t(v); // the device already plays it
    }
    gainPanel->ShowAuxSource(v);
    if (sourceDialog)
        sourceDialog->CheckSourceButton(v);
    if (auxSourceDialog)
        auxSourceDialog->UpdateFromData();
    for (QWidget *icon : sourceIcons)
        if (icon)
            icon->update();
}

// --- Full refresh, language, closing --------------------------------------------------------

void Marlune::RefreshSources()
{
    gainPanel->UpdateFromData();
    if (auxSourceDialog)
        auxSourceDialog->UpdateFromData();
    if (sourceDialog)
        sourceDialog->UpdateFromData();
    bool highLevel;
    {
        QMutexLocker lock(&dataLock);
        highLevel = SystemBlock.inputPairFlags[PairFlagInputs15And16] != 0;
    }
    // The state is set from the stored flag and not toggled, so repeated refreshes leave the
    // switch as it is.
    hiAuxSwitch->setSelected(highLevel, true);
    if (mixerDialog) // bound to the mixer: a timer of a closed mixer dies with it
        QTimer::singleShot(guiTimings.mixerRefreshMs, mixerDialog.data(), &MixInputDlg::InitMixData);
}

void Marlune::RetranslateSources()
{
    if (gainPanel)
        gainPanel->Retranslate();
}

// The mixer is only closed here, because SLOT_Show_MixIput_Dlg is still inside exec() and clears
// the pointer and deletes the dialog when that returns. The two other dialogs have no such waiting
// caller and are released here.
void Marlune::CloseSourceDialogs()
{
    if (mixerDialog)
        mixerDialog->close(); // ends its modal run; its slot deletes it
    if (AudioMix *dialog = auxSourceDialog) {
        // Cleared before close(): should closing emit closeDlg, SLOT_AudioMix_Close finds null and
        // does not ask for a second deletion. The main source dialog below follows the same order.
        auxSourceDialog = nullptr;
        dialog->close();
        ModalLoops::DeleteWhenUnwound(dialog);
    }
    if (AudioSetDlg *dialog = sourceDialog) {
        sourceDialog = nullptr;
        dialog->close();
        ModalLoops::DeleteWhenUnwound(dialog);
    }
}

// --- Main source dialog ------------------------------------------------------------------------

void Marlune::SLOT_OpenInputSourceDlg()
{
    // At most one dialog exists at a time; a second request brings the open one forward.
    if (sourceDialog) {
        FramelessWindow::showOrRaise(sourceDialog);
        return;
    }
    auto *dialog = new AudioSetDlg;
    sourceDialog = dialog;
    dialog->SetGuideMode(false);
    connect(dialog, &AudioSetDlg::inputSourceChanged, this, &Marlune::SLOT_InputSource_Changed);
    connect(dialog, &AudioSetDlg::closeDlg, this, &Marlune::SLOT_InputSource_Close);
    dialog->show();
}

void Marlune::SLOT_InputSource_Changed()
{
    // The signal carries no value, so pendingMainSource must hold the pick before it is emitted.
    const int pick = pendingMainSource;
    {
        QMutexLocker lock(&dataLock);
        if (pick == SystemBlock.mainSource)
            return;
        SystemBlock.mainSource = uint8_t(pick);
    }
    // Until the device has followed, its report still names the old source. Going from 1 to 3,
    // MeterData holds 1 while displayedMainSource is 3, and without the guard
    // FollowReportedMainSource would write 1 back over the pick.
    RaiseSourceGuard();
    displayedMainSource = pick;
    gainPanel->UpdateFromData();
}

void Marlune::SLOT_InputSource_Close()
{
    // Reported from inside the dialog's own close button: deleted from the event loop.
    if (AudioSetDlg *dialog = sourceDialog) {
        // With the pointer cleared at once, a request to open before the deletion builds a new
        // dialog instead of raising the one that is going away.
        sourceDialog = nullptr;
        ModalLoops::DeleteWhenUnwound(dialog);
    }
}

// --- Auxiliary source dialog ---------------------------------------------------------------------

void Marlune::SLOT_OpenAudioMixDlg()
{
    if (auxSourceDialog) {
        FramelessWindow::showOrRaise(auxSourceDialog);
        return;
    }
    auto *dialog = new AudioMix;
    auxSourceDialog = dialog;
    connect(dialog, &AudioMix::mixChanged, this, &Marlune::SLOT_AudioMix_Changed);
    connect(dialog, &AudioMix::closeDlg, this, &Marlune::SLOT_AudioMix_Close);
    dialog->show();
}

void Marlune::SLOT_AudioMix_Changed()
{
    // A mix edit leaves the main source alone, so the panel is redrawn for the current one.
    gainPanel->ShowAuxSource(currentMainSource());
}

void Marlune::SLOT_AudioMix_Close()
{
    if (AudioMix *dialog = auxSourceDialog) {
        auxSourceDialog = nullptr;
        ModalLoops::DeleteWhenUnwound(dialog);
    }
}

// --- First-run guide -----------------------------------------------------------------------------

void Marlune::SLOT_Show_First_GuideDlg()
{
    // A recalled preset suppresses the guide for one call only; the flag is used up here and the
    // next call goes by firstRun.
    if (presetRecalled) {
        presetRecalled = false;
        return;
    }
    if (!firstRun)
        return;
    CloseChannelDialogs();
    // The guide is already in its modal run further up the stack. Only its selection is renewed,
    // as a second exec() would nest another guide in the first.
    if (guideDialog) {
        guideDialog->CheckSourceButton(currentMainSource());
        return;
    }
    // Remembered so that a window that was hidden before the guide stays hidden after it.
    const bool hidWindow = isVisible();
    if (hidWindow)
        hide();
    auto *guide = new AudioSetDlg;
    guideDialog = guide;
    guide->SetGuideMode(true);
    guide->CheckSourceButton(currentMainSource());
    {
        const ModalLoops::Scope loop(ModalLoops::Kind::Window);
        guide->exec();
    }
    guideDialog = nullptr;
    ModalLoops::DeleteWhenUnwound(guide);
    // The guide hid the window; it comes back with the guide's end.
    if (hidWindow)
        show();
}

// --- Inputs 15/16: high level or the AUX pair -----------------------------------------------------

void Marlune::SLOT_HiLevel_AUX_Switch_Func()
{
    // Toggles the mode and moves the data with it. Everything in SystemBlock and the mix levels
    // changes under one lock, so no other holder of dataLock sees the new flag with the old
    // levels.
    const bool wasHigh = hiAuxSwitch->isSelected();
    const bool high = !wasHigh;
    hiAuxSwitch->setSelected(high, true);
    bool guard = false;
    {
        QMutexLocker lock(&dataLock);
        SystemBlock.inputPairFlags[PairFlagInputs15And16] = high ? 1 : 0;
        // Leaving high level puts the main source back to SourceLowLevel whatever else it was.
        // Entering high level does not touch it.
        if (wasHigh && SystemBlock.mainSource != SourceLowLevel) {
            SystemBlock.mainSource = SourceLowLevel;
            guard = true;
        }
        // Levels of mix sources 22/23: each mode keeps its own, parked while the other is used.
        if (hiAuxSwitched) {
            // The mode being left is called with false first, then the one entered with true: to
            // high level it is Defaults(false), Bypass(true), and back it is Bypass(false),
            // Defaults(true).
            if (high) {
                ExchangeMixLevelsDefaults(false);
                ExchangeMixLevelsBypass(true);
            } else {
                ExchangeMixLevelsBypass(false);
                ExchangeMixLevelsDefaults(true);
            }
        } else {
            // On the first switch the entered mode has no parked levels to bring back. They are
            // derived instead: from the types of inputs 15 and 16 (indices 14 and 15) for high
            // level, or by syncing the bridged outputs for AUX.
            hiAuxSwitched = true;
            if (high) {
                ExchangeMixLevelsDefaults(false);
                ApplyInputTypeToOutputs(14);
                ApplyInputTypeToOutputs(15);
            } else {
                ExchangeMixLevelsBypass(false);
                SyncAllBridgedOutputs();
            }
        }
    }
    if (guard) {
        RaiseSourceGuard();
        gainPanel->ShowAuxSource(SourceLowLevel);
    }
    // Takes dataLock itself to read the new flag, so it has to come after the block above.
    UpdateSourceIcons();
    inputStrips[FirstHighLevelInput]->UpdateTypeLabelStyle();
    inputStrips[FirstHighLevelInput + 1]->UpdateTypeLabelStyle();
}

// Brings the icons, switch and type labels in line with the stored flag after it was changed
// elsewhere; unlike the switch's slot it writes no data.
void Marlune::UpdateHiAuxInputs()
{
    UpdateSourceIcons();
    bool highLevel;
    {
        QMutexLocker lock(&dataLock);
        highLevel = SystemBlock.inputPairFlags[PairFlagInputs15And16] != 0;
    }
    hiAuxSwitch->setSelected(highLevel, true);
    inputStrips[FirstHighLevelInput]->UpdateTypeLabelStyle();
    inputStrips[FirstHighLevelInput + 1]->UpdateTypeLabelStyle();
}

void Marlune::UpdateSourceIcons()
{
    bool highLevel;
    {
        QMutexLocker lock(&dataLock);
        highLevel = SystemBlock.inputPairFlags[PairFlagInputs15And16] != 0;
    }
    auto *hiIcon = static_cast<QLabel *>(sourceIcons[3]);
    auto *pairIcon = static_cast<QLabel *>(sourceIcons[4]);
    hiIcon->setPixmap(sourcePictures[3]);
    // In high level the pair's icon shows the same picture as the high-level icon, otherwise its
    // own.
    pairIcon->setPixmap(highLevel ? sourcePictures[3] : sourcePictures[4]);
    hiIcon->resize(sourcePictures[3].size());
    // Sized from the pixmap just set, since the two pictures may differ in size; this must stay
    // after setPixmap.
    pairIcon->resize(pairIcon->pixmap(Qt::ReturnByValue).size());
}

// Reads the strip's current geometry, so it has to run again whenever the input strips have been
// moved.
void Marlune::PlaceHiAuxSwitch()
{
    bool highLevel;
    {
        QMutexLocker lock(&dataLock);
        highLevel = SystemBlock.inputPairFlags[PairFlagInputs15And16] != 0;
    }
    hiAuxSwitch->setSelected(highLevel, true);
    const QRect strip = inputStrips[FirstHighLevelInput]->geometry();
    // QRect::bottom() is top + height - 1. A strip with top 100 and height 40 has bottom 139, so y
    // is (100 + 139) / 2 + 16 = 135.
    hiAuxSwitch->move(InputColumnPositions.switchX, (strip.top() + strip.bottom()) / 2 + 16);
    hiAuxSwitch->raise();
}

// --- Mix matrix --------------------------------------------------------------------------------

void Marlune::SLOT_Show_MixIput_Dlg()
{
    if (mixerDialog)
        return; // one modal run at a time
    auto *mixer = new MixInputDlg;
    // Set before exec() so that RefreshSources and CloseSourceDialogs can reach the dialog while
    // it runs.
    mixerDialog = mixer;
    {
        const ModalLoops::Scope loop(ModalLoops::Kind::Window);
        mixer->exec();
    }
    mixerDialog = nullptr;
    ModalLoops::DeleteWhenUnwound(mixer);
}
