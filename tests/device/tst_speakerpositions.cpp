/*
 * Checks how a speaker position code decides an output's crossover, its mix levels, its bridging
 * and the pairing of inputs. Tests write codes and flags into the global SystemBlock, call a rule
 * function and compare the bytes it leaves in editImage with an expected array. The default layout
 * from InitDataModel is the starting point of each test and data row, and many expectations rest
 * on it. Analog input i, counted from 0, feeds mix source 8 + i throughout, while sources 0 to 5
 * are the digital ones.
 */
#include "device/DataModel.h"
#include "device/SpeakerPositions.h"

#include "tests/support/TestSupport.h"
#include "tests/support/TestIsolation.h"

#include <QtTest>

#include <cstring>

using TestSupport::fromHex;
using TestSupport::hex;

namespace {

// Returns a copy of the 24 level bytes, so a result taken before a call can be compared with the
// model after it. The index is not checked.
QByteArray mixOf(int n) { return QByteArray(reinterpret_cast<const char *>(editImage.outputs[n].mixLevels), 24); }

QByteArray crossoverOf(int n) { return QByteArray(reinterpret_cast<const char *>(&editImage.outputs[n].crossover), 8); }

// The whole record as bytes. The bridge tests use it because a partner has to match its first
// output in each field, not just in the mix.
QByteArray recordOf(int n) { return QByteArray(reinterpret_cast<const char *>(&editImage.outputs[n]), sizeof(OutputChannel)); }

// Mix levels with the given sources at 100 and at 50.
QByteArray mix(const QList<int> &full, const QList<int> &half = {})
{
    // Sources in neither list stay at 0. The half list is applied last, so a source in both would
    // end at 50.
    QByteArray m(24, '\0');
    for (int s : full)
        m[s] = 100;
    for (int s : half)
        m[s] = 50;
    return m;
}

// Copies 16 bytes whatever the array's size, so callers have to pass one position for each of the
// 16 analog inputs.
void setInputPositions(const QByteArray &positions)
{
    std::memcpy(SystemBlock.inputPositions, positions.constData(), 16);
}

// Compares both globals byte by byte, so a stray write in any field shows, not just in those a
// function is meant to change.
bool modelUnchangedSince(const DeviceImage &image, const SystemAreaData &area)
{
    return std::memcmp(&image, &editImage, sizeof image) == 0 && std::memcmp(&area, &SystemArea, sizeof area) == 0;
}

// Even digital sources belong to the left side and odd ones to the right; a centre or a common
// subwoofer takes both lists.
const QList<int> leftDigital{0, 2, 4};
const QList<int> rightDigital{1, 3, 5};
const QList<int> digital{0, 1, 2, 3, 4, 5};

} // namespace

class TestSpeakerPositions : public QObject
{
    Q_OBJECT

private slots:
    // Runs before each row as well, so positions, pair flags and bridge bits set by one row do not
    // reach the next.
    void init() { InitDataModel(); }

    void tablesAgree();
    void positionNames();
    void crossoverByPosition_data();
    void crossoverByPosition();
    void mixByPosition_data();
    void mixByPosition();
    void bridgeBits_data();
    void bridgeBits();
    void bridgedPartnerFollowsFirst();
    void inputRouting_data();
    void inputRouting();
    void inputRoutingKeepsOtherSources();
    void inputRoutingAcrossBridge();
    void positionEmpty_data();
    void positionEmpty();
    void inputPairSameGroup_data();
    void inputPairSameGroup();
    void pairLists();
    void auxLevelsParkAndRestore();
    void syncAllBridgedOutputs();
    void hostileArguments();
};

// The row columns, the group tables and the lookups must tell the same story.
void TestSpeakerPositions::tablesAgree()
{
    // Starts at 1 because code 0 means no position and belongs to no group. Each real code has to
    // occur exactly once across the side groups and once across the icon groups: a code missing
    // from them or listed twice would make the lookup depend on the search order.
    for (int code = 1; code < SpeakerPositionCount; ++code) {
        int sideHits = 0;
        for (const auto &g : positionGroups)
            sideHits += int(std::count(g.begin(), g.end(), code));
        QVERIFY2(sideHits == 1, qPrintable(QString::number(code)));
        int iconHits = 0;
        for (const auto &g : carIconGroups)
            iconHits += int(std::count(g.begin(), g.end(), code));
        QVERIFY2(iconHits == 1, qPrintable(QString::number(code)));
        QCOMPARE(PositionSideGroup(code), speakerPositionTable[code].side);
        QCOMPARE(SpeakerKindGroup(code), speakerPositionTable[code].kind);
    }
    QCOMPARE(int(positionGroups.size()), 7);
    QCOMPARE(int(speakerKindGroups.size()), 9);
    QCOMPARE(int(carIconGroups.size()), 12);
    // -1 stands for no group. Code 32 has a table row but no kind, which the input pair test uses
    // for a partner that cannot match.
    QCOMPARE(PositionSideGroup(0), -1);
    QCOMPARE(SpeakerKindGroup(32), -1);
    QCOMPARE(CarIconGroup(21), 10);
    QCOMPARE(CarIconGroup(34), 11);
}

void TestSpeakerPositions::positionNames()
{
    QCOMPARE(SpeakerPositionName(0), QString::fromUtf8("空"));
    QCOMPARE(SpeakerPositionName(20), QString::fromUtf8("前中置"));
    QCOMPARE(SpeakerPositionName(21), QString::fromUtf8("后中置高频"));
    QCOMPARE(SpeakerPositionName(36), QString::fromUtf8("备用右环绕"));
    // Codes outside the table, on either end, get the name of code 0.
    QCOMPARE(SpeakerPositionName(37), SpeakerPositionName(0));
    QCOMPARE(SpeakerPositionName(-1), SpeakerPositionName(0));
    // A set drops duplicates, so its size equals the number of codes just when no two positions
    // share a name.
    QSet<QString> names;
    for (int code = 0; code < SpeakerPositionCount; ++code)
        names.insert(SpeakerPositionName(code));
    QCOMPARE(names.size(), SpeakerPositionCount);
}

// Expectations are the eight stored bytes, so a change in field order or width fails as well as a
// changed value.
void TestSpeakerPositions::crossoverByPosition_data()
{
    QTest::addColumn<int>("position");
    QTest::addColumn<QByteArray>("crossover");
    QTest::newRow("0 none") << 0 << fromHex("14 00 00 00 20 4E 00 00");
    QTest::newRow("4 mid-high, Bessel 48 dB") << 4 << fromHex("58 02 02 07 20 4E 02 07");
    QTest::newRow("5 mid-low") << 5 << fromHex("47 00 00 02 F4 01 00 01");
    QTest::newRow("20 front centre") << 20 << fromHex("C8 00 00 07 88 13 00 01");
    QTest::newRow("21 rear centre tweeter") << 21 << fromHex("88 13 00 01 20 4E 00 01");
    QTest::newRow("24 subwoofer") << 24 << fromHex("14 00 00 07 50 00 00 07");
    QTest::newRow("36 spare surround") << 36 << fromHex("FA 00 00 01 20 4E 00 00");
    // No row: the crossover stays as it was (output 3 starts as a midrange).
    QTest::newRow("37 unknown") << 37 << fromHex("F4 01 00 01 A0 0F 00 01");
    QTest::newRow("255 unknown") << 255 << fromHex("F4 01 00 01 A0 0F 00 01");
}

void TestSpeakerPositions::crossoverByPosition()
{
    QFETCH(int, position);
    QFETCH(QByteArray, crossover);
    // Output 3 stands for any output: its position is replaced, then the crossover is derived from
    // it. For a code without a row the function has to return without writing, leaving what
    // InitDataModel set.
    SystemBlock.outputPositions[3] = uint8_t(position);
    SetOutputCrossoverByPosition(3);
    QCOMPARE(hex(crossoverOf(3)), hex(crossover));
}

// Byte i of an input array is the position of analog input i. The rows go through the search
// order: an exact match first, then inputs of the same side, then a fallback side. Position 27 has
// no exact input in the defaults, so it takes inputs 0, 2 and 4, which are sources 8, 10 and 12.
void TestSpeakerPositions::mixByPosition_data()
{
    QTest::addColumn<int>("position");
    QTest::addColumn<QByteArray>("inputs");
    QTest::addColumn<int>("auxPair"); // inputPairFlags[7]
    QTest::addColumn<QByteArray>("expected");
    const QByteArray defaults = fromHex("01 07 02 08 03 09 0D 10 19 1A 0E 11 13 14 16 17");
    // Inputs 7, 9, 11 (rear left) moved away: nothing on the rear-left side.
    const QByteArray noRearLeft = fromHex("01 07 02 08 03 09 00 10 00 1A 00 11 13 14 16 17");
    // No rear input is left here, so a rear centre output finds no analog source and keeps just
    // the digital ones at 50.
    const QByteArray frontOnly = fromHex("01 07 02 08 03 09 04 0A 05 0B 06 0C 1B 1C 23 24");
    // The last two inputs have no position, which removes the subwoofer matches and forces the
    // fallback to the front inputs.
    const QByteArray noSub = fromHex("01 07 02 08 03 09 0D 10 19 1A 0E 11 13 14 00 00");

    QTest::newRow("exact position") << 1 << defaults << 1 << mix(leftDigital + QList<int>{8});
    QTest::newRow("side group when no exact") << 27 << defaults << 1 << mix(leftDigital + QList<int>{8, 10, 12});
    QTest::newRow("rear left falls back to front left") << 13 << noRearLeft << 1 << mix(leftDigital + QList<int>{8, 10, 12});
    QTest::newRow("rear right keeps its own side") << 18 << defaults << 1 << mix(rightDigital + QList<int>{15, 17, 19});
    QTest::newRow("rear centre, front inputs only") << 29 << frontOnly << 1 << mix({}, digital);
    // Inputs 6 to 11 hold the rear positions in the defaults, hence sources 14 to 19 at 100 next
    // to the digital ones at 50.
    QTest::newRow("rear centre takes rear inputs") << 29 << defaults << 1 << mix({14, 15, 16, 17, 18, 19}, digital);
    QTest::newRow("front centre tweeter") << 19 << defaults << 1 << mix({20}, digital);
    QTest::newRow("sub without sub inputs takes the front") << 24 << noSub << 1 << mix(digital + QList<int>{8, 9, 10, 11, 12, 13});
    QTest::newRow("left sub") << 22 << defaults << 1 << mix(leftDigital + QList<int>{22});
    QTest::newRow("position 0") << 0 << defaults << 1 << mix({});
    QTest::newRow("position 0 in AUX mode") << 0 << defaults << 0 << mix({});
    QTest::newRow("unknown position") << 40 << defaults << 1 << mix({});
    // With the last pair flag at 0, sources 22 and 23 are the AUX pair and follow the output's
    // side instead of their input positions: a left output takes 22, a right one 23, a subwoofer
    // both at 100 and a centre both at 50.
    QTest::newRow("AUX sub") << 24 << defaults << 0 << mix(digital + QList<int>{22, 23});
    QTest::newRow("AUX front centre") << 20 << defaults << 0 << mix({21}, digital + QList<int>{22, 23});
    QTest::newRow("AUX right") << 7 << defaults << 0 << mix(rightDigital + QList<int>{9, 23});
    QTest::newRow("AUX replaces routed inputs 15/16") << 22 << defaults << 0 << mix(leftDigital + QList<int>{22});
    QTest::newRow("AUX right sub") << 23 << defaults << 0 << mix(rightDigital + QList<int>{23});
    // Replacing the first byte with 255 takes source 8 out of the result of the earlier row for
    // position 27; the other two inputs on that side still count.
    QTest::newRow("input at an unknown position is ignored") << 27 << QByteArray::fromHex("ff") + defaults.mid(1) << 1
                                                             << mix(leftDigital + QList<int>{10, 12});
}

void TestSpeakerPositions::mixByPosition()
{
    QFETCH(int, position);
    QFETCH(QByteArray, inputs);
    QFETCH(int, auxPair);
    QFETCH(QByteArray, expected);
    setInputPositions(inputs);
    SystemBlock.inputPairFlags[7] = uint8_t(auxPair);
    SystemBlock.outputPositions[5] = uint8_t(position);
    // 77 occurs in no expected array, so a source the function forgets to clear or set shows up at
    // once.
    std::memset(editImage.outputs[5].mixLevels, 77, 24);
    ApplyOutputMixByPosition(5);
    QCOMPARE(hex(mixOf(5)), hex(expected));
}

// Bit 0 bridges outputs 12 and 13, bit 1 bridges 14 and 15. A pair is addressed by its first
// output, so 13 and 15 give false even with both bits set, and so do outputs outside the two
// pairs.
void TestSpeakerPositions::bridgeBits_data()
{
    QTest::addColumn<int>("bridge");
    QTest::addColumn<int>("output");
    QTest::addColumn<bool>("bridged");
    QTest::newRow("12 bit 0") << 1 << 12 << true;
    QTest::newRow("12 other bit") << 2 << 12 << false;
    QTest::newRow("14 bit 1") << 2 << 14 << true;
    QTest::newRow("partner 13 is not a first") << 3 << 13 << false;
    QTest::newRow("partner 15 is not a first") << 3 << 15 << false;
    QTest::newRow("other output") << 0xFF << 0 << false;
    QTest::newRow("negative output") << 0xFF << -1 << false;
    QTest::newRow("output 16") << 0xFF << 16 << false;
}

void TestSpeakerPositions::bridgeBits()
{
    QFETCH(int, bridge);
    QFETCH(int, output);
    QFETCH(bool, bridged);
    SystemBlock.bridge = uint8_t(bridge);
    QCOMPARE(IsOutputBridged(output), bridged);
}

// Goes through a bridge from setting to release: the partner refuses a mix of its own, then takes
// over the first output's whole record, then keeps its last copy.
void TestSpeakerPositions::bridgedPartnerFollowsFirst()
{
    SetOutputBridged(13, true); // not a first output: nothing
    QCOMPARE(int(SystemBlock.bridge), 0);
    SetOutputBridged(12, true);
    QCOMPARE(int(SystemBlock.bridge), 1);
    QVERIFY(IsBridgedPartner(13));
    QVERIFY(!IsBridgedPartner(15));

    // 33 is a marker: had the call on the partner done anything, the record would differ from the
    // copy taken next.
    std::memset(editImage.outputs[13].mixLevels, 33, 24);
    const QByteArray partnerBefore = recordOf(13);
    ApplyOutputMixByPosition(13);
    QCOMPARE(hex(recordOf(13)), hex(partnerBefore));

    // The delay has nothing to do with the mix, so finding it on output 13 proves that the whole
    // record is copied.
    editImage.outputs[12].delay = 480;
    ApplyOutputMixByPosition(12);
    QCOMPARE(hex(recordOf(13)), hex(recordOf(12)));
    QCOMPARE(hex(mixOf(13)), hex(mix({20}, digital)));

    // Releasing the bridge does not reset output 13. It keeps 480 while output 12 moves on to 10,
    // and the sync reports false because there is nothing to copy.
    SetOutputBridged(12, false);
    editImage.outputs[12].delay = 10;
    QVERIFY(!SyncBridgedOutput(12));
    QCOMPARE(int(editImage.outputs[13].delay), 480);
}

// Overrides are a flat list of output and position pairs: {0, 29, 6, 0} would put output 0 at
// position 29 and output 6 at none. Outputs not named keep their default position.
void TestSpeakerPositions::inputRouting_data()
{
    QTest::addColumn<int>("input"); // analog input index 0..15
    QTest::addColumn<int>("position");
    QTest::addColumn<QList<int>>("outputPositions"); // overrides: output, position pairs
    QTest::addColumn<QList<int>>("routedTo");
    // Input 1 moves to position 1, where output 0 sits. An exact match ends the search, so the
    // next row, with output 3 at the same position, still gives output 0 alone.
    QTest::newRow("exact match, one output only") << 1 << 1 << QList<int>{} << QList<int>{0};
    QTest::newRow("exact match, first of two") << 1 << 1 << QList<int>{3, 1} << QList<int>{0};
    QTest::newRow("position 0 routes nowhere") << 1 << 0 << QList<int>{} << QList<int>{};
    QTest::newRow("unknown position routes nowhere") << 1 << 99 << QList<int>{} << QList<int>{};
    QTest::newRow("side match ends the visit") << 0 << 27 << QList<int>{} << QList<int>{0};
    QTest::newRow("front centre input") << 0 << 34 << QList<int>{} << QList<int>{12};
    // A fallback match does not end the search: output 0 at the rear centre takes the input, and
    // the visit goes on to output 6, whose side matches and ends it.
    QTest::newRow("fallback goes on to the side match") << 0 << 32 << QList<int>{0, 29} << QList<int>{0, 6};
    QTest::newRow("outputs at position 0 are skipped") << 0 << 32 << QList<int>{0, 0, 6, 0} << QList<int>{8};
    // Output 0 as a subwoofer is the fallback match here; with output 2 at no position, output 4
    // is the side match that ends the visit.
    QTest::newRow("subwoofer fallback") << 0 << 2 << QList<int>{0, 24, 2, 0} << QList<int>{0, 4};
}

void TestSpeakerPositions::inputRouting()
{
    QFETCH(int, input);
    QFETCH(int, position);
    QFETCH(QList<int>, outputPositions);
    QFETCH(QList<int>, routedTo);
    // Walks the list two entries at a time; the condition skips a trailing output that has no
    // position.
    for (int i = 0; i + 1 < outputPositions.size(); i += 2)
        SystemBlock.outputPositions[outputPositions[i]] = uint8_t(outputPositions[i + 1]);
    SystemBlock.inputPositions[input] = uint8_t(position);
    ApplyInputTypeToOutputs(input);
    const int source = 8 + input;
    // Outputs not listed have to be at exactly 0, so this also checks that the levels from the
    // input's former position are cleared. Input 1, for example, starts at position 7 and must
    // leave the output that held it.
    for (int n = 0; n < OutputCount; ++n)
        QVERIFY2(editImage.outputs[n].mixLevels[source] == (routedTo.contains(n) ? 100 : 0),
                 qPrintable(QString("output %1").arg(n)));
}

void TestSpeakerPositions::inputRoutingKeepsOtherSources()
{
    // A level that no position rule would set, placed on another source of an output the call has
    // to clear. It must survive, as must the levels output 0 already had: routing one input
    // touches one source.
    editImage.outputs[1].mixLevels[12] = 77;
    SystemBlock.inputPositions[1] = 1; // analog input 2 joins output 0's position
    ApplyInputTypeToOutputs(1);
    QCOMPARE(int(editImage.outputs[0].mixLevels[9]), 100);
    QCOMPARE(int(editImage.outputs[1].mixLevels[9]), 0);
    QCOMPARE(int(editImage.outputs[1].mixLevels[12]), 77);
    QCOMPARE(int(editImage.outputs[0].mixLevels[8]), 100);
    QCOMPARE(int(editImage.outputs[0].mixLevels[0]), 100);
}

// A partner is neither cleared nor matched on its own; it takes the first output's record.
void TestSpeakerPositions::inputRoutingAcrossBridge()
{
    // The records are made equal first, so that a later difference could only come from the
    // routing call.
    SetOutputBridged(12, true);
    SyncBridgedOutput(12);
    // The partner gets exactly the input's position, inviting a match of its own. Source 21, which
    // is 8 + 13, must nevertheless reach output 12, and output 13 through the copy.
    SystemBlock.outputPositions[13] = 20;
    SystemBlock.inputPositions[13] = 20; // analog input 14, source 21
    ApplyInputTypeToOutputs(13);
    QCOMPARE(int(editImage.outputs[12].mixLevels[21]), 100);
    QCOMPARE(hex(recordOf(13)), hex(recordOf(12)));
}

void TestSpeakerPositions::positionEmpty_data()
{
    QTest::addColumn<int>("output");
    QTest::addColumn<int>("position");     // of that output
    QTest::addColumn<int>("nextPosition"); // of the next one, where there is one
    QTest::addColumn<bool>("empty");
    // Nothing is bridged in these rows: output 14 counts as empty when output 15 has no position,
    // whatever the bridge bits say.
    QTest::newRow("both set") << 12 << 19 << 20 << false;
    QTest::newRow("own empty") << 12 << 0 << 20 << true;
    QTest::newRow("partner empty") << 14 << 22 << 0 << true;
    // The byte after the last position is the generator type (0): never read as a position.
    QTest::newRow("last output set") << 15 << 23 << -1 << false;
    QTest::newRow("last output empty") << 15 << 0 << -1 << true;
    QTest::newRow("negative output") << -1 << 0 << 0 << false;
    QTest::newRow("output 16") << 16 << 0 << 0 << false;
}

void TestSpeakerPositions::positionEmpty()
{
    QFETCH(int, output);
    QFETCH(int, position);
    QFETCH(int, nextPosition);
    QFETCH(bool, empty);
    // Set explicitly because this byte follows the last position. Reading one entry too far for
    // output 15 would find 0 there and report it as empty, which the row with position 23 would
    // catch.
    SystemBlock.sigGenType = 0;
    // The invalid outputs are meant for the function under test; this condition and the next keep
    // the test itself from writing outside the 16 positions. Output 15 has no next entry, hence
    // the limit of 15 below.
    if (output >= 0 && output < 16)
        SystemBlock.outputPositions[output] = uint8_t(position);
    if (output >= 0 && output < 15 && nextPosition >= 0)
        SystemBlock.outputPositions[output + 1] = uint8_t(nextPosition);
    QCOMPARE(IsOutputPositionEmpty(output), empty);
}

// Channels 3 to 18 are the analog inputs, so channel 3 is input 0 and channel 4 input 1. An odd
// channel is compared with the one after it and an even channel with the one before.
void TestSpeakerPositions::inputPairSameGroup_data()
{
    QTest::addColumn<int>("highLevelType");
    QTest::addColumn<int>("auxType");
    QTest::addColumn<int>("pairFlag");
    QTest::addColumn<int>("channel");
    QTest::addColumn<int>("partnerPosition");
    QTest::addColumn<bool>("same");
    // Defaults: input 1 at 1, input 2 at 7 (both tweeters); pair 0 is channels 3 and 4.
    QTest::newRow("types 0: never") << 0 << 0 << 1 << 3 << 7 << false;
    // Positions 1 and 7 are on different sides but of the same kind, and the kind is what counts.
    QTest::newRow("high level, tweeters") << 1 << 0 << 1 << 3 << 7 << true;
    QTest::newRow("even channel looks back") << 1 << 0 << 1 << 4 << 7 << true;
    QTest::newRow("high level, different kinds") << 1 << 0 << 1 << 3 << 8 << false;
    // The pair flag selects which setting enables the pair: highLevelType for a non-zero flag,
    // auxType for 0. With the flag at 0, a highLevelType of 1 is of no help.
    QTest::newRow("AUX pair needs auxType") << 1 << 0 << 0 << 3 << 7 << false;
    QTest::newRow("AUX pair with auxType") << 0 << 1 << 0 << 3 << 7 << true;
    QTest::newRow("partner without a kind") << 1 << 1 << 1 << 3 << 32 << false;
    QTest::newRow("channel below the analog inputs") << 1 << 1 << 1 << 2 << 7 << false;
    QTest::newRow("channel 19") << 1 << 1 << 1 << 19 << 7 << false;
    QTest::newRow("negative channel") << 1 << 1 << 1 << -1 << 7 << false;
}

void TestSpeakerPositions::inputPairSameGroup()
{
    QFETCH(int, highLevelType);
    QFETCH(int, auxType);
    QFETCH(int, pairFlag);
    QFETCH(int, channel);
    QFETCH(int, partnerPosition);
    QFETCH(bool, same);
    SystemBlock.highLevelType = uint8_t(highLevelType);
    SystemBlock.auxType = uint8_t(auxType);
    SystemBlock.inputPairFlags[0] = uint8_t(pairFlag);
    // Input 1 is the partner of channel 3. In the row for channel 4 it is the channel's own
    // position, and input 0 is the partner.
    SystemBlock.inputPositions[1] = uint8_t(partnerPosition);
    QCOMPARE(IsInputPairSameGroup(channel), same);
}

void TestSpeakerPositions::pairLists()
{
    // The defaults have a non-zero flag for all eight pairs, so the 16 analog channels are listed
    // as paired.
    QCOMPARE(PairedInputChannels().size(), 16);
    QVERIFY(UnpairedInputChannels().isEmpty());
    // Pair p covers channels 3 + 2p and 4 + 2p: clearing pair 1 moves 5 and 6 to the other list,
    // and clearing pair 7 moves 17 and 18.
    SystemBlock.inputPairFlags[1] = 0;
    SystemBlock.inputPairFlags[7] = 0;
    SystemBlock.inputPairFlags[3] = 2; // any non-zero flag counts as high level
    QCOMPARE(UnpairedInputChannels(), (QList<int>{5, 6, 17, 18}));
    QCOMPARE(PairedInputChannels(), (QList<int>{3, 4, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16}));
}

// Two images serve as parking places for sources 22 and 23: bypassImage for the high-level values
// and defaultsImage for the AUX ones. In both functions false saves from editImage and true
// restores into it.
void TestSpeakerPositions::auxLevelsParkAndRestore()
{
    // High level -> AUX: park the high-level levels, restore the AUX ones.
    editImage.outputs[4].mixLevels[22] = 11;
    editImage.outputs[4].mixLevels[23] = 12;
    defaultsImage.outputs[4].mixLevels[22] = 50;
    defaultsImage.outputs[4].mixLevels[23] = 60;
    // Saving has to come before restoring: the other way round, 11 and 12 would be overwritten by
    // 50 and 60 before they were parked.
    ExchangeMixLevelsBypass(false);
    ExchangeMixLevelsDefaults(true);
    QCOMPARE(int(bypassImage.outputs[4].mixLevels[22]), 11);
    QCOMPARE(int(editImage.outputs[4].mixLevels[22]), 50);
    QCOMPARE(int(editImage.outputs[4].mixLevels[23]), 60);
    // And back.
    editImage.outputs[4].mixLevels[23] = 70;
    // The edited 70 is parked first, then 11 and 12 return, so a change made in AUX mode is still
    // there at the next switch.
    ExchangeMixLevelsDefaults(false);
    ExchangeMixLevelsBypass(true);
    QCOMPARE(int(defaultsImage.outputs[4].mixLevels[23]), 70);
    QCOMPARE(int(editImage.outputs[4].mixLevels[22]), 11);
    QCOMPARE(int(editImage.outputs[4].mixLevels[23]), 12);
    // Nothing but sources 22 and 23 moves.
    QCOMPARE(int(editImage.outputs[4].mixLevels[21]), int(defaultsImage.outputs[4].mixLevels[21]));
}

void TestSpeakerPositions::syncAllBridgedOutputs()
{
    // One call is expected to set the AUX sources of the outputs by their side and then to bring
    // bridged partners into line.
    SetOutputBridged(14, true);
    // At position 1 output 15 would take the levels of a front left speaker; being a partner, it
    // has to end up as a copy of output 14 instead.
    SystemBlock.outputPositions[15] = 1;
    SyncAllBridgedOutputs();
    QCOMPARE(int(editImage.outputs[0].mixLevels[22]), 100); // front left
    QCOMPARE(int(editImage.outputs[12].mixLevels[22]), 50); // front centre
    QCOMPARE(int(editImage.outputs[14].mixLevels[22]), 100); // left sub
    QCOMPARE(int(editImage.outputs[14].mixLevels[23]), 0);
    QCOMPARE(hex(recordOf(15)), hex(recordOf(14)));
}

void TestSpeakerPositions::hostileArguments()
{
    // Copies of both globals from before the calls; a single byte written through a bad index
    // inside them makes the comparison fail.
    const DeviceImage image = editImage;
    const SystemAreaData area = SystemArea;
    // -1 and 16 are the nearest values outside the range. INT_MIN would overflow if a function
    // subtracted from the index before testing it.
    for (int bad : {-1, 16, 1000, INT_MIN}) {
        SetOutputCrossoverByPosition(bad);
        ApplyOutputMixByPosition(bad);
        ApplyAuxMixByPosition(bad);
        ApplyInputTypeToOutputs(bad);
        ResetCrossoverDefaults(bad);
        SetOutputBridged(bad, true);
        QVERIFY(!SyncBridgedOutput(bad));
        QVERIFY(!IsBridgedPartner(bad));
    }
    QVERIFY(modelUnchangedSince(image, area));
    // Two codes without a group must not count as the same group, although their lookups both give
    // -1.
    QVERIFY(!IsSameSpeakerGroup(0, 0));
    QVERIFY(!IsSameSpeakerGroup(255, 255));
    // Same group does not mean same position: 1 and 21 differ but are both tweeters.
    QVERIFY(IsSameSpeakerGroup(1, 21));
    QCOMPARE(PositionSideGroup(INT_MAX), -1);

    // An output at an unknown position keeps its crossover and gets no source at all.
    SystemBlock.outputPositions[2] = 200;
    // AUX mode is switched on so that sources 22 and 23 are covered too: they are set by side, and
    // an unknown position has none.
    SystemBlock.inputPairFlags[7] = 0;
    const QByteArray crossover = crossoverOf(2);
    SetOutputCrossoverByPosition(2);
    ApplyOutputMixByPosition(2);
    QCOMPARE(hex(crossoverOf(2)), hex(crossover));
    QCOMPARE(hex(mixOf(2)), hex(mix({})));
}

QUORVEL_GUILESS_TEST_MAIN(TestSpeakerPositions)
#include "tst_speakerpositions.moc"
