/*
 * Checks the conversions between device values, screen positions and text, and the channel copy
 * and paste, by calling free functions that work on shared globals such as editImage,
 * switchOffImage, LinkTables and SystemArea. Most checks come in pairs: a _data method lists
 * inputs with expected results, and its partner fetches one row, puts values into the globals
 * where the function reads them there, and compares. The paste tests depend on order: fill the
 * source, copy it, set up the target and its group, then paste, because the group members move by
 * the difference between the clipboard and the target's old values. The globals are set up afresh
 * before each row, so expected values such as a gain of 600 rest on the defaults of InitDataModel.
 */
#include "device/DataModel.h"
#include "device/ValueHelpers.h"

#include "tests/support/TestSupport.h"
#include "tests/support/TestIsolation.h"

#include <QTemporaryDir>
#include <QTextCodec>
#include <QtTest>

#include <climits>
#include <cmath>
#include <cstring>
#include <limits>

using TestSupport::fromHex;
using TestSupport::hex;

namespace {

// Serves as an input only. A NaN result is checked through IsNaN, since NaN is not equal even to
// itself.
const double NaN = std::nan("");

// Despite its name this returns a normal QString decoded from the UTF-8 literal. The GBK bytes
// arise only inside the functions under test.
QString gbk(const char *utf8) { return QString::fromUtf8(utf8); }

// Takes a deep copy of the raw record, so the result is a snapshot that later writes to editImage
// do not change. The index is not checked and must be 0 to 15.
QByteArray outputBytes(int n) { return QByteArray(reinterpret_cast<const char *>(&editImage.outputs[n]), sizeof(OutputChannel)); }

// The group number is held twice, in the channel record and in LinkTables. Both are set here, so
// that a test starts with the two in step. The record holds only a byte, so the number must fit
// into one.
void joinOutputGroup(int n, int group)
{
    editImage.outputs[n].linkGroup = uint8_t(group);
    LinkTables.outputGroup[n] = group;
}

} // namespace

class TestValueHelpers : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls this before every data row, not just once per test function, so no row sees
    // the channels, groups or options left by the one before it.
    void init() { InitDataModel(); }

    void qTableShape();
    void qToIndex_data();
    void qToIndex();
    void freqGridShape();
    void freqToGridIndex_data();
    void freqToGridIndex();
    void delayToUnit_data();
    void delayToUnit();
    void roundHalfUp_data();
    void roundHalfUp();
    void parseNumber_data();
    void parseNumber();
    void gainPixels_data();
    void gainPixels();
    void pixelToGain_data();
    void pixelToGain();
    void freqPixels_data();
    void freqPixels();
    void pixelToFreq_data();
    void pixelToFreq();
    void sigGenIndex_data();
    void sigGenIndex();
    void hostileValues();
    void stringToBytes_data();
    void stringToBytes();
    void bytesToString_data();
    void bytesToString();
    void truncateToDeviceBytes_data();
    void truncateToDeviceBytes();
    void deviceTextRoundTrip();
    void deviceTextsIgnoreLocaleCodec();
    void deviceInfoText_data();
    void deviceInfoText();
    void pathExists();
    void eqGainTests();
    void pasteKeepsTargetLinkGroup();
    void pasteAloneChangesOnlyTarget();
    void pasteGainAcrossGroup_data();
    void pasteGainAcrossGroup();
    void pasteCrossoverAcrossGroup_data();
    void pasteCrossoverAcrossGroup();
    void pasteEqMuteDelayAcrossGroup();
    void pasteWithOptionsOff();
    void pasteInputAcrossGroup();
    void copyPasteHostileArguments();
    void clearLinks();
};

// The strictly falling order is what makes an index lookup by Q well defined. The four fixed
// entries are the ones on which the lookup rows and the QOfIndex checks rest.
void TestValueHelpers::qTableShape()
{
    QCOMPARE(qTable[0], 28.852);
    QCOMPARE(qTable[133], 1.007);
    QCOMPARE(qTable[249], 0.501);
    QCOMPARE(qTable[295], 0.404);
    for (int i = 1; i < QTableSize; ++i)
        QVERIFY2(qTable[i] < qTable[i - 1], qPrintable(QString::number(i)));
}

// The expected index is that of the first entry not above q. 1.0 lies just under the 1.007 at 133
// and so gives 134, and 0.405 has only the last entry, 0.404 at 295, below it. Whatever is smaller
// than the whole table, and NaN, which fails every ordering comparison, also ends at 295.
void TestValueHelpers::qToIndex_data()
{
    QTest::addColumn<double>("q");
    QTest::addColumn<int>("index");
    QTest::newRow("default bandwidth") << 1.007 << 133;
    QTest::newRow("above the table") << 30.0 << 0;
    QTest::newRow("first entry exactly") << 28.852 << 0;
    QTest::newRow("between entries goes to the next lower") << 1.0 << 134;
    QTest::newRow("last regular entry") << 0.406 << 294;
    QTest::newRow("below the table") << 0.405 << 295;
    QTest::newRow("zero") << 0.0 << 295;
    QTest::newRow("negative") << -1.0 << 295;
    QTest::newRow("not a number") << NaN << 295;
}

void TestValueHelpers::qToIndex()
{
    QFETCH(double, q);
    QFETCH(int, index);
    QCOMPARE(QToIndex(q), index);
}

// The grid must rise strictly, or the nearest point would not be unique. The neighbours 1000 at
// 136 and 1030 at 137 are checked because the tie row of the lookup test is built on them.
void TestValueHelpers::freqGridShape()
{
    QCOMPARE(freqGrid.front(), 19.7);
    QCOMPARE(freqGrid.back(), 20000.0);
    // The two irregular points are data, not a formula.
    QCOMPARE(freqGrid[76], 179.0);
    QCOMPARE(freqGrid[192], 5000.0);
    QCOMPARE(freqGrid[136], 1000.0);
    QCOMPARE(freqGrid[137], 1030.0);
    for (int i = 1; i < FreqGridSize; ++i)
        QVERIFY2(freqGrid[i] > freqGrid[i - 1], qPrintable(QString::number(i)));
}

// The lookup takes the nearest point, and an exact tie goes up: 1015 is 15 away from both 1000 and
// 1030 and gives 137. Values outside the grid go to the nearer end, 0 or 240.
void TestValueHelpers::freqToGridIndex_data()
{
    QTest::addColumn<double>("f");
    QTest::addColumn<int>("index");
    QTest::newRow("first point") << 19.7 << 0;
    QTest::newRow("below the grid") << 10.0 << 0;
    QTest::newRow("tie goes to the upper point") << 20.0 << 1;
    QTest::newRow("just below the tie") << 19.99 << 0;
    QTest::newRow("tie 1000/1030") << 1015.0 << 137;
    QTest::newRow("exact 1000") << 1000.0 << 136;
    QTest::newRow("irregular 179") << 179.0 << 76;
    QTest::newRow("irregular 5000") << 5000.0 << 192;
    QTest::newRow("last point") << 20000.0 << 240;
    QTest::newRow("above the grid") << 25000.0 << 240;
    QTest::newRow("zero") << 0.0 << 0;
    QTest::newRow("negative") << -5.0 << 0;
    // HUGE_VAL is positive infinity in IEEE arithmetic. It is treated as above the grid, while NaN
    // in the next row falls back to the first point.
    QTest::newRow("infinite") << HUGE_VAL << 240;
    QTest::newRow("not a number") << NaN << 0;
}

void TestValueHelpers::freqToGridIndex()
{
    QFETCH(double, f);
    QFETCH(int, index);
    QCOMPARE(FreqToGridIndex(f), index);
}

// The rows for unit 4 fit samples / 96, rounded to three decimals: 1919 / 96 = 19.98958 gives
// 19.990. Units 5 and 6 give whole numbers, so 1919 and 1920 samples share 692 cm yet differ in
// inches, 272 against 273, which pins the inch factor closely.
void TestValueHelpers::delayToUnit_data()
{
    QTest::addColumn<int>("samples");
    QTest::addColumn<int>("unit");
    QTest::addColumn<double>("value");
    QTest::newRow("0 ms") << 0 << 4 << 0.0;
    QTest::newRow("0 cm") << 0 << 5 << 0.0;
    QTest::newRow("0 inch") << 0 << 6 << 0.0;
    QTest::newRow("1 ms") << 1 << 4 << 0.010;
    QTest::newRow("1 cm") << 1 << 5 << 0.0;
    QTest::newRow("960 ms") << 960 << 4 << 10.0;
    QTest::newRow("960 cm") << 960 << 5 << 346.0;
    QTest::newRow("960 inch") << 960 << 6 << 136.0;
    QTest::newRow("1919 ms") << 1919 << 4 << 19.99;
    QTest::newRow("1919 cm") << 1919 << 5 << 692.0;
    QTest::newRow("1919 inch") << 1919 << 6 << 272.0;
    QTest::newRow("1920 ms") << 1920 << 4 << 20.0;
    QTest::newRow("1920 cm") << 1920 << 5 << 692.0;
    QTest::newRow("1920 inch") << 1920 << 6 << 273.0;
    QTest::newRow("101 ms rounds half up") << 101 << 4 << 1.052;
}

// DelayToUnit takes a channel number rather than a delay, so the sample count goes through the
// record of output 7 first, as a 16-bit value.
void TestValueHelpers::delayToUnit()
{
    QFETCH(int, samples);
    QFETCH(int, unit);
    QFETCH(double, value);
    editImage.outputs[7].delay = uint16_t(samples);
    QCOMPARE(DelayToUnit(7, unit), value);
}

void TestValueHelpers::roundHalfUp_data()
{
    QTest::addColumn<double>("x");
    QTest::addColumn<int>("digits");
    QTest::addColumn<double>("result");
    QTest::newRow("half up") << 1.25 << 1 << 1.3;
    QTest::newRow("below half") << 1.24 << 1 << 1.2;
    QTest::newRow("whole") << 2.5 << 0 << 3.0;
    QTest::newRow("negative digits count as 0") << 2.5 << -3 << 3.0;
    QTest::newRow("negative cut toward zero") << -3.46 << 1 << -3.4;
    QTest::newRow("negative half") << -2.5 << 0 << -2.0;
    QTest::newRow("three decimals") << 19.98958 << 3 << 19.99;
    QTest::newRow("zero") << 0.0 << 2 << 0.0;
}

void TestValueHelpers::roundHalfUp()
{
    QFETCH(double, x);
    QFETCH(int, digits);
    QFETCH(double, result);
    QCOMPARE(RoundHalfUp(x, digits), result);
}

// The parser keeps digits, points and minus signs, drops everything else, and converts what
// remains as a whole. So 1e3 turns into 13, while 1-2 and 1.2.3 keep their signs and points, are
// not numbers, and give 0.
void TestValueHelpers::parseNumber_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("value");
    QTest::newRow("number and unit") << "-1.5dB" << -1.5;
    QTest::newRow("unit with letters around") << "Q 2.25 x" << 2.25;
    QTest::newRow("two decimal points") << "1.2.3" << 0.0;
    QTest::newRow("empty") << "" << 0.0;
    QTest::newRow("letters only") << "abc" << 0.0;
    QTest::newRow("lone minus") << "-" << 0.0;
    QTest::newRow("minus inside") << "1-2" << 0.0;
    QTest::newRow("exponent letter dropped") << "1e3" << 13.0;
    QTest::newRow("chinese unit") << QString::fromUtf8("20.000毫秒") << 20.0;
    // 400 nines exceed the largest double, about 1.8e308. The result is 0 rather than infinity.
    QTest::newRow("overflow") << QString(400, QLatin1Char('9')) << 0.0;
}

void TestValueHelpers::parseNumber()
{
    QFETCH(QString, text);
    QFETCH(double, value);
    QCOMPARE(ParseNumber(text), value);
}


// The plot spans 24 dB, from +12 at row 0 to -12 at row h, so the row is (12 - dB) * h / 24. For 3
// dB at height 100 that is 9 * 100 / 24 = 37.5: the integer version rounds it to 38, the float
// version keeps the fraction.
void TestValueHelpers::gainPixels_data()
{
    QTest::addColumn<double>("dB");
    QTest::addColumn<int>("h");
    QTest::addColumn<int>("row");
    QTest::addColumn<float>("rowF");
    QTest::newRow("0 dB") << 0.0 << 240 << 120 << 120.0f;
    QTest::newRow("+12 dB") << 12.0 << 240 << 0 << 0.0f;
    QTest::newRow("-12 dB") << -12.0 << 240 << 240 << 240.0f;
    // 100 / 24 must be a real division: an integer one gives 48.
    QTest::newRow("height not a multiple of 24") << 0.0 << 100 << 50 << 50.0f;
    QTest::newRow("rounded half up") << 3.0 << 100 << 38 << 37.5f;
    QTest::newRow("zero height") << 5.0 << 0 << 0 << 0.0f;
    // The row would be about 1e301, which a double holds but neither int nor float does. Each
    // version must stop at the maximum of its own type, since converting such a value to int is
    // undefined.
    QTest::newRow("huge gain clamps") << -1e300 << 240 << INT_MAX << std::numeric_limits<float>::max();
}

void TestValueHelpers::gainPixels()
{
    QFETCH(double, dB);
    QFETCH(int, h);
    QFETCH(int, row);
    QFETCH(float, rowF);
    QCOMPARE(GainToPixel(dB, h), row);
    QCOMPARE(GainToPixelF(dB, h), rowF);
}

// The result is 12 - y * 24 / h with a further half added away from zero: row 60 of 240 is 6 dB
// and gives 6.5, the bottom is -12 and gives -12.5. Exactly 0 takes the negative side. This is
// therefore not the plain inverse of GainToPixel, which maps 0 dB to row 120, while row 120
// returns -0.5.
void TestValueHelpers::pixelToGain_data()
{
    QTest::addColumn<int>("y");
    QTest::addColumn<int>("h");
    QTest::addColumn<double>("gain");
    QTest::newRow("top") << 0 << 240 << 12.5;
    QTest::newRow("middle counts as not above 0") << 120 << 240 << -0.5;
    QTest::newRow("quarter") << 60 << 240 << 6.5;
    QTest::newRow("bottom") << 240 << 240 << -12.5;
    // 10 * 24 / 100 = 2.4 exactly: integer division would give 10.5.
    QTest::newRow("real division") << 10 << 100 << 10.1;
    // A height of zero or less must neither divide by zero nor turn the axis over. Both rows agree
    // with a height of 1: y = 0 is the top, and y = 1 is already the bottom.
    QTest::newRow("zero height is bounded") << 0 << 0 << 12.5;
    QTest::newRow("negative height is bounded") << 1 << -5 << -12.5;
}

void TestValueHelpers::pixelToGain()
{
    QFETCH(int, y);
    QFETCH(int, h);
    QFETCH(double, gain);
    QCOMPARE(PixelToGain(y, h), gain);
}

// The axis is logarithmic over three decades from 20 Hz, each w / 3 pixels wide in integer
// division. At width 902 a decade is 300 pixels, so 2000 Hz falls on 600, where a real third would
// give 601.
void TestValueHelpers::freqPixels_data()
{
    QTest::addColumn<double>("f");
    QTest::addColumn<int>("w");
    QTest::addColumn<int>("x");
    QTest::newRow("20 Hz") << 20.0 << 900 << 0;
    QTest::newRow("200 Hz") << 200.0 << 900 << 300;
    QTest::newRow("20 kHz") << 20000.0 << 900 << 900;
    QTest::newRow("integer third of the width") << 2000.0 << 902 << 600;
    QTest::newRow("cut toward zero") << 1000.0 << 100 << 56;
    // 10 Hz lies at 300 * log10(0.5) = -90.3. A column left of the plot is a valid result and is
    // not clamped to 0; it is cut toward zero to -90.
    QTest::newRow("below the axis") << 10.0 << 900 << -90;
    QTest::newRow("zero frequency") << 0.0 << 900 << 0;
    QTest::newRow("negative frequency") << -5.0 << 900 << 0;
    QTest::newRow("not a number") << NaN << 900 << 0;
    // 2 / 3 is 0 in integers, so the whole axis collapses onto column 0.
    QTest::newRow("width below 3") << 2000.0 << 2 << 0;
    QTest::newRow("negative width") << 2000.0 << -30 << 0;
    QTest::newRow("huge values clamp") << 1e308 << INT_MAX << INT_MAX;
}

void TestValueHelpers::freqPixels()
{
    QFETCH(double, f);
    QFETCH(int, w);
    QFETCH(int, x);
    QCOMPARE(FreqToPixel(f, w), x);
    // The float version has no expected column here, but it must stay finite in each row, also for
    // zero, negative and NaN frequencies, where a bare logarithm would yield infinity or NaN.
    QVERIFY(std::isfinite(FreqToPixelF(f, w)));
}

// The inverse, 20 * 10^(x / (w / 3)), also uses the integer third and limits the result to 20 to
// 20000. Column 150 at width 900 is half a decade: 20 * 3.162 = 63.2, cut to 63.
void TestValueHelpers::pixelToFreq_data()
{
    QTest::addColumn<int>("x");
    QTest::addColumn<int>("w");
    QTest::addColumn<int>("f");
    QTest::newRow("left edge") << 0 << 900 << 20;
    QTest::newRow("one decade") << 300 << 900 << 200;
    QTest::newRow("one decade, width 901") << 300 << 901 << 200;
    QTest::newRow("half a decade") << 150 << 900 << 63;
    QTest::newRow("right edge") << 900 << 900 << 20000;
    QTest::newRow("beyond the plot") << 5000 << 900 << 20000;
    QTest::newRow("left of the plot") << -50 << 900 << 20;
    // The decade width is held to at least 1, which avoids a division by zero. Column 1 is then
    // one full decade, 200 Hz, and column 5 in the next row runs past the upper limit.
    QTest::newRow("width 2 is bounded") << 1 << 2 << 200;
    QTest::newRow("width 0 is bounded") << 5 << 0 << 20000;
    QTest::newRow("negative width is bounded") << 0 << -9 << 20;
    QTest::newRow("extreme column") << INT_MAX << 3 << 20000;
}

void TestValueHelpers::pixelToFreq()
{
    QFETCH(int, x);
    QFETCH(int, w);
    QFETCH(int, f);
    QCOMPARE(PixelToFreq(x, w), f);
}

// A frequency between two entries goes up to the next one: 21 Hz already gives index 1 and 19999
// Hz the last index, 53. Above 20000 the answer returns to 0, unlike FreqToGridIndex, which stays
// at its last point.
void TestValueHelpers::sigGenIndex_data()
{
    QTest::addColumn<int>("f");
    QTest::addColumn<int>("index");
    QTest::newRow("21 Hz") << 21 << 1;
    QTest::newRow("20 Hz") << 20 << 0;
    QTest::newRow("1000 Hz") << 1000 << 31;
    QTest::newRow("19999 Hz") << 19999 << 53;
    QTest::newRow("20000 Hz") << 20000 << 53;
    QTest::newRow("20001 Hz") << 20001 << 0;
    QTest::newRow("zero") << 0 << 0;
    QTest::newRow("negative") << -5 << 0;
    QTest::newRow("INT_MAX") << INT_MAX << 0;
    QTest::newRow("INT_MIN") << INT_MIN << 0;
}

void TestValueHelpers::sigGenIndex()
{
    QFETCH(int, f);
    QFETCH(int, index);
    QCOMPARE(FreqToSigGenIndex(f), index);
    QCOMPARE(sigGenFreqTable.size(), size_t(54));
}

// Values from the device or a file give defined results and are never written back.
void TestValueHelpers::hostileValues()
{
    // An index outside the table is held to the nearer end, so 296 and 65535 both read the last
    // entry at 295, and -1 reads the first.
    QCOMPARE(QOfIndex(133), 1.007);
    QCOMPARE(QOfIndex(296), 0.404);
    QCOMPARE(QOfIndex(65535), 0.404);
    QCOMPARE(QOfIndex(-1), 28.852);
    // Gain values are tenths of a dB around 600: (480 - 600) / 10 = -12. A value of 0 gives -60,
    // so the conversion does not limit it to the range of the EQ.
    QCOMPARE(GainValueToDb(480), -12.0);
    QCOMPARE(GainValueToDb(0), -60.0);

    editImage.outputs[3].delay = 65535; // out of range from the device
    const QByteArray before = outputBytes(3);
    // 65535 / 96 = 682.65625, rounded to three decimals. The value is converted as it stands, and
    // the snapshot comparison below shows that the record is not corrected on the way.
    QCOMPARE(DelayToUnit(3, 4), 682.656);
    QVERIFY(std::isfinite(DelayToUnit(3, 5)));
    QCOMPARE(outputBytes(3), before);
    // Only units 4, 5 and 6 exist. Any other unit, like a channel outside 0 to 15, is answered
    // with NaN instead of a number that could pass for a delay.
    for (int unit : {0, 3, 7, -1, INT_MAX})
        QVERIFY(IsNaN(DelayToUnit(3, unit)));
    for (int n : {-1, 16, INT_MIN})
        QVERIFY(IsNaN(DelayToUnit(n, 4)));

    QVERIFY(IsNaN(RoundHalfUp(NaN, 2)));
    QVERIFY(IsInfinite(RoundHalfUp(HUGE_VAL, 1)));
    QVERIFY(!IsInfinite(NaN));
    // Extreme values and digit counts must not spoil the result through the scaling. Ten to the
    // power of 1000 is infinite as a double, so a digit count taken literally would lose 1.23456;
    // here it comes back unchanged.
    QCOMPARE(RoundHalfUp(1e300, 2), 1e300);
    QCOMPARE(RoundHalfUp(1.23456, 1000), 1.23456);
    QCOMPARE(RoundHalfUp(1.5, INT_MIN), 2.0);
    QCOMPARE(RoundHalfUp(-1e300, INT_MAX), -1e300);
}

// The size n includes the closing NUL, so at most n - 1 bytes of text fit. Text that is too long
// is refused as a whole and the field left as it was. Text that fits is followed by zeros up to n,
// and bytes beyond n are not touched.
void TestValueHelpers::stringToBytes_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("n");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QByteArray>("field"); // 16 bytes, prefilled with EE
    const QByteArray untouched(16, char(0xEE));
    QTest::newRow("15 bytes into 16") << QString("ABCDEFGHIJKLMNO") << 16 << true
                                      << QByteArray("ABCDEFGHIJKLMNO") + QByteArray(1, '\0');
    QTest::newRow("16 bytes into 16") << QString("ABCDEFGHIJKLMNOP") << 16 << false << untouched;
    QTest::newRow("13 bytes into 14") << QString("ABCDEFGHIJKLM") << 14 << true
                                      << QByteArray("ABCDEFGHIJKLM") + QByteArray(1, '\0') + fromHex("EE EE");
    QTest::newRow("14 bytes into 14") << QString("ABCDEFGHIJKLMN") << 14 << false << untouched;
    QTest::newRow("chinese") << gbk("前左高频") << 14 << true
                             << fromHex("C7 B0 D7 F3 B8 DF C6 B5 00 00 00 00 00 00 EE EE");
    // Each of these characters takes two bytes in GBK, so seven need 14 and leave no room for the
    // NUL. The next row has 1 + 6 * 2 = 13 bytes and just fits.
    QTest::newRow("7 chinese need 14 bytes") << gbk("前左高频前左高") << 14 << false << untouched;
    QTest::newRow("6 chinese and one letter") << gbk("A前左高频前左") << 14 << true
                                              << fromHex("41 C7 B0 D7 F3 B8 DF C6 B5 C7 B0 D7 F3 00 EE EE");
    QTest::newRow("empty") << QString() << 14 << true << QByteArray(14, '\0') + fromHex("EE EE");
    QTest::newRow("size 0") << QString() << 0 << false << untouched;
    QTest::newRow("negative size") << QString("A") << -1 << false << untouched;
}

void TestValueHelpers::stringToBytes()
{
    QFETCH(QString, text);
    QFETCH(int, n);
    QFETCH(bool, ok);
    QFETCH(QByteArray, field);
    uint8_t buf[16];
    // The pattern makes each write visible: a refused text must leave all 16 bytes at EE, and a
    // shorter field the bytes behind it.
    std::memset(buf, 0xEE, sizeof buf);
    QCOMPARE(StringToBytes(buf, n, text), ok);
    QCOMPARE(hex(QByteArray(reinterpret_cast<const char *>(buf), 16)), hex(field));
}

// Reading ends at the first NUL, or one byte before the end of the field if there is none, since
// the last byte is reserved for it. Blanks at both ends are dropped.
void TestValueHelpers::bytesToString_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("text");
    QTest::newRow("no NUL: at most 15 bytes") << QByteArray("ABCDEFGHIJKLMNOP") << QString("ABCDEFGHIJKLMNO");
    QTest::newRow("chinese with blanks") << fromHex("20 C7 B0 D7 F3 20 20 00 00 00 00 00 00 00 00 00") << gbk("前左");
    QTest::newRow("fifteen blanks") << QByteArray(15, ' ') + QByteArray(1, '\0') << QString();
    QTest::newRow("stops at the first NUL") << fromHex("41 42 00 43 44 00 00 00 00 00 00 00 00 00 00 00") << QString("AB");
    QTest::newRow("Custom") << QByteArray("Custom") + QByteArray(10, '\0') << QString("Custom");
}

void TestValueHelpers::bytesToString()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, text);
    QCOMPARE(BytesToString(reinterpret_cast<const uint8_t *>(bytes.constData()), bytes.size()), text);
}

// Here n counts text bytes without the NUL, unlike in StringToBytes, so a limit of 13 belongs to a
// field of 14. A two-byte character that would cross the limit is left out entirely: seven of them
// are 14 bytes, and a limit of 13 keeps six, which is 12.
void TestValueHelpers::truncateToDeviceBytes_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("n");
    QTest::addColumn<QString>("result");
    QTest::newRow("short text unchanged") << QString("Custom") << 13 << QString("Custom");
    QTest::newRow("exactly the limit") << QString("ABCDEFGHIJKLM") << 13 << QString("ABCDEFGHIJKLM");
    QTest::newRow("ascii cut") << QString("ABCDEFGHIJKLMN") << 13 << QString("ABCDEFGHIJKLM");
    QTest::newRow("no split at 13") << gbk("前左高频前左高") << 13 << gbk("前左高频前左");
    QTest::newRow("fits 14 after a letter") << gbk("A前左高频前左高") << 14 << gbk("A前左高频前左");
    QTest::newRow("16 bytes fit 16") << gbk("前左高频前左高频") << 16 << gbk("前左高频前左高频");
    QTest::newRow("no split at 15") << gbk("前左高频前左高频") << 15 << gbk("前左高频前左高");
    QTest::newRow("no split at 16") << gbk("A前左高频前左高频") << 16 << gbk("A前左高频前左高");
    QTest::newRow("one byte, two-byte character") << gbk("前") << 1 << QString();
    QTest::newRow("limit 0") << QString("A") << 0 << QString();
    QTest::newRow("negative limit") << QString("A") << -5 << QString();
    // The device ends a text at its first NUL, so whatever follows one is dropped here too, even
    // when it would fit.
    QTest::newRow("NUL inside the kept bytes") << QString("AB") + QChar(0) + QString("CDEFGHIJKLMNOP") << 13 << QString("AB");
}

void TestValueHelpers::truncateToDeviceBytes()
{
    QFETCH(QString, text);
    QFETCH(int, n);
    QFETCH(QString, result);
    QCOMPARE(TruncateToDeviceBytes(text, n), result);
}

// What the name entry lets through always fits the 14-byte field and reads back the same.
void TestValueHelpers::deviceTextRoundTrip()
{
    const QStringList names{gbk("前左高频前左高频"), gbk("A前左高频前左高"), QString("Program 12345678"), gbk("默认"),
                            gbk("ab前cd左ef高gh频")};
    for (const QString &name : names) {
        // 13 is the field size of 14 less the NUL, so StringToBytes below must accept every
        // shortened name.
        const QString cut = TruncateToDeviceBytes(name, 13);
        uint8_t field[16];
        std::memset(field, 0, sizeof field);
        QVERIFY2(StringToBytes(field, 14, cut), qPrintable(name));
        // The last two of the 16 bytes lie outside the written field and stay zero. BytesToString
        // trims, so the comparison needs the trimmed text as well.
        QCOMPARE(BytesToString(field, 16), cut.trimmed());
        QVERIFY(QTextCodec::codecForName("GBK")->fromUnicode(cut).size() <= 13);
    }
}

// The text conversions must use GBK whatever the process-wide locale codec is. Through a UTF-8
// locale codec the single character would become three bytes instead of C7 B0, and ISO-8859-1
// cannot represent it at all.
void TestValueHelpers::deviceTextsIgnoreLocaleCodec()
{
    QTextCodec *original = QTextCodec::codecForLocale();
    for (const char *locale : {"ISO-8859-1", "UTF-8"}) {
        QTextCodec::setCodecForLocale(QTextCodec::codecForName(locale));
        uint8_t field[4] = {0, 0, 0, 0};
        QVERIFY(StringToBytes(field, 4, gbk("前")));
        QCOMPARE(hex(QByteArray(reinterpret_cast<const char *>(field), 4)), QString("C7 B0 00 00"));
        QCOMPARE(BytesToString(field, 4), gbk("前"));
        QCOMPARE(TruncateToDeviceBytes(gbk("前左"), 3), gbk("前"));
        // The conversions must not reach their result by switching the locale codec themselves,
        // since that would affect the rest of the process.
        QCOMPARE(QTextCodec::codecForLocale()->name(), QByteArray(locale));
    }
    // The codec is global and init() does not reset it, so the later tests depend on this line.
    QTextCodec::setCodecForLocale(original);
}

// Unlike the channel and program names, this text is UTF-8. It may fill all 40 bytes without a
// NUL, so the reader has to stop at the field size as well as at a NUL.
void TestValueHelpers::deviceInfoText_data()
{
    QTest::addColumn<QByteArray>("bytes"); // device information bytes 8..47
    QTest::addColumn<QString>("text");
    QTest::newRow("name and serial") << QByteArray(" DSP16 SN:0042 ") << QString("DSP16 SN:0042");
    QTest::newRow("all 40 bytes without NUL") << QByteArray(40, 'X') << QString(40, QLatin1Char('X'));
    QTest::newRow("utf-8") << QString::fromUtf8("处理器 7").toUtf8() << QString::fromUtf8("处理器 7");
    QTest::newRow("empty") << QByteArray() << QString();
}

void TestValueHelpers::deviceInfoText()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, text);
    // Clearing first gives the shorter rows their closing NUL. The copy below is not bounded by
    // the field, so a row must not exceed 40 bytes.
    std::memset(&SystemArea.info, 0, sizeof SystemArea.info);
    SystemArea.state.currentProgram = 'Z'; // the byte after the text is never part of it
    std::memcpy(SystemArea.info.text, bytes.constData(), size_t(bytes.size()));
    QCOMPARE(DeviceInfoText(), text);
}

// Only an existing directory counts. The file is really created, so it is refused for being a file
// and not for being absent.
void TestValueHelpers::pathExists()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QFile file(dir.filePath("scene.jssh"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    QVERIFY(PathExists(dir.path()));
    QVERIFY(!PathExists(file.fileName()));
    QVERIFY(!PathExists(dir.filePath("missing")));
    QVERIFY(!PathExists(QString()));
}

void TestValueHelpers::eqGainTests()
{
    QVERIFY(!HasEQGain(4, KindOutput));
    QVERIFY(!HasEQGain(18, KindInput));
    // 600 is flat, so one step away in a single band is enough to count. The two settings differ
    // in channel, kind and image: HasEQGain reads editImage and HasEQGainBackup reads
    // switchOffImage, and each must miss what was set in the other.
    editImage.outputs[4].bands[30].gain = 601;
    switchOffImage.inputs[18].bands[0].gain = 480;
    QVERIFY(HasEQGain(4, KindOutput));
    QVERIFY(!HasEQGain(4, KindInput)); // any kind but 4 is an input
    QVERIFY(!HasEQGainBackup(4, KindOutput));
    QVERIFY(HasEQGainBackup(18, KindInput));
    QVERIFY(HasEQGainBackup(18, 0));
    for (int bad : {-1, 19, INT_MAX}) {
        QVERIFY(!HasEQGain(bad, KindInput));
        QVERIFY(!HasEQGainBackup(bad, KindInput));
    }
    // 16 is a valid input but one past the last output, so the limit has to follow the kind.
    QVERIFY(!HasEQGain(16, KindOutput));
}

// The clipboard's link group never reaches the target: record and LinkTables stay in step.
void TestValueHelpers::pasteKeepsTargetLinkGroup()
{
    joinOutputGroup(0, 5);
    editImage.outputs[0].chGain = 321;
    editImage.outputs[0].mixLevels[17] = 42;
    QVERIFY(CopyChannel(KindOutput, 0));
    joinOutputGroup(9, 2);
    QVERIFY(PasteChannel(KindOutput, 9));
    // Everything but the group number is expected to come from the source. Comparing the whole
    // record also covers fields that this test does not set.
    OutputChannel expected = editImage.outputs[0];
    expected.linkGroup = 2;
    QCOMPARE(std::memcmp(&editImage.outputs[9], &expected, sizeof expected), 0);
    QCOMPARE(LinkTables.outputGroup[9], 2);
    QCOMPARE(LinkTables.outputGroup[0], 5);
}

// With every option on, a paste still stays within the target's group. Output 6 is the only member
// of group 2, so nothing else may move, and output 7 in group 3 would show a mix-up of groups.
void TestValueHelpers::pasteAloneChangesOnlyTarget()
{
    std::memset(LinkTables.outputOptions, 1, sizeof LinkTables.outputOptions);
    joinOutputGroup(6, 2);
    joinOutputGroup(7, 3);
    editImage.outputs[1].chGain = 100;
    editImage.outputs[1].delay = 900;
    CopyChannel(KindOutput, 1);
    // The expected image is built before the paste and compared as a whole, so a stray write to
    // any other channel, input or output, is caught.
    DeviceImage expected = editImage;
    expected.outputs[6] = editImage.outputs[1];
    expected.outputs[6].linkGroup = 2;
    PasteChannel(KindOutput, 6);
    QCOMPARE(std::memcmp(&editImage, &expected, sizeof expected), 0);
}

// The other members move by clipboard minus target, which keeps their distance to the target, and
// are then limited to 0 to 660. For the second row, 650 - 600 = +50 and 630 + 50 = 680, limited to
// 660.
void TestValueHelpers::pasteGainAcrossGroup_data()
{
    QTest::addColumn<int>("clipGain");
    QTest::addColumn<int>("targetGain");
    QTest::addColumn<int>("otherGain");
    QTest::addColumn<int>("expected");
    QTest::newRow("raised by the difference") << 620 << 600 << 500 << 520;
    QTest::newRow("limited to 660") << 650 << 600 << 630 << 660;
    QTest::newRow("limited to 0") << 0 << 600 << 100 << 0;
    QTest::newRow("no difference") << 600 << 600 << 333 << 333;
}

void TestValueHelpers::pasteGainAcrossGroup()
{
    QFETCH(int, clipGain);
    QFETCH(int, targetGain);
    QFETCH(int, otherGain);
    QFETCH(int, expected);
    LinkTables.outputOptions[LinkGain] = 1;
    for (int n : {2, 5, 11})
        joinOutputGroup(n, 2);
    joinOutputGroup(7, 3);
    editImage.outputs[0].chGain = uint16_t(clipGain);
    CopyChannel(KindOutput, 0);
    editImage.outputs[5].chGain = uint16_t(targetGain);
    editImage.outputs[2].chGain = uint16_t(otherGain);
    editImage.outputs[11].chGain = uint16_t(otherGain);
    editImage.outputs[7].chGain = 600;
    // The paste has to take the target's old gain before it overwrites it, or the difference would
    // be 0 and the group would stay where it is.
    PasteChannel(KindOutput, 5);
    QCOMPARE(int(editImage.outputs[5].chGain), clipGain);
    QCOMPARE(int(editImage.outputs[2].chGain), expected);
    QCOMPARE(int(editImage.outputs[11].chGain), expected);
    QCOMPARE(int(editImage.outputs[7].chGain), 600); // another group
}

// Both frequencies shift by clipboard minus target. The high-pass comes first, limited to 20 up to
// the member's old low-pass; then the low-pass, limited to the new high-pass up to 20000. In the
// last row 300 + 500 = 800, and 5000 - 9800 is raised to 800. The other order would stop the
// low-pass at the old 300 and hold the high-pass there too.
void TestValueHelpers::pasteCrossoverAcrossGroup_data()
{
    QTest::addColumn<QList<int>>("clip");   // hp, lp
    QTest::addColumn<QList<int>>("target");
    QTest::addColumn<QList<int>>("other");
    QTest::addColumn<QList<int>>("expected");
    QTest::newRow("both shift") << QList<int>{200, 2000} << QList<int>{100, 1000} << QList<int>{50, 500}
                                << QList<int>{150, 1500};
    QTest::newRow("high-pass held below own low-pass") << QList<int>{5000, 20000} << QList<int>{100, 20000}
                                                       << QList<int>{200, 1000} << QList<int>{1000, 1000};
    QTest::newRow("high-pass limited to 20") << QList<int>{20, 20000} << QList<int>{1000, 20000}
                                             << QList<int>{500, 20000} << QList<int>{20, 20000};
    QTest::newRow("low-pass limited to 20000") << QList<int>{20, 20000} << QList<int>{20, 100}
                                               << QList<int>{20, 5000} << QList<int>{20, 20000};
    QTest::newRow("low-pass pushed up to the high-pass") << QList<int>{1000, 200} << QList<int>{500, 10000}
                                                         << QList<int>{300, 5000} << QList<int>{800, 800};
}

void TestValueHelpers::pasteCrossoverAcrossGroup()
{
    QFETCH(QList<int>, clip);
    QFETCH(QList<int>, target);
    QFETCH(QList<int>, other);
    QFETCH(QList<int>, expected);
    LinkTables.outputOptions[LinkCrossover] = 1;
    joinOutputGroup(3, 8);
    joinOutputGroup(15, 8);
    Crossover &c = editImage.outputs[0].crossover;
    c.hpFreq = uint16_t(clip[0]);
    c.lpFreq = uint16_t(clip[1]);
    c.hpType = FilterBessel;
    c.hpSlope = 7;
    c.lpType = FilterButterworth;
    c.lpSlope = SlopeOff;
    CopyChannel(KindOutput, 0);
    editImage.outputs[3].crossover.hpFreq = uint16_t(target[0]);
    editImage.outputs[3].crossover.lpFreq = uint16_t(target[1]);
    editImage.outputs[15].crossover.hpFreq = uint16_t(other[0]);
    editImage.outputs[15].crossover.lpFreq = uint16_t(other[1]);
    PasteChannel(KindOutput, 3);
    const Crossover &x = editImage.outputs[15].crossover;
    QCOMPARE((QList<int>{x.hpFreq, x.lpFreq}), expected);
    // Filter types and slopes have no meaningful difference, so the member takes them from the
    // clipboard as they are.
    QCOMPARE((QList<int>{x.hpType, x.hpSlope, x.lpType, x.lpSlope}), (QList<int>{2, 7, 1, 8}));
}

// Covers both ways in which a setting spreads through a group: band frequency, width, mute and
// phase are taken over as they are, while band gain and delay shift by the difference to the
// target's old value and are then limited, gain to 480 to 720 and delay to 1920.
void TestValueHelpers::pasteEqMuteDelayAcrossGroup()
{
    std::memset(LinkTables.outputOptions, 1, sizeof LinkTables.outputOptions);
    joinOutputGroup(4, 1);
    joinOutputGroup(10, 1);
    OutputChannel &src = editImage.outputs[0];
    src.bands[3] = EqBand{};
    src.bands[3].freq = 1234;
    src.bands[3].gain = 700;
    src.bands[3].bwIndex = 50;
    src.bands[4].gain = 480;
    src.channelOn = 0;
    src.phase = 1;
    src.delay = 1900;
    CopyChannel(KindOutput, 0);
    editImage.outputs[4].bands[4].gain = 720; // target: band 4 moves by -240
    editImage.outputs[4].delay = 100;         // delay moves by +1800
    editImage.outputs[10].bands[3].gain = 650;
    editImage.outputs[10].bands[3].bandType = BandAllPass;
    editImage.outputs[10].delay = 500;
    PasteChannel(KindOutput, 4);
    const OutputChannel &o = editImage.outputs[10];
    QCOMPARE(int(o.bands[3].freq), 1234);
    QCOMPARE(int(o.bands[3].bwIndex), 50);
    QCOMPARE(int(o.bands[3].gain), 720);           // 650 + 100 limited
    QCOMPARE(int(o.bands[3].bandType), int(BandAllPass)); // only frequency, width and gain follow
    QCOMPARE(int(o.bands[4].gain), 480);           // 600 - 240 limited
    // Band 5 is the same in the clipboard and the target, so the difference is 0 and the member
    // keeps its gain.
    QCOMPARE(int(o.bands[5].gain), 600);
    QCOMPARE(int(o.channelOn), 0);
    QCOMPARE(int(o.phase), 1);
    QCOMPARE(int(o.delay), 1920);                  // 500 + 1800 limited
}

// InitDataModel leaves the link options off, and being in the same group does not spread anything
// by itself. The source differs in gain, mute and EQ, so each of these would show in output 10 if
// it leaked.
void TestValueHelpers::pasteWithOptionsOff()
{
    joinOutputGroup(4, 1);
    joinOutputGroup(10, 1);
    editImage.outputs[0].chGain = 0;
    editImage.outputs[0].channelOn = 0;
    editImage.outputs[0].bands[0].gain = 720;
    CopyChannel(KindOutput, 0);
    const QByteArray before = outputBytes(10);
    PasteChannel(KindOutput, 4);
    QCOMPARE(hex(outputBytes(10)), hex(before));
}

void TestValueHelpers::pasteInputAcrossGroup()
{
    LinkTables.inputOptions[LinkGain] = 1;
    LinkTables.inputOptions[LinkDelay] = 1; // inputs have no delay: no effect
    LinkTables.inputOptions[LinkEq] = 1;
    for (int c : {3, 4}) {
        // The input counterpart of joinOutputGroup: record and table are set together.
        editImage.inputs[c].linkGroup = 6;
        LinkTables.inputGroup[c] = 6;
    }
    editImage.inputs[0].chGain = 500;
    editImage.inputs[0].bands[9].gain = 610;
    QVERIFY(CopyChannel(KindInput, 0));
    editImage.inputs[4].chGain = 300;
    QVERIFY(PasteChannel(KindInput, 3)); // input 3 at 600 -> 500: -100
    QCOMPARE(int(editImage.inputs[3].chGain), 500);
    QCOMPARE(int(editImage.inputs[3].linkGroup), 6);
    QCOMPARE(int(editImage.inputs[4].chGain), 200);
    // The clipboard is 10 above the target's 600 in band 9, so the member moves from 600 to 610.
    QCOMPARE(int(editImage.inputs[4].bands[9].gain), 610);
    QCOMPARE(int(editImage.inputs[4].crossover.hpSlope), 1); // crossover option off
}

// A refused call returns false and changes nothing. Kinds are strict here, whereas HasEQGain takes
// any kind other than 4 as an input. Inputs run from 0 to 18 and outputs from 0 to 15, so the
// first number past each end is tried.
void TestValueHelpers::copyPasteHostileArguments()
{
    const DeviceImage image = editImage;
    for (int kind : {0, 2, 5, -3}) {
        QVERIFY(!CopyChannel(kind, 0));
        QVERIFY(!PasteChannel(kind, 0));
    }
    for (int ch : {-1, 19, INT_MAX, INT_MIN}) {
        QVERIFY(!CopyChannel(KindInput, ch));
        QVERIFY(!PasteChannel(KindInput, ch));
    }
    for (int ch : {-1, 16, INT_MAX}) {
        QVERIFY(!CopyChannel(KindOutput, ch));
        QVERIFY(!PasteChannel(KindOutput, ch));
    }
    QCOMPARE(std::memcmp(&image, &editImage, sizeof image), 0);
}

// Each call clears the group in both the records and the table, but only for its own kind: the
// input group must survive ClearOutputLinks and go with ClearInputLinks.
void TestValueHelpers::clearLinks()
{
    joinOutputGroup(2, 3);
    editImage.inputs[5].linkGroup = 4;
    LinkTables.inputGroup[5] = 4;
    LinkTables.inputOptions[0] = 1;
    ClearOutputLinks();
    QCOMPARE(int(editImage.outputs[2].linkGroup), 0);
    QCOMPARE(LinkTables.outputGroup[2], 0);
    QCOMPARE(LinkTables.inputGroup[5], 4);
    ClearInputLinks();
    QCOMPARE(int(editImage.inputs[5].linkGroup), 0);
    QCOMPARE(LinkTables.inputGroup[5], 0);
    QCOMPARE(int(LinkTables.inputOptions[0]), 1); // options are not links
}

QUORVEL_GUILESS_TEST_MAIN(TestValueHelpers)
#include "tst_valuehelpers.moc"
