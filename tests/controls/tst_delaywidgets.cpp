/*
 * Checks how an output's delay in samples is turned into text and units by a button and by an
 * arrow-shaped hint. The tests write to the shared device model and to the global delayUnit, then
 * read the widget's texts or pixels. DelayButton keeps its texts until updateText() is called,
 * whereas DelayArrowWidget is read straight after the globals change. Since those globals and the
 * language outlive a test, init() and cleanup() set them for each row.
 */
#include "ControlTestSupport.h"

#include "base/SetLanguage.h"
#include "controls/DelayArrowWidget.h"
#include "controls/DelayButton.h"
#include "controls/DelayUnit.h"
#include "device/DataModel.h"
#include "tests/support/GuiTest.h"

#include <QSignalSpy>
#include <QtTest>

class TestDelayWidgets : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        // Runs before each data row, so delays and positions written by one row do not reach the
        // next.
        InitDataModel();
        delayUnit = 4;
    }
    void cleanup()
    {
        delayUnit = 4;
        // Done here and not at the end of the test that switches to English, because a failed
        // check leaves that test early.
        SetLanguage::instance()->setLanguage(2);
    }

    void delayButtonText_data()
    {
        QTest::addColumn<int>("samples");
        QTest::addColumn<int>("unit");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("unitText");
        QTest::addColumn<int>("unitWidth");
        // The rows imply 96 samples per millisecond: 1920 / 96 = 20.000, 1919 / 96 = 19.9896,
        // shown as 19.990, and one sample is 0.0104, shown as 0.010.
        QTest::newRow("max in ms") << 1920 << 4 << "20.000" << "ms" << 13;
        QTest::newRow("max in cm") << 1920 << 5 << "692" << "cm" << 13;
        // The maximum is a case of its own. 692 cm are about 272.4 inches, which would round to
        // 272, the text expected for 1919 samples in the next row.
        QTest::newRow("max in inches") << 1920 << 6 << "273" << "inch" << 20;
        QTest::newRow("below max in inches") << 1919 << 6 << "272" << "inch" << 20;
        QTest::newRow("below max in ms") << 1919 << 4 << "19.990" << "ms" << 13;
        QTest::newRow("10 ms in cm") << 960 << 5 << "346" << "cm" << 13;
        QTest::newRow("one sample in ms") << 1 << 4 << "0.010" << "ms" << 13;
        QTest::newRow("one sample in cm") << 1 << 5 << "0" << "cm" << 13;
        QTest::newRow("zero") << 0 << 6 << "0" << "inch" << 20;
    }
    void delayButtonText()
    {
        QFETCH(int, samples);
        QFETCH(int, unit);
        QFETCH(QString, value);
        QFETCH(QString, unitText);
        QFETCH(int, unitWidth);
        editImage.outputs[9].delay = uint16_t(samples);
        DelayButton b;
        b.channel = 9;
        delayUnit = unit;
        // Channel and unit are plain variables that do not refresh the button, so the text has to
        // be updated after both are set.
        b.updateText();
        QCOMPARE(b.valueText(), value);
        QCOMPARE(b.unitText(), unitText);
        QCOMPARE(b.unitWidth(), unitWidth);
    }

    void delayButtonUnitSwitch()
    {
        // Written before the button exists, because the constructor already reads output 0.
        editImage.outputs[0].delay = 1920;
        DelayButton b; // shows output 0 from construction
        QCOMPARE(b.valueText(), QStringLiteral("20.000"));
        QCOMPARE(b.unitText(), QStringLiteral("ms"));
        delayUnit = 6;
        b.updateText();
        QCOMPARE(b.unitWidth(), 20);
        QCOMPARE(b.unitText(), QStringLiteral("inch"));
        delayUnit = 9; // unknown unit: the texts stay
        b.updateText();
        QCOMPARE(b.valueText(), QStringLiteral("273"));
        QCOMPARE(b.unitText(), QStringLiteral("inch"));
        // With a channel outside the range the delay counts as 0, and the text is still rebuilt:
        // "273" gives way to "0.000".
        b.channel = -1; // out of range reads nothing
        delayUnit = 4;
        b.updateText();
        QCOMPARE(b.valueText(), QStringLiteral("0.000"));
    }

    void delayButtonHoverAndColours()
    {
        DelayButton b;
        b.resize(60, 20);
        // Column 0 at mid-height lies on the left border, which changes colour on hover; the point
        // (30, 1) lies just inside the top edge and shows the fill.
        const QColor idle = pixel(&b, {0, 10});
        QCOMPARE(idle, QColor("#a0a0a0"));
        QCOMPARE(pixel(&b, {30, 1}), QColor("#696868"));
        GuiTest::hoverEnter(&b);
        QVERIFY(b.isHovered());
        QCOMPARE(pixel(&b, {0, 10}), QColor("#34d438"));
        GuiTest::hoverLeave(&b);
        QVERIFY(!b.isHovered());
        b.setEnabled(false);
        GuiTest::hoverEnter(&b);
        QVERIFY(!b.isHovered());
        // Compared with the idle colour taken while enabled: disabling does not change the border,
        // and the mouse no longer turns it green.
        QCOMPARE(pixel(&b, {0, 10}), idle);
    }

    void delayButtonContextMenuSignal_data()
    {
        // With a custom policy Qt turns context menu events into a signal of its own. Both rows
        // must still give exactly one rightButtonClicked, so it may depend neither on that route
        // nor fire twice.
        QTest::addColumn<int>("policy");
        QTest::newRow("default policy") << int(Qt::DefaultContextMenu);
        QTest::newRow("custom context menu, as the strip's form sets it") << int(Qt::CustomContextMenu);
    }

    // A right click reports its global position once, on release, whatever the form's policy.
    void delayButtonContextMenuSignal()
    {
        QFETCH(int, policy);
        DelayButton b;
        b.resize(52, 20);
        b.setContextMenuPolicy(Qt::ContextMenuPolicy(policy));
        QSignalSpy right(&b, &DelayButton::rightButtonClicked);
        GuiTest::press(&b, QPoint(3, 4), Qt::RightButton);
        QCOMPARE(right.count(), 0);
        GuiTest::release(&b, QPoint(3, 4), Qt::RightButton);
        QCOMPARE(right.count(), 1);
        QCOMPARE(right.at(0).at(0).toPoint(), b.mapToGlobal(QPoint(3, 4)));
    }

    void arrowWidgetUnits_data()
    {
        // The list holds value and unit in turn for the two units not currently shown. All values
        // come from 960 samples: 10 ms, 346 cm or 136 inches.
        QTest::addColumn<int>("unit");
        QTest::addColumn<QStringList>("boxes");
        QTest::newRow("ms shown: cm and inches") << 4 << QStringList{"346", "厘米", "136", "英寸"};
        QTest::newRow("cm shown: ms and inches") << 5 << QStringList{"10.000", "毫秒", "136", "英寸"};
        QTest::newRow("inches shown: ms and cm") << 6 << QStringList{"10.000", "毫秒", "346", "厘米"};
        QTest::newRow("unknown unit: only the name") << 3 << QStringList{};
    }
    void arrowWidgetUnits()
    {
        QFETCH(int, unit);
        QFETCH(QStringList, boxes);
        editImage.outputs[6].delay = 960;
        DelayArrowWidget w;
        QVERIFY(w.windowFlags() & Qt::FramelessWindowHint);
        QVERIFY(w.testAttribute(Qt::WA_TranslucentBackground));
        w.setChannel(6);
        delayUnit = unit;
        // No update call is needed after changing delayUnit; the texts are worked out when asked
        // for.
        QCOMPARE(w.boxTexts(), boxes);
        QCOMPARE(w.positionText(), QString::fromUtf8("后左高频"));
        w.resize(290, 24);
        w.grab(); // paints in every unit without complaint
    }

    void arrowWidgetNamesAndLanguage()
    {
        DelayArrowWidget w;
        SystemBlock.outputPositions[3] = 36;
        w.setChannel(3);
        QCOMPARE(w.positionText(), QString::fromUtf8("备用右环绕"));
        // Written after setChannel() and without calling it again: the name is looked up from the
        // model at each call. An index past the end of the table gives a fixed name instead of
        // reading beyond it.
        SystemBlock.outputPositions[3] = 40; // a device value beyond the table
        QCOMPARE(w.positionText(), QString::fromUtf8("空"));

        SetLanguage::instance()->setLanguage(1);
        // Follows the switch, so the texts are fetched with the English catalogue already in
        // place.
        w.Retranslate();
        // Drawn as shown on the buttons and menus: one ampersand.
        SystemBlock.outputPositions[3] = 10;
        QCOMPARE(w.positionText(), QStringLiteral("FR-M & T"));
        SystemBlock.outputPositions[3] = 35;
        QCOMPARE(w.positionText(), QStringLiteral("S&L-Surround"));
        SystemBlock.outputPositions[3] = 1;
        QCOMPARE(w.positionText(), QStringLiteral("FL-Tweeter"));
        SystemBlock.outputPositions[3] = 0;
        QCOMPARE(w.positionText(), QStringLiteral("NULL"));
        delayUnit = 5;
        // Odd positions in the list are the units. With cm shown, the remaining two are ms and
        // inch, in that order.
        QCOMPARE(w.boxTexts().at(1), QStringLiteral("ms"));
        QCOMPARE(w.boxTexts().at(3), QStringLiteral("inch"));

        w.setChannel(-1); // no output: nothing read
        QCOMPARE(w.boxTexts().at(0), QStringLiteral("0.000"));
    }
};

QUORVEL_TEST_MAIN(TestDelayWidgets)
#include "tst_delaywidgets.moc"
