/*
 * Drives the edit functions for channels, EQ, crossover, delay and bridging against the global
 * device images and checks both the values they leave and the list of channels they report. A
 * typical test links channels, switches a link option on or off, writes starting values straight
 * into editImage, makes one edit, then compares the channel, its linked channels and any bridged
 * partner. The reported list is compared in order: the edited channel first, then the linked ones
 * in ascending order, then a bridged partner. All state is global, so it is set up anew before
 * each test row, and every row ends with a check that bridged pairs still match.
 */
#include "device/DataModel.h"
#include "device/LinkedEdits.h"
#include "device/SpeakerPositions.h"
#include "tests/support/TestIsolation.h"

#include <QtTest>

#include <cstring>

// Channel edits across link groups and bridged pairs. Expected values are worked out from the
// stated rules (move by the difference, clamp to the range), not taken from the code.

namespace {

using Channels = QList<int>;

// Chooses which setter, field and link option the shared mute and phase test uses. The rows carry
// it as a plain int, as they do the side.
enum Kind { Mute, Phase };

// These accessors return references into the live edit image, so a test can assign through them.
// Such a write does no clamping, linking or copying to a bridged partner, which is what setting up
// a starting state needs.
InputChannel &in(int ch) { return editImage.inputs[ch]; }
OutputChannel &out(int ch) { return editImage.outputs[ch]; }

// Puts the channels of one side into one link group.
void link(int side, const Channels &channels, int group = 1)
{
    // The group goes into both the link table and the channel's own record, so the two agree as
    // the test starts. Calling this again with another group adds a second, separate group and
    // leaves the first as it is.
    for (int ch : channels) {
        if (side == InputSide) {
            LinkTables.inputGroup[ch] = group;
            editImage.inputs[ch].linkGroup = uint8_t(group);
        } else {
            LinkTables.outputGroup[ch] = group;
            editImage.outputs[ch].linkGroup = uint8_t(group);
        }
    }
}

// The options are kept per side, so switching one on for the outputs does not link inputs that
// share a group number.
void setOption(int side, int option, bool on)
{
    (side == InputSide ? LinkTables.inputOptions : LinkTables.outputOptions)[option] = on ? 1 : 0;
}

int gainOf(int side, int ch) { return side == InputSide ? int(in(ch).chGain) : int(out(ch).chGain); }
void setGain(int side, int ch, int v)
{
    // Writes the raw value without limiting it to the gain range, so the caller has to pass a
    // starting value that is valid already.
    if (side == InputSide)
        in(ch).chGain = uint16_t(v);
    else
        out(ch).chGain = uint16_t(v);
}

EqBand &bandOf(int side, int ch, int band) { return side == InputSide ? in(ch).bands[band] : out(ch).bands[band]; }
EqBand &keptOf(int side, int ch, int band)
{
    // Bands in bypassImage hold the gain that a bypassed band gets back when its bypass is lifted.
    return side == InputSide ? bypassImage.inputs[ch].bands[band] : bypassImage.outputs[ch].bands[band];
}
EqBand &offOf(int side, int ch, int band)
{
    // Bands in switchOffImage are a second store beside the bypass one. Bypassing a single band
    // has to flatten the gain here too, and switching a crossover edge off remembers its frequency
    // in the same image.
    return side == InputSide ? switchOffImage.inputs[ch].bands[band] : switchOffImage.outputs[ch].bands[band];
}
Crossover &crossoverOf(int side, int ch) { return side == InputSide ? in(ch).crossover : out(ch).crossover; }

bool pairsInStep()
{
    // Outputs 12 and 14 head the pairs 12/13 and 14/15. A pair is compared only while bridged,
    // because released outputs may differ. The whole record is compared, so a field that an edit
    // forgot to copy shows up whichever field it is.
    for (int first : {12, 14})
        if (IsOutputBridged(first) && std::memcmp(&out(first), &out(first + 1), sizeof(OutputChannel)) != 0)
            return false;
    return true;
}

} // namespace

// Qt Test runs the private slots as tests in the order they are declared and takes the rows for a
// test from the slot of the same name ending in _data. init() and cleanup() run around every row,
// not just once per test.
class TestLinkedEdits : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        // The link tables are cleared separately from the model, which leaves each test with no
        // groups and all link options off until it sets its own.
        InitDataModel();
        std::memset(&LinkTables, 0, sizeof LinkTables);
    }
    // Holds for every test, including those that never look at a partner: an edit that changes the
    // first output of a bridged pair without copying the record fails here.
    void cleanup() { QVERIFY(pairsInStep()); }

    void channelGain_data();
    void channelGain();
    void muteAndPhase_data();
    void muteAndPhase();
    void muteFollowsSwitchedChannel_data();
    void muteFollowsSwitchedChannel();
    void bassPhase();
    void bassPhaseUnchangedWritesNothing_data();
    void bassPhaseUnchangedWritesNothing();
    void bandFrequency_data();
    void bandFrequency();
    void bandBandwidth();
    void bandGain_data();
    void bandGain();
    void graphDrag();
    void bandBypass_data();
    void bandBypass();
    void wholeEq();
    void crossoverFrequency_data();
    void crossoverFrequency();
    void crossoverTypeAndSlope();
    void crossoverSwitch();
    void delay_data();
    void delay();
    void bridgedPartnerFollowsOnly();
    void bridgeListsThePair();
    void speakerPosition();
    void badArguments();
};

// ---- Channel gain

void TestLinkedEdits::channelGain_data()
{
    // A row gives the starting gains of channels 5 and 6, the value asked for on channel 5, both
    // results and the expected list. The list names channels that were written, so an edit without
    // effect expects an empty one.
    QTest::addColumn<int>("side");
    QTest::addColumn<bool>("option");
    QTest::addColumn<int>("own");
    QTest::addColumn<int>("other");
    QTest::addColumn<int>("value");
    QTest::addColumn<int>("expectOwn");
    QTest::addColumn<int>("expectOther");
    QTest::addColumn<Channels>("touched");

    // Channel 5 (600) and channel 6 (650): +20 would give 670, limited to 660.
    QTest::newRow("input, linked moved and limited") << int(InputSide) << true << 600 << 650 << 620 << 620 << 660
                                                     << Channels{5, 6};
    QTest::newRow("input, option off") << int(InputSide) << false << 600 << 650 << 620 << 620 << 650 << Channels{5};
    // The difference is 200 - 300 = -100, and 30 - 100 = -70 is limited to 0. The linked channel
    // then no longer keeps its distance.
    QTest::newRow("input, lowered by 100, linked at 30 stops at 0")
        << int(InputSide) << true << 300 << 30 << 200 << 200 << 0 << Channels{5, 6};
    QTest::newRow("output, linked keeps its distance") << int(OutputSide) << true << 400 << 250 << 450 << 450 << 300
                                                       << Channels{5, 6};
    QTest::newRow("unchanged value writes nothing") << int(OutputSide) << true << 400 << 250 << 400 << 400 << 250
                                                    << Channels{};
    // The difference is taken after the edited channel's own value is limited: 900 becomes 660, so
    // channel 6 moves by 60 from 100 to 160. Using the 300 that was asked for would give 400.
    QTest::newRow("asked above the range: 660") << int(InputSide) << true << 600 << 100 << 900 << 660 << 160
                                                << Channels{5, 6};
    QTest::newRow("asked below the range: 0") << int(OutputSide) << false << 600 << 100 << -5 << 0 << 100
                                              << Channels{5};
}

void TestLinkedEdits::channelGain()
{
    QFETCH(int, side);
    QFETCH(bool, option);
    QFETCH(int, own);
    QFETCH(int, other);
    QFETCH(int, value);
    QFETCH(int, expectOwn);
    QFETCH(int, expectOther);
    QFETCH(Channels, touched);
    link(side, {5, 6});
    link(side, {7}, 2); // another group never moves
    setOption(side, LinkGain, option);
    setGain(side, 5, own);
    setGain(side, 6, other);
    setGain(side, 7, 300);

    // The returned list is compared as well as the gains, because a caller relies on it to know
    // which channels changed.
    QCOMPARE(SetChannelGain(ChannelSide(side), 5, value), touched);
    QCOMPARE(gainOf(side, 5), expectOwn);
    QCOMPARE(gainOf(side, 6), expectOther);
    QCOMPARE(gainOf(side, 7), 300);
}

// ---- Mute and phase

void TestLinkedEdits::muteAndPhase_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("side");
    QTest::addColumn<bool>("option");
    QTest::addColumn<Channels>("touched");

    // Outputs 2, 5 and 9 in one group; output 5 is edited.
    QTest::newRow("output mute, option on") << int(Mute) << int(OutputSide) << true << Channels{5, 2, 9};
    QTest::newRow("output mute, option off") << int(Mute) << int(OutputSide) << false << Channels{5};
    QTest::newRow("input mute, option on") << int(Mute) << int(InputSide) << true << Channels{5, 2, 9};
    QTest::newRow("output phase, option on") << int(Phase) << int(OutputSide) << true << Channels{5, 2, 9};
    QTest::newRow("input phase, option off") << int(Phase) << int(InputSide) << false << Channels{5};
}

void TestLinkedEdits::muteAndPhase()
{
    QFETCH(int, kind);
    QFETCH(int, side);
    QFETCH(bool, option);
    QFETCH(Channels, touched);
    link(side, {2, 5, 9});
    setOption(side, kind == Mute ? LinkMute : LinkPhase, option);
    // Reads whichever field the row is about, as an int, so that mute and phase on both sides
    // share one set of checks.
    auto value = [side, kind](int ch) {
        if (side == InputSide)
            return int(kind == Mute ? in(ch).channelOn : in(ch).phase);
        return int(kind == Mute ? out(ch).channelOn : out(ch).phase);
    };
    auto set = [side, kind](bool v) {
        return kind == Mute ? SetChannelOn(ChannelSide(side), 5, v) : SetChannelPhase(ChannelSide(side), 5, v);
    };
    // The value to set is derived from the present state, so the first call is a real change
    // whatever the default is. The loop below also relies on channels 2, 5 and 9 starting out
    // equal.
    const int start = value(5);
    const bool changed = !start;

    QCOMPARE(set(changed), touched);
    for (int ch : {2, 5, 9})
        QCOMPARE(value(ch), touched.contains(ch) ? int(changed) : start);
    QCOMPARE(set(changed), Channels{}); // again: nothing to change
}

// A strip or the signal generator switches its output itself; the mute-linked outputs and the
// bridged partners then take that output's state.
void TestLinkedEdits::muteFollowsSwitchedChannel_data()
{
    QTest::addColumn<int>("side");
    QTest::addColumn<bool>("option");
    QTest::addColumn<int>("switched");
    QTest::addColumn<Channels>("touched");

    // Channels 2, 5 and 12 in one group; outputs 12 and 13 bridged.
    QTest::newRow("output, option on") << int(OutputSide) << true << 5 << Channels{5, 2, 12, 13};
    QTest::newRow("output, option off") << int(OutputSide) << false << 5 << Channels{5};
    // With the option off the linked outputs stay as they are, yet the partner still follows:
    // bridging does not depend on any link option.
    QTest::newRow("bridged output, option off") << int(OutputSide) << false << 12 << Channels{12, 13};
    QTest::newRow("bridged output, option on") << int(OutputSide) << true << 12 << Channels{12, 2, 5, 13};
    // Inputs have no bridged pairs, so 12 brings no 13 with it.
    QTest::newRow("input, option on") << int(InputSide) << true << 5 << Channels{5, 2, 12};
}

void TestLinkedEdits::muteFollowsSwitchedChannel()
{
    QFETCH(int, side);
    QFETCH(bool, option);
    QFETCH(int, switched);
    QFETCH(Channels, touched);
    link(side, {2, 5, 12});
    if (side == OutputSide) {
        // Setting the bridge flag does not by itself make the records equal; the sync copies
        // output 12 to 13. It comes after link(), so the copy already includes the group number.
        SetOutputBridged(12, true);
        SyncBridgedOutput(12);
    }
    setOption(side, LinkMute, option);
    auto on = [side](int ch) { return int(side == InputSide ? in(ch).channelOn : out(ch).channelOn); };
    const int start = on(2);
    (side == InputSide ? in(switched).channelOn : out(switched).channelOn) = uint8_t(!start);

    // The switched channel was written directly above, so FollowChannelOn finds it already in its
    // new state. It must still carry that state onwards and list the channel, instead of taking it
    // for an unchanged edit.
    QCOMPARE(FollowChannelOn(ChannelSide(side), switched), touched);
    for (int ch : {2, 5, 12, 13})
        QCOMPARE(on(ch), touched.contains(ch) ? int(!start) : start);
    QVERIFY(pairsInStep());
    // An index one past the last channel is refused with an empty list.
    QCOMPARE(FollowChannelOn(ChannelSide(side), side == InputSide ? InputCount : OutputCount), Channels{});
}

void TestLinkedEdits::bassPhase()
{
    link(OutputSide, {4, 6});
    setOption(OutputSide, LinkPhase, true);
    defaultsImage.outputs[6].bands[30].freq = 18000; // each output has its own factory frequency
    // The gain is moved off its default so that the checks below can tell whether switching the
    // bass phase on or off leaves it alone.
    out(4).bands[30].gain = 640;

    // A value of 21 turns band 30 into an all-pass band at that frequency with bandwidth index
    // 249. The extra parentheses keep the preprocessor from splitting the brace list at its comma
    // into another macro argument.
    QCOMPARE(SetBassPhase(4, 21), (Channels{4, 6}));
    for (int ch : {4, 6}) {
        QCOMPARE(int(out(ch).bands[30].bandType), int(BandAllPass));
        QCOMPARE(int(out(ch).bands[30].freq), 21);
        QCOMPARE(int(out(ch).bands[30].bwIndex), 249);
    }
    QCOMPARE(int(out(4).bands[30].gain), 640);

    // The value 20 means off. The band returns to peaking at the factory frequency of its own
    // output, 20000 for output 4 and 18000 for output 6, so copying the edited output's frequency
    // to the linked one would fail here.
    QCOMPARE(SetBassPhase(4, 20), (Channels{4, 6}));
    QCOMPARE(int(out(4).bands[30].bandType), int(BandPeaking));
    QCOMPARE(int(out(4).bands[30].freq), 20000);
    QCOMPARE(int(out(6).bands[30].freq), 18000);
    QCOMPARE(int(out(4).bands[30].bwIndex), 249); // not reset when switched off
    QCOMPARE(int(out(4).bands[30].gain), 640);

    setOption(OutputSide, LinkPhase, false);
    // With the option off only output 4 becomes all-pass. The values 201 and 19 after it lie
    // outside the accepted range and are refused, not limited, so the frequency stays at 110.
    QCOMPARE(SetBassPhase(4, 110), Channels{4});
    QCOMPARE(int(out(6).bands[30].bandType), int(BandPeaking));
    QCOMPARE(SetBassPhase(4, 201), Channels{});
    QCOMPARE(SetBassPhase(4, 19), Channels{});
    QCOMPARE(int(out(4).bands[30].freq), 110);
}

// Setting the bass phase an output already has writes nothing: an all-pass band keeps its own
// bandwidth, a peaking band of the user's is no bass phase to switch off, and the linked
// outputs are not reached through an unchanged one.
void TestLinkedEdits::bassPhaseUnchangedWritesNothing_data()
{
    // The band type of each row decides what unchanged means: an all-pass band is compared by its
    // frequency, while any other type already counts as off when the value is 20.
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("freq");
    QTest::addColumn<int>("value");
    QTest::newRow("all-pass at 101, same frequency") << int(BandAllPass) << 101 << 101;
    QTest::newRow("peaking user band, off") << int(BandPeaking) << 8000 << 20;
    // A type that is neither all-pass nor peaking counts as off too, so it must not be turned into
    // a peaking band.
    QTest::newRow("other type, off") << 5 << 300 << 20;
}

void TestLinkedEdits::bassPhaseUnchangedWritesNothing()
{
    QFETCH(int, type);
    QFETCH(int, freq);
    QFETCH(int, value);
    link(OutputSide, {4, 6});
    setOption(OutputSide, LinkPhase, true);
    out(4).bands[30].bandType = uint8_t(type);
    out(4).bands[30].freq = uint16_t(freq);
    // 134 differs from the 249 that switching the bass phase on would write, so a needless rewrite
    // of the band is noticed.
    out(4).bands[30].bwIndex = 134;
    // Whole records are kept and compared, so a write to any field of either output is caught.
    // Output 6 does not have the bass phase of output 4, so following it would change output 6 as
    // well.
    const OutputChannel before4 = out(4), before6 = out(6);
    QCOMPARE(SetBassPhase(4, value), Channels{});
    QCOMPARE(std::memcmp(&out(4), &before4, sizeof before4), 0);
    QCOMPARE(std::memcmp(&out(6), &before6, sizeof before6), 0);
}

// ---- EQ bands

void TestLinkedEdits::bandFrequency_data()
{
    QTest::addColumn<int>("side");
    QTest::addColumn<int>("band");
    QTest::addColumn<bool>("option");
    QTest::addColumn<bool>("allPass");
    QTest::addColumn<int>("freq");
    QTest::addColumn<int>("expectOwn");
    QTest::addColumn<int>("expectOther");
    QTest::addColumn<Channels>("touched");

    // Linked bands take the frequency itself, not the difference as gains do: both end at 1200. An
    // expectOther of -1 stands for the value the linked band had before the edit.
    QTest::newRow("input band 2, option on") << int(InputSide) << 2 << true << false << 1200 << 1200 << 1200
                                             << Channels{3, 4};
    QTest::newRow("input band 2, option off") << int(InputSide) << 2 << false << false << 1200 << 1200 << -1
                                              << Channels{3};
    // 5 is limited to 20 before it is carried, so both bands end at 20.
    QTest::newRow("output band 7, below the range") << int(OutputSide) << 7 << true << false << 5 << 20 << 20
                                                    << Channels{3, 4};
    // An all-pass band 30 shows its factory frequency: committing that keeps the all-pass band.
    QTest::newRow("all-pass band 30, factory value") << int(OutputSide) << 30 << true << true << 20000 << 80 << -1
                                                     << Channels{};
    // Any frequency other than the factory one ends the all-pass state, on the edited output and
    // on the linked one.
    QTest::newRow("all-pass band 30, other value") << int(OutputSide) << 30 << true << true << 5000 << 5000 << 5000
                                                   << Channels{3, 4};
}

void TestLinkedEdits::bandFrequency()
{
    QFETCH(int, side);
    QFETCH(int, band);
    QFETCH(bool, option);
    QFETCH(bool, allPass);
    QFETCH(int, freq);
    QFETCH(int, expectOwn);
    QFETCH(int, expectOther);
    QFETCH(Channels, touched);
    link(side, {3, 4});
    setOption(side, LinkEq, option);
    // The setup writes to the outputs whatever the side, so a row that uses allPass has to be an
    // output row.
    if (allPass) {
        for (int ch : {3, 4}) {
            out(ch).bands[30].bandType = BandAllPass;
            out(ch).bands[30].freq = 80;
        }
    }
    // Read after the all-pass setup, so that the factory value row expects 80 and not the default
    // frequency.
    const int otherBefore = bandOf(side, 4, band).freq;

    QCOMPARE(SetBandFreq(ChannelSide(side), 3, band, freq), touched);
    QCOMPARE(int(bandOf(side, 3, band).freq), expectOwn);
    QCOMPARE(int(bandOf(side, 4, band).freq), expectOther < 0 ? otherBefore : expectOther);
    if (allPass && !touched.isEmpty()) {
        QCOMPARE(int(out(3).bands[30].bandType), int(BandPeaking));
        QCOMPARE(int(out(4).bands[30].bandType), int(BandPeaking));
    }
}

void TestLinkedEdits::bandBandwidth()
{
    link(OutputSide, {3, 4});
    setOption(OutputSide, LinkEq, true);
    // Gives output 4 a factory frequency of its own. Without it both outputs would expect the same
    // number, and a copied frequency would go unnoticed.
    defaultsImage.outputs[4].bands[30].freq = 16000;
    for (int ch : {3, 4}) {
        out(ch).bands[30].bandType = BandAllPass;
        out(ch).bands[30].freq = 80;
        out(ch).bands[30].bwIndex = 249;
    }
    // An all-pass band 30 becomes peaking at its factory frequency, each output at its own.
    QCOMPARE(SetBandBandwidth(OutputSide, 3, 30, 100), (Channels{3, 4}));
    QCOMPARE(int(out(3).bands[30].bandType), int(BandPeaking));
    QCOMPARE(int(out(3).bands[30].freq), 20000);
    QCOMPARE(int(out(4).bands[30].freq), 16000);
    QCOMPARE(int(out(4).bands[30].bwIndex), 100);

    // The bandwidth is 100 already and the band is peaking by now, so the same call writes
    // nothing.
    QCOMPARE(SetBandBandwidth(OutputSide, 3, 30, 100), Channels{});
    QCOMPARE(SetBandBandwidth(InputSide, 3, 0, 400), Channels{3}); // bounded to 295
    QCOMPARE(int(in(3).bands[0].bwIndex), 295);
}

void TestLinkedEdits::bandGain_data()
{
    // Band gain runs from 480 to 720 with 600 as flat. As with channel gain, the linked band moves
    // by the difference: 480 - 650 = -170, and 500 - 170 = 330 is limited to 480.
    QTest::addColumn<int>("side");
    QTest::addColumn<int>("own");
    QTest::addColumn<int>("value");
    QTest::addColumn<int>("other");
    QTest::addColumn<int>("expectOther");

    QTest::newRow("input: 700 + 60 limited to 720") << int(InputSide) << 600 << 660 << 700 << 720;
    QTest::newRow("output: 700 + 50 limited to 720") << int(OutputSide) << 650 << 700 << 700 << 720;
    QTest::newRow("output: 500 + 50") << int(OutputSide) << 650 << 700 << 500 << 550;
    QTest::newRow("output: 500 - 170 stops at 480") << int(OutputSide) << 650 << 480 << 500 << 480;
}

void TestLinkedEdits::bandGain()
{
    QFETCH(int, side);
    QFETCH(int, own);
    QFETCH(int, value);
    QFETCH(int, other);
    QFETCH(int, expectOther);
    link(side, {1, 8});
    setOption(side, LinkEq, true);
    bandOf(side, 1, 4).gain = uint16_t(own);
    bandOf(side, 8, 4).gain = uint16_t(other);

    QCOMPARE(SetBandGain(ChannelSide(side), 1, 4, value), (Channels{1, 8}));
    QCOMPARE(int(bandOf(side, 1, 4).gain), value);
    QCOMPARE(int(bandOf(side, 8, 4).gain), expectOther);

    // With the option off the edit stays on channel 1. The linked band keeps the limited value,
    // since nothing remembers the distance it lost.
    setOption(side, LinkEq, false);
    QCOMPARE(SetBandGain(ChannelSide(side), 1, 4, 600), Channels{1});
    QCOMPARE(int(bandOf(side, 8, 4).gain), expectOther);
}

void TestLinkedEdits::graphDrag()
{
    link(OutputSide, {0, 1});
    setOption(OutputSide, LinkEq, true);
    // Values unlike those of output 0, so that carrying the whole band instead of only the moved
    // part would overwrite them.
    out(1).bands[5].freq = 333;
    out(1).bands[5].bwIndex = 77;
    // Passing the present frequency back is how a drag that moves only the gain looks to
    // DragBandPoint.
    const int freq = out(0).bands[5].freq;

    // Only the gain moved: the linked band keeps its own frequency and bandwidth.
    QCOMPARE(DragBandPoint(OutputSide, 0, 5, freq, 640), (Channels{0, 1}));
    QCOMPARE(int(out(1).bands[5].gain), 640);
    QCOMPARE(int(out(1).bands[5].freq), 333);
    QCOMPARE(int(out(1).bands[5].bwIndex), 77);

    // A moved frequency reaches it; the last band leaves the all-pass state everywhere.
    out(1).bands[30].bandType = BandAllPass;
    // Here the frequency moves, so the linked band takes 1000 even though it differed before.
    // Output 1 was all-pass and output 0 was not, so the linked band's type has to be handled by
    // its own state.
    QCOMPARE(DragBandPoint(OutputSide, 0, 30, 1000, 600), (Channels{0, 1}));
    QCOMPARE(int(out(1).bands[30].freq), 1000);
    QCOMPARE(int(out(1).bands[30].bandType), int(BandPeaking));
}

void TestLinkedEdits::bandBypass_data()
{
    QTest::addColumn<int>("side");
    QTest::addColumn<bool>("option");
    QTest::addColumn<int>("otherGain");
    QTest::addColumn<bool>("otherFollows");
    QTest::addColumn<int>("otherRestored");

    // Inputs carry a band bypass to the linked channels even with the EQ option off; for outputs
    // the third row shows that the option is needed.
    QTest::newRow("input, EQ option off: still carried") << int(InputSide) << false << 700 << true << 700;
    QTest::newRow("output, EQ option on") << int(OutputSide) << true << 530 << true << 530;
    QTest::newRow("output, EQ option off") << int(OutputSide) << false << 700 << false << 700;
    // Each linked band by its own state: a flat one is not flattened, but restored from its own keep.
    QTest::newRow("input, linked band flat") << int(InputSide) << true << 600 << false << 690;
}

void TestLinkedEdits::bandBypass()
{
    QFETCH(int, side);
    QFETCH(bool, option);
    QFETCH(int, otherGain);
    QFETCH(bool, otherFollows);
    QFETCH(int, otherRestored);
    link(side, {1, 2});
    setOption(side, LinkEq, option);
    bandOf(side, 1, 3).gain = 660;
    bandOf(side, 2, 3).gain = uint16_t(otherGain);
    // A kept gain unlike the band's present one. If the linked band is flattened, its own gain
    // must replace the 690; if it is skipped, the 690 must survive.
    keptOf(side, 2, 3).gain = 690;
    offOf(side, 1, 3).gain = 660;

    const Channels both = otherFollows ? Channels{1, 2} : Channels{1};
    QCOMPARE(SetBandBypass(ChannelSide(side), 1, 3, true), both);
    QCOMPARE(int(bandOf(side, 1, 3).gain), 600);
    QCOMPARE(int(keptOf(side, 1, 3).gain), 660);
    QCOMPARE(int(offOf(side, 1, 3).gain), 600); // a later restore-all leaves the band flat
    QCOMPARE(int(bandOf(side, 2, 3).gain), otherFollows ? 600 : otherGain);
    QCOMPARE(int(keptOf(side, 2, 3).gain), otherFollows ? otherGain : 690);

    // In the flat row the linked band was not listed when bypassing, but it is listed now: its
    // gain goes from 600 to the kept 690. Elsewhere the list is the same as before.
    QCOMPARE(SetBandBypass(ChannelSide(side), 1, 3, false), (otherRestored != otherGain ? Channels{1, 2} : both));
    QCOMPARE(int(bandOf(side, 1, 3).gain), 660);
    QCOMPARE(int(bandOf(side, 2, 3).gain), otherRestored);

    // A flat band whose kept gain is flat as well stays flat: nothing written.
    QCOMPARE(SetBandBypass(ChannelSide(side), 1, 4, false), Channels{});
}

void TestLinkedEdits::wholeEq()
{
    link(InputSide, {3, 4, 5});
    setOption(InputSide, LinkEq, true);
    // Copied before the edits and used for all three inputs, so the comparison relies on band 6
    // having the same factory values on each.
    const EqBand factory = defaultsImage.inputs[4].bands[6];
    for (int ch : {3, 4, 5}) {
        in(ch).bands[6].gain = 700;
        in(ch).bands[6].freq = 123;
        bypassImage.inputs[ch].bands[6].gain = 650;
    }

    // Reset: factory bands and flat kept gains on the channel and the EQ-linked ones.
    QCOMPARE(ResetEq(InputSide, 4), (Channels{4, 3, 5}));
    for (int ch : {3, 4, 5}) {
        QCOMPARE(int(in(ch).bands[6].gain), int(factory.gain));
        QCOMPARE(int(in(ch).bands[6].freq), int(factory.freq));
        QCOMPARE(int(bypassImage.inputs[ch].bands[6].gain), 600);
        QCOMPARE(int(switchOffImage.inputs[ch].bands[6].gain), int(factory.gain));
    }

    // Bypass and restore of all bands stay on the channel.
    in(4).bands[2].gain = 560;
    in(5).bands[2].gain = 560;
    // The flag runs the other way from SetBandBypass: false flattens the bands and true restores
    // them. Input 5 keeps its 560 although the EQ option is on.
    QCOMPARE(SetAllBypass(InputSide, 4, false), Channels{4});
    QCOMPARE(int(in(4).bands[2].gain), int(defaultsImage.inputs[4].bands[2].gain));
    QCOMPARE(int(in(5).bands[2].gain), 560);
    QCOMPARE(SetAllBypass(InputSide, 4, true), Channels{4});
    QCOMPARE(int(in(4).bands[2].gain), 560);

    // The mode switch resets as well and carries the mode.
    QCOMPARE(SetEqMode(InputSide, 4, true), (Channels{4, 3, 5}));
    for (int ch : {3, 4, 5}) {
        QCOMPARE(int(in(ch).eqMode), 1);
        QCOMPARE(int(in(ch).bands[2].gain), int(defaultsImage.inputs[ch].bands[2].gain));
    }
    setOption(InputSide, LinkEq, false);
    // Input 4 changes back alone, so the channels of a group may end up in different modes.
    QCOMPARE(SetEqMode(InputSide, 4, false), Channels{4});
    QCOMPARE(int(in(3).eqMode), 1);
}

// ---- Crossover

void TestLinkedEdits::crossoverFrequency_data()
{
    QTest::addColumn<int>("side");
    QTest::addColumn<bool>("high");
    QTest::addColumn<int>("ownHp");
    QTest::addColumn<int>("ownLp");
    QTest::addColumn<int>("otherHp");
    QTest::addColumn<int>("otherLp");
    QTest::addColumn<int>("freq");
    QTest::addColumn<int>("expectOwn");
    QTest::addColumn<int>("expectOther");

    // 9000 is limited to the channel's own low pass at 8000. The difference is then 7900, which
    // takes the linked high pass from 100 to 8000 as well.
    QTest::newRow("high pass typed above the low pass") << int(InputSide) << true << 100 << 8000 << 100 << 8000 << 9000
                                                        << 8000 << 8000;
    QTest::newRow("high pass typed below 20") << int(InputSide) << true << 100 << 8000 << 100 << 8000 << 10 << 20 << 20;
    // +50 would put the linked high pass at 200, above its own low pass at 160.
    QTest::newRow("linked high pass stops at its low pass") << int(InputSide) << true << 100 << 200 << 150 << 160 << 150
                                                            << 150 << 160;
    // The difference is 900, and 19500 + 900 = 20400 is limited to 20000.
    QTest::newRow("linked high pass within 20..20000") << int(OutputSide) << true << 100 << 20000 << 19500 << 20000
                                                       << 1000 << 1000 << 20000;
    // 200 is limited to the own high pass at 300, so the difference is -4700 and the linked low
    // pass goes from 5000 to 300.
    QTest::newRow("low pass typed below the high pass") << int(OutputSide) << false << 300 << 5000 << 100 << 5000
                                                        << 200 << 300 << 300;
    // The difference of -19500 would take the linked low pass far below zero; it stops at its own
    // high pass, 1500. It is listed even though its value does not change.
    QTest::newRow("linked low pass stops at its high pass") << int(OutputSide) << false << 100 << 20000 << 1500
                                                            << 1500 << 500 << 500 << 1500;
}

void TestLinkedEdits::crossoverFrequency()
{
    QFETCH(int, side);
    QFETCH(bool, high);
    QFETCH(int, ownHp);
    QFETCH(int, ownLp);
    QFETCH(int, otherHp);
    QFETCH(int, otherLp);
    QFETCH(int, freq);
    QFETCH(int, expectOwn);
    QFETCH(int, expectOther);
    link(side, {2, 9});
    setOption(side, LinkCrossover, true);
    crossoverOf(side, 2).hpFreq = uint16_t(ownHp);
    crossoverOf(side, 2).lpFreq = uint16_t(ownLp);
    crossoverOf(side, 9).hpFreq = uint16_t(otherHp);
    crossoverOf(side, 9).lpFreq = uint16_t(otherLp);

    QCOMPARE(SetCrossoverFreq(ChannelSide(side), 2, high, freq), (Channels{2, 9}));
    const Crossover &own = crossoverOf(side, 2);
    const Crossover &other = crossoverOf(side, 9);
    QCOMPARE(int(high ? own.hpFreq : own.lpFreq), expectOwn);
    QCOMPARE(int(high ? other.hpFreq : other.lpFreq), expectOther);
    // The two edges may meet but not cross, whichever one was moved.
    QVERIFY(other.hpFreq <= other.lpFreq);
}

void TestLinkedEdits::crossoverTypeAndSlope()
{
    link(OutputSide, {0, 3});
    setOption(OutputSide, LinkCrossover, true);
    QCOMPARE(SetCrossoverType(OutputSide, 0, true, FilterBessel), (Channels{0, 3}));
    QCOMPARE(int(out(3).crossover.hpType), int(FilterBessel));
    QCOMPARE(SetCrossoverSlope(OutputSide, 0, false, SlopeOff), (Channels{0, 3}));
    QCOMPARE(int(out(3).crossover.lpSlope), int(SlopeOff));
    // Types and slopes are choices, not amounts, so an unknown one is refused as a whole and not
    // limited to the nearest valid one.
    QCOMPARE(SetCrossoverType(OutputSide, 0, true, 3), Channels{});
    QCOMPARE(SetCrossoverSlope(OutputSide, 0, true, 9), Channels{});
    QCOMPARE(SetCrossoverSlope(OutputSide, 0, true, -1), Channels{});
    setOption(OutputSide, LinkCrossover, false);
    QCOMPARE(SetCrossoverType(InputSide, 0, false, FilterButterworth), Channels{0});
    QCOMPARE(int(in(0).crossover.lpType), int(FilterButterworth));
}

void TestLinkedEdits::crossoverSwitch()
{
    link(OutputSide, {1, 2});
    setOption(OutputSide, LinkCrossover, true);
    out(1).crossover.hpFreq = 300;
    out(1).crossover.lpFreq = 4000;
    out(2).crossover.hpFreq = 500;
    out(2).crossover.lpFreq = 6000;

    // The arguments after the channel are high pass or low pass, off or on, and the frequency. Off
    // parks the high pass at 20, and the linked output stores its own 500, not the 300 passed for
    // output 1.
    QCOMPARE(SetCrossoverSwitch(OutputSide, 1, true, true, 300), (Channels{1, 2}));
    QCOMPARE(int(out(1).crossover.hpFreq), 20);
    QCOMPARE(int(out(2).crossover.hpFreq), 20);
    QCOMPARE(int(switchOffImage.outputs[2].crossover.hpFreq), 500);

    // On again: the remembered value, but never above the own low pass.
    out(2).crossover.lpFreq = 450;
    // The frequency passed applies to the edited output only: 5000 is limited to its low pass at
    // 4000. Output 2 uses its remembered 500, limited to 450.
    QCOMPARE(SetCrossoverSwitch(OutputSide, 1, true, false, 5000), (Channels{1, 2}));
    QCOMPARE(int(out(1).crossover.hpFreq), 4000);
    QCOMPARE(int(out(2).crossover.hpFreq), 450);

    // The low pass parks at 20000 and comes back no lower than its high pass.
    QCOMPARE(SetCrossoverSwitch(OutputSide, 1, false, true, 4000), (Channels{1, 2}));
    QCOMPARE(int(out(1).crossover.lpFreq), 20000);
    QCOMPARE(int(switchOffImage.outputs[2].crossover.lpFreq), 450);
    // 100 lies below the high pass of output 1, which is at 4000 since the step above, so the low
    // pass comes back at 4000. For output 2 the remembered 450 equals its high pass and fits.
    QCOMPARE(SetCrossoverSwitch(OutputSide, 1, false, false, 100), (Channels{1, 2}));
    QCOMPARE(int(out(1).crossover.lpFreq), 4000);
    QCOMPARE(int(out(2).crossover.lpFreq), 450);

    // Nothing remembered: nothing to restore.
    QCOMPARE(SetCrossoverSwitch(OutputSide, 1, true, false, 20), Channels{});
}

// ---- Delay

void TestLinkedEdits::delay_data()
{
    QTest::addColumn<bool>("option");
    QTest::addColumn<int>("own");
    QTest::addColumn<int>("other");
    QTest::addColumn<int>("value");
    QTest::addColumn<int>("expectOwn");
    QTest::addColumn<int>("expectOther");

    QTest::newRow("linked moves by the difference") << true << 100 << 300 << 150 << 150 << 350;
    // 1900 + 100 = 2000 is limited to 1920.
    QTest::newRow("linked stops at 1920") << true << 100 << 1900 << 200 << 200 << 1920;
    QTest::newRow("linked stops at 0") << true << 500 << 40 << 100 << 100 << 0;
    // The edited output stops at 1920, so the difference is 120 and not the 1200 asked for; the
    // linked output goes from 0 to 120.
    QTest::newRow("own asked above 1920") << true << 1800 << 0 << 3000 << 1920 << 120;
    QTest::newRow("option off") << false << 100 << 300 << 150 << 150 << 300;
}

void TestLinkedEdits::delay()
{
    QFETCH(bool, option);
    QFETCH(int, own);
    QFETCH(int, other);
    QFETCH(int, value);
    QFETCH(int, expectOwn);
    QFETCH(int, expectOther);
    link(OutputSide, {3, 14});
    SetOutputBridged(14, true);
    SyncBridgedOutput(14);
    setOption(OutputSide, LinkDelay, option);
    out(3).delay = uint16_t(own);
    out(14).delay = uint16_t(other);
    // The delay was written straight into output 14, so the pair is out of step until this sync.
    // Without it the row with the option off would find an old delay in output 15.
    SyncBridgedOutput(14);

    QCOMPARE(SetDelay(3, value), (option ? Channels{3, 14, 15} : Channels{3}));
    QCOMPARE(int(out(3).delay), expectOwn);
    QCOMPARE(int(out(14).delay), expectOther);
    QCOMPARE(int(out(15).delay), expectOther);
}

// ---- Bridged pairs

void TestLinkedEdits::bridgedPartnerFollowsOnly()
{
    SetOutputBridged(12, true);
    SyncBridgedOutput(12);
    link(OutputSide, {6, 12});
    setOption(OutputSide, LinkGain, true);
    setOption(OutputSide, LinkEq, true);

    // An edit of a linked first output is copied whole to its partner.
    QCOMPARE(SetChannelGain(OutputSide, 6, 620), (Channels{6, 12, 13}));
    QCOMPARE(int(out(13).chGain), 620);
    // Editing the first output directly works as well: the partner comes last in the list, after
    // the linked output 6.
    QCOMPARE(SetBandGain(OutputSide, 12, 0, 700), (Channels{12, 6, 13}));
    QVERIFY(pairsInStep());

    // The partner alone is not edited; once released it is.
    QCOMPARE(SetChannelGain(OutputSide, 13, 100), Channels{});
    QCOMPARE(SetDelay(13, 100), Channels{});
    QCOMPARE(int(out(13).chGain), 620);
    SetOutputBridged(12, false);
    // The gain link is still on, yet only 13 changes: once released, the output is not carried
    // along with 6 and 12.
    QCOMPARE(SetChannelGain(OutputSide, 13, 100), Channels{13});
    QCOMPARE(int(out(12).chGain), 620);
}

// Bridging and releasing list both outputs of the pair, so that their views can follow the
// copy; a pair already so, or an output that heads no pair, is left alone and lists nothing.
void TestLinkedEdits::bridgeListsThePair()
{
    // Gives output 14 a state that can be recognised in output 15 after the copy and again after
    // the release.
    out(14).channelOn = 0;
    link(OutputSide, {5, 14}, 2);
    QCOMPARE(SetBridge(14, true), (Channels{14, 15}));
    QVERIFY(IsOutputBridged(14));
    QVERIFY(pairsInStep());
    // The partner joins the group in the link table as well, not just in the copied record, so the
    // table and the record agree.
    QCOMPARE(LinkTables.outputGroup[15], 2);
    QCOMPARE(SetBridge(14, true), Channels{});

    QCOMPARE(SetBridge(14, false), (Channels{14, 15}));
    QVERIFY(!IsOutputBridged(14));
    QCOMPARE(int(out(15).channelOn), 0); // the copy stays, out of the group
    QCOMPARE(int(out(15).linkGroup), 0);
    QCOMPARE(LinkTables.outputGroup[15], 0);
    QCOMPARE(SetBridge(14, false), Channels{});

    const DeviceImage before = editImage;
    // 13 and 15 are second outputs and 0 belongs to no pair. The bridge state and the whole image
    // must stay as they were.
    for (int n : {13, 15, 0})
        QCOMPARE(SetBridge(n, true), Channels{});
    QCOMPARE(int(SystemBlock.bridge), 0);
    QCOMPARE(std::memcmp(&before, &editImage, sizeof before), 0);
}

void TestLinkedEdits::speakerPosition()
{
    // "空" for an output: crossover {20, 0, 0, 20000, 0, 0} and no mix levels.
    QCOMPARE(SetSpeakerPosition(OutputSide, 5, 0), Channels{5});
    QCOMPARE(int(SystemBlock.outputPositions[5]), 0);
    QCOMPARE(int(out(5).crossover.hpFreq), 20);
    QCOMPARE(int(out(5).crossover.lpFreq), 20000);
    QCOMPARE(int(out(5).crossover.hpSlope), 0);
    for (uint8_t level : out(5).mixLevels)
        QCOMPARE(int(level), 0);

    // An analog input's crossover returns to {20, LR, 12 dB, 20000, LR, 12 dB}.
    in(7).crossover.hpFreq = 500;
    QCOMPARE(SetSpeakerPosition(InputSide, 7, 3), Channels{7});
    // Positions are stored for analog inputs only, so the index is counted from FirstAnalogInput
    // and not from input 0.
    QCOMPARE(int(SystemBlock.inputPositions[7 - FirstAnalogInput]), 3);
    QCOMPARE(int(in(7).crossover.hpFreq), 20);
    QCOMPARE(int(in(7).crossover.hpSlope), 1);
    QCOMPARE(SetSpeakerPosition(InputSide, 1, 3), Channels{}); // a digital input has no position

    // A bridged partner takes the position; its record stays its first output's copy.
    SetOutputBridged(14, true);
    SyncBridgedOutput(14);
    // The position is kept per output outside the record, so the partner may have its own. Its
    // crossover and mix levels must not be written, which the check in cleanup() confirms.
    QCOMPARE(SetSpeakerPosition(OutputSide, 15, 0), Channels{15});
    QCOMPARE(int(SystemBlock.outputPositions[15]), 0);
}

void TestLinkedEdits::badArguments()
{
    const DeviceImage before = editImage;
    // Each call breaks one limit: an unknown side, an index just past the end, a negative index, a
    // band or a position past the last. The single comparison at the end covers them all.
    QCOMPARE(SetChannelGain(static_cast<ChannelSide>(5), 0, 100), Channels{});
    QCOMPARE(SetChannelGain(InputSide, InputCount, 100), Channels{});
    QCOMPARE(SetChannelGain(OutputSide, -1, 100), Channels{});
    QCOMPARE(SetBandGain(InputSide, 0, InputBandCount, 700), Channels{});
    QCOMPARE(SetBandFreq(OutputSide, 0, OutputBandCount, 700), Channels{});
    QCOMPARE(SetDelay(OutputCount, 10), Channels{});
    QCOMPARE(SetSpeakerPosition(OutputSide, 0, SpeakerPositionCount), Channels{});
    QCOMPARE(PasteIntoChannel(InputSide, InputCount), Channels{});
    QCOMPARE(std::memcmp(&before, &editImage, sizeof before), 0);

    // A group number far out of range from a file is only compared, never an index.
    LinkTables.outputGroup[0] = LinkTables.outputGroup[1] = 200;
    setOption(OutputSide, LinkGain, true);
    QCOMPARE(SetChannelGain(OutputSide, 0, 610), (Channels{0, 1}));
    // The list of linked channels leaves out the channel asked about.
    QCOMPARE(LinkedChannels(OutputSide, 0), Channels{1});
    QVERIFY(!IsLinkOptionOn(OutputSide, LinkOptionCount));
}

// The moc include after this line is needed because the Q_OBJECT class is declared in a source
// file and not in a header.
QUORVEL_GUILESS_TEST_MAIN(TestLinkedEdits)
#include "tst_linkededits.moc"
