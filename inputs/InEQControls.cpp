#include "inputs/InEQControls.h"

#include "app/ThemeLoader.h"
#include "controls/NumLabel.h"
#include "controls/NumSpin.h"
#include "controls/PixmapSlider.h"
#include "controls/myPushButton.h"
#include "device/DataModel.h"
#include "device/LinkedEdits.h"

#include <QMutexLocker>

InEQControls::InEQControls(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("InEQControls"));
    resize(82, 405);

    number = new NumLabel(this);
    number->setObjectName(QStringLiteral("QLabel_EQ_Number"));
    number->setGeometry(1, 3, 35, 16);
    number->setAlignment(Qt::AlignCenter);

    freq = new NumSpin(this);
    freq->setObjectName(QStringLiteral("QSP_Freq"));
    freq->setGeometry(1, 22, 35, 20);
    freq->setType(SpinInteger);
    freq->setRange(FilterFreqMin, FilterFreqMax);
    freq->setStep(1);

    q = new NumSpin(this);
    q->setObjectName(QStringLiteral("QSP_Q"));
    q->setGeometry(1, 44, 35, 20);
    q->setType(SpinQ);
    q->setRange(0, BwIndexMax);
    q->setStep(1);

    gain = new NumSpin(this);
    gain->setObjectName(QStringLiteral("QSP_dB"));
    gain->setGeometry(1, 66, 35, 20);
    gain->setType(SpinDecimal);
    gain->setRange(EqGainMin, EqGainMax);
    gain->setStep(10);
    gain->setOffset(EqGainFlat);

    for (NumSpin *field : {freq, q, gain}) {
        field->setButtonSymbols(QAbstractSpinBox::NoButtons);
        field->setAlignment(Qt::AlignCenter);
    }

    slider = new PixmapSlider(this);
    slider->setObjectName(QStringLiteral("QSlider_EQ_DB"));
    slider->setGeometry(7, 96, 16, 80);
    slider->setRange(EqGainMin, EqGainMax);
    slider->step = 10;
    slider->setMargins(1, 0, 0, 0);
    slider->setGroovePixmaps(publicRoot + "EQ/EQ_Slider", publicRoot + "EQ/EQ_Slider");
    slider->setHandlePixmaps(skinRoot + "MainGain/Thumb", skinRoot + "MainGain/Thumb_ACT");

    bypass = new myPushButton(this);
    bypass->setObjectName(QStringLiteral("QB_ByPass"));
    bypass->setGeometry(10, 181, 16, 16);
    bypass->setFixedSize(16, 16);
    bypass->setFocusPolicy(Qt::NoFocus);
    bypass->setContextMenuPolicy(Qt::NoContextMenu);
    bypass->setPixmapNames(publicRoot + "EQ/EQByPass_Normal", publicRoot + "EQ/EQByPass_Focus",
                           publicRoot + "EQ/EQByPass_Sel", publicRoot + "EQ/EQByPass_Sel", QString(), QString());
    bypass->focusBuddy = gain;

    SetBandIndex(0);

    connect(freq, &NumSpin::spinValue_Changed, this, [this](int v) { Freq_ValueChanged(v); });
    connect(q, &NumSpin::spinValue_Changed, this, [this](int v) { Q_ValueChanged(v); });
    connect(gain, &NumSpin::spinValue_Changed, this, [this](int v) { DB_ValueChanged(v); });
    connect(slider, &PixmapSlider::valueChanged, this, &InEQControls::SLOT_Slider_Changed);
    connect(bypass, &QPushButton::clicked, this, &InEQControls::on_QB_ByPass_clicked);
}

void InEQControls::SetBandIndex(int b)
{
    band = qBound(0, b, InputBandCount - 1);
    number->setText(QString::number(band + 1));
}

void InEQControls::SetChannel(int ch)
{
    channel = ch;
}

int InEQControls::storedGain() const
{
    QMutexLocker lock(&dataLock);
    return editImage.inputs[channel].bands[band].gain;
}

void InEQControls::UpdateFromData()
{
    if (channel < 0 || channel >= InputCount)
        return;
    int f, bw, g;
    {
        QMutexLocker lock(&dataLock);
        const EqBand &b = editImage.inputs[channel].bands[band];
        f = b.freq;
        bw = b.bwIndex;
        g = b.gain;
    }
    freq->setValueChecked(f);
    q->setValueChecked(bw);
    gain->setValueChecked(g);
    slider->setValue(g, false);
    UpdateBypassLook();
}

void InEQControls::UpdateBypassLook()
{
    if (channel < 0 || channel >= InputCount)
        return;
    bypass->setSelected(storedGain() != EqGainFlat);
}

void InEQControls::SetHighlight(bool on)
{
    number->setTextColor(on ? QStringLiteral("#46c139") : QStringLiteral("#cecece"));
}

void InEQControls::SetPEQControlsEnabled(bool on)
{
    for (NumSpin *field : {freq, q}) {
        field->setEnabled(on);
        field->setTextColor(on ? QStringLiteral("#fff") : QStringLiteral("#686868"));
    }
}

void InEQControls::FocusGain()
{
    gain->setFocus(Qt::OtherFocusReason);
}

// Frequency and Q: nothing when the value is the stored one; the layer carries it to the linked
// inputs under the EQ option.
void InEQControls::setBandValue(le16 EqBand::*field, QList<int> (*edit)(int, int, int, int), int v)
{
    if (channel < 0 || channel >= InputCount)
        return;
    {
        QMutexLocker lock(&dataLock);
        if (editImage.inputs[channel].bands[band].*field == v)
            return;
        edit(InputSide, channel, band, v);
    }
    emit eqChanged(band);
}

void InEQControls::Freq_ValueChanged(int v)
{
    setBandValue(&EqBand::freq, SetBandFreq, v);
}

void InEQControls::Q_ValueChanged(int v)
{
    setBandValue(&EqBand::bwIndex, SetBandBandwidth, v);
}

void InEQControls::setGain(int v, bool fromSlider)
{
    if (channel < 0 || channel >= InputCount)
        return;
    {
        QMutexLocker lock(&dataLock);
        if (editImage.inputs[channel].bands[band].gain == v)
            return;
        SetBandGain(InputSide, channel, band, v);
        v = editImage.inputs[channel].bands[band].gain;
    }
    emit eqChanged(band);
    emit checkByPass();
    UpdateBypassLook();
    if (fromSlider)
        gain->setValueChecked(v);
    else
        slider->setValue(v, false);
}

void InEQControls::DB_ValueChanged(int v)
{
    setGain(v, false);
}

void InEQControls::SLOT_Slider_Changed(int v)
{
    setGain(v, true);
}

void InEQControls::on_QB_ByPass_clicked()
{
    if (channel < 0 || channel >= InputCount)
        return;
    const bool active = bypass->isSelected();
    int g;
    {
        QMutexLocker lock(&dataLock);
        SetBandBypass(InputSide, channel, band, active);
        g = editImage.inputs[channel].bands[band].gain;
    }
    gain->setValueChecked(g);
    slider->setValue(g, false);
    UpdateBypassLook();
    FocusGain();
    emit eqChanged(band);
    emit checkByPass();
}
