/*
 * Shows and edits one input channel as a strip. Refreshes read the shared records under dataLock
 * and copy them into the widgets; gain, mute and phase edits write under the same lock, release
 * it, then emit Update_Controls for the other channels that changed with this one. SetChannel must
 * run first, since it points the buttons at the channel and loads a text that later refreshes use.
 * The order inside UpdateFromData matters, because later steps override locks set by earlier ones.
 * The lamp runs apart from this, on meter values and a hold timer.
 */
#include "inputs/InputDlg.h"

#include "controls/GuiTimings.h"

#include "base/SetLanguage.h"
#include "base/ThemeLoader.h"
#include "controls/SignalWidget.h"
#include "controls/StripParts.h"
#include "device/DataModel.h"
#include "device/LinkedEdits.h"
#include "device/SpeakerPositions.h"
#include "services/MainWindowCalls.h"

#include <QFontMetrics>
#include <QMouseEvent>
#include <QMutexLocker>
#include <QSignalBlocker>

// All zero until MeasureColumnPositions has run on a strip.
InputColumnPositionData InputColumnPositions;

namespace {

constexpr int NameLampGap = 2;   // free pixels between the end of a name and the signal lamp
constexpr int NameFontPx = 12;   // the skin's size of the strip names
constexpr int MinNameFontPx = 8; // names never get smaller than this

// QRect::right() is left + width - 1, so x 10 and width 20 give (10 + 29) / 2 = 19.
int centreX(const QWidget *w)
{
    const QRect g = w->geometry();
    return (g.left() + g.right()) / 2;
}

} // namespace

InputDlg::InputDlg(QWidget *parent)
    : QWidget(parent)
{
    // setupUi also connects slots named on_<object>_<signal>, so the mute, phase, link and
    // sensitivity slots have no connect below. Renaming such a widget or slot silently breaks its
    // connection.
    ui.setupUi(this);
    for (QWidget *w : findChildren<QWidget *>())
        w->setToolTip(QString());

    StripParts::setupGain(ui.QCHGain, ui.QSlider_CH_Gain);
    setSliderLook(true);

    ui.QB_Phase->setFrameY(0);
    StripParts::setupPhaseButton(ui.QB_Phase, QString());
    setPhaseTexts();

    ui.comboBox_sensivy->setPixmaps(inputRoot + "CH_Map_Normal", inputRoot + "CH_Map_Focus");

    // A sounding (selected) input shows the "Mute_Normal" pictures, as a sounding output does.
    StripParts::setupMuteButton(ui.QB_Mute, QString(), QString());
    StripParts::setupLinkButton(ui.QB_Link);

    // Made before the event filter is installed below, because fitting the name reads the lamp's
    // position.
    lamp = new SignalWidget(this);
    lamp->setGeometry(85, 15, 10, 10);
    lamp->hide();
    lampTimer.setSingleShot(false);
    ui.InputMusic_Name->installEventFilter(this); // keeps the name clear of the lamp when laid out

    connect(ui.QCHGain, &NumSpin::spinValue_Changed, this, [this](int v) { CHGain_Changed(v); });
    connect(ui.QCHGain, &NumSpin::spinClicked, this, &InputDlg::On_CHGain_Clicked);
    connect(ui.QSlider_CH_Gain, &PixmapSlider::valueChanged, this, &InputDlg::SLOT_SliderGain);
    // Connections of one signal run in the order they were made: a new position first enables or
    // disables the controls, then the EQ button repaints and the pick is announced.
    connect(ui.QB_CH_TypeName, &CH_Map_Button::eqChanged, this, &InputDlg::UpdateHLPCtrls);
    connect(ui.QB_CH_TypeName, &CH_Map_Button::eqChanged, this, [this] {
        UpdataEQButton();
        emit positionPicked(channel);
    });
    connect(ui.QB_CH_TypeName, &QPushButton::clicked, this, &InputDlg::On_CHGain_Clicked);
    connect(ui.QB_Mute, &myPushButton::rightButtonClicked, this, &InputDlg::On_RightButton_Clicked);
    connect(ui.QB_Phase, &myPushButton::rightButtonClicked, this, &InputDlg::On_RightButton_Clicked);
    connect(ui.QB_Link, &CustomButton::rightButtonClicked, this, &InputDlg::On_RightButton_Clicked);
    connect(ui.QB_CH_TypeName, &CH_Map_Button::rightButtonClicked, this, &InputDlg::On_RightButton_Clicked);
    connect(ui.QEQButton, &EQButton::rightButtonClicked, this, &InputDlg::On_RightButton_Clicked);
    connect(ui.QEQButton, &QPushButton::clicked, this, &InputDlg::SLOT_QEQButton_clicked);
    connect(&lampTimer, &QTimer::timeout, this, &InputDlg::CloseSingle_Buffer);
}

InputDlg::~InputDlg() = default;

void InputDlg::setPhaseTexts()
{
    ui.QB_Phase->setTexts(tr("正+"), tr("反-"));
}

// sliderLook starts at -1, so the constructor's call loads the pictures; later calls load them
// only when the state flips.
void InputDlg::setSliderLook(bool enabled)
{
    if (sliderLook == int(enabled))
        return; // loading the pictures again would cost a full refresh ten times over
    sliderLook = int(enabled);
    StripParts::setGainSliderLook(ui.QSlider_CH_Gain, enabled);
}

void InputDlg::lockPosition(bool locked)
{
    if (ui.QB_CH_TypeName->isLocked() != locked)
        ui.QB_CH_TypeName->setLocked(locked);
}

void InputDlg::blockPosition(bool blocked)
{
    if (ui.QB_CH_TypeName->isBlocked() != blocked)
        ui.QB_CH_TypeName->setBlocked(blocked);
}

// For analog inputs only: the index would be negative for channel 0. It takes dataLock itself, so
// its callers call it outside their own locked blocks.
int InputDlg::shownPosition() const
{
    QMutexLocker lock(&dataLock);
    const int code = SystemBlock.inputPositions[channel - FirstAnalogInput];
    return code < SpeakerPositionCount ? code : 0;
}

void InputDlg::showPositionText()
{
    // The button restyles itself for every text it sets: only when the text is not shown yet.
    const int shown = shownPosition();
    if (ui.QB_CH_TypeName->text().isEmpty() || ui.QB_CH_TypeName->shownPosition() != shown)
        ui.QB_CH_TypeName->updateText();
}

void InputDlg::setSensitivityLocked(bool locked, bool mouseTransparent)
{
    ui.comboBox_sensivy->setLocked(locked);
    ui.comboBox_sensivy->setAttribute(Qt::WA_TransparentForMouseEvents, mouseTransparent);
}

// Clamps the number to the existing inputs: of 19, 25 becomes 18 and -1 becomes 0.
// UpdateTypeLabel(false) finishes the set-up by giving the position button its channel and by
// loading highLevelText, which is empty until then.
void InputDlg::SetChannel(int ch)
{
    channel = qBound(0, ch, InputCount - 1);
    ui.QEQButton->setChannel(InputSide, channel, 0);
    ui.QB_Link->channel = channel;
    ui.QB_Link->channelType = InputSide;
    UpdateTypeLabel(false);
}

// ---------------------------------------------------------------------------------------------
// Refresh

void InputDlg::UpdateGainMutePhase()
{
    StripParts::showGainMutePhase(InputSide, channel, ui.QCHGain, ui.QSlider_CH_Gain, ui.QB_Mute, ui.QB_Phase);
}

void InputDlg::UpdateFromData()
{
    UpdateGainMutePhase();
    if (isAnalog()) {
        UpdateHLPCtrls();
        // True means the position button is now locked by the pair's common link group, so the
        // block for a single linked input is not applied.
        if (!UpdatePositionLock()) {
            bool linked;
            {
                QMutexLocker lock(&dataLock);
                linked = LinkTables.inputGroup[channel] != 0;
            }
            blockPosition(linked);
            showPositionText();
        }
    }
    int group;
    {
        QMutexLocker lock(&dataLock);
        group = LinkTables.inputGroup[channel];
    }
    ui.QB_Link->setChecked(group != 0);
    ui.QB_Link->updateLinkText();
    UpdataEQButton();
    // Has to come after the analog steps: UpdatePositionLock may have unlocked the position button
    // of inputs 17 and 18, and UpdateHLPCtrls their sensitivity list. This call locks both again
    // while the pair is low level.
    UpdateTypeLabelStyle();
}

// Position 0 stands for no speaker position and disables the strip's controls. The position button
// is not in the list, because a pick there is what enables the others again, through eqChanged.
void InputDlg::UpdateHLPCtrls()
{
    if (!isAnalog())
        return;
    const bool on = shownPosition() != 0;
    for (QWidget *w : {static_cast<QWidget *>(ui.QB_Link), static_cast<QWidget *>(ui.QB_Mute),
                       static_cast<QWidget *>(ui.QB_Phase), static_cast<QWidget *>(ui.QEQButton),
                       static_cast<QWidget *>(ui.QCHGain), static_cast<QWidget *>(ui.QSlider_CH_Gain)})
        w->setEnabled(on);
    ui.comboBox_sensivy->setLocked(!on);
    setSliderLook(on);
}

// Locks the position button while IsInputPairSameGroup holds for the channel and unlocks it
// otherwise. Inputs 0 to 2 return false with the button untouched, since UpdateTypeLabel keeps
// theirs locked.
bool InputDlg::UpdatePositionLock()
{
    if (!isAnalog())
        return false;
    bool same;
    {
        QMutexLocker lock(&dataLock);
        same = IsInputPairSameGroup(channel);
    }
    lockPosition(same);
    if (!same)
        UpdateHLPCtrls();
    return same;
}

void InputDlg::UpdateTypeLabel(bool textsOnly)
{
    highLevelText = tr("高电平");
    // These inputs have a fixed name and no speaker position to pick, so both lists are locked and
    // the analog steps are skipped.
    if (channel < FirstAnalogInput) {
        lockPosition(true);
        setSensitivityLocked(true, true);
        ui.InputMusic_Name->setText(inputNames[channel]);
        fitNameBesideLamp();
        return;
    }
    if (!textsOnly) {
        ui.QB_CH_TypeName->side = InputSide;
        ui.QB_CH_TypeName->channel = channel - FirstAnalogInput;
        ui.QB_CH_TypeName->updateText();
    }
    UpdateTypeLabelStyle();
    // Channel 3 shows number 1 and channel 16 number 14. Channels 17 and 18 were named by
    // UpdateTypeLabelStyle just above, because their name depends on the pair's level mode.
    if (channel < 17)
        ui.InputMusic_Name->setText(highLevelText + QString::number(channel - 2));
    fitNameBesideLamp();
}

// The name is centred in the room left of the signal lamp (the lamp stays where it is), in a
// smaller font where the longest name an analog strip can show would reach under the lamp, so
// that the analog strips keep one size. The Bluetooth name starts from 9 px in English.
void InputDlg::fitNameBesideLamp()
{
    QLabel *name = ui.InputMusic_Name;
    // With the lamp at x 85 the name has to end by x 83; a label starting at x 5 then has 78 px of
    // room.
    const int lampLeft = lamp->x() - NameLampGap;
    const int room = lampLeft - name->x();
    const QStringList texts = isAnalog() ? QStringList{highLevelText + QString::number(InputCount - FirstAnalogInput),
                                                       tr("低电平左"), tr("低电平右")}
                                         : QStringList{name->text()};
    const bool bluetoothEnglish = channel == 2 && currentLanguage == LanguageEnglish;
    const int base = bluetoothEnglish ? 9 : NameFontPx;
    int px = base;
    // Measures 12, 11, 10 and 9 px in turn and stops at the first that fits; 8 px is the floor and
    // is taken unmeasured. The English Bluetooth strip measures 9 px only.
    for (; px > MinNameFontPx; --px) {
        QFont font = name->font();
        font.setPixelSize(px);
        const QFontMetrics metrics(font);
        int widest = 0;
        for (const QString &t : texts)
            widest = qMax(widest, metrics.horizontalAdvance(t));
        if (widest <= room)
            break;
    }
    if (px != nameFontPx) {
        // Stored before the style sheet is set: the new font can resize the label, and the event
        // filter then calls this method again, which has to find the size already current.
        nameFontPx = px;
        // The skin's own size needs no rule of the label's own, except on the Bluetooth strip.
        name->setStyleSheet(px == NameFontPx && channel != 2 ? QString()
                                                              : QStringLiteral("font-size:%1px;").arg(px));
    }
    // Taken from the label's least width, not its present one: a margin that followed the width
    // would widen the label it is part of.
    const QMargins margins(0, 0, qMax(0, name->x() + name->minimumWidth() - lampLeft), 0);
    if (name->contentsMargins() != margins)
        name->setContentsMargins(margins);
}

// Only watches the label: the event still goes on to the base class and to the label itself.
bool InputDlg::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == ui.InputMusic_Name && (event->type() == QEvent::Move || event->type() == QEvent::Resize))
        fitNameBesideLamp();
    return QWidget::eventFilter(watched, event);
}

void InputDlg::UpdateTypeLabelStyle()
{
    // One flag decides for both inputs of the AUX pair: nonzero names them high level 15 and 16,
    // zero names them low level left and right.
    if (channel == 17 || channel == 18) {
        bool high;
        {
            QMutexLocker lock(&dataLock);
            high = SystemBlock.inputPairFlags[AuxPair] != 0;
        }
        const int position = shownPosition();
        if (high)
            ui.InputMusic_Name->setText(highLevelText + QString::number(channel - 2));
        else
            ui.InputMusic_Name->setText(channel == 17 ? tr("低电平左") : tr("低电平右"));
        fitNameBesideLamp();
        if (high)
            showPositionText();
        else
            lockPosition(true);
        // The sensitivity of these two inputs is open only at high level with a position set. High
        // level with position 0 gives (true, true), high level with position 5 gives (false,
        // false), and low level gives (true, true).
        if (high && position == 0)
            setSensitivityLocked(true, true);
        else
            setSensitivityLocked(!high, !high);
    }
    UpdateSensitivity();
}

void InputDlg::UpdateSensitivity()
{
    // Raised before setCurrentIndex, whose signal runs the sensitivity slot at once, so that a
    // refresh is not stored as a user's pick. The lock below is released before that call too,
    // because the slot takes it again.
    sensitivityGuard = true;
    // The first single shot to fire clears the guard, as a second refresh arms a second one.
    QTimer::singleShot(guiTimings.inputStripGuardMs, this, [this] { sensitivityGuard = false; });
    int sensitivity;
    {
        QMutexLocker lock(&dataLock);
        sensitivity = editImage.inputs[channel].sensitivity;
    }
    // A stored value the list does not have shows nothing and writes nothing.
    ui.comboBox_sensivy->setCurrentIndex(sensitivity < ui.comboBox_sensivy->count() ? sensitivity : -1);
}

void InputDlg::UpdataEQButton()
{
    ui.QEQButton->update();
}

// The button's flag has the opposite sense: a bypassed EQ passes false.
void InputDlg::SetEQByPass(bool bypassed)
{
    ui.QEQButton->setBypass(!bypassed);
    ui.QEQButton->update();
}

void InputDlg::Retranslate()
{
    ui.QB_CH_TypeName->rebuildMenu();
    UpdateFromData();
    // Comes after UpdateFromData because it reloads highLevelText and then runs
    // UpdateTypeLabelStyle again; otherwise strips 17 and 18 would keep the name in the former
    // language.
    UpdateTypeLabel(true);
    ui.QB_Phase->setFrameY(0);
    ui.QB_Phase->setFontPointSize(10);
    setPhaseTexts();
    ui.QB_Phase->update();
    ui.QB_Link->rebuildLinkMenu();
}

// Reads the widgets' present geometry, so the strip has to be laid out before the call, and
// InputTitleDlg::PlaceColumnTitles has to follow it. A second strip measured later overwrites the
// values.
void InputDlg::MeasureColumnPositions()
{
    InputColumnPositions.switchX = centreX(ui.InputMusic_Name) - 15;
    InputColumnPositions.positionCentre = centreX(ui.QB_CH_TypeName);
    InputColumnPositions.eqX = ui.QEQButton->x();
    InputColumnPositions.phaseX = ui.QB_Phase->x() - 5;
    InputColumnPositions.gainX = ui.QSlider_CH_Gain->x() - 10;
    InputColumnPositions.muteX = ui.QB_Mute->x() - 6;
    InputColumnPositions.linkCentre = centreX(ui.QB_Link);
}

// ---------------------------------------------------------------------------------------------
// Signal lamp

void InputDlg::UpdateLevelLamp()
{
    bool lit;
    {
        QMutexLocker lock(&dataLock);
        const MeterValues &m = MeterData;
        const int source = SystemBlock.mainSource;
        // Optical and coaxial share one meter pair, so the main source decides which of the two
        // strips lights. Bluetooth and the analog inputs have meters of their own and ignore the
        // source. The comparison is strict: a value of 70 stays dark, 71 lights.
        const bool digital = m[MeterDigital] > LampThreshold || m[MeterDigital + 1] > LampThreshold;
        switch (channel) {
        case 0:
            lit = source == SourceOptical && digital;
            break;
        case 1:
            lit = source == SourceCoaxial && digital;
            break;
        case 2:
            lit = m[MeterBluetooth] > LampThreshold || m[MeterBluetooth + 1] > LampThreshold;
            break;
        default:
            lit = m[MeterAnalog + channel - FirstAnalogInput] > LampThreshold;
            break;
        }
    }
    if (!lit)
        return;
    if (lamp->isHidden()) {
        lamp->show();
        lamp->setAnimating(true);
    }
    // Starting a running timer restarts it, so the lamp goes out one hold time after the last
    // reading above the threshold, not after the first.
    lampTimer.start(guiTimings.inputLampHoldMs);
}

void InputDlg::CloseSingle_Buffer()
{
    lamp->setAnimating(false);
    lamp->hide();
    // The timer repeats, so it would go on firing with the lamp already hidden.
    lampTimer.stop();
}

// ---------------------------------------------------------------------------------------------
// Edits

void InputDlg::setGain(int v, bool fromSlider)
{
    TouchedChannels touched;
    {
        QMutexLocker lock(&dataLock);
        touched = SetChannelGain(InputSide, channel, v);
        // Read back so that the control that follows shows the gain as stored, even where it
        // differs from the one asked for.
        v = editImage.inputs[channel].chGain;
    }
    // Emitted with the lock released, since refreshing a strip takes dataLock as well. This strip
    // is skipped because followGain updates it below.
    for (int i : touched)
        if (i != channel)
            emit Update_Controls(i);
    // The edited control keeps its own text; the other one follows without a signal.
    StripParts::followGain(v, fromSlider, ui.QCHGain, ui.QSlider_CH_Gain);
}

void InputDlg::CHGain_Changed(int v)
{
    if (ui.QCHGain->isCommittingUnedited())
        return; // left without typing: the stored gain stands, also one shown bounded
    setGain(v, false);
}

void InputDlg::SLOT_SliderGain(int v)
{
    setGain(v, true);
}

void InputDlg::On_CHGain_Clicked()
{
    emit CHPormpt_Clicked(channel);
}

void InputDlg::On_RightButton_Clicked(QPoint globalPos)
{
    emit rightButtonClicked(channel, globalPos);
}

// Mute and phase: the button's state flips, the layer writes this input and the linked ones.
void InputDlg::toggle(myPushButton *button, TouchedChannels (*edit)(ChannelSide, int, bool))
{
    // Flips what the button shows, not the stored record, so the button has to be refreshed
    // whenever the record changes elsewhere.
    const bool selected = !button->isSelected();
    TouchedChannels touched;
    {
        QMutexLocker lock(&dataLock);
        touched = edit(InputSide, channel, selected);
    }
    button->setSelected(selected);
    for (int i : touched)
        if (i != channel)
            emit Update_Controls(i);
    emit CHPormpt_Clicked(channel);
}

void InputDlg::on_QB_Mute_clicked()
{
    // A selected mute button means a sounding input: clicking it passes false to SetChannelOn.
    toggle(ui.QB_Mute, SetChannelOn);
}

void InputDlg::on_QB_Phase_clicked()
{
    toggle(ui.QB_Phase, SetChannelPhase);
}

void InputDlg::on_QB_Link_mouseClicked()
{
    int group;
    {
        QMutexLocker lock(&dataLock);
        group = LinkTables.inputGroup[channel];
    }
    // The check mark is set from the stored link group, whatever the click did to it; group 0
    // means not linked. An analog input in a group also has its position button blocked.
    ui.QB_Link->setChecked(group != 0);
    if (isAnalog())
        blockPosition(group != 0);
    emit CHPormpt_Clicked(channel);
}

void InputDlg::on_comboBox_sensivy_currentIndexChanged(int index)
{
    int stored;
    {
        QMutexLocker lock(&dataLock);
        stored = editImage.inputs[channel].sensitivity;
        // Index -1 (no entry) is never stored, as uint8_t(-1) would become 255.
        if (!sensitivityGuard && index >= 0) {
            editImage.inputs[channel].sensitivity = uint8_t(index);
            return;
        }
    }
    // Refused while the refresh guard stands: show the stored value again.
    if (index != stored) {
        // Without the blocker this correction would run the slot again.
        const QSignalBlocker block(ui.comboBox_sensivy);
        ui.comboBox_sensivy->setCurrentIndex(stored < ui.comboBox_sensivy->count() ? stored : -1);
    }
}

void InputDlg::SLOT_QEQButton_clicked()
{
    {
        // No EQ dialog opens while sceneWriteBusy is set. The flag is read under the lock, which
        // is released before the main window is called.
        QMutexLocker lock(&dataLock);
        if (sceneWriteBusy)
            return;
    }
    if (MainWindowCalls *mainWindow = mainWindowCalls())
        mainWindow->ShowInputEQDlg(channel);
}

// ---------------------------------------------------------------------------------------------
// Painting and mouse

void InputDlg::paintEvent(QPaintEvent *event)
{
    QWidget::paintEvent(event);
    // The panel starts halfway between the name's right edge and the link button: a name ending at
    // 80 and a button at 90 give 80 + 10 / 2 = 85. The highlight reads currentInputChannel at
    // paint time, so a change of it shows only after a repaint.
    const int r = ui.InputMusic_Name->x() + ui.InputMusic_Name->width();
    const int l = ui.QB_Link->x();
    const int x = r + (l - r) / 2;
    StripParts::paintPanel(this, QRect(x, 0, width() - 6 - x, height() - 3), channel == currentInputChannel);
}

// Presses that a child widget accepts do not arrive here, which is why the gain field and the
// position, mute, phase and link buttons emit CHPormpt_Clicked through their own slots.
void InputDlg::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        emit CHPormpt_Clicked(channel);
    QWidget::mousePressEvent(event);
}
