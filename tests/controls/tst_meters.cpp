#include "ControlTestSupport.h"

#include "controls/ChannelAnimationFrame.h"
#include "controls/RTA_ProgressBar.h"
#include "controls/SignalWidget.h"
#include "tests/support/GuiTest.h"

#include <QElapsedTimer>
#include <QTimer>
#include <QtTest>

class TestMeters : public QObject
{
    Q_OBJECT

    // From the start: 1.0, then 1.0, 0.9 ... 0.2, 0.2, 0.3 ... 1.0, and again: 18 ticks a cycle.
public:
    template <typename Pulse>
    void checkPulse(int interval)
    {
        Pulse pulse;
        QCOMPARE(pulse.brightnessStep(), 10);
        const QList<int> cycle{10, 9, 8, 7, 6, 5, 4, 3, 2, 2, 3, 4, 5, 6, 7, 8, 9, 10};
        for (int round = 0; round < 2; ++round)
            for (int expected : cycle) {
                pulse.nextAnimationFrame();
                QCOMPARE(pulse.brightnessStep(), expected);
            }
        pulse.setAnimating(true);
        QCOMPARE(pulse.timer()->interval(), interval);
        QVERIFY(pulse.isAnimating());
        pulse.setAnimating(false);
        QVERIFY(!pulse.isAnimating());
        const int frozen = pulse.brightnessStep();
        QTest::qWait(2 * interval);
        QCOMPARE(pulse.brightnessStep(), frozen);
    }

private slots:
    void levelIsClamped_data()
    {
        QTest::addColumn<int>("level");
        QTest::addColumn<int>("stored");
        QTest::addColumn<bool>("timersRun");
        QTest::newRow("above the range") << 75 << 60 << true;
        QTest::newRow("top") << 60 << 60 << true;
        QTest::newRow("inside") << 12 << 12 << true;
        QTest::newRow("zero") << 0 << 0 << false;
        QTest::newRow("negative") << -5 << 0 << false;
    }
    void levelIsClamped()
    {
        QFETCH(int, level);
        QFETCH(int, stored);
        QFETCH(bool, timersRun);
        RTA_ProgressBar bar;
        bar.setValue(level);
        QCOMPARE(bar.value(), stored);
        QCOMPARE(bar.barLevel(), stored);
        QCOMPARE(bar.peakLevel(), stored);
        QCOMPARE(bar.barTimer()->isActive(), timersRun);
        QCOMPARE(bar.peakTimer()->isActive(), timersRun);
    }

    void fallSpeedsByMode_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("barInterval");
        QTest::addColumn<int>("peakInterval");
        QTest::newRow("fast") << 0 << 20 << 100;
        QTest::newRow("medium") << 1 << 120 << 300;
        QTest::newRow("slow") << 2 << 420 << 900;
        QTest::newRow("unknown mode is fast") << 5 << 20 << 100;
        QTest::newRow("negative mode is fast") << -1 << 20 << 100;
    }
    void fallSpeedsByMode()
    {
        QFETCH(int, mode);
        QFETCH(int, barInterval);
        QFETCH(int, peakInterval);
        RTA_ProgressBar bar;
        bar.setResponseMode(mode);
        QVERIFY(!bar.barTimer()->isActive()); // nothing to fall yet
        bar.setValue(30);
        QCOMPARE(bar.barTimer()->interval(), barInterval);
        QCOMPARE(bar.peakTimer()->interval(), peakInterval);
        QVERIFY(bar.barTimer()->isActive());
        QVERIFY(bar.peakTimer()->isActive());
    }

    void ticksLowerByOneAndStopAtZero()
    {
        RTA_ProgressBar bar;
        bar.setValue(3);
        bar.setValue(1); // a lower level changes neither
        QCOMPARE(bar.barLevel(), 3);
        QCOMPARE(bar.value(), 1);
        for (int expected : {2, 1, 0}) {
            bar.RTALine_Buffer();
            QCOMPARE(bar.barLevel(), expected);
        }
        QVERIFY(!bar.barTimer()->isActive());
        QVERIFY(bar.peakTimer()->isActive());
        bar.RTA_Buffer();
        QCOMPARE(bar.peakLevel(), 2);
        bar.setValue(2); // above the bar again, equal to the peak
        QCOMPARE(bar.barLevel(), 2);
        QVERIFY(bar.barTimer()->isActive());
        QCOMPARE(bar.peakLevel(), 2);
    }

    void equalLevelDoesNotRestartTimer()
    {
        RTA_ProgressBar bar;
        bar.setResponseMode(2);
        bar.setValue(30);
        // Once the timer has run for a while (a loaded machine may take longer to get there):
        // the same level leaves it running, a new level starts it again. No events are handled
        // between the reads, so the remaining time only falls unless the timer restarts.
        QTRY_VERIFY(bar.barTimer()->remainingTime() < 300);
        const int before = bar.barTimer()->remainingTime();
        bar.setValue(30);
        QVERIFY(bar.barTimer()->remainingTime() <= before);
        bar.setValue(31);
        QVERIFY(bar.barTimer()->remainingTime() > before);
    }

    void modeChangeContinuesFall()
    {
        RTA_ProgressBar bar;
        bar.setValue(30);
        for (int i = 0; i < 5; ++i)
            bar.RTALine_Buffer();
        bar.setResponseMode(2);
        QCOMPARE(bar.barLevel(), 25);
        QCOMPARE(bar.peakLevel(), 30);
        QCOMPARE(bar.barTimer()->interval(), 420);
        QCOMPARE(bar.peakTimer()->interval(), 900);
        QVERIFY(bar.barTimer()->isActive());
        QVERIFY(bar.peakTimer()->isActive());
    }

    // Mode 0: a bar at 30 is empty after 30 x 20 ms, its peak line after 30 x 100 ms.
    void fallsInRealTime()
    {
        RTA_ProgressBar bar;
        QElapsedTimer clock;
        clock.start();
        bar.setValue(30);
        QTRY_COMPARE_WITH_TIMEOUT(bar.barLevel(), 0, 3000);
        const qint64 barDone = clock.elapsed();
        QVERIFY2(barDone >= 550, qPrintable(QString::number(barDone)));
        QVERIFY(bar.peakLevel() > 0);
        QTRY_COMPARE_WITH_TIMEOUT(bar.peakLevel(), 0, 8000);
        QVERIFY2(clock.elapsed() >= 2900, qPrintable(QString::number(clock.elapsed())));
        QVERIFY(!bar.barTimer()->isActive());
        QVERIFY(!bar.peakTimer()->isActive());
    }

    void paintsBarAndPeakLine()
    {
        RTA_ProgressBar bar;
        bar.resize(10, 60); // one pixel per level
        bar.setValue(30);
        QImage image = bar.grab().toImage();
        QCOMPARE(image.pixelColor(5, 59).green(), 255); // green at the bottom
        QVERIFY(image.pixelColor(5, 59).red() < 20);
        QVERIFY(image.pixelColor(5, 30) != QColor("#fff")); // peak level with the bar: no line
        for (int i = 0; i < 10; ++i)
            bar.RTALine_Buffer();
        image = bar.grab().toImage();
        QCOMPARE(image.pixelColor(5, 30), QColor("#fff"));
        QCOMPARE(image.pixelColor(5, 31), QColor("#fff"));
        QVERIFY(image.pixelColor(5, 35) != image.pixelColor(5, 45)); // gap above the bar top at 40
        QVERIFY(image.pixelColor(5, 45).green() > 200);

        bar.setValue(60); // full: red at the very top
        image = bar.grab().toImage();
        QVERIFY(image.pixelColor(5, 0).red() > 240);
        QVERIFY(image.pixelColor(5, 0).green() < 30);
    }

    void shortBarTruncates()
    {
        RTA_ProgressBar bar;
        bar.resize(10, 30); // half a pixel per level
        const QColor empty = bar.grab().toImage().pixelColor(5, 29);
        bar.setValue(1);
        QCOMPARE(bar.grab().toImage().pixelColor(5, 29), empty);
        bar.setValue(4);
        QVERIFY(bar.grab().toImage().pixelColor(5, 29) != empty);
    }

    // A batched bar asks to be repainted exactly when its picture would change: at half a pixel
    // per level, every other fall step moves nothing; whatever it skipped, what it shows equals
    // a bar painted afresh at the same levels.
    void batchedBarAsksOnlyWhenThePictureChanges()
    {
        const QColor under(0x5f, 0x5d, 0x5e);
        auto fresh = [&](int barLevel, int peakLevel) {
            RTA_ProgressBar bar;
            bar.setBackground(under);
            bar.resize(6, 30);
            const int top = qMax(barLevel, peakLevel);
            bar.setValue(top);
            for (int i = barLevel; i < top; ++i)
                bar.RTALine_Buffer();
            for (int i = peakLevel; i < top; ++i)
                bar.RTA_Buffer();
            return bar.grab().toImage();
        };
        RTA_ProgressBar bar;
        bar.setBackground(under);
        bar.setRepaintsBatched(true);
        bar.resize(6, 30);
        QImage shown = bar.grab().toImage();
        bar.takeRepaintWish();
        // rise, bar falls, peak falls, a rise to the same level, a rise under the peak
        const QString steps = QStringLiteral("R40bbbbbbbppppbbpR33bbbbbbbbbbbbbbbpppppppppppppR1bbR12ppbbbbbbbbbbbbbbpp");
        int asked = 0, skipped = 0;
        for (int i = 0; i < steps.size(); ++i) {
            const QChar op = steps.at(i);
            if (op == QLatin1Char('R')) {
                int j = i + 1;
                while (j < steps.size() && steps.at(j).isDigit())
                    ++j;
                bar.setValue(steps.mid(i + 1, j - i - 1).toInt());
                i = j - 1;
            } else if (op == QLatin1Char('b')) {
                bar.RTALine_Buffer();
            } else {
                bar.RTA_Buffer();
            }
            const QImage expected = fresh(bar.barLevel(), bar.peakLevel());
            const bool wished = bar.takeRepaintWish();
            QCOMPARE(wished, expected != shown);
            if (wished) {
                shown = bar.grab().toImage();
                QCOMPARE(shown, expected);
                ++asked;
            } else {
                ++skipped;
            }
        }
        QVERIFY(asked > 10);
        QVERIFY(skipped > 10);
    }

    void signalLampPulse() { checkPulse<SignalWidget>(160); }
    void channelFramePulse() { checkPulse<ChannelAnimationFrame>(120); }

    void pulseRunsOnItsTimer()
    {
        SignalWidget lamp;
        lamp.setAnimating(true);
        QTRY_COMPARE_WITH_TIMEOUT(lamp.brightnessStep(), 9, 1000); // second tick
        lamp.setAnimating(false);
    }

    void pulsePaintsWithOpacity()
    {
        ChannelAnimationFrame frame;
        frame.resize(20, 20);
        QCOMPARE(pixel(&frame, {10, 10}), QColor("#053154"));
        for (int i = 0; i < 9; ++i)
            frame.nextAnimationFrame();
        QCOMPARE(frame.brightnessStep(), 2);
        QVERIFY(pixel(&frame, {10, 10}) != QColor("#053154"));

        SignalWidget lamp;
        lamp.resize(20, 20);
        QCOMPARE(pixel(&lamp, {10, 10}), QColor("#05ff01"));
        QVERIFY(pixel(&lamp, {0, 0}) != QColor("#05ff01")); // a dot, not a square
    }
};

QUORVEL_TEST_MAIN(TestMeters)
#include "tst_meters.moc"
