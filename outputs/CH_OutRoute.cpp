/*
 * Shows and edits the phase, mute, gain and delay of one output, writing straight into its record
 * in editImage. SetChannel() picks the record, Refresh() copies it into the controls, and the
 * slots write user changes back, with dataLock held around each access. Gain has two controls, a
 * slider and a box, which pass a change to each other through the record. The class has no
 * signals, so other views of the same output learn of an edit only by reading the record again.
 */
#include "outputs/CH_OutRoute.h"

#include "base/ThemeLoader.h"
#include "controls/CustomSlider.h"
#include "controls/NumSpin.h"
#include "controls/myPushButton.h"
#include "device/DataModel.h"
#include "device/ValueHelpers.h"

#include <QLabel>
#include <QMutexLocker>

namespace {

// The output strip's gain set-up: 0..660 shows -60..6 dB in 1 dB steps.
constexpr int GainMax = 660;
constexpr int GainStep = 10;
// Taken off after dividing by the step: a stored 450 shows as 450 / 10 - 60 = -15 dB, and 600 as 0
// dB.
constexpr int GainOffset = 60;

} // namespace

// Creates the child widgets first, then sets their looks and ranges, then fills them and connects
// them. The member pointers have no initial values in the class, so nothing may call Refresh()
// before the widgets exist.
CH_OutRoute::CH_OutRoute(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("CH_OutRoute"));
    resize(400, 300);
    setWindowTitle(QStringLiteral("Form"));

    m_channelButton = new myPushButton(this);
    m_channelButton->setObjectName(QStringLiteral("QButton_CH"));
    m_channelButton->setGeometry(10, 0, 75, 23);
    m_phaseButton = new myPushButton(this);
    m_phaseButton->setObjectName(QStringLiteral("QCH_B_Pharse"));
    m_phaseButton->setGeometry(40, 60, 41, 23);
    m_muteButton = new myPushButton(this);
    m_muteButton->setObjectName(QStringLiteral("QCH_B_Mute"));
    m_muteButton->setGeometry(40, 90, 41, 23);
    m_delayLabel = new QLabel(this);
    m_delayLabel->setObjectName(QStringLiteral("label"));
    m_delayLabel->setGeometry(10, 120, 54, 12);
    m_gainSlider = new CustomSlider(Qt::Vertical, this);
    m_gainSlider->setObjectName(QStringLiteral("QSlider_Gain"));
    m_gainSlider->setGeometry(10, 40, 19, 71);
    m_gainSlider->setFocusPolicy(Qt::ClickFocus);
    m_gainSpin = new NumSpin(this);
    m_gainSpin->setObjectName(QStringLiteral("QSpin_CH_Gain"));
    m_gainSpin->setGeometry(40, 30, 42, 22);
    m_gainSpin->setFocusPolicy(Qt::ClickFocus);
    m_delaySpin = new NumSpin(this);
    m_delaySpin->setObjectName(QStringLiteral("QSpin_CH_Delay"));
    m_delaySpin->setGeometry(10, 140, 42, 22);
    m_delaySpin->setFocusPolicy(Qt::ClickFocus);
    // A click on a button leaves the keyboard focus where it was.
    for (myPushButton *b : {m_channelButton, m_phaseButton, m_muteButton})
        b->setFocusPolicy(Qt::NoFocus);

    // Pictures of the skin's general button: the panel's own pictures are not among the resources.
    const QString normal = skinRoot + "Controls/Button_Normal";
    const QString hover = skinRoot + "Controls/Button_Focus";
    const QString selected = skinRoot + "Controls/Button_Sel";
    m_channelButton->setPixmapNames(normal, hover, selected, QString(), QString(), QString());
    // Phase and mute use the normal picture for the selected state as well, so inverted and muted
    // show through the second text and the red colour alone.
    m_phaseButton->setPixmapNames(normal, hover, normal, QString(), QString(), QString());
    m_muteButton->setPixmapNames(normal, hover, normal, QString(), QString(), QString());
    m_channelButton->setGeometry(10, 0, 75, 23);
    m_phaseButton->setGeometry(40, 60, 41, 23);
    m_muteButton->setGeometry(40, 90, 41, 23);
    m_phaseButton->setTexts(tr("正相"), tr("反相"));
    m_muteButton->setTexts(tr("播放"), tr("静音"));
    m_channelButton->setTexts(QStringLiteral("CH1"), QStringLiteral("CH1"));
    const QColor white(QStringLiteral("#fff"));
    const QColor red(QStringLiteral("#f42c2e"));
    m_channelButton->setTextColors(white, white, white, white);
    m_phaseButton->setTextColors(white, white, red, red);
    m_muteButton->setTextColors(white, white, red, red);
    m_delayLabel->setText(tr("延时"));

    m_gainSpin->setType(SpinStepped);
    m_gainSpin->setRange(0, GainMax);
    m_gainSpin->setStep(GainStep);
    m_gainSpin->setOffset(GainOffset);
    // The lowest value reads as this text in place of a number, so a gain of 0 is shown as off and
    // not as -60 dB.
    m_gainSpin->setSpecialValueText(tr("关闭"));
    m_gainSlider->setBuddy(m_gainSpin, true);
    m_gainSlider->setRangeValue(0, GainMax);
    m_gainSlider->setPageStep(1);
    m_delaySpin->setType(SpinDelayMs);
    m_delaySpin->setRange(0, MaxDelaySamples);

    // Comes after the ranges: a slider still at its default maximum of 99 would cut a gain of 600
    // down to 99. Until SetChannel() is called, the panel shows output 0.
    Refresh();
    connect(m_gainSpin, qOverload<int>(&QSpinBox::valueChanged), this, &CH_OutRoute::On_Change_GainToSlider);
    connect(m_gainSlider, &QSlider::valueChanged, this, &CH_OutRoute::On_Change_GainToSpin);
    connect(m_channelButton, &QPushButton::clicked, this, &CH_OutRoute::on_QButton_CH_clicked);
    connect(m_phaseButton, &QPushButton::clicked, this, &CH_OutRoute::on_QCH_B_Pharse_clicked);
    connect(m_muteButton, &QPushButton::clicked, this, &CH_OutRoute::on_QCH_B_Mute_clicked);
    connect(m_delaySpin, qOverload<int>(&QSpinBox::valueChanged), this, &CH_OutRoute::on_QSpin_CH_Delay_valueChanged);
}

void CH_OutRoute::SetChannel(int ch)
{
    // Out-of-range numbers are pulled to the nearest output, which keeps the array accesses below
    // valid. Channels count from 0 and labels from 1, so 2 gives CH3. Only the label changes here:
    // call Refresh() afterwards, because edits go to the new record from now on.
    m_channel = qBound(0, ch, OutputCount - 1);
    const QString text = QStringLiteral("CH") + QString::number(m_channel + 1);
    m_channelButton->setTexts(text, text);
    m_channelButton->update();
}

void CH_OutRoute::Refresh()
{
    // Copied out under the lock, so that it is not held while the widgets update.
    int phase, on, gain, delay;
    {
        QMutexLocker lock(&dataLock);
        const OutputChannel &rec = editImage.outputs[m_channel];
        phase = rec.phase;
        on = rec.channelOn;
        gain = rec.chGain;
        delay = rec.delay;
    }
    m_phaseButton->setSelected(phase != 0);
    // The record stores "on" and the button shows "muted", so the sense is turned round: channelOn
    // 0 selects the button.
    m_muteButton->setSelected(on == 0);
    // Showing is not editing: a value out of the controls' ranges is shown bounded, and the
    // bounded value must not come back as an edit over the stored one.
    const QSignalBlocker blockGain(m_gainSpin);
    // For example, a stored gain of 700 shows as 660; with signals on, the gain slots would write
    // 660 over the 700.
    const QSignalBlocker blockSlider(m_gainSlider);
    const QSignalBlocker blockDelay(m_delaySpin);
    m_gainSpin->setValueChecked(gain);
    m_gainSlider->setValue(gain);
    m_delaySpin->setValueChecked(delay);
}

void CH_OutRoute::SetSelected(bool selected)
{
    m_channelButton->setSelected(selected, true);
}

void CH_OutRoute::on_QButton_CH_clicked()
{
}

void CH_OutRoute::on_QCH_B_Pharse_clicked()
{
    // The new state comes from the button and not from the record, so the button has to be in step
    // with the record, as Refresh() leaves it.
    const bool inverted = !m_phaseButton->isSelected();
    {
        QMutexLocker lock(&dataLock);
        editImage.outputs[m_channel].phase = inverted ? 1 : 0;
    }
    m_phaseButton->setSelected(inverted);
}

void CH_OutRoute::on_QCH_B_Mute_clicked()
{
    // This is the state before the click: a muted channel gets channelOn 1 and the button is
    // deselected, and the other way round.
    const bool muted = m_muteButton->isSelected();
    {
        QMutexLocker lock(&dataLock);
        editImage.outputs[m_channel].channelOn = muted ? 1 : 0;
    }
    m_muteButton->setSelected(!muted);
}

// The box leads here and the slider follows. Going from 600 to 610, the record gets 610 and the
// slider is moved; its signal enters On_Change_GainToSpin(), which finds 610 already stored and
// returns. That comparison is what ends the exchange between the two controls.
void CH_OutRoute::On_Change_GainToSlider(int v)
{
    {
        QMutexLocker lock(&dataLock);
        le16 &gain = editImage.outputs[m_channel].chGain;
        if (gain == v)
            return;
        gain = uint16_t(v);
    }
    // Outside the locked block on purpose: the slider signals from within setValue(), and the slot
    // it reaches takes dataLock itself.
    m_gainSlider->setValue(v);
}

// The mirror of On_Change_GainToSlider() for a moved slider: the record is written first, so the
// box's answering signal finds nothing to change.
void CH_OutRoute::On_Change_GainToSpin(int v)
{
    {
        QMutexLocker lock(&dataLock);
        le16 &gain = editImage.outputs[m_channel].chGain;
        if (gain == v)
            return;
        gain = uint16_t(v);
    }
    m_gainSpin->setValue(v);
}

// Delay has a single control and no widget is touched here, so the lock can be held to the end.
// The box's range, 0 to MaxDelaySamples, bounds what is stored.
void CH_OutRoute::on_QSpin_CH_Delay_valueChanged(int v)
{
    QMutexLocker lock(&dataLock);
    OutputChannel &rec = editImage.outputs[m_channel];
    if (rec.delay != v)
        rec.delay = uint16_t(v);
}
