#include "inputs/InputDlg.h"

#include "app/SetLanguage.h"
#include "app/ThemeLoader.h"
#include "controls/SignalWidget.h"
#include "device/DataModel.h"
#include "device/LinkedEdits.h"
#include "device/SpeakerPositions.h"
#include "mainwindow/Marlune.h"

#include <QMouseEvent>
#include <QMutexLocker>
#include <QPainter>
#include <QSignalBlocker>

InputColumnPositionData InputColumnPositions;

int InputDlg::lampHoldMs = 3000;
int InputDlg::guardMs = 500;

namespace {

int centreX(const QWidget *w)
{
    const QRect g = w->geometry();
    return (g.left() + g.right()) / 2;
}

} // namespace

InputDlg::InputDlg(QWidget *parent)
    : QWidget(parent)
{
    ui.setupUi(this);
    for (QWidget *w : findChildren<QWidget *>())
        w->setToolTip(QString());

    ui.QCHGain->setType(SpinStepped);
    ui.QCHGain->setRange(ChannelGainMin, ChannelGainMax);
    ui.QCHGain->setStep(10);
    ui.QCHGain->setOffset(60);

    ui.QSlider_CH_Gain->setRange(ChannelGainMin, ChannelGainMax);
    ui.QSlider_CH_Gain->step = 10;
    setSliderLook(true);

    ui.QB_Phase->setFrameY(0);
    ui.QB_Phase->setFontPointSize(10);
    ui.QB_Phase->setPixmapNames(publicRoot + "Phase_Normal", publicRoot + "Phase_Focus", publicRoot + "Phase_Sel",
                                publicRoot + "Phase_Sel_Focus", QString(), QString());
    setPhaseTexts();
    ui.QB_Phase->setTextColors(QColor("#fff"), QColor("#000"), QColor("#f42c2e"), QColor("#000"));
    ui.QB_Phase->setEnterOnlyWhenEnabled(true);

    ui.comboBox_sensivy->setPixmaps(inputRoot + "CH_Map_Normal", inputRoot + "CH_Map_Focus");

    // The mute pictures are shared with the output strips, whose "Mute_Sel" family shows a muted
    // channel: a sounding (selected) input shows the "Mute_Normal" family, as a sounding output does.
    ui.QB_Mute->setPixmapNames(publicRoot + "Mute_Sel", publicRoot + "Mute_Sel_Focus", publicRoot + "Mute_Normal",
                               publicRoot + "Mute_Focus", QString(), QString());

    lamp = new SignalWidget(this);
    lamp->setGeometry(85, 15, 10, 10);
    lamp->hide();
    lampTimer.setSingleShot(false);

    connect(ui.QCHGain, &NumSpin::spinValue_Changed, this, [this](int v) { CHGain_Changed(v); });
    connect(ui.QCHGain, &NumSpin::spinClicked, this, &InputDlg::On_CHGain_Clicked);
    connect(ui.QSlider_CH_Gain, &PixmapSlider::valueChanged, this, &InputDlg::SLOT_SliderGain);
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

void InputDlg::setSliderLook(bool enabled)
{
    if (sliderLook == int(enabled))
        return; // loading the pictures again would cost a full refresh ten times over
    sliderLook = int(enabled);
    if (enabled) {
        ui.QSlider_CH_Gain->setGroovePixmaps(publicRoot + "CH_Channel_BG", publicRoot + "CH_Channel_BG");
        ui.QSlider_CH_Gain->setHandlePixmaps(publicRoot + "CH_Thumb_Normal", publicRoot + "CH_Thumb_Focus");
    } else {
        ui.QSlider_CH_Gain->setGroovePixmaps(publicRoot + "CH_Channel_BG_Disable", publicRoot + "CH_Channel_BG_Disable");
        ui.QSlider_CH_Gain->setHandlePixmaps(publicRoot + "CH_Thumb_Disable", publicRoot + "CH_Thumb_Disable");
    }
    ui.QSlider_CH_Gain->update();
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

void InputDlg::showPositionText()
{
    int code;
    {
        QMutexLocker lock(&dataLock);
        code = SystemBlock.inputPositions[channel - FirstAnalogInput];
    }
    // The button restyles itself for every text it sets: only when the text is not shown yet.
    const int shown = code < CH_Map_Button::PositionCount ? code : 0;
    if (ui.QB_CH_TypeName->text().isEmpty() || ui.QB_CH_TypeName->shownPosition() != shown)
        ui.QB_CH_TypeName->updateText();
}

void InputDlg::setSensitivityLocked(bool locked, bool mouseTransparent)
{
    ui.comboBox_sensivy->setLocked(locked);
    ui.comboBox_sensivy->setAttribute(Qt::WA_TransparentForMouseEvents, mouseTransparent);
}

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
    int gain, on, phase;
    {
        QMutexLocker lock(&dataLock);
        const InputChannel &rec = editImage.inputs[channel];
        gain = rec.chGain;
        on = rec.channelOn;
        phase = rec.phase;
    }
    ui.QCHGain->setValueChecked(gain);
    ui.QSlider_CH_Gain->setValue(gain, false);
    ui.QB_Mute->setSelected(on != 0);
    ui.QB_Phase->setSelected(phase != 0);
}

void InputDlg::UpdateFromData()
{
    UpdateGainMutePhase();
    if (isAnalog()) {
        UpdateHLPCtrls();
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
    UpdateTypeLabelStyle();
}

void InputDlg::UpdateHLPCtrls()
{
    if (!isAnalog())
        return;
    int position;
    {
        QMutexLocker lock(&dataLock);
        position = SystemBlock.inputPositions[channel - FirstAnalogInput];
    }
    const bool on = position != 0;
    for (QWidget *w : {static_cast<QWidget *>(ui.QB_Link), static_cast<QWidget *>(ui.QB_Mute),
                       static_cast<QWidget *>(ui.QB_Phase), static_cast<QWidget *>(ui.QEQButton),
                       static_cast<QWidget *>(ui.QCHGain), static_cast<QWidget *>(ui.QSlider_CH_Gain)})
        w->setEnabled(on);
    ui.comboBox_sensivy->setLocked(!on);
    setSliderLook(on);
}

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
    if (channel < FirstAnalogInput) {
        lockPosition(true);
        setSensitivityLocked(true, true);
        if (channel == 2)
            ui.InputMusic_Name->setStyleSheet(currentLanguage == LanguageEnglish ? QStringLiteral("font-size:9px;")
                                                                   : QStringLiteral("font-size:12px;"));
        ui.InputMusic_Name->setText(inputNames[channel]);
        return;
    }
    if (!textsOnly) {
        ui.QB_CH_TypeName->side = InputSide;
        ui.QB_CH_TypeName->channel = channel - FirstAnalogInput;
        ui.QB_CH_TypeName->updateText();
    }
    UpdateTypeLabelStyle();
    if (channel < 17)
        ui.InputMusic_Name->setText(highLevelText + QString::number(channel - 2));
}

void InputDlg::UpdateTypeLabelStyle()
{
    if (channel == 17 || channel == 18) {
        bool high;
        int position;
        {
            QMutexLocker lock(&dataLock);
            high = SystemBlock.inputPairFlags[AuxPair] != 0;
            position = SystemBlock.inputPositions[channel - FirstAnalogInput];
        }
        if (high)
            ui.InputMusic_Name->setText(highLevelText + QString::number(channel - 2));
        else
            ui.InputMusic_Name->setText(channel == 17 ? tr("低电平左") : tr("低电平右"));
        if (high)
            showPositionText();
        else
            lockPosition(true);
        if (high && position == 0)
            setSensitivityLocked(true, true);
        else
            setSensitivityLocked(!high, !high);
    }
    UpdateSensitivity();
}

void InputDlg::UpdateSensitivity()
{
    sensitivityGuard = true;
    // The first single shot to fire clears the guard, as a second refresh arms a second one.
    QTimer::singleShot(guardMs, this, [this] { sensitivityGuard = false; });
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

void InputDlg::SetEQByPass(bool bypassed)
{
    ui.QEQButton->setBypass(!bypassed);
    ui.QEQButton->update();
}

void InputDlg::Retranslate()
{
    ui.QB_CH_TypeName->rebuildMenu();
    UpdateFromData();
    UpdateTypeLabel(true);
    ui.QB_Phase->setFrameY(0);
    ui.QB_Phase->setFontPointSize(10);
    setPhaseTexts();
    ui.QB_Phase->update();
    ui.QB_Link->rebuildLinkMenu();
}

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
    lampTimer.start(lampHoldMs);
}

void InputDlg::CloseSingle_Buffer()
{
    lamp->setAnimating(false);
    lamp->hide();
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
        v = editImage.inputs[channel].chGain;
    }
    for (int i : touched)
        if (i != channel)
            emit Update_Controls(i);
    // The edited control keeps its own text; the other one follows without a signal.
    if (fromSlider)
        ui.QCHGain->setValueChecked(v);
    else
        ui.QSlider_CH_Gain->setValue(v, false);
}

void InputDlg::CHGain_Changed(int v)
{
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
void InputDlg::toggle(myPushButton *button, TouchedChannels (*edit)(int, int, bool))
{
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
        if (!sensitivityGuard && index >= 0) {
            editImage.inputs[channel].sensitivity = uint8_t(index);
            return;
        }
    }
    // Refused while the refresh guard stands: show the stored value again.
    if (index != stored) {
        const QSignalBlocker block(ui.comboBox_sensivy);
        ui.comboBox_sensivy->setCurrentIndex(stored < ui.comboBox_sensivy->count() ? stored : -1);
    }
}

void InputDlg::SLOT_QEQButton_clicked()
{
    {
        QMutexLocker lock(&dataLock);
        if (sceneWriteBusy)
            return;
    }
    if (mainWindow)
        mainWindow->ShowInputEQDlg(channel);
}

// ---------------------------------------------------------------------------------------------
// Painting and mouse

void InputDlg::paintEvent(QPaintEvent *event)
{
    QWidget::paintEvent(event);
    const int r = ui.InputMusic_Name->x() + ui.InputMusic_Name->width();
    const int l = ui.QB_Link->x();
    const int x = r + (l - r) / 2;
    const bool current = channel == currentInputChannel;
    QPainter p(this);
    p.setPen(QColor(current ? "#34d438" : "#717171"));
    p.setBrush(QColor(current ? "#4a534a" : "#696868"));
    p.drawRect(x, 0, width() - 6 - x, height() - 3);
}

void InputDlg::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        emit CHPormpt_Clicked(channel);
    QWidget::mousePressEvent(event);
}
