/*
 * Lets the user pick the auxiliary source and the attenuation of the main source, and stores both
 * in SystemBlock. A click updates the checked button and pick, may ask whether inputs 15 and 16
 * should become low level, and only then writes auxSource and emits mixChanged. The attenuation is
 * written straight from the spin box without a signal, unless the busy flag is set, in which case
 * the stored level is shown again. dataLock is held for short reads and writes and released before
 * widgets are updated, questions asked or signals emitted.
 */
#include "inputs/AudioMix.h"

#include "controls/GuiTimings.h"

#include "base/SharedGlobals.h"
#include "controls/FramelessWindow.h"
#include "controls/NumSpin.h"
#include "device/DataModel.h"
#include "inputs/AudioSetDlg.h"
#include "services/KeyNavigation.h"

#include <QMutexLocker>
#include <QPushButton>
#include <QTimer>

namespace {

// Position of the off button in buttons, behind the five sources. It is not the stored code: off
// is kept as SourceOff.
constexpr int OffButton = 5;

} // namespace

AudioMix::AudioMix(QWidget *parent)
    : QDialog(parent)
{
    ui.setupUi(this);
    FramelessWindow::install(this);
    // The position in this list is the source code itself: it is written to auxSource and indexes
    // sourceEnabled. Reordering the entries would change what each button selects.
    buttons = {ui.QB_Optical, ui.QB_Coaxial, ui.QB_BLE, ui.QB_Hilevel, ui.QB_AUX, ui.QBtn_OFF};
    for (QPushButton *button : qAsConst(buttons))
        connect(button, &QPushButton::clicked, this, &AudioMix::On_Source_Clicked);

    // Shows the attenuation, 100 - the stored level, in percent.
    NumSpin *spin = ui.QSpin_MainSourceDec;
    spin->setType(SpinDescending);
    spin->setRange(0, 100);
    spin->setStep(1);
    // A stored level of 70 therefore appears as 30%. SLOT_MainSourceDec compares and stores the
    // value it receives without converting it.
    spin->setOffset(100);
    spin->setSuffix(QStringLiteral("%"));
    connect(spin, &NumSpin::spinValue_Changed, this, [this](int v) { SLOT_MainSourceDec(v); });

    KeyNavigation::Registration keys;
    keys.rank = KeyNavigation::RankAuxSource;
    keys.style = KeyNavigation::Style::CommitEach;
    keys.editors = [this] { return QList<NumSpin *>{ui.QSpin_MainSourceDec}; };
    KeyNavigation::registerWindow(this, keys);

    // Comes after the list is filled, because it checks and styles the buttons through it.
    UpdateFromData();
}

AudioMix::~AudioMix()
{
    // Hidden while still whole: a spin box's commit on losing the focus calls this window.
    hide();
}

void AudioMix::UpdateFromData()
{
    int level;
    {
        // Both values are copied in one locked step and the widgets follow after the release,
        // since this dialog's own slots take dataLock too.
        QMutexLocker lock(&dataLock);
        pick = SystemBlock.auxSource;
        level = SystemBlock.mainSourceLevel;
    }
    for (int k = 0; k < buttons.size(); ++k)
        buttons[k]->setChecked(k == pick || (k == OffButton && pick == SourceOff));
    RefreshSourceButtons();
    ui.QSpin_MainSourceDec->setValueChecked(level);
}

void AudioMix::RefreshSourceButtons()
{
    const int m = displayedMainSource;
    const int a = pick;
    uint8_t enabled[5];
    {
        QMutexLocker lock(&dataLock);
        // Copies the whole array, so the local one must be at least as long as sourceEnabled.
        std::copy(std::begin(SystemBlock.sourceEnabled), std::end(SystemBlock.sourceEnabled), enabled);
    }
    // Covers only the five sources; the off button is not touched and can be chosen whatever the
    // main source is.
    for (int k = 0; k < 5; ++k) {
        bool off = enabled[k] == 0;
        if (k == 0)
            off = off || m == 1; // optical and coaxial exclude each other
        else if (k == 1)
            off = off || m == 0;
        QPushButton *button = buttons[k];
        button->setEnabled(!off);
        if (off)
            continue; // a disabled button keeps its look
        const bool red = m == k && a == k; // the auxiliary source is the main source itself
        const QString colour = red ? QStringLiteral("#f00") : QStringLiteral("#fff");
        // These two get an id selector, so that a separate colour can be given for the disabled
        // state. The bare declaration used for the others has no state and applies to the button
        // as a whole.
        if (k <= 1) {
            const QString name = button->objectName();
            button->setStyleSheet(QStringLiteral("#%1{color:%2;}#%1:disabled{color:#737172;}").arg(name, colour));
        } else {
            button->setStyleSheet(QStringLiteral("color:%1;").arg(colour));
        }
    }
}

void AudioMix::On_Source_Clicked()
{
    const int k = buttons.indexOf(qobject_cast<QPushButton *>(sender()));
    if (k < 0)
        return;
    // Sets every button explicitly, because clicking a checkable button that is already checked
    // would uncheck it and leave none marked.
    for (int i = 0; i < buttons.size(); ++i)
        buttons[i]->setChecked(i == k);
    pick = k == OffButton ? SourceOff : k;
    bool highLevelPair;
    {
        QMutexLocker lock(&dataLock);
        highLevelPair = SystemBlock.inputPairFlags[7] != 0;
    }
    if (k == SourceLowLevel && highLevelPair
        && !ConfirmLowLevelSwitch(tr("当前输入15、16通道为高电平通道，是否切换成低电平通道？"))) {
        // The question was declined: pick has already moved, so it and the checked buttons are
        // read back from the stored source.
        UpdateFromData();
        return;
    }
    RefreshSourceButtons();
    bool changed;
    {
        QMutexLocker lock(&dataLock);
        // Compared and written under one lock. Choosing the source already stored writes nothing
        // and sends no signal.
        changed = pick != SystemBlock.auxSource;
        if (changed)
            SystemBlock.auxSource = uint8_t(pick);
    }
    if (changed)
        emit mixChanged();
}

void AudioMix::SLOT_MainSourceDec(int value)
{
    if (ui.QSpin_MainSourceDec->isCommittingUnedited())
        return; // left without typing: the stored attenuation stands, also one shown bounded
    int stored;
    {
        QMutexLocker lock(&dataLock);
        stored = SystemBlock.mainSourceLevel;
        // While busy is set nothing is stored, and control falls through to the reset below: with
        // 70 stored, an incoming 60 is dropped and 70 shown again.
        if (!busy) {
            if (value != stored)
                SystemBlock.mainSourceLevel = uint8_t(value);
            return;
        }
    }
    // Refused: the field shows the stored level again, never one that was not stored.
    ui.QSpin_MainSourceDec->setValue(stored);
}

void AudioMix::setBusyFor(int ms)
{
    busy = true;
    // The dialog is the timer's context object, so the callback is not run once the dialog has
    // been destroyed.
    QTimer::singleShot(ms, this, [this] { busy = false; });
}

void AudioMix::Retranslate()
{
    // Set before the texts change, so a value the spin box commits during the language switch is
    // not stored.
    setBusyFor(guiTimings.mixBusyMs);
    setWindowTitle(tr("辅助音源选择"));
    ui.QWidget_Title_Label->setText(tr("辅助音源选择"));
    ui.QLabel_MainGainWeeken->setText(tr("主音源衰减量"));
    ui.QB_CloseDlg->setText(QString());
    ui.QB_minimize->setText(QString());
    ui.QB_Optical->setText(tr("光纤"));
    ui.QB_Coaxial->setText(tr("同轴"));
    ui.QB_BLE->setText(tr("蓝牙"));
    ui.QB_Hilevel->setText(tr("高电平"));
    ui.QB_AUX->setText(tr("低电平"));
    ui.QBtn_OFF->setText(tr("关闭"));
}

void AudioMix::on_QB_CloseDlg_clicked()
{
    // The commit the attenuation field makes as it loses the focus while the dialog closes
    // must not store a value the user never confirmed.
    setBusyFor(2 * guiTimings.mixBusyMs);
    close();
    emit closeDlg();
}

void AudioMix::on_QB_minimize_clicked()
{
    showMinimized();
}
