/*
 * Pins the data model to its byte layout and start values. InitDataModel fills the shared images
 * once, and the default tests compare those globals as hex text with records built from literal
 * offsets or bytes. The layout tests instead write one field into a zeroed local struct and look
 * where its bytes land. Slots run in declared order on the same globals, so the one that edits
 * them stands last and runs InitDataModel again itself.
 */
#include "device/DataModel.h"

#include "tests/support/TestSupport.h"
#include "tests/support/TestIsolation.h"

#include <QtTest>

#include <cstring>

using TestSupport::fromHex;
using TestSupport::hex;

namespace {

QByteArray raw(const void *p, int n) { return QByteArray(static_cast<const char *>(p), n); }

// An input or output record built from the documented byte offsets, independent of the structs.
QByteArray expectedRecord(bool output, int channel)
{
    // An output is 31 bands of 8 bytes (0 to 247), settings from 248, crossover and mix from 256
    // and label from 288. An input is 10 bands (0 to 79), settings from 80, crossover from 88 and
    // label from 104.
    const int size = output ? 296 : 112;
    const int bands = output ? 31 : 10;
    const int inFreq[10] = {31, 65, 125, 250, 500, 1000, 2000, 4000, 8000, 16000};
    const int outFreq[31] = {20,   25,   32,   40,   50,   63,   80,   100,  125,   160,   200,
                             250,  315,  400,  500,  630,  800,  1000, 1250,  1600,  2000,  2500,
                             3150, 4000, 5000, 6300, 8000, 10000, 12500, 16000, 20000};
    QByteArray r(size, '\0');
    // Low byte first: 600 is 0x0258, so it is stored as 58 02.
    auto put16 = [&r](int at, int v) {
        r[at] = char(v & 0xFF);
        r[at + 1] = char((v >> 8) & 0xFF);
    };
    // Band 30 of an output starts at 240, so its 600 goes to 242 and its 133 to 244. Bytes 6 and 7
    // of each band keep their zero.
    for (int b = 0; b < bands; ++b) {
        put16(8 * b, output ? outFreq[b] : inFreq[b]);
        put16(8 * b + 2, 600);
        put16(8 * b + 4, 133);
    }
    const int settings = output ? 248 : 80;
    r[settings] = 1; // on
    put16(settings + 2, output || channel >= 2 ? 600 : 400);
    const int label = output ? 288 : 104;
    for (int i = 0; i < 7; ++i)
        r[label + i] = ' ';
    if (!output) {
        const int slope = channel >= 3 ? 1 : 0;
        put16(88, 20);
        r[91] = char(slope);
        put16(92, 20000);
        r[95] = char(slope);
    }
    return r;
}

} // namespace

class TestDataModel : public QObject
{
    Q_OBJECT

private slots:
    // Runs once ahead of the other slots, so the tests share one filled model; a test that edits
    // it has to restore it for whatever follows.
    void initTestCase() { InitDataModel(); }

    void imagesEqualAfterInit()
    {
        // memcmp covers the whole image, reserved bytes included, so the four copies must match
        // the edit image byte for byte.
        QCOMPARE(std::memcmp(&editImage, &sentImage, sizeof editImage), 0);
        QCOMPARE(std::memcmp(&editImage, &defaultsImage, sizeof editImage), 0);
        QCOMPARE(std::memcmp(&editImage, &switchOffImage, sizeof editImage), 0);
        QCOMPARE(std::memcmp(&editImage, &bypassImage, sizeof editImage), 0);
    }

    void littleEndianFields()
    {
        EqBand band{};
        band.freq = 0x1234;
        QCOMPARE(bytesOf(band)[0], uint8_t(0x34));
        QCOMPARE(bytesOf(band)[1], uint8_t(0x12));
        QCOMPARE(int(band.freq), 0x1234);
    }

    void outputRecordLayout_data();
    void outputRecordLayout();
    void systemBlockLayout_data();
    void systemBlockLayout();
    void systemBlockDefaults();
    void inputDefaults_data();
    void inputDefaults();
    void outputDefaultsApartFromPosition();
    void outputDefaultsByPosition_data();
    void outputDefaultsByPosition();
    void programNamesAndState();
    void reInitRestoresDefaults();
};

// Each field written through the record lands at its wire offset, little endian.
void TestDataModel::outputRecordLayout_data()
{
    // The field number picks the case in outputRecordLayout, so a new row needs a case with the
    // same number.
    QTest::addColumn<int>("field");
    QTest::addColumn<int>("offset");
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("band 0 freq") << 0 << 0 << fromHex("34 12");
    // Offset 244 is the start of band 30, 8 * 30 = 240, plus 4. The value 295 is 0x0127, hence 27
    // 01.
    QTest::newRow("band 30 bwIndex") << 1 << 244 << fromHex("27 01");
    QTest::newRow("band 30 type") << 2 << 247 << fromHex("03");
    QTest::newRow("channelOn") << 3 << 248 << fromHex("A1");
    QTest::newRow("chGain") << 4 << 250 << fromHex("94 02");
    QTest::newRow("delay") << 5 << 252 << fromHex("80 07");
    QTest::newRow("linkGroup") << 6 << 255 << fromHex("08");
    QTest::newRow("lpFreq") << 7 << 260 << fromHex("20 4E");
    QTest::newRow("lpSlope") << 8 << 263 << fromHex("07");
    QTest::newRow("mix source 23") << 9 << 287 << fromHex("64");
    QTest::newRow("label end") << 10 << 295 << fromHex("5A");
}

void TestDataModel::outputRecordLayout()
{
    QFETCH(int, field);
    QFETCH(int, offset);
    QFETCH(QByteArray, bytes);
    OutputChannel out{};
    switch (field) {
    case 0: out.bands[0].freq = 0x1234; break;
    case 1: out.bands[30].bwIndex = 295; break;
    case 2: out.bands[30].bandType = BandAllPass; break;
    case 3: out.channelOn = 0xA1; break;
    case 4: out.chGain = 660; break;
    case 5: out.delay = 1920; break;
    case 6: out.linkGroup = 8; break;
    case 7: out.crossover.lpFreq = 20000; break;
    case 8: out.crossover.lpSlope = 7; break;
    case 9: out.mixLevels[23] = 100; break;
    case 10: out.label[7] = 'Z'; break;
    }
    QByteArray expected(int(sizeof out), '\0');
    // Replacing as many bytes as are put in keeps the length. Comparing the whole record then also
    // catches a write that spills into a neighbour.
    expected.replace(offset, bytes.size(), bytes);
    QCOMPARE(hex(raw(&out, sizeof out)), hex(expected));
}

void TestDataModel::systemBlockLayout_data()
{
    QTest::addColumn<int>("field");
    QTest::addColumn<int>("offset");
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("masterVolume") << 0 << 8 << fromHex("42 00");
    QTest::newRow("highLevelInputCount") << 1 << 16 << fromHex("10");
    QTest::newRow("pair flag of inputs 15/16") << 2 << 31 << fromHex("01");
    QTest::newRow("input position 1") << 3 << 32 << fromHex("24");
    QTest::newRow("output position 16") << 4 << 63 << fromHex("17");
    QTest::newRow("sigGenFreq") << 5 << 66 << fromHex("20 4E");
    QTest::newRow("sigGenChannels") << 6 << 68 << fromHex("01 80");
    QTest::newRow("bridge") << 7 << 71 << fromHex("03");
    QTest::newRow("device text") << 8 << 88 << fromHex("53");
    QTest::newRow("current program") << 9 << 128 << fromHex("06");
}

void TestDataModel::systemBlockLayout()
{
    QFETCH(int, field);
    QFETCH(int, offset);
    QFETCH(QByteArray, bytes);
    SystemAreaData area{};
    switch (field) {
    case 0: area.block.masterVolume = 66; break;
    case 1: area.block.highLevelInputCount = 16; break;
    case 2: area.block.inputPairFlags[7] = 1; break;
    case 3: area.block.inputPositions[0] = 36; break;
    case 4: area.block.outputPositions[15] = 23; break;
    case 5: area.block.sigGenFreq = 20000; break;
    case 6: area.block.sigGenChannels = 0x8001; break;
    case 7: area.block.bridge = 3; break;
    case 8: area.info.text[0] = 'S'; break;
    case 9: area.state.currentProgram = 6; break;
    }
    QByteArray expected(int(sizeof area), '\0');
    expected.replace(offset, bytes.size(), bytes);
    QCOMPARE(hex(raw(&area, sizeof area)), hex(expected));
}

void TestDataModel::systemBlockDefaults()
{
    // Takes the first 80 bytes as one picture, so a shifted field shows up next to its neighbours.
    // Two-byte values are low byte first: E8 03 is 1000.
    const QByteArray expected = fromHex(
        "03 FF 01 01 01 01 01 00"                          // sources
        "3C 00 00 00 00 00 01 00"                          // master volume 60, on
        "00 10 10 00 00 00 00 00"                          // counts, analyser, power-off, guide
        "01 01 01 01 01 01 01 01"                          // input pairs all high level
        "01 07 02 08 03 09 0D 10 19 1A 0E 11 13 14 16 17"  // input positions
        "01 07 02 08 03 09 0D 10 19 1A 0E 11 13 14 16 17"  // output positions
        "00 24 E8 03 00 00 00 00"                          // generator off, level 36, 1000 Hz
        "00 00 00 00 00 00 00 00");
    QCOMPARE(hex(raw(&SystemArea, 80)), hex(expected));
    // The 56 bytes from info run to the end of the 136-byte area, so the program state at offset
    // 128 is covered as well.
    QCOMPARE(hex(raw(&SystemArea.info, 56)), hex(QByteArray(56, '\0')));
    // Unlike the image copies, the sent system area starts zeroed rather than equal to its edit
    // side, so the two differ after init.
    QCOMPARE(hex(raw(&sentSystemArea, sizeof sentSystemArea)), hex(QByteArray(136, '\0')));
    QCOMPARE(hex(raw(FrameHeader, 4)), QString("72 72 72 EE"));
}

void TestDataModel::inputDefaults_data()
{
    // The rows sit on the edges of expectedRecord's rules: the gain changes between inputs 1 and
    // 2, the slopes between 2 and 3.
    QTest::addColumn<int>("channel");
    QTest::newRow("optical") << 0;
    QTest::newRow("coaxial") << 1;
    QTest::newRow("bluetooth") << 2;
    QTest::newRow("analog 1") << 3;
    QTest::newRow("analog 16") << 18;
}

void TestDataModel::inputDefaults()
{
    QFETCH(int, channel);
    QCOMPARE(hex(raw(&editImage.inputs[channel], sizeof(InputChannel))), hex(expectedRecord(false, channel)));
}

// Everything of an output record except the crossover and mix levels, which follow the position.
void TestDataModel::outputDefaultsApartFromPosition()
{
    for (int n = 0; n < OutputCount; ++n) {
        QByteArray actual = raw(&editImage.outputs[n], sizeof(OutputChannel));
        // Blanks offsets 256 to 287, the 8 crossover bytes and 24 mix bytes, which expectedRecord
        // leaves at zero; outputDefaultsByPosition checks them.
        actual.replace(256, 32, QByteArray(32, '\0'));
        QCOMPARE(hex(actual), hex(expectedRecord(true, n)));
    }
}

void TestDataModel::outputDefaultsByPosition_data()
{
    QTest::addColumn<int>("output");
    QTest::addColumn<QByteArray>("crossover");
    QTest::addColumn<QList<int>>("fullSources");
    QTest::addColumn<QList<int>>("halfSources");
    // Each crossover is a low corner with type and slope, then a high corner with type and slope:
    // 88 13 00 01 is 5000 with type 0 and slope 1.
    const QByteArray tweeter = fromHex("88 13 00 01 20 4E 00 00");
    const QByteArray mid = fromHex("F4 01 00 01 A0 0F 00 01");
    const QByteArray woofer = fromHex("32 00 00 02 FA 00 00 01");
    const QByteArray sub = fromHex("14 00 00 07 50 00 00 07");
    const QList<int> left{0, 2, 4};
    const QList<int> right{1, 3, 5};
    const QByteArray xovers[6] = {tweeter, mid, woofer, tweeter, mid, woofer};
    for (int n = 0; n < 12; ++n) {
        const QList<int> digital = n % 2 ? right : left;
        // Neighbouring outputs share a crossover through n / 2, and odd outputs take the odd
        // sources. Output 5 gives xovers[2], the woofer, with sources 1, 3, 5 and 13 at full
        // level.
        QTest::addRow("output %d", n) << n << xovers[n / 2] << (digital + QList<int>{8 + n}) << QList<int>{};
    }
    // Outputs 12 and 13 mix both sides, so sources 0 to 5 enter at 50 and their own source, 8 + n,
    // at 100.
    QTest::newRow("output 12 centre tweeter") << 12 << fromHex("88 13 00 01 20 4E 00 01") << QList<int>{20}
                                              << QList<int>{0, 1, 2, 3, 4, 5};
    QTest::newRow("output 13 centre") << 13 << fromHex("C8 00 00 07 88 13 00 01") << QList<int>{21}
                                      << QList<int>{0, 1, 2, 3, 4, 5};
    QTest::newRow("output 14 left sub") << 14 << sub << (left + QList<int>{22}) << QList<int>{};
    QTest::newRow("output 15 right sub") << 15 << sub << (right + QList<int>{23}) << QList<int>{};
}

void TestDataModel::outputDefaultsByPosition()
{
    QFETCH(int, output);
    QFETCH(QByteArray, crossover);
    QFETCH(QList<int>, fullSources);
    QFETCH(QList<int>, halfSources);
    const OutputChannel &out = editImage.outputs[output];
    QCOMPARE(hex(raw(&out.crossover, 8)), hex(crossover));
    // Starts at zero, so a source in neither list must be silent in the record too.
    QByteArray mix(24, '\0');
    for (int s : fullSources)
        mix[s] = 100;
    for (int s : halfSources)
        mix[s] = 50;
    QCOMPARE(hex(raw(out.mixLevels, 24)), hex(mix));
}

void TestDataModel::programNamesAndState()
{
    QCOMPARE(hex(raw(editImage.groupName, 16)), hex(QByteArray(16, '\0')));
    // The edit image has an all-zero name, the presets 15 spaces and a closing zero, so the two
    // kinds of empty name differ in bytes.
    for (const DeviceImage &preset : presetImages)
        QCOMPARE(hex(raw(preset.groupName, 16)), hex(QByteArray(15, ' ') + QByteArray(1, '\0')));
    QCOMPARE(selectedMixRow, -1);
    QCOMPARE(eqDragGainStep, 1);
    QCOMPARE(LinkTables.inputOptions[0] + LinkTables.outputOptions[5], 0);
    QCOMPARE(int(RequestFlags.requestPending), 0);
}

// A second run leaves no trace of edits made in between.
void TestDataModel::reInitRestoresDefaults()
{
    // Copies by value, taken after the first init, so the edits below cannot reach them.
    const DeviceImage before = editImage;
    const SystemAreaData systemBefore = SystemArea;
    editImage.outputs[3].mixLevels[9] = 77;
    editImage.inputs[5].linkGroup = 4;
    LinkTables.inputGroup[5] = 4;
    SystemBlock.outputPositions[0] = 99;
    SystemBlock.bridge = 3;
    MeterData[40] = 200;
    InitDataModel();
    QCOMPARE(std::memcmp(&editImage, &before, sizeof before), 0);
    QCOMPARE(std::memcmp(&SystemArea, &systemBefore, sizeof systemBefore), 0);
    // The link table and the meters lie outside both snapshots, so they are checked on their own.
    QCOMPARE(LinkTables.inputGroup[5], 0);
    QCOMPARE(MeterData[40], 0);
}

QUORVEL_GUILESS_TEST_MAIN(TestDataModel)
#include "tst_datamodel.moc"
