#include "device/DataModel.h"
#include "device/ValueHelpers.h"

#include <QtTest>

#include <cmath>

class TestValueHelpers : public QObject
{
    Q_OBJECT

private slots:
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
};

void TestValueHelpers::qTableShape()
{
    QCOMPARE(qTable[0], 28.852);
    QCOMPARE(qTable[133], 1.007);
    QCOMPARE(qTable[249], 0.501);
    QCOMPARE(qTable[295], 0.404);
    for (int i = 1; i < QTableSize; ++i)
        QVERIFY2(qTable[i] < qTable[i - 1], qPrintable(QString::number(i)));
}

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
    QTest::newRow("not a number") << std::nan("") << 295;
}

void TestValueHelpers::qToIndex()
{
    QFETCH(double, q);
    QFETCH(int, index);
    QCOMPARE(QToIndex(q), index);
}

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
    QTest::newRow("infinite") << HUGE_VAL << 240;
    QTest::newRow("not a number") << std::nan("") << 0;
}

void TestValueHelpers::freqToGridIndex()
{
    QFETCH(double, f);
    QFETCH(int, index);
    QCOMPARE(FreqToGridIndex(f), index);
}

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
    QTest::newRow("overflow") << QString(400, QLatin1Char('9')) << 0.0;
}

void TestValueHelpers::parseNumber()
{
    QFETCH(QString, text);
    QFETCH(double, value);
    QCOMPARE(ParseNumber(text), value);
}

QTEST_GUILESS_MAIN(TestValueHelpers)
#include "tst_valuehelpers.moc"
