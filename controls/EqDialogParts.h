#pragma once

// Pieces shared by the input and output EQ dialogs: the look of their three whole-EQ buttons
// and the way a crossover's type box follows its slope.

#include "device/DataModel.h"
#include "device/LinkedEdits.h"

#include <QString>

class QComboBox;
class ComBoxBtn;
class myPushButton;
class NumSpin;

namespace EqDialogParts {

// Images and text colours of "reset", "bypass all" and "PEQ/GEQ" (the last two show their
// selected state in green).
void setupCommandButtons(myPushButton *reset, myPushButton *allBypass, myPushButton *peqGeq);

// The index a box shows for a stored value: -1 (no item) for a value beyond its list, so a
// device or file value out of range is shown bounded and nothing is picked.
int shownIndex(const QComboBox *combo, int stored);

// A 6 dB/oct filter has no type: the box is disabled and reads emptyText. At any other slope
// a disabled box comes back with the stored type; an enabled one is left alone.
void showSlopeTypeState(ComBoxBtn *typeBox, int slope, int type, const QString &emptyText);

// Puts a type box back after its items were refilled: the stored type, or emptyText at slope 0.
void restoreTypeBox(ComBoxBtn *typeBox, int slope, int type, const QString &emptyText);

// The crossover boxes of an EQ dialog's form.
struct CrossoverBoxes
{
    ComBoxBtn *hiType, *hiOct, *loType, *loOct;
    NumSpin *hiFreq, *loFreq;
};
template <class Form> CrossoverBoxes crossoverBoxes(const Form &ui)
{
    return {ui.QCOM_HiType, ui.QCOM_HiOct, ui.QCOM_LoType, ui.QCOM_LoOct, ui.QSP_HiFreq, ui.QSP_LoFreq};
}

// Shows a stored crossover: the box indices set without raising the change handlers (they
// compare with the record and must not take a bounded out-of-range value for a pick), the
// frequencies, and each type box's state at its slope.
void showCrossover(const CrossoverBoxes &boxes, const Crossover &x, const QString &emptyText);
// Both type boxes put back after their items were refilled.
void restoreTypeBoxes(const CrossoverBoxes &boxes, const Crossover &x, const QString &emptyText);

// A crossover edit from a dialog field, made through the link-group layer under dataLock.
struct CrossoverEdit
{
    bool unchanged = false;  // the value already stored (or no item picked): nothing written
    bool refused = false;    // a pick while the dialog is busy: nothing written
    int stored = 0;          // the field's value in the record afterwards
    TouchedChannels touched; // what the layer wrote
};

// Type (slope false) or slope of the high pass (high) or low pass from a box's index.
CrossoverEdit pickCrossover(int side, int ch, bool high, bool slope, int index, bool busy);
// A typed frequency; stored tells where the other filter stopped it.
CrossoverEdit setCrossoverFrequency(int side, int ch, bool high, int freq);
// The same from the dialog's frequency box: a box left without typing writes nothing, and a
// frequency stopped by the other filter is shown as stored. Returns what the layer wrote
// (empty: nothing to announce).
TouchedChannels commitCrossoverFrequency(int side, int ch, bool high, int freq, NumSpin *box);

} // namespace EqDialogParts
