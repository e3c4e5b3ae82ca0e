#pragma once

// The high-pass and low-pass fields of one channel (type, slope, frequency), shared by the EQ
// dialogs of both sides and the crossover dialog: shows the stored crossover, writes every pick
// and typed frequency through the link-group layer, and refuses picks for a while after a
// language change refilled the boxes. What the host does after an edit (announcing the touched
// channels, its own fields) it does on edited().

#include "device/DataModel.h"
#include "device/LinkedEdits.h"

#include <QObject>
#include <QString>

class CCFStatic;
class ComBoxBtn;
class NumSpin;
class QComboBox;

class CrossoverGroup : public QObject
{
    Q_OBJECT

public:
    struct Boxes
    {
        ComBoxBtn *hiType, *hiOct, *loType, *loOct;
        NumSpin *hiFreq, *loFreq;
    };
    template <class Form> static Boxes boxesOf(const Form &ui)
    {
        return {ui.QCOM_HiType, ui.QCOM_HiOct, ui.QCOM_LoType, ui.QCOM_LoOct, ui.QSP_HiFreq, ui.QSP_LoFreq};
    }

    // Sets up the frequency boxes and the boxes' look and takes the typed frequencies; the host
    // forwards the boxes' picks. The graph gets the filter's marker selected after each edit.
    CrossoverGroup(ChannelSide side, const Boxes &boxes, CCFStatic *graph, QObject *parent);

    void setChannel(int ch) { m_channel = ch; }
    int channel() const { return m_channel; }
    ChannelSide side() const { return m_side; }
    // The graph's marker of the high-pass or low-pass handle: right after the bands.
    int marker(bool high) const;
    Crossover stored() const;

    // Shows both filters, or one, as stored: the box indices without raising the change
    // handlers (they compare with the record and must not take a bounded out-of-range value
    // for a pick), the frequency, and the type box's state at its slope.
    void show();
    void showFilter(bool high);
    // A 6 dB/oct filter has no type: its type box is disabled and reads "空".
    void showTypeState(bool high);
    // The boxes put back after retranslateUi refilled their items.
    void restoreAfterRetranslate();

    // For ms after a language change, picks are refused: type picks on every side, slope picks
    // on the output side, whose slope boxes the dialog refills too.
    void startBusy(int ms);
    bool isBusy() const { return m_busy; }

    // A box's pick (slope false: the type box) and a typed frequency; written through the
    // link-group layer under dataLock.
    void pick(bool high, bool slope, int index);
    void commitFrequency(bool high, int freq);

    // The index a box shows for a stored value: -1 (no item) for a value beyond its list.
    static int shownIndex(const QComboBox *combo, int stored);

signals:
    // A pick or frequency written; touched names every channel the layer wrote.
    void edited(bool high, bool slope, const TouchedChannels &touched);
    // A pick refused or without effect; the host puts the stored values back on screen.
    void pickRefused(bool high);

private:
    void restoreTypeBox(bool high, const Crossover &x);

    ChannelSide m_side;
    Boxes m_boxes;
    CCFStatic *m_graph;
    int m_channel = 0;
    bool m_busy = false;
};
