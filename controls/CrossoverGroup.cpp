/*
 * Keeps six entry fields in step with one channel's crossover record in editImage. Data flows out
 * through stored(), which copies the record under dataLock, to show(), showFilter() and
 * showTypeState(). It flows back through pick() and commitFrequency(), which compare with the
 * record, write through the link-group functions and then emit edited(). Signals and screen
 * updates after a write run with the lock released, because stored() takes it again. setChannel()
 * changes the channel number alone, so a show() has to follow it.
 */
#include "controls/CrossoverGroup.h"

#include "base/ThemeLoader.h"
#include "controls/CCFStatic.h"
#include "controls/ComBoxBtn.h"
#include "controls/EqChannel.h"
#include "controls/NumSpin.h"

#include <QMutexLocker>
#include <QSignalBlocker>
#include <QTimer>

namespace {

// The crossover of a channel record; the caller holds dataLock.
Crossover &crossoverOf(ChannelSide side, int ch)
{
    return side == OutputSide ? editImage.outputs[ch].crossover : editImage.inputs[ch].crossover;
}

// high = true with slope = false, for example, gives hpType; pick() compares the result with the
// new index.
int fieldOf(const Crossover &x, bool high, bool slope)
{
    return slope ? (high ? x.hpSlope : x.lpSlope) : (high ? x.hpType : x.lpType);
}

// Each side has its own limit; pick() and commitFrequency() test the number here before they index
// editImage.
bool validChannel(ChannelSide side, int ch)
{
    return ch >= 0 && ch < (side == OutputSide ? OutputCount : InputCount);
}

} // namespace

CrossoverGroup::CrossoverGroup(ChannelSide side, const Boxes &boxes, CCFStatic *graph, QObject *parent)
    : QObject(parent)
    , m_side(side)
    , m_boxes(boxes)
    , m_graph(graph)
{
    for (NumSpin *field : {boxes.hiFreq, boxes.loFreq}) {
        field->setType(SpinFrequency);
        field->setRange(FilterFreqMin, FilterFreqMax);
        field->setStep(1);
    }
    for (ComBoxBtn *box : {boxes.hiOct, boxes.hiType, boxes.loOct, boxes.loType})
        box->setPixmaps(inputRoot + "CH_Map_Normal", inputRoot + "CH_Map_Focus");
    // Connected after the ranges are set, so nothing the setup above emits can reach
    // commitFrequency().
    connect(boxes.hiFreq, &NumSpin::spinValue_Changed, this, [this](int f) { commitFrequency(true, f); });
    connect(boxes.loFreq, &NumSpin::spinValue_Changed, this, [this](int f) { commitFrequency(false, f); });
}

int CrossoverGroup::marker(bool high) const
{
    return EqChannel::crossoverMarker(m_side, high);
}

Crossover CrossoverGroup::stored() const
{
    QMutexLocker lock(&dataLock);
    return crossoverOf(m_side, m_channel);
}

// With a list of 4 items, a stored 3 shows item 3, while a stored 4 shows none; the record itself
// is not changed.
int CrossoverGroup::shownIndex(const QComboBox *combo, int stored)
{
    return stored >= 0 && stored < combo->count() ? stored : -1;
}

void CrossoverGroup::show()
{
    const Crossover x = stored();
    {
        const QSignalBlocker a(m_boxes.hiType), b(m_boxes.hiOct), c(m_boxes.loType), d(m_boxes.loOct);
        m_boxes.hiType->setCurrentIndex(shownIndex(m_boxes.hiType, x.hpType));
        m_boxes.hiOct->setCurrentIndex(shownIndex(m_boxes.hiOct, x.hpSlope));
        m_boxes.loType->setCurrentIndex(shownIndex(m_boxes.loType, x.lpType));
        m_boxes.loOct->setCurrentIndex(shownIndex(m_boxes.loOct, x.lpSlope));
    }
    m_boxes.hiFreq->setValueChecked(x.hpFreq);
    m_boxes.loFreq->setValueChecked(x.lpFreq);
    // Runs last, so that at slope 0 nothing above overwrites the "空" it puts into the type box.
    showTypeState(true);
    showTypeState(false);
}

void CrossoverGroup::showFilter(bool high)
{
    const Crossover x = stored();
    ComBoxBtn *type = high ? m_boxes.hiType : m_boxes.loType;
    ComBoxBtn *slope = high ? m_boxes.hiOct : m_boxes.loOct;
    {
        const QSignalBlocker a(type), b(slope);
        type->setCurrentIndex(shownIndex(type, high ? x.hpType : x.lpType));
        slope->setCurrentIndex(shownIndex(slope, high ? x.hpSlope : x.lpSlope));
    }
    (high ? m_boxes.hiFreq : m_boxes.loFreq)->setValueChecked(high ? x.hpFreq : x.lpFreq);
    showTypeState(high);
}

void CrossoverGroup::showTypeState(bool high)
{
    const Crossover x = stored();
    ComBoxBtn *typeBox = high ? m_boxes.hiType : m_boxes.loType;
    // Slope index 0 is the 6 dB/oct case.
    if ((high ? x.hpSlope : x.lpSlope) == 0) {
        typeBox->setEnabled(false);
        typeBox->popupLineEdit()->setText(tr("空"));
    } else if (!typeBox->isEnabled()) {
        // A box that is still enabled already carries its type, so the stored type is put back
        // just on the way out of slope 0, where "空" had replaced the text.
        restoreTypeBox(high, x);
        typeBox->setEnabled(true);
    }
}

// Leaves the enabled state alone, so it also serves restoreAfterRetranslate(). Index and text are
// set separately, because the text may have been replaced while the index stayed the same.
void CrossoverGroup::restoreTypeBox(bool high, const Crossover &x)
{
    ComBoxBtn *typeBox = high ? m_boxes.hiType : m_boxes.loType;
    if ((high ? x.hpSlope : x.lpSlope) == 0) {
        typeBox->popupLineEdit()->setText(tr("空"));
        return;
    }
    const QSignalBlocker block(typeBox);
    typeBox->setCurrentIndex(shownIndex(typeBox, high ? x.hpType : x.lpType));
    typeBox->popupLineEdit()->setText(typeBox->currentText());
}

void CrossoverGroup::restoreAfterRetranslate()
{
    const Crossover x = stored();
    restoreTypeBox(true, x);
    restoreTypeBox(false, x);
    // The slope boxes' texts were refilled; their index stays the stored one.
    const QSignalBlocker a(m_boxes.hiOct), b(m_boxes.loOct);
    m_boxes.hiOct->setCurrentIndex(shownIndex(m_boxes.hiOct, x.hpSlope));
    m_boxes.loOct->setCurrentIndex(shownIndex(m_boxes.loOct, x.lpSlope));
}

void CrossoverGroup::startBusy(int ms)
{
    m_busy = true;
    // With this object as the timer's context, the callback is dropped if the group is destroyed
    // first.
    QTimer::singleShot(ms, this, [this] { m_busy = false; });
}

void CrossoverGroup::pick(bool high, bool slope, int index)
{
    // Index -1: no item shown (a stored value beyond the list has none).
    if (index < 0 || !validChannel(m_side, m_channel))
        return;
    const bool refused = m_busy && (!slope || m_side == OutputSide);
    // Stays empty when the pick is refused, so a busy refusal and a write without effect both end
    // in pickRefused() below.
    TouchedChannels touched;
    {
        QMutexLocker lock(&dataLock);
        // A pick of the value already stored ends here without either signal, even during the busy
        // time.
        if (index == fieldOf(crossoverOf(m_side, m_channel), high, slope))
            return;
        if (!refused)
            touched = slope ? SetCrossoverSlope(m_side, m_channel, high, index)
                            : SetCrossoverType(m_side, m_channel, high, index);
    }
    if (touched.isEmpty()) {
        emit pickRefused(high);
        return;
    }
    m_graph->setCurrentBand(marker(high));
    // Moving to or from slope 0 changes whether the type box is usable; a type pick does not.
    if (slope)
        showTypeState(high);
    emit edited(high, slope, touched);
}

// Typed frequencies are taken during the busy time too; m_busy holds back picks alone.
void CrossoverGroup::commitFrequency(bool high, int freq)
{
    NumSpin *box = high ? m_boxes.hiFreq : m_boxes.loFreq;
    if (box->isCommittingUnedited() || !validChannel(m_side, m_channel))
        return; // left without typing: the stored frequency stands, also one shown bounded
    TouchedChannels touched;
    int stored;
    {
        QMutexLocker lock(&dataLock);
        const Crossover &x = crossoverOf(m_side, m_channel);
        if (freq == (high ? x.hpFreq : x.lpFreq))
            return;
        touched = SetCrossoverFreq(m_side, m_channel, high, freq);
        // x refers into editImage, so this reads what the layer kept. If 500 was typed and 400 was
        // kept, the box goes back to 400 below, even when touched is empty.
        stored = high ? x.hpFreq : x.lpFreq;
    }
    // The high pass never passes the low pass (nor the low pass the high pass).
    if (stored != freq)
        box->setValueChecked(stored);
    if (touched.isEmpty())
        return;
    m_graph->setCurrentBand(marker(high));
    emit edited(high, false, touched);
}
