// The analyser and the signal generator in the main window, against the simulated device:
// bars from pinned meter levels, the fall of the bars in each response mode at the meter rate,
// follow mode and the language switch sending rtaChannel (system id 6), and the generator's
// settings reaching the device (system id 10, output records).

#include "analysis/AnalysisState.h"
#include "analysis/RTADlg.h"
#include "analysis/SignalCH_Form.h"
#include "analysis/SignalGenDlg.h"
#include "base/SetLanguage.h"
#include "base/ThemeLoader.h"
#include "controls/ComBoxBtn.h"
#include "controls/NumSpin.h"
#include "controls/RTA_ProgressBar.h"
#include "controls/myPushButton.h"
#include "device/DataCommunication.h"
#include "device/DeviceLink.h"
#include "mainwindow/Marlune.h"
#include "outputs/OutputDlg.h"
#include "tests/support/GuiTest.h"
#include "tests/support/QueuedCount.h"
#include "tests/support/SimBus.h"

#include <QElapsedTimer>
#include <QLineEdit>
#include <QMutexLocker>
#include <QRadioButton>

#include <time.h>

using namespace GuiTest;

namespace {

constexpr uint8_t WriteKind = 0xA1;
constexpr uint8_t SystemType = 9;
constexpr uint8_t OutputType = 4;

} // namespace

class TestAnalysisLink : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void barsFromPinnedLevels_data();
    void barsFromPinnedLevels();
    void barsFallAtTheirModesPace_data();
    void barsFallAtTheirModesPace();
    void followModeSendsSelectedOutput();
    void followModeFollowsAClickedStrip();
    void fixedModeKeepsChannel();
    void pickedChannelMovesSelectionAndIsSent();
    void outOfRangeChannelResetByLanguageSwitch();
    void outOfRangeChannelResetByStripLayout();
    void generatorSettingsReachTheDevice();
    void generatorFrequencyAndLevelReachTheDevice();
    void generatorMuteSwitchesOutputOnTheDevice();
    void rebuildKeepsOneAnalyser();
    void repaintsKeepUpWithTheMeters();

private:
    bool linkUp(const std::function<void(DevSim::Model &)> &prepare = nullptr);
    RTADlg *analyser() const { return w->analyserWindow(); }
    // The payload of the last write of that system id the device received, empty when none.
    QByteArray lastSystemWrite(int id) const;
    QByteArray lastOutputWrite(int channel, int id) const;
    int rtaChannel() const
    {
        QMutexLocker lock(&dataLock);
        return SystemBlock.rtaChannel;
    }

    SimBus bus;
    DevSim::Server *server = nullptr;
    Marlune *w = nullptr;
    GuiTest::Timing noBusy{&GuiTimings::analyserBusyMs, 0};
};

void TestAnalysisLink::initTestCase()
{
    QVERIFY(bus.isValid());
    int skin = 0;
    ThemeLoader::loadTheme(skin);
}

void TestAnalysisLink::init()
{
    InitDataModel();
    devicePath.clear();
    devicePaths.clear();
    MsgBoxes::instance().reset();
    rtaBigWindow = false;
    rtaMaximizeOnBuild = false;
    rtaFollowOutput = false;
    rtaResponseMode = 0;
    rtaGain = 30;
    sigGenChannelsRemembered = false;
    sigGenSavedChannels = 0;
}

void TestAnalysisLink::cleanup()
{
    delete w;
    w = nullptr;
    bus.stopAll();
    server = nullptr;
    SetLanguage::instance()->setLanguage(2);
}

bool TestAnalysisLink::linkUp(const std::function<void(DevSim::Model &)> &prepare)
{
    server = bus.start();
    if (!server)
        return false;
    if (prepare)
        server->withModel(prepare);
    w = new Marlune;
    qApp->installEventFilter(w); // as at start-up: the main window handles every window's keys
    w->RefreshAll();
    w->show();
    if (!waitFor([this] { return analyser() != nullptr; }, 2000))
        return false;
    find<myPushButton>(w, "QBtn_USB_Connect")->click();
    DataCommunication *comm = w->deviceLink()->comm();
    if (!comm)
        return false;
    QueuedCount done(comm, &DataCommunication::reDataOver);
    if (!done.wait(5000))
        return false;
    // The strips are laid out 100 ms after the refresh; the analyser's list follows them, and
    // takes a pick once its guard after its texts were set (however short) has lapsed.
    return waitFor([this] { return !shownOutputs.isEmpty() && !analyser()->isBusy(); }, 2000);
}

QByteArray TestAnalysisLink::lastSystemWrite(int id) const
{
    QByteArray payload;
    for (const DevSim::Received &r : server->received()) {
        if (r.frame.kind == WriteKind && r.frame.dataType == SystemType && r.frame.channel == id)
            payload = r.frame.payload;
    }
    return payload;
}

QByteArray TestAnalysisLink::lastOutputWrite(int channel, int id) const
{
    QByteArray payload;
    for (const DevSim::Received &r : server->received()) {
        if (r.frame.kind == WriteKind && r.frame.dataType == OutputType && r.frame.channel == channel
            && r.frame.dataId == id)
            payload = r.frame.payload;
    }
    return payload;
}

// Bands pinned on the device, shown through level + gain - 87: below the floor a bar is left
// untouched, one above it gives 1, and from 60 above it the bar is full.
void TestAnalysisLink::barsFromPinnedLevels_data()
{
    QTest::addColumn<int>("gain");
    QTest::addColumn<QList<int>>("levels");
    QTest::addColumn<QList<int>>("bars"); // 0: untouched
    QTest::newRow("gain 30") << 30 << QList<int>{57, 58, 100, 117, 255} << QList<int>{0, 1, 43, 60, 60};
    QTest::newRow("gain 0") << 0 << QList<int>{87, 88, 120, 147, 0} << QList<int>{0, 1, 33, 60, 0};
    QTest::newRow("gain 60") << 60 << QList<int>{27, 28, 50, 87, 200} << QList<int>{0, 1, 23, 60, 60};
}

void TestAnalysisLink::barsFromPinnedLevels()
{
    QFETCH(int, gain);
    QFETCH(QList<int>, levels);
    QFETCH(QList<int>, bars);
    rtaGain = gain;
    // Every band pinned before the link starts, so that no moving level reaches a bar first.
    QVERIFY(linkUp([&levels](DevSim::Model &m) {
        for (int b = 0; b < RTADlg::BandCount; ++b)
            m.pinBand(b, levels[b % levels.size()]);
    }));
    QueuedCount meters(w->deviceLink()->comm(), &DataCommunication::reLampDataOver);
    QVERIFY(waitFor([&meters] { return meters.count >= 3; }, 3000));
    for (int b = 0; b < RTADlg::BandCount; ++b)
        QCOMPARE(analyser()->bar(b)->value(), bars[b % bars.size()]);
}

// A bar held full by the device and then let go falls one step every base + 20 ms of its mode
// (0, 100 or 400 ms), while the meter answers keep arriving.
void TestAnalysisLink::barsFallAtTheirModesPace_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("steps");
    QTest::addColumn<int>("stepMs");
    QTest::addColumn<int>("slowerStepMs"); // the next slower mode's step (none: 0)
    QTest::newRow("high") << 0 << 10 << 20 << 120;
    QTest::newRow("middle") << 1 << 5 << 120 << 420;
    QTest::newRow("low") << 2 << 2 << 420 << 0;
}

void TestAnalysisLink::barsFallAtTheirModesPace()
{
    QFETCH(int, mode);
    QFETCH(int, steps);
    QFETCH(int, stepMs);
    QFETCH(int, slowerStepMs);
    rtaResponseMode = mode;
    QVERIFY(linkUp([](DevSim::Model &m) { m.pinBand(9, 200); }));
    RTA_ProgressBar *bar = analyser()->bar(9);
    QTRY_COMPARE(bar->barLevel(), 60);
    QCOMPARE(bar->baseInterval(), mode == 0 ? 0 : mode == 1 ? 100 : 400);

    QueuedCount meters(w->deviceLink()->comm(), &DataCommunication::reLampDataOver);
    server->withModel([](DevSim::Model &m) { m.pinBand(9, 0); });
    QVERIFY(waitFor([&meters] { return meters.count >= 2; }, 2000)); // the device now reports silence for the band
    QTRY_VERIFY_WITH_TIMEOUT(bar->barLevel() < 60, 2000);
    // Counted from the level seen when the clock starts: the wait above polls, and a step or two
    // may already have passed. The steps run in this thread, so none comes between the two lines.
    const int startLevel = bar->barLevel();
    QElapsedTimer clock;
    clock.start();
    QTRY_VERIFY_WITH_TIMEOUT(bar->barLevel() <= startLevel - steps, 5000);
    const qint64 elapsed = clock.elapsed();
    // Not faster than its own pace, and (with room for a loaded machine, whose timers only come
    // late) faster than the next slower mode could fall.
    const qint64 ceiling = slowerStepMs > 0 ? (steps - 1) * slowerStepMs : 5000;
    QVERIFY2(elapsed >= (steps - 1) * stepMs && elapsed < ceiling,
             qPrintable(QStringLiteral("%1 steps in %2 ms").arg(steps).arg(elapsed)));
    QCOMPARE(bar->value(), 60); // no answer set it again: silence leaves it alone
}

void TestAnalysisLink::followModeSendsSelectedOutput()
{
    QVERIFY(linkUp());
    auto *follow = find<myPushButton>(analyser(), "QB_Binding");
    follow->click();
    QVERIFY(rtaFollowOutput);
    server->clearReceived();
    w->SLOT_OutputAnimationFrame(4); // the fifth output strip selected
    QCOMPARE(currentOutputChannel, 4);
    QCOMPARE(rtaChannel(), 4);
    QCOMPARE(find<ComBoxBtn>(analyser(), "QComboBox_CH")->currentIndex(), 4);
    QTRY_VERIFY(lastSystemWrite(6).size() == 48);
    QCOMPARE(int(uint8_t(lastSystemWrite(6).at(3))), 4);
    QTRY_COMPARE(int(uint8_t(server->snapshot().systemBlock().at(19))), 4);
}

void TestAnalysisLink::followModeFollowsAClickedStrip()
{
    QVERIFY(linkUp());
    find<myPushButton>(analyser(), "QB_Binding")->click();
    QWidget *strip = w->outputStrip(6);
    QVERIFY(strip && strip->isVisible());
    QPoint bare;
    for (int x = 1; x < strip->width() && bare.isNull(); ++x)
        if (!strip->childAt(x, strip->height() / 2))
            bare = QPoint(x, strip->height() / 2);
    QVERIFY(!bare.isNull());
    press(strip, bare);
    release(strip, bare);
    QCOMPARE(currentOutputChannel, 6);
    QCOMPARE(rtaChannel(), 6);
    QCOMPARE(find<ComBoxBtn>(analyser(), "QComboBox_CH")->currentIndex(), 6);
    QTRY_COMPARE(int(uint8_t(server->snapshot().systemBlock().at(19))), 6);
}

void TestAnalysisLink::fixedModeKeepsChannel()
{
    QVERIFY(linkUp());
    const int before = rtaChannel();
    server->clearReceived();
    w->SLOT_OutputAnimationFrame(before == 6 ? 7 : 6);
    QCOMPARE(rtaChannel(), before);
    QueuedCount meters(w->deviceLink()->comm(), &DataCommunication::reLampDataOver);
    QVERIFY(waitFor([&meters] { return meters.count >= 3; }, 2000)); // idle rounds: the change detector found nothing
    QVERIFY(lastSystemWrite(6).isEmpty());
}

void TestAnalysisLink::pickedChannelMovesSelectionAndIsSent()
{
    QVERIFY(linkUp());
    rtaFollowOutput = true;
    server->clearReceived();
    auto *list = find<ComBoxBtn>(analyser(), "QComboBox_CH");
    const int pick = rtaChannel() == 9 ? 10 : 9;
    list->setCurrentIndex(pick);
    QVERIFY(!rtaFollowOutput);
    QCOMPARE(currentOutputChannel, pick); // the main window's selection moved to that strip
    QTRY_COMPARE(int(uint8_t(server->snapshot().systemBlock().at(19))), pick);
}

void TestAnalysisLink::outOfRangeChannelResetByLanguageSwitch()
{
    QVERIFY(linkUp([](DevSim::Model &m) { m.setSystemAreaByte(18, 8); }));
    QTRY_COMPARE(shownOutputs.size(), 8);
    // A value beyond the shown outputs arrives (a program recall), and is sent as it is.
    {
        QMutexLocker lock(&dataLock);
        SystemBlock.rtaChannel = 12;
    }
    QTRY_COMPARE(int(uint8_t(server->snapshot().systemBlock().at(19))), 12);
    analyser()->UpdateChannelCombo();
    QCOMPARE(find<ComBoxBtn>(analyser(), "QComboBox_CH")->currentIndex(), -1);
    QCOMPARE(rtaChannel(), 12);

    SetLanguage::instance()->setLanguage(1);
    QCOMPARE(rtaChannel(), 0);
    QCOMPARE(find<ComBoxBtn>(analyser(), "QComboBox_CH")->currentText(), QStringLiteral("OUT 1"));
    QTRY_COMPARE(int(uint8_t(server->snapshot().systemBlock().at(19))), 0);
}

void TestAnalysisLink::outOfRangeChannelResetByStripLayout()
{
    QVERIFY(linkUp([](DevSim::Model &m) {
        m.setSystemAreaByte(18, 8);
        m.setSystemAreaByte(19, 12);
    }));
    QTRY_COMPARE(shownOutputs.size(), 8);
    QTRY_COMPARE(rtaChannel(), 0);
    QCOMPARE(find<ComBoxBtn>(analyser(), "QComboBox_CH")->count(), 8);
    QTRY_COMPARE(int(uint8_t(server->snapshot().systemBlock().at(19))), 0);
}

// Pink noise switched on for the first time drives every output; a deselected output is left
// out after the generator has been off; the device receives each state as system id 10.
void TestAnalysisLink::generatorSettingsReachTheDevice()
{
    QVERIFY(linkUp([](DevSim::Model &m) {
        m.setSystemAreaByte(64, 0);
        m.setSystemAreaByte(65, 36);
        m.setSystemAreaByte(66, 0xE8);
        m.setSystemAreaByte(67, 0x03);
        m.setSystemAreaByte(68, 0);
        m.setSystemAreaByte(69, 0);
        m.setSystemAreaByte(70, 0);
        m.setSystemAreaByte(71, 0);
    }));
    w->SLOT_Show_SignalGenDlg();
    SignalGenDlg *gen = w->signalGenerator();
    QVERIFY(gen);
    server->clearReceived();

    find<QRadioButton>(gen, "QRB_SignalGen_2")->click();
    const QByteArray on = QByteArray::fromHex("0124e803ffff0000");
    QTRY_COMPARE(lastSystemWrite(10), on);

    gen->row(3)->switchButton()->click();
    QTRY_COMPARE(lastSystemWrite(10), QByteArray::fromHex("0124e803f7ff0000"));
    find<QRadioButton>(gen, "QRB_SignalGen_1")->click();
    QTRY_COMPARE(lastSystemWrite(10), QByteArray::fromHex("0024e80300000000"));
    find<QRadioButton>(gen, "QRB_SignalGen_4")->click();
    QTRY_COMPARE(lastSystemWrite(10), QByteArray::fromHex("0324e803f7ff0000"));
    QTRY_COMPARE(server->snapshot().systemBlock().mid(64, 8), QByteArray::fromHex("0324e803f7ff0000"));
}

void TestAnalysisLink::generatorFrequencyAndLevelReachTheDevice()
{
    QVERIFY(linkUp([](DevSim::Model &m) {
        m.setSystemAreaByte(64, 3);
        m.setSystemAreaByte(65, 36);
        m.setSystemAreaByte(66, 0xE8);
        m.setSystemAreaByte(67, 0x03);
    }));
    w->SLOT_Show_SignalGenDlg();
    SignalGenDlg *gen = w->signalGenerator();
    QApplication::setActiveWindow(gen);
    QVERIFY(QTest::qWaitForWindowActive(gen));
    auto *freq = find<NumSpin>(gen, "QSP_SignalGen_Freq");
    freq->setFocus();
    QTRY_VERIFY(freq->hasFocus());
    freq->findChild<QLineEdit *>()->selectAll();
    QTest::keyClicks(freq, QStringLiteral("1100"));
    key(freq, Qt::Key_Return);
    QCOMPARE(find<QSlider>(gen, "QSlider_Freq_SL")->value(), 32);
    QTRY_COMPARE(server->snapshot().systemBlock().mid(66, 2), QByteArray::fromHex("4c04"));
    // Return moved on to the other box (after the last, the first) and left the window open.
    QVERIFY(find<NumSpin>(gen, "QSP_SignalGen_Vol")->hasFocus());
    QVERIFY(gen->isVisible());
    // The wheel steps the focused box, wherever the pointer is.
    wheel(gen, -120);
    QCOMPARE(find<NumSpin>(gen, "QSP_SignalGen_Vol")->value(), 35);
    QTRY_COMPARE(int(uint8_t(server->snapshot().systemBlock().at(65))), 35);

    find<QSlider>(gen, "QSlider_Freq_SL")->setValue(31);
    find<QSlider>(gen, "QSlider_Signal_SL")->setValue(60);
    QTRY_COMPARE(server->snapshot().systemBlock().mid(64, 4), QByteArray::fromHex("033ce803"));
}

void TestAnalysisLink::generatorMuteSwitchesOutputOnTheDevice()
{
    QVERIFY(linkUp([](DevSim::Model &m) { m.setRecordByte(OutputType, 0, 5, 248, 1); }));
    w->SLOT_Show_SignalGenDlg();
    SignalGenDlg *gen = w->signalGenerator();
    QVERIFY(!gen->row(5)->muteButton()->isSelected());
    gen->row(5)->muteButton()->click();
    QTRY_COMPARE(int(uint8_t(server->snapshot().output(0, 5).at(248))), 0);
    QVERIFY(gen->row(5)->muteButton()->isSelected());
    // The strip shows it too; a mute from the strip shows in the generator's row.
    auto *stripMute = find<myPushButton>(w->outputStrip(5), "QB_Mute");
    QVERIFY(!stripMute->isSelected());
    stripMute->click();
    QVERIFY(!gen->row(5)->muteButton()->isSelected());
    QTRY_COMPARE(int(uint8_t(server->snapshot().output(0, 5).at(248))), 1);
}

void TestAnalysisLink::rebuildKeepsOneAnalyser()
{
    QVERIFY(linkUp());
    QPointer<RTADlg> small = analyser();
    QVERIFY(small->parentWidget() == w);
    find<QPushButton>(small, "QB_RTA_ModelType")->click();
    QVERIFY(rtaBigWindow);
    RTADlg *big = analyser();
    QVERIFY(big != small);
    QVERIFY(big->isWindow());
    QVERIFY(big->isVisible());
    QTRY_VERIFY(!small); // deleted once control is back in the event loop
    // The master panel takes the whole column; the large form is fed while shown.
    QueuedCount meters(w->deviceLink()->comm(), &DataCommunication::reLampDataOver);
    QVERIFY(waitFor([&meters] { return meters.count >= 2; }, 2000));
    int risen = 0;
    for (int b = 0; b < RTADlg::BandCount; ++b)
        risen += big->bar(b)->value() > 0 ? 1 : 0;
    QVERIFY(risen > 0);

    // Its maximise-from-small path: the new window is built already maximised.
    find<QPushButton>(big, "QB_RTA_ModelType")->click();
    QTRY_VERIFY(analyser() && analyser()->parentWidget() == w);
    find<myPushButton>(analyser(), "QBtn_max_RTA")->click();
    QVERIFY(analyser()->isBigForm());
    QVERIFY(analyser()->isMaximised());
    QVERIFY(!rtaMaximizeOnBuild);
    QTRY_COMPARE(w->findChildren<RTADlg *>().size(), 0); // the embedded one is gone
}

// The bars are repainted at the screen's frame rate as the meter answers change them (the
// simulator's levels move, so a stalled repaint shows here), and the GUI thread stays mostly
// idle while the link polls the meters at the device's pace (bench/rta_bench.sh measures it in detail).
void TestAnalysisLink::repaintsKeepUpWithTheMeters()
{
#ifdef QUORVEL_SANITIZER_BUILD
    QSKIP("a measure of the GUI thread's speed, which a sanitizer slows several times");
#endif
    QVERIFY(linkUp());
    struct PaintCounter : QObject
    {
        int paints = 0;
        bool eventFilter(QObject *, QEvent *e) override
        {
            paints += e->type() == QEvent::Paint ? 1 : 0;
            return false;
        }
    } counter;
    RTA_ProgressBar *bar = analyser()->bar(20);
    bar->installEventFilter(&counter);
    QueuedCount meters(w->deviceLink()->comm(), &DataCommunication::reLampDataOver);
    timespec t0{}, t1{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t0);
    QElapsedTimer clock;
    clock.start();
    QTest::qWait(1000);
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t1);
    const double cpu = (t1.tv_sec - t0.tv_sec) + (t1.tv_nsec - t0.tv_nsec) / 1e9;
    const double wall = clock.elapsed() / 1000.0;
    qInfo("%d meter answers, %d repaints of one bar, GUI thread %.1f%% busy", meters.count, counter.paints,
          100 * cpu / wall);
    QVERIFY(meters.count >= 20);
    // About 100 answers a second against about 60 frames, and falls that move no pixel are
    // not painted: a quarter of the answers is a safe floor for a bar that keeps up.
    QVERIFY(counter.paints >= meters.count / 4);
    QVERIFY(cpu / wall < 0.5);
}

QUORVEL_TEST_MAIN(TestAnalysisLink)
#include "tst_analysis_link.moc"
