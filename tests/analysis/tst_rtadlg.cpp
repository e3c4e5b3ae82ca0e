// The analyser window on its own: bars from meter levels and gain, response modes, the channel
// list with follow and fixed modes, the busy pause after a language change, and the form and
// maximise buttons that ask for a rebuild.

#include "analysis/AnalysisState.h"
#include "analysis/RTADlg.h"
#include "base/SetLanguage.h"
#include "base/ThemeLoader.h"
#include "controls/ComBoxBtn.h"
#include "controls/NumLabel.h"
#include "controls/PixmapSlider.h"
#include "controls/RTA_ProgressBar.h"
#include "controls/myPushButton.h"
#include "controls/FramelessWindow.h"
#include "device/DataModel.h"
#include "tests/support/GuiTest.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QMutexLocker>
#include <QScreen>
#include <QSignalSpy>
#include <QTimer>
#include <QtTest>

#include <memory>

using namespace GuiTest;

// Settings reach the window by two routes: the device block SystemBlock, read and written under
// dataLock, and the process-wide rta... variables. A test sets both before make(), works the
// window through its child widgets, then checks the stored value as well as what is shown. init()
// and cleanup() run around each test function and each data row, so no row sees the window of the
// one before.
class TestRtaDlg : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void barsFromLevelAndGain_data();
    void barsFromLevelAndGain();
    void gainSliderActsFromTheNextFrame();
    void responseModeSetsEveryBar_data();
    void responseModeSetsEveryBar();
    void responseModeFallTiming();
    void pickingAChannelStopsFollowing();
    void pickingTheCurrentChannelDoesNothing();
    void followButtonToggles();
    void channelBeyondShownOutputsIsReset_data();
    void channelBeyondShownOutputsIsReset();
    void channelComboOutOfRangeWritesNothing();
    void sensitivityIgnoredWhileBusy();
    void refusedPickIsTakenBack_data();
    void refusedPickIsTakenBack();
    void formButtonAsksForRebuild();
    void smallMaximiseButtonAsksForMaximisedLargeForm();
    void formsDiffer();
    void frequencyLabelsUnderTheirBars();
    void constructionTakesProcessWideValues();
    void maximiseButtonAndDoubleClickToggle();
    void doubleClickBand_data();
    void doubleClickBand();
    void largeFormOpensOverMainWindow_data();
    void largeFormOpensOverMainWindow();
    void dragOutOfMaximisedRestoresAtMinimumSize();
    void gainSliderPressNeitherDragsNorMaximises();
    void smallFormSwallowsTheMouse();
    void retranslateTakesEnglishTexts();
    void screenShowsEveryChange_data();
    void screenShowsEveryChange();

private:
    RTADlg *make(bool big);
    void setLevels(int level);
    ComBoxBtn *channelList() const { return rta->findChild<ComBoxBtn *>("QComboBox_CH"); }
    ComBoxBtn *sensitivityList() const { return rta->findChild<ComBoxBtn *>("QCom_LMD"); }
    // Selected means fixed on one channel and not selected means following, so the button reads as
    // the inverse of rtaFollowOutput.
    myPushButton *followButton() const { return rta->findChild<myPushButton *>("QB_Binding"); }
    // The lock ends with the return, so a test never holds it while it calls into the window.
    int rtaChannel() const
    {
        QMutexLocker lock(&dataLock);
        return SystemBlock.rtaChannel;
    }
    // Writes the model only, and the window is told nothing. A test has to call Retranslate() or
    // UpdateChannelCombo(), or build the window afterwards, to see the list react. The value is
    // narrowed to eight bits, so it must lie in 0..255.
    void setRtaChannel(int c)
    {
        QMutexLocker lock(&dataLock);
        SystemBlock.rtaChannel = uint8_t(c);
    }

    // Owns the window under test. A second make() constructs the new window before the old one is
    // deleted, and after that, widget pointers taken from the old one are dangling.
    std::unique_ptr<RTADlg> rta;
};

// Runs once before the first init(), so the windows of all tests are built with the theme already
// loaded.
void TestRtaDlg::initTestCase()
{
    int skin = 0;
    ThemeLoader::loadTheme(skin);
}

// The rta... variables outlive the window, so each is put back here. Without this, a test that
// turned on following or the low response mode would change the starting point of the next one.
void TestRtaDlg::init()
{
    InitDataModel();
    for (int c = 0; c < OutputCount; ++c)
        outputNames[c] = QStringLiteral("OUT %1").arg(c + 1);
    // All outputs are shown in their natural order, which makes a list index and a channel number
    // the same thing. The tests compare the two directly.
    shownOutputs.clear();
    for (int c = 0; c < OutputCount; ++c)
        shownOutputs << c;
    rtaBigWindow = false;
    rtaMaximizeOnBuild = false;
    rtaFollowOutput = false;
    rtaResponseMode = 0;
    // Most expected bar values rest on this gain: level 60 gives 60 + 30 - 87 = 3, level 100 gives
    // 43.
    rtaGain = 30;
}

void TestRtaDlg::cleanup()
{
    rta.reset();
}

// The constructor takes no form argument, so the wanted form has to be in rtaBigWindow before the
// window is built. The returned pointer is only borrowed, as the fixture keeps ownership.
RTADlg *TestRtaDlg::make(bool big)
{
    rtaBigWindow = big;
    rta = std::make_unique<RTADlg>();
    rta->show();
    return rta.get();
}

// Gives the first BandCount meter entries one common level. Nothing moves on screen until the test
// calls UpdateBars().
void TestRtaDlg::setLevels(int level)
{
    QMutexLocker lock(&dataLock);
    for (int b = 0; b < RTADlg::BandCount; ++b)
        MeterData[size_t(b)] = level;
}

// The bar shows level + gain - 87, limited to 0..60; at or below zero it is left alone.
void TestRtaDlg::barsFromLevelAndGain_data()
{
    QTest::addColumn<int>("level");
    QTest::addColumn<int>("gain");
    QTest::addColumn<int>("bar"); // -1: untouched

    QTest::newRow("gain 30, level 57: untouched") << 57 << 30 << -1;
    QTest::newRow("gain 30, level 58: 1") << 58 << 30 << 1;
    QTest::newRow("gain 30, level 100: 43") << 100 << 30 << 43;
    QTest::newRow("gain 30, level 117: full") << 117 << 30 << 60;
    QTest::newRow("gain 30, level 255: full") << 255 << 30 << 60;
    QTest::newRow("gain 0, level 87: untouched") << 87 << 0 << -1;
    QTest::newRow("gain 0, level 88: 1") << 88 << 0 << 1;
    QTest::newRow("gain 60, level 27: untouched") << 27 << 60 << -1;
    QTest::newRow("gain 60, level 28: 1") << 28 << 60 << 1;
    QTest::newRow("gain 60, level 87: full") << 87 << 60 << 60;
    QTest::newRow("level 0: untouched") << 0 << 30 << -1;
}

// Every band but the last gets the row's level, and band 30 gets one of its own, so a mix-up
// between bands shows as a wrong value at one end or the other.
void TestRtaDlg::barsFromLevelAndGain()
{
    QFETCH(int, level);
    QFETCH(int, gain);
    QFETCH(int, bar);
    // Set before building, because the slider takes its starting value from it and UpdateBars()
    // uses it too.
    rtaGain = gain;
    make(false);
    // A bar already up shows whether an untouched one is left to fall on its own.
    rta->bar(3)->setValue(5);
    setLevels(level);
    {
        QMutexLocker lock(&dataLock);
        MeterData[3] = level;
        // At gain 30 this is level 59, and 59 + 30 - 87 = 2; at gain 60 it is level 29, which
        // gives 2 again.
        MeterData[30] = 87 - gain + 2; // band 30 always rises to 2: the bands are independent
    }
    rta->UpdateBars();
    // Stops short of band 30, which is checked by itself after the loop.
    for (int b = 0; b < RTADlg::BandCount - 1; ++b) {
        // In an untouched row, bar 3 must keep its preset 5 while the others stay at 0. In the
        // other rows the new level replaces the preset even when it is lower: with level 58, bar 3
        // goes from 5 to 1.
        if (bar < 0)
            QCOMPARE(rta->bar(b)->value(), b == 3 ? 5 : 0);
        else
            QCOMPARE(rta->bar(b)->value(), bar);
    }
    QCOMPARE(rta->bar(30)->value(), 2);
}

// Moving the slider stores the gain but leaves the bars as they are, and the next UpdateBars()
// applies it. With level 60 the bar goes from 60 + 30 - 87 = 3 to 60 + 50 - 87 = 23.
void TestRtaDlg::gainSliderActsFromTheNextFrame()
{
    make(true);
    setLevels(60);
    rta->UpdateBars();
    QCOMPARE(rta->bar(0)->value(), 3);
    auto *slider = rta->findChild<PixmapSlider *>("QSlider_RTADB");
    QCOMPARE(slider->value(), 30);
    slider->setValue(50, true);
    QCOMPARE(rtaGain, 50);
    QCOMPARE(rta->bar(0)->value(), 3);
    rta->UpdateBars();
    QCOMPARE(rta->bar(0)->value(), 23);
}

// For mid and low, the bar interval is the bar's baseInterval() plus 20 ms (100 gives 120, 400
// gives 420), and the peak interval is twice the base plus 100 ms (300 and 900).
void TestRtaDlg::responseModeSetsEveryBar_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("barInterval");
    QTest::addColumn<int>("peakInterval");
    QTest::newRow("high") << 0 << 20 << 100;
    QTest::newRow("mid") << 1 << 120 << 300;
    QTest::newRow("low") << 2 << 420 << 900;
}

void TestRtaDlg::responseModeSetsEveryBar()
{
    QFETCH(int, mode);
    QFETCH(int, barInterval);
    QFETCH(int, peakInterval);
    // QComboBox reports no change when it is given the index it already has, so the start value
    // must differ from the picked one: high starts from low, the others start from high.
    rtaResponseMode = mode == 0 ? 2 : 0; // the list must change to act
    make(true);
    // Building the window does not apply the stored mode to the bars, so the test does it here as
    // the owner of the window would.
    rta->SetResponseMode();
    // Bars raised to 43 have something to fall from, which keeps their timers running. The mode is
    // then changed in mid-fall, so the test also covers timers that are already active.
    setLevels(100);
    rta->UpdateBars();
    sensitivityList()->setCurrentIndex(mode);
    QCOMPARE(rtaResponseMode, mode);
    for (int b = 0; b < RTADlg::BandCount; ++b) {
        QCOMPARE(rta->bar(b)->barTimer()->interval(), barInterval);
        QCOMPARE(rta->bar(b)->peakTimer()->interval(), peakInterval);
        QVERIFY(rta->bar(b)->barTimer()->isActive());
    }
}

// Measured on the clock: a bar in the middle mode falls one step every 120 ms, its peak line one
// step every 300 ms.
void TestRtaDlg::responseModeFallTiming()
{
    rtaResponseMode = 1;
    make(false);
    rta->SetResponseMode();
    // Written backwards from the wanted bar value: the level is 97, and 97 + 30 - 87 = 40.
    setLevels(87 - 30 + 40);
    QElapsedTimer clock;
    // Started before the bars rise, so the measured time can't come out shorter than the fall
    // itself.
    clock.start();
    rta->UpdateBars();
    RTA_ProgressBar *bar = rta->bar(12);
    QCOMPARE(bar->barLevel(), 40);
    // From 40 to 35 is five steps of 120 ms, or 600 ms, well inside the 2 second limit. The macro
    // keeps the event loop running, without which the timers would not fire.
    QTRY_VERIFY_WITH_TIMEOUT(bar->barLevel() <= 35, 2000);
    const qint64 fiveSteps = clock.elapsed();
    // Not faster than its pace, and faster than the low mode's 420 ms steps could be (room for a
    // loaded machine, whose timers only come late).
    QVERIFY2(fiveSteps >= 5 * 120 - 10 && fiveSteps < 4 * 420, qPrintable(QString::number(fiveSteps)));
    // After 600 ms the peak line has had time for two steps of 300 ms, from 40 to 38.
    QVERIFY(bar->peakLevel() >= 38); // the peak falls 2.5 times slower
    QTRY_VERIFY_WITH_TIMEOUT(bar->peakLevel() <= 38, 2000);
    // The two peak steps take 600 ms, less the same 10 ms tolerance as above.
    QVERIFY(clock.elapsed() >= 2 * 300 - 10);
}

// A pick in the list has four effects at once: the channel is stored, following ends, the button
// shows the fixed state, and the signal goes out a single time with the channel number.
void TestRtaDlg::pickingAChannelStopsFollowing()
{
    rtaFollowOutput = true;
    make(false);
    QVERIFY(!followButton()->isSelected());
    // Connected after building, so signals sent during construction would not be counted.
    QSignalSpy picked(rta.get(), &RTADlg::outCH_Changed);
    channelList()->setCurrentIndex(5);
    QCOMPARE(rtaChannel(), 5);
    QVERIFY(!rtaFollowOutput);
    QVERIFY(followButton()->isSelected());
    QCOMPARE(picked.count(), 1);
    QCOMPARE(picked.at(0).at(0).toInt(), 5);
}

// The handler is called directly, since the list itself sends nothing when its index stays the
// same. Neither the current channel nor -1, which a combo box reports when no entry is chosen, may
// store anything, send the signal or end following.
void TestRtaDlg::pickingTheCurrentChannelDoesNothing()
{
    setRtaChannel(2);
    rtaFollowOutput = true;
    make(false);
    QCOMPARE(channelList()->currentIndex(), 2);
    QSignalSpy picked(rta.get(), &RTADlg::outCH_Changed);
    rta->On_ComboBox_CH_Changed(2);
    rta->On_ComboBox_CH_Changed(-1);
    QCOMPARE(picked.count(), 0);
    QVERIFY(rtaFollowOutput);
    QCOMPARE(rtaChannel(), 2);
}

void TestRtaDlg::followButtonToggles()
{
    make(false);
    QVERIFY(followButton()->isSelected()); // fixed at start
    followButton()->click();
    QVERIFY(rtaFollowOutput);
    QVERIFY(!followButton()->isSelected());
    followButton()->click();
    QVERIFY(!rtaFollowOutput);
    QVERIFY(followButton()->isSelected());
}

// With 8 outputs shown the valid channels are 0..7, so 7 stays, while 12 and 200 fall back to 0.
// With none shown there is no entry to fall back to, and the stored channel is kept.
void TestRtaDlg::channelBeyondShownOutputsIsReset_data()
{
    QTest::addColumn<int>("shown");
    QTest::addColumn<int>("channel");
    QTest::addColumn<int>("after");
    QTest::newRow("8 shown, channel 12") << 8 << 12 << 0;
    QTest::newRow("8 shown, channel 7") << 8 << 7 << 7;
    QTest::newRow("8 shown, device value 200") << 8 << 200 << 0;
    QTest::newRow("none shown, channel 12 kept") << 0 << 12 << 12;
}

void TestRtaDlg::channelBeyondShownOutputsIsReset()
{
    QFETCH(int, shown);
    QFETCH(int, channel);
    QFETCH(int, after);
    // Built while all outputs are still shown. The list is shortened afterwards, so it is
    // Retranslate() that has to refill it and correct the channel.
    make(false);
    QSignalSpy picked(rta.get(), &RTADlg::outCH_Changed);
    shownOutputs.clear();
    for (int c = 0; c < shown; ++c)
        shownOutputs << c;
    setRtaChannel(channel);
    rta->Retranslate();
    QCOMPARE(rtaChannel(), after);
    QCOMPARE(channelList()->count(), shown);
    // An entry is current only if the channel lies inside the list. In the last row 12 < 0 is
    // false, so the expected index is -1.
    QCOMPARE(channelList()->currentIndex(), after < shown ? after : -1);
    QCOMPARE(picked.count(), 0); // a refill is not a choice
}

// Unlike Retranslate(), UpdateChannelCombo() only shows the stored channel. With four entries,
// channel 9 leaves the list without a choice and stays stored; channel 3, the last valid index, is
// selected.
void TestRtaDlg::channelComboOutOfRangeWritesNothing()
{
    make(false);
    shownOutputs = {0, 1, 2, 3};
    rta->Retranslate();
    const GuiTest::Timing noBusy(&GuiTimings::analyserBusyMs, 0);
    // Retranslate() has started a busy pause, which is waited out before the list is looked at in
    // its normal state.
    QTRY_VERIFY(!rta->isBusy());
    setRtaChannel(9);
    rta->UpdateChannelCombo();
    QCOMPARE(channelList()->currentIndex(), -1);
    QCOMPARE(rtaChannel(), 9);
    setRtaChannel(3);
    rta->UpdateChannelCombo();
    QCOMPARE(channelList()->currentIndex(), 3);
}

// Retranslate() starts a pause during which picks in either list are refused. Once it has passed,
// the next pick is stored and reaches the bars: mode 1 sets their base interval to 100.
void TestRtaDlg::sensitivityIgnoredWhileBusy()
{
    // Must be in place before Retranslate() starts the pause. It has to be long enough for the
    // checks below to run inside it, and short enough for the wait afterwards.
    const GuiTest::Timing busy(&GuiTimings::analyserBusyMs, 150);
    make(true);
    rta->Retranslate();
    QVERIFY(rta->isBusy());
    sensitivityList()->setCurrentIndex(2);
    QCOMPARE(rtaResponseMode, 0);
    channelList()->setCurrentIndex(6);
    QCOMPARE(rtaChannel(), 0);
    // The wait runs the event loop, which lets the pause come to its end.
    QTRY_VERIFY(!rta->isBusy());
    sensitivityList()->setCurrentIndex(1);
    QCOMPARE(rtaResponseMode, 1);
    QCOMPARE(rta->bar(0)->baseInterval(), 100);
}

// A pick refused while the window is busy is taken back on screen, so the list never shows a
// value that was neither stored nor sent, and picking the same entry later is a real choice.
void TestRtaDlg::refusedPickIsTakenBack_data()
{
    QTest::addColumn<bool>("channel");
    QTest::newRow("channel list") << true;
    QTest::newRow("sensitivity list") << false;
}

// Both lists go through the same steps. The stored values are changed after building, and
// Retranslate() both brings them into the lists and starts the pause.
void TestRtaDlg::refusedPickIsTakenBack()
{
    QFETCH(bool, channel);
    const GuiTest::Timing busy(&GuiTimings::analyserBusyMs, 150);
    make(true);
    setRtaChannel(2);
    rtaResponseMode = 1;
    rta->Retranslate();
    QVERIFY(rta->isBusy());
    QComboBox *list = channel ? channelList() : sensitivityList();
    QCOMPARE(list->currentIndex(), channel ? 2 : 1);
    // Reads whichever value the row is about, freshly at each call: the channel under its lock, or
    // the process-wide mode.
    auto stored = [&] { return channel ? rtaChannel() : rtaResponseMode; };
    const int pick = channel ? 5 : 2;

    list->setCurrentIndex(pick);
    QCOMPARE(stored(), channel ? 2 : 1);
    QCOMPARE(list->currentIndex(), channel ? 2 : 1);

    QTRY_VERIFY(!rta->isBusy());
    // This works only because the list was taken back. Had it stayed on the refused entry, setting
    // the same index again would be no change and QComboBox would send no signal.
    list->setCurrentIndex(pick);
    QCOMPARE(stored(), pick);
    QCOMPARE(list->currentIndex(), pick);
}

// A click only flips rtaBigWindow and sends the request; the window does not change its own form.
// Nothing is connected to the signal here but the spy, so the test builds the other form itself.
void TestRtaDlg::formButtonAsksForRebuild()
{
    make(false);
    auto *form = rta->findChild<QPushButton *>("QB_RTA_ModelType");
    QVERIFY(!form->isChecked());
    QSignalSpy rebuild(rta.get(), &RTADlg::Rebuild_RTA_Window);
    form->click();
    QVERIFY(rtaBigWindow);
    QCOMPARE(rebuild.count(), 1);

    make(true);
    // Looked up again because the previous button was deleted with its window. The new window
    // needs its own spy for the same reason.
    form = rta->findChild<QPushButton *>("QB_RTA_ModelType");
    QVERIFY(form->isChecked());
    QSignalSpy back(rta.get(), &RTADlg::Rebuild_RTA_Window);
    form->click();
    QVERIFY(!rtaBigWindow);
    QCOMPARE(back.count(), 1);
}

// Both wishes have to be recorded by the time the request has been handled: the large form, and
// that it should open maximised. One click must ask for one rebuild, not one for each wish.
void TestRtaDlg::smallMaximiseButtonAsksForMaximisedLargeForm()
{
    make(false);
    QSignalSpy rebuild(rta.get(), &RTADlg::Rebuild_RTA_Window);
    rta->findChild<myPushButton *>("QBtn_max_RTA")->click();
    QVERIFY(rtaBigWindow);
    QVERIFY(rtaMaximizeOnBuild);
    QCOMPARE(rebuild.count(), 1);
}

// The small form still contains the gain slider and the sensitivity list, only hidden, so looking
// them up by name works in either form. The frequency labels are different: they don't exist in
// the small form.
void TestRtaDlg::formsDiffer()
{
    make(false);
    QVERIFY(!rta->isBigForm());
    QVERIFY(rta->findChild<QWidget *>("QSlider_RTADB")->isHidden());
    QVERIFY(rta->findChild<QWidget *>("QCom_LMD")->isHidden());
    QCOMPARE(channelList()->width(), 67);
    QCOMPARE(rta->findChild<QLabel *>("RTA_Title_label")->text(), QStringLiteral(" RTA"));
    QCOMPARE(rta->findChildren<NumLabel *>().size(), 0);
    QCOMPARE(rta->findChildren<RTA_ProgressBar *>().size(), 31);
    // Band 17 is the 1 kHz band, the same one that carries the 1K label in the large form.
    QCOMPARE(rta->bar(17)->toolTip(), QStringLiteral("1000Hz"));
    QCOMPARE(rta->bar(30)->parentWidget()->objectName(), QStringLiteral("QWidget_RTABarRect"));

    make(true);
    QVERIFY(rta->isBigForm());
    QVERIFY(rta->isWindow());
    QVERIFY(rta->windowFlags() & Qt::FramelessWindowHint);
    QCOMPARE(rta->minimumSize(), QSize(725, 350));
    QVERIFY(!rta->findChild<QWidget *>("QSlider_RTADB")->isHidden());
    QCOMPARE(channelList()->width(), 80);
    QCOMPARE(rta->findChild<QLabel *>("RTA_Title_label")->text(), QStringLiteral("Real Time Analyzer(RTA)"));
    QCOMPARE(rta->findChildren<NumLabel *>().size(), 10);
}

// Each label is placed from its bar: 3 pixels left of the bar's middle and 27 above the window's
// lower edge. A bar from x 100 to 109 puts its label at 104 - 3 = 101, and at height 400 the y is
// 373.
void TestRtaDlg::frequencyLabelsUnderTheirBars()
{
    make(true);
    rta->resize(900, 400);
    // The band under each label, in the same order as the texts: label 5 belongs to band 17 and
    // reads 1K.
    const int bands[10] = {0, 4, 7, 10, 14, 17, 20, 24, 27, 30};
    const char *texts[10] = {"20", "50", "100", "200", "500", "1K", "2K", "5K", "10K", "20K"};
    for (int i = 0; i < 10; ++i) {
        NumLabel *label = rta->frequencyLabel(i);
        const QRect bar = rta->bar(bands[i])->geometry();
        // Retried, because a resize may reach the bars and labels only after the event loop has
        // run.
        QTRY_COMPARE(label->pos(), QPoint((bar.left() + bar.right()) / 2 - 3, 400 - 27));
        QCOMPARE(label->text(), QString::fromLatin1(texts[i]));
        QCOMPARE(label->parentWidget(), rta.get());
    }
}

// The values are set before make() and differ from the ones init() leaves, so a window that
// started from fixed defaults would fail.
void TestRtaDlg::constructionTakesProcessWideValues()
{
    setRtaChannel(9);
    rtaResponseMode = 2;
    rtaGain = 12;
    rtaFollowOutput = true;
    make(true);
    QCOMPARE(channelList()->currentIndex(), 9);
    QCOMPARE(sensitivityList()->currentIndex(), 2);
    QCOMPARE(rta->findChild<PixmapSlider *>("QSlider_RTADB")->value(), 12);
    QVERIFY(!followButton()->isSelected());
    QCOMPARE(rta->bar(0)->baseInterval(), 0); // applied by the main window after building
    rta->SetResponseMode();
    QCOMPARE(rta->bar(0)->baseInterval(), 400);
}

// The button maximises and a double-click on the title restores, so the two ways must share one
// state: the button's selected look and the remembered geometry have to be right after either.
void TestRtaDlg::maximiseButtonAndDoubleClickToggle()
{
    rtaMaximizeOnBuild = true;
    make(true);
    // Moved to a known place first, so that the restored geometry is compared with a position this
    // test chose.
    rta->move(40, 50);
    const QRect normal = rta->geometry();
    auto *button = find<myPushButton>(rta.get(), "QBtn_max_RTA");
    button->click();
    QVERIFY(rta->isMaximised());
    QCOMPARE(rta->geometry(), FramelessWindow::availableArea());
    QVERIFY(button->isSelected());
    // The wish to open maximised was set before building and must be gone by now, or a later build
    // would see it again.
    QVERIFY(!rtaMaximizeOnBuild);
    QVERIFY(!rtaBigWindow || rta->isBigForm()); // no rebuild from the large form's button

    const QPoint onTitle = find<QLabel>(rta.get(), "RTA_Title_label")->geometry().center();
    // Checks the test's own aim: the title's centre has to lie inside the band that accepts the
    // mouse.
    QVERIFY(onTitle.y() >= 3 && onTitle.y() <= 24);
    mouse(rta.get(), QEvent::MouseButtonDblClick, onTitle, Qt::LeftButton, Qt::LeftButton);
    QVERIFY(!rta->isMaximised());
    QVERIFY(!button->isSelected());
    QCOMPARE(rta->geometry(), normal);
}

// A double-click toggles from y 3 to 49, below the 3..24 drag band too.
void TestRtaDlg::doubleClickBand_data()
{
    QTest::addColumn<int>("y");
    QTest::addColumn<bool>("toggles");
    QTest::newRow("y 2") << 2 << false;
    QTest::newRow("y 3") << 3 << true;
    QTest::newRow("y 24") << 24 << true;
    QTest::newRow("y 25") << 25 << true;
    QTest::newRow("y 49") << 49 << true;
    QTest::newRow("y 50") << 50 << false;
}

// Rows inside the band double-click twice, there and back, so the restoring click is tested at the
// same height as the maximising one.
void TestRtaDlg::doubleClickBand()
{
    QFETCH(int, y);
    QFETCH(bool, toggles);
    make(true);
    QVERIFY(!rta->isMaximised());
    const QPoint at(10, y); // left of the gain slider
    QVERIFY(!find<QWidget>(rta.get(), "QSlider_RTADB")->geometry().contains(at));
    mouse(rta.get(), QEvent::MouseButtonDblClick, at, Qt::LeftButton, Qt::LeftButton);
    QCOMPARE(rta->isMaximised(), toggles);
    if (toggles) {
        mouse(rta.get(), QEvent::MouseButtonDblClick, at, Qt::LeftButton, Qt::LeftButton);
        QVERIFY(!rta->isMaximised());
    }
}

// In the first row the main window's centre lies about (400, 270) from the screen corner, which
// puts the analyser near (37, 95). In the second, centring would put its left edge near -582, so
// it is pushed back to the corner.
void TestRtaDlg::largeFormOpensOverMainWindow_data()
{
    QTest::addColumn<bool>("withMain");
    QTest::addColumn<QPoint>("mainOffset"); // from the screen's top-left
    QTest::addColumn<bool>("centredOverMain");
    QTest::newRow("over the main window") << true << QPoint(20, 30) << true;
    QTest::newRow("main window half off screen: kept on it") << true << QPoint(-600, -400) << false;
    QTest::newRow("no main window: screen centre") << false << QPoint() << false;
}

void TestRtaDlg::largeFormOpensOverMainWindow()
{
    QFETCH(bool, withMain);
    QFETCH(QPoint, mainOffset);
    QFETCH(bool, centredOverMain);
    const QRect screen = FramelessWindow::availableArea();
    std::unique_ptr<QWidget> main;
    if (withMain) {
        main = std::make_unique<QWidget>(nullptr, Qt::FramelessWindowHint);
        // Named before the analyser is built, as the constructor is given no pointer to this
        // window.
        main->setObjectName(QStringLiteral("Marlune"));
        main->setGeometry(QRect(screen.topLeft() + mainOffset, QSize(760, 480)));
        main->show();
    }
    make(true);
    const QRect g = rta->geometry();
    QCOMPARE(g.size(), QSize(725, 350));
    // Holds for all three rows: wherever the main window is, the whole analyser must lie inside
    // the available area.
    QVERIFY2(screen.contains(g), "the title band stays reachable");
    if (centredOverMain) {
        // One pixel of slack, because an odd width such as 725 can't be centred exactly over an
        // even one such as 760.
        QVERIFY(qAbs(g.center().x() - main->frameGeometry().center().x()) <= 1);
        QVERIFY(qAbs(g.center().y() - main->frameGeometry().center().y()) <= 1);
    } else if (withMain) {
        QCOMPARE(g.topLeft(), screen.topLeft());
    } else {
        QVERIFY(qAbs(g.center().x() - screen.center().x()) <= 1);
        QVERIFY(qAbs(g.center().y() - screen.center().y()) <= 1);
    }
    // Restoring from maximised comes back to where it opened.
    rta->ToggleMaximized();
    rta->ToggleMaximized();
    QCOMPARE(rta->geometry(), g);
}

// Pulled down by its title band, a maximised analyser comes back at 725 x 350 with the pointer
// at the same fraction of its width as of the screen's.
void TestRtaDlg::dragOutOfMaximisedRestoresAtMinimumSize()
{
    make(true);
    rta->ToggleMaximized();
    QVERIFY(rta->isMaximised());
    const QRect area = FramelessWindow::availableArea();
    const QPoint local = find<QLabel>(rta.get(), "RTA_Title_label")->geometry().center();
    const QPoint global = rta->mapToGlobal(local);
    press(rta.get(), local);
    moveToGlobal(rta.get(), global + QPoint(0, 80));
    QVERIFY(!rta->isMaximised());
    QCOMPARE(rta->size(), QSize(725, 350));
    // On an area 1000 wide, a press at x 500 gives 725 * 500 / 1000 = 362, cut down from 362.5, so
    // the window's left edge goes to 500 - 362 = 138.
    const int offset = int(725LL * global.x() / area.width());
    // Both coordinates come from the point of the press, not from the point 80 pixels lower where
    // the pointer is now.
    QCOMPARE(rta->pos(), QPoint(global.x() - offset, global.y() - 2));
    QVERIFY(!find<myPushButton>(rta.get(), "QBtn_max_RTA")->isSelected());
    // Ends the drag, so the button isn't left held down when the window goes away.
    releaseAtGlobal(rta.get(), global + QPoint(0, 80));
}

// The slider sits among the title controls, but a press on it belongs to the slider. Neither a
// drag of 30 by 40 pixels nor a double-click there may act on the window.
void TestRtaDlg::gainSliderPressNeitherDragsNorMaximises()
{
    make(true);
    rta->move(60, 70);
    auto *slider = find<PixmapSlider>(rta.get(), "QSlider_RTADB");
    const QPoint onSlider = slider->geometry().topLeft() + QPoint(2, 4); // beside the handle
    const QPoint before = rta->pos();
    press(rta.get(), onSlider);
    moveToGlobal(rta.get(), rta->mapToGlobal(onSlider) + QPoint(30, 40));
    release(rta.get(), onSlider);
    QCOMPARE(rta->pos(), before);
    mouse(rta.get(), QEvent::MouseButtonDblClick, onSlider, Qt::LeftButton, Qt::LeftButton);
    QVERIFY(!rta->isMaximised());

    // Beside the slider the same band drags.
    const QPoint onTitle(find<QLabel>(rta.get(), "RTA_Title_label")->geometry().center());
    press(rta.get(), onTitle);
    moveToGlobal(rta.get(), rta->mapToGlobal(onTitle) + QPoint(30, 40));
    // The same movement that did nothing from the slider now shifts the window by its full length,
    // which shows that the first half didn't pass merely because dragging was dead.
    QCOMPARE(rta->pos(), before + QPoint(30, 40));
    // Mapped after the move: the title point has travelled with the window, so this is where the
    // pointer is now.
    releaseAtGlobal(rta.get(), rta->mapToGlobal(onTitle));
}

void TestRtaDlg::smallFormSwallowsTheMouse()
{
    // The main window under the small panel sees none of its presses.
    struct Owner : QWidget
    {
        // Qt hands a mouse press that a child does not accept on to its parent widget, so a press
        // let through by the panel would be counted here.
        int presses = 0;
        void mousePressEvent(QMouseEvent *) override { ++presses; }
    } owner;
    owner.resize(400, 300);
    rtaBigWindow = false;
    // Owned by its parent rather than by the fixture, and deleted together with it at the end of
    // the test.
    auto *small = new RTADlg(&owner);
    small->setGeometry(10, 10, 200, 107);
    owner.show();
    const QPoint before = small->pos();
    press(small, QPoint(100, 10));
    moveTo(small, QPoint(150, 60));
    release(small, QPoint(150, 60));
    QCOMPARE(owner.presses, 0);
    // The small form is a panel inside its owner, so dragging it must not move it either.
    QCOMPARE(small->pos(), before);
    QVERIFY(!FramelessWindow::of(small));
}

// Covers plain texts, list entries and pictures. The refilled sensitivity list must keep its
// chosen index 0, and the title is expected to read the same as it does before the change.
void TestRtaDlg::retranslateTakesEnglishTexts()
{
    make(true);
    // Taken before the language changes. The slider's picture must differ afterwards, which shows
    // that its artwork is exchanged and not only the texts.
    const QImage chineseGroove = find<PixmapSlider>(rta.get(), "QSlider_RTADB")->grab().toImage();
    SetLanguage::instance()->setLanguage(1);
    currentLanguage = 1;
    rta->Retranslate();
    QCOMPARE(find<QLabel>(rta.get(), "label_RTADB")->text(), QStringLiteral("Signal gain"));
    QCOMPARE(find<QLabel>(rta.get(), "label_LMD")->text(), QStringLiteral("Sensitivity"));
    QCOMPARE(sensitivityList()->itemText(1), QStringLiteral("mid"));
    QCOMPARE(sensitivityList()->currentIndex(), 0);
    QCOMPARE(followButton()->text(), QStringLiteral("Bind"));
    QCOMPARE(find<QLabel>(rta.get(), "RTA_Title_label")->text(), QStringLiteral("Real Time Analyzer(RTA)"));
    QVERIFY(find<PixmapSlider>(rta.get(), "QSlider_RTADB")->grab().toImage() != chineseGroove);
    // The language is held outside the window, so it is put back for the tests that follow.
    SetLanguage::instance()->setLanguage(2);
    currentLanguage = 2;
}

// What reaches the screen after a meter answer, and after falls between answers, is what the
// window paints from scratch: no bar is left showing an old level, nothing under the bars is
// lost.
void TestRtaDlg::screenShowsEveryChange_data()
{
    QTest::addColumn<bool>("big");
    QTest::addColumn<int>("falls"); // fall steps after the answer, on every third bar
    QTest::newRow("small, meter answer") << false << 0;
    QTest::newRow("small, falls after it") << false << 4;
    QTest::newRow("large, meter answer") << true << 0;
    QTest::newRow("large, falls after it") << true << 4;
}

void TestRtaDlg::screenShowsEveryChange()
{
    QFETCH(bool, big);
    QFETCH(int, falls);
    RTADlg *dlg = make(big);
    // The screen can be read only once the window is really on it; the short wait after this gives
    // the first painting time to settle.
    QVERIFY(QTest::qWaitForWindowExposed(dlg));
    QTest::qWait(80);
    {
        QMutexLocker lock(&dataLock);
        // Levels run from 70 to 109, which at gain 30 gives bars from 13 to 52, none empty and
        // none full. They go into the entries from MeterBands on, not into the ones setLevels()
        // fills.
        for (int b = 0; b < RTADlg::BandCount; ++b)
            MeterData[size_t(MeterBands + b)] = 70 + (b * 7) % 40;
    }
    dlg->UpdateBars();
    for (int b = 0; b < RTADlg::BandCount; ++b) {
        RTA_ProgressBar *bar = dlg->bar(b);
        // Falls are made by hand on bars 0, 3, 6 and so on, leaving still bars between them, so an
        // update that repaints too little or disturbs its neighbours shows up.
        for (int k = 0; k < falls && b % 3 == 0; ++k) {
            bar->RTALine_Buffer();
            bar->RTA_Buffer();
        }
        // Held still from here on, so that the two pictures can be compared.
        bar->barTimer()->stop();
        bar->peakTimer()->stop();
    }
    QVERIFY(dlg->bar(0)->barLevel() > 0);
    // Compares the pixels on the screen with a fresh rendering of the whole window. Both are
    // brought to one format first, since QImage treats pictures of different formats as unequal.
    const auto screenMatches = [dlg] {
        const QImage shown = QGuiApplication::primaryScreen()->grabWindow(dlg->winId()).toImage();
        const QImage painted = dlg->grab().toImage();
        return shown.convertToFormat(QImage::Format_RGB32) == painted.convertToFormat(QImage::Format_RGB32);
    };
    // Retried, because repaints that are still pending reach the screen only when the event loop
    // runs.
    QTRY_VERIFY_WITH_TIMEOUT(screenMatches(), 2000);
}

// The .moc include that follows is needed because the Q_OBJECT class is declared here and not in a
// header.
QUORVEL_TEST_MAIN(TestRtaDlg)
#include "tst_rtadlg.moc"
