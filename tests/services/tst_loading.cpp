// The round progress indicator and the loading veil over the main window.

#include "base/SetLanguage.h"
#include "base/ThemeLoader.h"
#include "controls/GuiTimings.h"
#include "controls/QCustomProgressbar.h"
#include "device/DataModel.h"
#include "services/LoadDisplayDlg.h"
#include "tests/support/GuiTest.h"

#include <QElapsedTimer>
#include <QImage>
#include <QtMath>
#include <QtTest>

namespace {

// A point on the progress ring at a clock angle (0 = 12 o'clock, clockwise), radius 88 of 100.
QPoint onRing(int clockDegrees)
{
    const double a = qDegreesToRadians(double(clockDegrees));
    return QPoint(100 + qRound(88 * std::sin(a)), 100 - qRound(88 * std::cos(a)));
}

bool near(QRgb a, QRgb b)
{
    return qAbs(qRed(a) - qRed(b)) < 24 && qAbs(qGreen(a) - qGreen(b)) < 24 && qAbs(qBlue(a) - qBlue(b)) < 24;
}

// Which of the four quadrant mid-points (45, 135, 225, 315 degrees clockwise from 12 o'clock)
// show the filled sector, as a string like "1100".
QString filledQuadrants(QCustomProgressbar &bar)
{
    const QImage shot = bar.grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QImage front(":/Theme/Default/Processbar/progress_front.png");
    const QImage back(":/Theme/Default/Processbar/progress_back.png");
    QString result;
    for (int deg : {45, 135, 225, 315}) {
        const QPoint p = onRing(deg);
        const QRgb seen = shot.pixel(p);
        const QRgb filled = front.pixel(p); // the ring of the front picture is opaque
        if (near(seen, filled))
            result += QLatin1Char('1');
        else if (near(seen, back.pixel(p)))
            result += QLatin1Char('0');
        else
            result += QLatin1Char('?');
    }
    return result;
}

} // namespace

class TestLoading : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void sector_data();
    void sector();
    void fullDiscEmptiesAfter300ms();
    void animationSwing();
    void animationKeepsLastCount();
    void captionText();
    void veilHidesAfterLastStep();
    void watchdogHidesWithoutFade();
    void stepAboveMaximumLeavesItToWatchdog();
    void shownWithoutStepsStays();
    void veilCoversAndCentres();
};

void TestLoading::initTestCase()
{
    int skin = 0;
    ThemeLoader::loadTheme(skin);
    InitDataModel();
}

void TestLoading::sector_data()
{
    QTest::addColumn<int>("maximum");
    QTest::addColumn<int>("count");
    QTest::addColumn<QString>("quadrants");
    QTest::addColumn<int>("angle");
    QTest::newRow("nothing answered") << 35 << 0 << "0000" << 0;
    QTest::newRow("a quarter: 12 to 3 o'clock") << 4 << 1 << "1000" << 90;
    QTest::newRow("three quarters") << 4 << 3 << "1110" << 270;
    QTest::newRow("all 35 answered") << 35 << 35 << "1111" << 360;
    QTest::newRow("integer degrees") << 35 << 1 << "0000" << 10;
    QTest::newRow("above the maximum stays a full disc") << 35 << 70 << "1111" << 360;
    QTest::newRow("negative count") << 35 << -5 << "0000" << 0;
    QTest::newRow("maximum 0") << 0 << 3 << "0000" << 0;
    QTest::newRow("negative maximum") << -4 << 1 << "0000" << 0;
}

void TestLoading::sector()
{
    QFETCH(int, maximum);
    QFETCH(int, count);
    QFETCH(QString, quadrants);
    QFETCH(int, angle);
    QCustomProgressbar bar;
    bar.resize(200, 200);
    bar.setMaxRange(maximum);
    bar.setPersent(count);
    QCOMPARE(filledQuadrants(bar), quadrants);
    QCOMPARE(bar.sweepAngle(), angle);
}

void TestLoading::fullDiscEmptiesAfter300ms()
{
    QCustomProgressbar bar;
    bar.resize(200, 200);
    bar.setMaxRange(35);
    QElapsedTimer clock;
    clock.start();
    bar.setPersent(35);
    QCOMPARE(filledQuadrants(bar), QStringLiteral("1111"));
    QTRY_COMPARE_WITH_TIMEOUT(bar.progress(), 0, 2000);
    QVERIFY(clock.elapsed() >= 290);
    QCOMPARE(filledQuadrants(bar), QStringLiteral("0000"));
}

void TestLoading::animationSwing()
{
    QCustomProgressbar bar;
    // The first step from rest turns the direction and stays at 0.
    bar.nextAnimationFrame();
    QCOMPARE(bar.sweepAngle(), 0);
    for (int i = 1; i <= 72; ++i) {
        bar.nextAnimationFrame();
        QCOMPARE(bar.sweepAngle(), 5 * i);
    }
    bar.nextAnimationFrame();
    QCOMPARE(bar.sweepAngle(), 355);
    for (int i = 0; i < 70; ++i)
        bar.nextAnimationFrame();
    QCOMPARE(bar.sweepAngle(), 5);
    bar.nextAnimationFrame();
    QCOMPARE(bar.sweepAngle(), 0);
    bar.nextAnimationFrame();
    QCOMPARE(bar.sweepAngle(), 5);
}

void TestLoading::animationKeepsLastCount()
{
    QCustomProgressbar bar;
    bar.resize(200, 200);
    bar.setMaxRange(4);
    bar.setPersent(2);
    bar.setText(QStringLiteral("升级中"));
    bar.startAnimation();
    QVERIFY(bar.isAnimating());
    QTRY_VERIFY(bar.sweepAngle() >= 10); // the frame timer runs
    bar.stopAnimation();
    QVERIFY(!bar.isAnimating());
    QCOMPARE(filledQuadrants(bar), QStringLiteral("1100"));
    QCOMPARE(bar.sweepAngle(), 180);
}

// Columns of the inner square that hold text pixels (the caption colour is #DDDDDD).
static QPair<int, int> textExtent(QCustomProgressbar &bar)
{
    const QImage shot = bar.grab().toImage().convertToFormat(QImage::Format_RGB32);
    int left = -1, right = -1;
    for (int x = 45; x < 155; ++x)
        for (int y = 70; y < 130; ++y)
            if (qGray(shot.pixel(x, y)) > 160) {
                if (left < 0)
                    left = x;
                right = x;
                break;
            }
    return {left, right};
}

void TestLoading::captionText()
{
    QCustomProgressbar bar;
    bar.resize(200, 200);
    bar.setMaxRange(35);
    currentLanguage = 2;
    QVERIFY(textExtent(bar).first >= 0); // the counting view's own text

    bar.setText(QStringLiteral("Upgrading"));
    bar.startAnimation();
    const QPair<int, int> chinese = textExtent(bar);
    currentLanguage = 1;
    const QPair<int, int> english = textExtent(bar);
    bar.setText(QString());
    const QPair<int, int> none = textExtent(bar);
    bar.stopAnimation();
    currentLanguage = 2;

    QCOMPARE(none.first, -1); // an empty caption replaces the counting text
    QVERIFY(chinese.first >= 0 && english.first >= 0);
    // The English interface draws the caption a point smaller.
    QVERIFY2(english.second - english.first < chinese.second - chinese.first,
             qPrintable(QStringLiteral("%1 vs %2").arg(english.second - english.first).arg(chinese.second - chinese.first)));
}

void TestLoading::veilHidesAfterLastStep()
{
    QWidget window;
    window.resize(1280, 720);
    LoadDisplayDlg veil(&window);
    veil.hide();
    window.show();
    veil.setMaxRange(35);
    QCOMPARE(veil.progressWidget()->maxRange(), 35);
    sceneWriteBusy = 1;
    for (int step = 1; step < 35; ++step) {
        veil.setPersent(step);
        QVERIFY(veil.isVisible());
        QVERIFY(veil.watchdogActive());
        QCOMPARE(veil.progressWidget()->progress(), step);
    }
    QCOMPARE(sceneWriteBusy, 1);

    QElapsedTimer clock;
    clock.start();
    veil.setPersent(35);
    QCOMPARE(sceneWriteBusy, 0);
    QVERIFY(!veil.watchdogActive());
    QVERIFY(veil.isVisible()); // fading out
    QTRY_VERIFY_WITH_TIMEOUT(veil.isHidden(), 2000);
    QVERIFY2(clock.elapsed() >= 180, qPrintable(QString::number(clock.elapsed())));
}

void TestLoading::watchdogHidesWithoutFade()
{
    QWidget window;
    window.resize(640, 480);
    LoadDisplayDlg veil(&window);
    const GuiTest::Timing watchdog(&GuiTimings::loadingWatchdogMs, 120);
    veil.hide();
    window.show();
    veil.setMaxRange(35);
    veil.setPersent(3);
    QVERIFY(veil.isVisible());
    QTRY_VERIFY_WITH_TIMEOUT(veil.isHidden(), 2000);
    QCOMPARE(veil.progressWidget()->progress(), 3); // the value stays
    QCOMPARE(veil.windowOpacity(), 1.0);            // hidden at once, no fade

    // A late step shows the veil again at once and restarts the watchdog.
    veil.setPersent(4);
    QVERIFY(veil.isVisible());
    QVERIFY(veil.watchdogActive());
    QTest::qWait(60);
    QElapsedTimer sinceStep;
    sinceStep.start();
    veil.setPersent(5);
    // Hidden a whole watchdog time after step 5, not after step 4 (a coarse timer may end
    // up to 5 % early). Measured from before the step, so a slow machine only adds to it.
    QTRY_VERIFY_WITH_TIMEOUT(veil.isHidden(), 2000);
    QVERIFY2(sinceStep.elapsed() >= guiTimings.loadingWatchdogMs * 95 / 100, qPrintable(QString::number(sinceStep.elapsed())));
}

void TestLoading::stepAboveMaximumLeavesItToWatchdog()
{
    QWidget window;
    window.resize(640, 480);
    LoadDisplayDlg veil(&window);
    const GuiTest::Timing watchdog(&GuiTimings::loadingWatchdogMs, 300);
    veil.hide();
    window.show();
    sceneWriteBusy = 1;
    veil.setMaxRange(35);
    QElapsedTimer sinceStep;
    sinceStep.start();
    veil.setPersent(36);
    QVERIFY(veil.watchdogActive());
    // Not faded out as after the last step (200 ms) but hidden by the watchdog, at once.
    QTRY_VERIFY_WITH_TIMEOUT(veil.isHidden(), 2000);
    QVERIFY2(sinceStep.elapsed() >= guiTimings.loadingWatchdogMs * 95 / 100, qPrintable(QString::number(sinceStep.elapsed())));
    QCOMPARE(veil.windowOpacity(), 1.0);
    QCOMPARE(sceneWriteBusy, 1);
    sceneWriteBusy = 0;
}

void TestLoading::shownWithoutStepsStays()
{
    QWidget window;
    window.resize(640, 480);
    LoadDisplayDlg veil(&window);
    const GuiTest::Timing watchdog(&GuiTimings::loadingWatchdogMs, 50);
    veil.hide();
    window.show();
    veil.setMaxRange(35);
    veil.show(); // as the main window does at the start of a transfer
    QTest::qWait(200);
    QVERIFY(veil.isVisible());
    QVERIFY(!veil.watchdogActive());
}

void TestLoading::veilCoversAndCentres()
{
    QWidget window;
    window.resize(900, 600);
    window.setStyleSheet(QStringLiteral("background:#ffffff;"));
    window.setAutoFillBackground(true);
    LoadDisplayDlg veil(&window);
    veil.hide();
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    veil.setCoverRect(QRect(0, 0, window.width(), window.height()));
    veil.show();
    QCOMPARE(veil.geometry(), QRect(0, 0, 900, 600));
    QCoreApplication::processEvents();
    QCOMPARE(veil.progressWidget()->size(), QSize(200, 200));
    QCOMPARE(veil.progressWidget()->geometry().center(), QRect(0, 0, 900, 600).center());

    // 60 % black over white leaves about 40 % grey around the indicator.
    const QImage shot = window.grab().toImage();
    const QRgb corner = shot.pixel(10, 10);
    QVERIFY2(qAbs(qGray(corner) - 102) < 12, qPrintable(QString::number(qGray(corner))));
    QCOMPARE(shot.pixel(890, 590), corner);
}

QUORVEL_TEST_MAIN(TestLoading)
#include "tst_loading.moc"
