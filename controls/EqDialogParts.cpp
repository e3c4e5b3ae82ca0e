/*
 * Holds the button look and the crossover handling that the EQ dialogs share, as free functions
 * without state of their own. Edits go from a box's index or typed frequency through pickCrossover
 * or setCrossoverFrequency, which compare with the record, write and read back within one hold of
 * dataLock. The show and restore functions go the other way and set the box indices with signals
 * blocked, so that displaying a value is not mistaken for a pick.
 */
#include "controls/EqDialogParts.h"

#include "app/ThemeLoader.h"
#include "controls/ComBoxBtn.h"
#include "controls/myPushButton.h"
#include "controls/NumSpin.h"

#include <QColor>
#include <QMutexLocker>
#include <QSignalBlocker>

#include <algorithm>

namespace EqDialogParts {

void setupCommandButtons(myPushButton *reset, myPushButton *allBypass, myPushButton *peqGeq)
{
    const QString eq = publicRoot + "EQ/";
    const QColor white(QStringLiteral("#ffffff")), green(QStringLiteral("#12e917"));
    reset->setPixmapNames(eq + "ByPass_Normal", eq + "ByPass_Focus", eq + "ByPass_Normal", QString(), QString(),
                          QString());
    reset->setTextColors(white, white, white, white);
    for (myPushButton *b : {allBypass, peqGeq}) {
        b->setPixmapNames(eq + "ByPass_Normal", eq + "ByPass_Focus", eq + "ByPass_Normal", eq + "ByPass_Focus",
                          QString(), QString());
        b->setTextColors(white, white, green); // selected-hover: the hover colour
    }
}

int shownIndex(const QComboBox *combo, int stored)
{
    // With four items a stored 2 gives 2, while a stored 4 gives -1.
    return stored >= 0 && stored < combo->count() ? stored : -1;
}

// The box's enabled state serves as the memory of whether the previous slope was 0. Only the step
// from disabled to enabled restores the type; for a box that is already enabled the caller must
// have set the index itself, as showCrossover does.
void showSlopeTypeState(ComBoxBtn *typeBox, int slope, int type, const QString &emptyText)
{
    if (slope == 0) {
        typeBox->setEnabled(false);
        typeBox->popupLineEdit()->setText(emptyText);
    } else if (!typeBox->isEnabled()) {
        restoreTypeBox(typeBox, slope, type, emptyText);
        typeBox->setEnabled(true);
    }
}

void restoreTypeBox(ComBoxBtn *typeBox, int slope, int type, const QString &emptyText)
{
    // At slope 0 the current index is left as the refill put it; only the visible text is
    // replaced. The enabled state is not touched here in either case.
    if (slope == 0) {
        typeBox->popupLineEdit()->setText(emptyText);
        return;
    }
    const QSignalBlocker block(typeBox);
    typeBox->setCurrentIndex(shownIndex(typeBox, type));
    typeBox->popupLineEdit()->setText(typeBox->currentText());
}

namespace {

// The crossover of a channel record; the caller holds dataLock.
const Crossover &crossoverOf(int side, int ch)
{
    // Any side but OutputSide counts as input. validChannel splits the sides the same way, so a
    // channel it accepts fits the array chosen here.
    return side == OutputSide ? editImage.outputs[ch].crossover : editImage.inputs[ch].crossover;
}

int fieldOf(const Crossover &x, bool high, bool slope)
{
    return slope ? (high ? x.hpSlope : x.lpSlope) : (high ? x.hpType : x.lpType);
}

bool validChannel(int side, int ch)
{
    return ch >= 0 && ch < (side == OutputSide ? OutputCount : InputCount);
}

} // namespace

CrossoverEdit pickCrossover(int side, int ch, bool high, bool slope, int index, bool busy)
{
    CrossoverEdit edit;
    // Index -1 is a box without a selection. On this early return stored keeps its initial 0 and
    // says nothing about the record.
    if (index < 0 || !validChannel(side, ch)) {
        edit.unchanged = true;
        return edit;
    }
    QMutexLocker lock(&dataLock);
    edit.stored = fieldOf(crossoverOf(side, ch), high, slope);
    // Equality is tested before busy, so picking the stored item again during a busy period is
    // unchanged, not refused. A refused result still carries the stored value, which lets the
    // caller put the box back.
    if (index == edit.stored) {
        edit.unchanged = true;
    } else if (busy) {
        edit.refused = true;
    } else {
        edit.touched = slope ? SetCrossoverSlope(side, ch, high, index) : SetCrossoverType(side, ch, high, index);
        // Read again because the layer decides what is stored. If it wrote nothing, touched is
        // empty although neither flag is set.
        edit.stored = fieldOf(crossoverOf(side, ch), high, slope);
    }
    return edit;
}

CrossoverEdit setCrossoverFrequency(int side, int ch, bool high, int freq)
{
    CrossoverEdit edit;
    if (!validChannel(side, ch)) {
        edit.unchanged = true;
        return edit;
    }
    QMutexLocker lock(&dataLock);
    // x refers into editImage, so after the write below the same reference yields the new
    // frequency; this holds only while the lock is held.
    const Crossover &x = crossoverOf(side, ch);
    if (freq == (high ? x.hpFreq : x.lpFreq)) {
        edit.unchanged = true;
        edit.stored = freq;
        return edit;
    }
    edit.touched = SetCrossoverFreq(side, ch, high, freq);
    edit.stored = high ? x.hpFreq : x.lpFreq;
    return edit;
}

TouchedChannels commitCrossoverFrequency(int side, int ch, bool high, int freq, NumSpin *box)
{
    if (box->isCommittingUnedited())
        return {}; // left without typing: the stored frequency stands, also one shown bounded
    const CrossoverEdit edit = setCrossoverFrequency(side, ch, high, freq);
    if (edit.unchanged)
        return {};
    // The high pass never passes the low pass (nor the low pass the high pass).
    if (edit.stored != freq)
        box->setValueChecked(edit.stored);
    return edit.touched;
}

void showCrossover(const CrossoverBoxes &boxes, const Crossover &x, const QString &emptyText)
{
    {
        // The blockers cover only the four index changes and end with this block. Types are set
        // even at slope 0; the state calls below then replace the visible text.
        const QSignalBlocker a(boxes.hiType), b(boxes.hiOct), c(boxes.loType), d(boxes.loOct);
        boxes.hiType->setCurrentIndex(shownIndex(boxes.hiType, x.hpType));
        boxes.hiOct->setCurrentIndex(shownIndex(boxes.hiOct, x.hpSlope));
        boxes.loType->setCurrentIndex(shownIndex(boxes.loType, x.lpType));
        boxes.loOct->setCurrentIndex(shownIndex(boxes.loOct, x.lpSlope));
    }
    boxes.hiFreq->setValueChecked(x.hpFreq);
    boxes.loFreq->setValueChecked(x.lpFreq);
    // Must follow the index changes: an enabled box at a non-zero slope is left alone by this call
    // and keeps the index set above.
    showSlopeTypeState(boxes.hiType, x.hpSlope, x.hpType, emptyText);
    showSlopeTypeState(boxes.loType, x.lpSlope, x.lpType, emptyText);
}

void restoreTypeBoxes(const CrossoverBoxes &boxes, const Crossover &x, const QString &emptyText)
{
    restoreTypeBox(boxes.hiType, x.hpSlope, x.hpType, emptyText);
    restoreTypeBox(boxes.loType, x.lpSlope, x.lpType, emptyText);
}

} // namespace EqDialogParts
