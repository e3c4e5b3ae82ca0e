/*
 * Joins the six widgets of one band to its record in editImage. A typed or dragged value runs from
 * the widget's signal into a commit method, which writes through the link-group layer under
 * dataLock, releases the lock and only then updates the sibling widgets and emits. updateFromData
 * carries values the other way, from the record to the widgets. Both directions need setChannel
 * first: until it names an existing channel, valid() fails and the record is neither read nor
 * written.
 */
#include "controls/EqBandColumn.h"

#include "base/ThemeLoader.h"
#include "controls/NumLabel.h"
#include "controls/NumSpin.h"
#include "controls/PixmapSlider.h"
#include "controls/myPushButton.h"
#include "device/DataModel.h"
#include "device/LinkedEdits.h"

#include <QMutexLocker>

namespace {

// The band in a record of editImage or of one of the kept images; the caller holds dataLock.
EqBand &bandOf(DeviceImage &image, ChannelSide side, int ch, int band)
{
    // The indices are not checked here; valid() vouches for ch and setBand's clamp for band. The
    // result refers into the image itself, so it shows later writes and must not be used after
    // dataLock is released.
    return side == OutputSide ? image.outputs[ch].bands[band] : image.inputs[ch].bands[band];
}

} // namespace

// Any side other than OutputSide is stored as InputSide, so the tests on m_side elsewhere need
// only two cases.
EqBandColumn::EqBandColumn(ChannelSide side, const Layout &layout, QWidget *parent)
    : QWidget(parent)
    , m_side(side == OutputSide ? OutputSide : InputSide)
{
    number = new NumLabel(this);
    freq = new NumSpin(this);
    bandwidth = new NumSpin(this);
    gain = new NumSpin(this);
    slider = new PixmapSlider(this);
    bypass = new myPushButton(this);
    // The order must match Layout's names and places, since index i pairs a widget with its name
    // and rectangle; the bypass button's size is also taken from places[5] below.
    QWidget *const fields[6] = {number, freq, bandwidth, gain, slider, bypass};
    for (int i = 0; i < 6; ++i) {
        fields[i]->setObjectName(layout.names[i]);
        fields[i]->setGeometry(layout.places[i]);
    }
    number->setAlignment(Qt::AlignCenter);

    freq->setType(SpinInteger);
    freq->setRange(FilterFreqMin, FilterFreqMax);
    freq->setStep(1);
    bandwidth->setType(SpinQ);
    bandwidth->setRange(0, BwIndexMax);
    bandwidth->setStep(1);
    gain->setType(SpinDecimal);
    gain->setRange(EqGainMin, EqGainMax);
    // Gains are kept in tenths of a dB above an offset, so a step of 10 is 1 dB; the slider uses
    // the same range and step so that both controls show the same stored number.
    gain->setStep(10);
    gain->setOffset(EqGainFlat);
    for (NumSpin *field : {freq, bandwidth, gain}) {
        field->setButtonSymbols(QAbstractSpinBox::NoButtons);
        field->setAlignment(Qt::AlignCenter);
        field->setFocusPolicy(Qt::ClickFocus);
    }

    slider->setRange(EqGainMin, EqGainMax);
    slider->step = 10;
    slider->setMargins(1, 0, 0, 0);
    slider->setGroovePixmaps(publicRoot + "EQ/EQ_Slider", publicRoot + "EQ/EQ_Slider");
    slider->setHandlePixmaps(skinRoot + "MainGain/Thumb", skinRoot + "MainGain/Thumb_ACT");

    bypass->setFixedSize(layout.places[5].size());
    bypass->setFocusPolicy(Qt::NoFocus);
    bypass->setContextMenuPolicy(Qt::NoContextMenu);
    bypass->setPixmapNames(publicRoot + "EQ/EQByPass_Normal", publicRoot + layout.bypassFocusImage,
                           publicRoot + "EQ/EQByPass_Sel", publicRoot + "EQ/EQByPass_Sel", QString(), QString());
    bypass->focusBuddy = gain;

    // The band is 0 already; the call is needed for the label, which would otherwise stay without
    // its number.
    setBand(0);

    // A field left without typing keeps the stored value, also one it shows bounded.
    connect(freq, &NumSpin::spinValue_Changed, this, [this](int v) {
        if (!freq->isCommittingUnedited())
            commitFreq(v);
    });
    connect(bandwidth, &NumSpin::spinValue_Changed, this, [this](int v) {
        if (!bandwidth->isCommittingUnedited())
            commitBandwidth(v);
    });
    connect(gain, &NumSpin::spinValue_Changed, this, [this](int v) {
        if (!gain->isCommittingUnedited())
            commitGain(v, false);
    });
    // The slider has no unedited case to filter, so its changes go straight to the commit. The
    // flag tells commitGain which control the value came from, and so which one still has to
    // follow.
    connect(slider, &PixmapSlider::valueChanged, this, [this](int v) { commitGain(v, true); });
    connect(bypass, &QPushButton::clicked, this, [this] { toggleBypass(); });
}

void EqBandColumn::setBand(int b)
{
    // An index outside the side's bands is clamped, which keeps m_band usable as an array index:
    // -1 becomes 0, and anything past the end becomes the last band. The label counts from 1.
    m_band = qBound(0, b, (m_side == OutputSide ? OutputBandCount : InputBandCount) - 1);
    number->setText(QString::number(m_band + 1));
}

bool EqBandColumn::valid() const
{
    return m_channel >= 0 && m_channel < (m_side == OutputSide ? OutputCount : InputCount);
}

// Expects a valid channel and, when b lies in editImage, dataLock held by the caller. The all-pass
// case reads the frequency from defaultsImage, so the result can differ from b.freq.
int EqBandColumn::shownFreq(const EqBand &b) const
{
    if (m_side == OutputSide && m_band == OutputBandCount - 1 && b.bandType == BandAllPass)
        return defaultsImage.outputs[m_channel].bands[m_band].freq;
    return b.freq;
}

// Takes dataLock itself, so it is called after the other methods have released theirs. The caller
// must have checked valid().
int EqBandColumn::storedGain() const
{
    QMutexLocker lock(&dataLock);
    return bandOf(editImage, m_side, m_channel, m_band).gain;
}

void EqBandColumn::updateFromData()
{
    if (!valid())
        return;
    // The values are copied out under the lock and shown after it is released, so no widget code
    // runs while dataLock is held.
    int f, bw, g;
    {
        QMutexLocker lock(&dataLock);
        const EqBand &b = bandOf(editImage, m_side, m_channel, m_band);
        f = shownFreq(b);
        // A device value beyond the Q table: an output column shows it bounded, an input column
        // gives it to the field, which shows its range warning and bounds it.
        bw = m_side == OutputSide ? qMin<int>(b.bwIndex, BwIndexMax) : int(b.bwIndex);
        g = b.gain;
    }
    freq->setValueChecked(f);
    bandwidth->setValueChecked(bw);
    gain->setValueChecked(g);
    slider->setValue(g, false);
    updateBypassLook();
}

void EqBandColumn::updateBypassLook()
{
    // Reads the stored gain rather than the gain field, so a commit has to be finished before this
    // is called.
    if (valid())
        bypass->setSelected(storedGain() != EqGainFlat);
}

void EqBandColumn::setHighlight(bool current)
{
    number->setTextColor(current ? QStringLiteral("#46c139") : QStringLiteral("#cecece"));
}

// Gain, slider and bypass stay usable in both modes, because a GEQ band can still be moved in
// gain.
void EqBandColumn::setPeqEditable(bool editable)
{
    for (NumSpin *field : {freq, bandwidth}) {
        field->setEnabled(editable);
        field->setTextColor(editable ? QStringLiteral("#fff") : QStringLiteral("#686868"));
    }
}

void EqBandColumn::focusGain()
{
    gain->setFocus(Qt::OtherFocusReason);
}

void EqBandColumn::commitFreq(int v)
{
    if (!valid())
        return;
    TouchedChannels touched;
    {
        QMutexLocker lock(&dataLock);
        touched = SetBandFreq(m_side, m_channel, m_band, v);
    }
    // An empty list means that nothing was written, so nothing is announced. The signals go out
    // after the lock's block has ended, which lets a connected slot take dataLock for its own
    // reading.
    if (touched.isEmpty())
        return;
    emit channelsEdited(touched);
    emit bandEdited(m_band);
}

void EqBandColumn::commitBandwidth(int v)
{
    if (!valid())
        return;
    TouchedChannels touched;
    int shownBefore, shown;
    {
        QMutexLocker lock(&dataLock);
        EqBand &b = bandOf(editImage, m_side, m_channel, m_band);
        // Changing the bandwidth can take the last output band out of all-pass, and then the
        // frequency to show switches from the factory one to the stored one. It is therefore
        // worked out before and after the write; b refers into editImage, so the second call sees
        // the new record.
        shownBefore = shownFreq(b);
        touched = SetBandBandwidth(m_side, m_channel, m_band, v);
        shown = shownFreq(b);
    }
    if (touched.isEmpty())
        return;
    // An all-pass band left that state at its factory frequency; any other band keeps its
    // field as it is (a stored frequency beyond the field must not warn again).
    if (shown != shownBefore)
        freq->setValueChecked(shown);
    emit channelsEdited(touched);
    emit bandEdited(m_band);
}

void EqBandColumn::commitGain(int v, bool fromSlider)
{
    if (!valid())
        return;
    TouchedChannels touched;
    {
        QMutexLocker lock(&dataLock);
        touched = SetBandGain(m_side, m_channel, m_band, v);
        // Reads back what the layer stored, so the other control shows the record and not the
        // requested value, should the two differ.
        v = bandOf(editImage, m_side, m_channel, m_band).gain;
    }
    if (touched.isEmpty())
        return;
    emit channelsEdited(touched);
    emit bandEdited(m_band);
    updateBypassLook();
    emit gainEdited();
    // Only the control that did not start the edit is set. Writing back to the one in use would
    // interfere with the user's typing or dragging.
    if (fromSlider)
        gain->setValueChecked(v);
    else
        slider->setValue(v, false);
}

void EqBandColumn::toggleBypass()
{
    if (!valid())
        return;
    // The button is selected while the band has a gain, so a click on a selected button asks for
    // the bypass and a click on an unselected one asks to lift it.
    const bool active = bypass->isSelected();
    int g;
    TouchedChannels touched;
    {
        QMutexLocker lock(&dataLock);
        touched = SetBandBypass(m_side, m_channel, m_band, active);
        g = bandOf(editImage, m_side, m_channel, m_band).gain;
    }
    // Unlike the commits, this refreshes the widgets and emits bandEdited and gainEdited even when
    // nothing was written; only channelsEdited depends on touched.
    gain->setValueChecked(g);
    slider->setValue(g, false);
    updateBypassLook();
    focusGain();
    if (!touched.isEmpty())
        emit channelsEdited(touched);
    emit bandEdited(m_band);
    emit gainEdited();
}
