// The output strips in the main window: layout for the device's output count, linked gain
// against the simulated device, position picks, bridged pairs, the type reset, mute links,
// values out of range, and the link options dialog of the title bar.

#include "base/GlobalConfig.h"
#include "base/SetLanguage.h"
#include "base/SharedGlobals.h"
#include "base/ThemeLoader.h"
#include "controls/CH_Map_Button.h"
#include "controls/CustomButton.h"
#include "controls/MenuPicker.h"
#include "controls/NumSpin.h"
#include "controls/PixmapSlider.h"
#include "controls/myPushButton.h"
#include "device/DataCommunication.h"
#include "device/DeviceLink.h"
#include "device/HidDevice.h"
#include "device/LinkedEdits.h"
#include "device/SpeakerPositions.h"
#include "mainwindow/Marlune.h"
#include "outputs/OutputDlg.h"
#include "outputs/OutputTitleDlg.h"
#include "outputs/SetLinkDlg.h"
#include "tests/support/GuiTest.h"
#include "tests/support/QueuedCount.h"
#include "tools/devsim/DevSimServer.h"

#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMutexLocker>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>

#include <cstring>
#include <memory>

using GuiTest::Answer;
using GuiTest::MsgBoxes;

namespace {

// Counted in bytes from the start of one output record as the simulated device stores it. The gain
// takes this byte and the next.
constexpr int GainOffset = 250;      // chGain in an output record
constexpr int BassBandOffset = 240;  // band 30 in an output record

// The gain is stored low byte first. The quint8 casts matter because a plain char may be signed:
// 600 is 0x0258, stored as 0x58 and 0x02, and 700 is 0xBC and 0x02, where an unconverted 0xBC
// could turn negative and spoil the result.
int recordGain(const QByteArray &record)
{
    return quint8(record[GainOffset]) | quint8(record[GainOffset + 1]) << 8;
}

// Inverse of recordGain(). The record is taken by value, so the caller's array stays as it was and
// the changed copy must be handed back to the device model. No range check, so that a test can
// store a gain beyond the editor's limits, such as 700.
QByteArray withGain(QByteArray record, int gain)
{
    record[GainOffset] = char(gain & 0xFF);
    record[GainOffset + 1] = char(gain >> 8);
    return record;
}

// Replaces the whole option set: all options are cleared first, so anything not listed is off
// afterwards, whatever an earlier call had set.
void setOptions(std::initializer_list<int> on)
{
    QMutexLocker lock(&dataLock);
    std::memset(LinkTables.outputOptions, 0, sizeof LinkTables.outputOptions);
    for (int o : on)
        LinkTables.outputOptions[o] = 1;
}

// Writes the group in both places that hold it, the link table and the output's own record. A test
// that set only one would start from a state in which the two disagree. Group 0 means the output
// is not linked. The strip on screen is not told; call UpdateFromData() where its link button
// matters.
void setGroup(int output, int group)
{
    QMutexLocker lock(&dataLock);
    LinkTables.outputGroup[output] = group;
    editImage.outputs[output].linkGroup = uint8_t(group);
}

// Reads the edit data, not the widgets or the device, so a check made with it is independent of
// what the strip shows.
int gainOf(int output)
{
    QMutexLocker lock(&dataLock);
    return editImage.outputs[output].chGain;
}

} // namespace

// Each test starts from a fresh data model made in init() and builds its own window with
// makeWindow(). Data written before makeWindow() is picked up by its RefreshAll(); data written
// later needs UpdateFromData() on the strips whose display matters. startAndConnect() needs the
// window to exist.
class TestOutputStrips : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void stripsLaidOutForOutputCount_data();
    void stripsLaidOutForOutputCount();
    void captionsFollowColumns();
    void linkedGainMovesByDeltaAndDeviceAgrees();
    void gainToItsOwnValueWritesNothing();
    void gainWithoutVolumeOptionMovesOnlyItself();
    void positionPickDerivesCrossoverAndMix();
    void positionHeldTwiceIsDisabledInEveryMenu();
    void noPositionDisablesControls();
    void eqBypassFlattensAndRestores();
    void linkGroupBlocksPositionButton();
    void bridgingCopiesUnlinksAndCovers();
    void bridgingRefusedWithEmptyPosition();
    void releasingAlwaysReleases();
    void bridgedMasterGainRefreshesPartner();
    void typeReset_data();
    void typeReset();
    void typeResetGivesPartnerItsOwnLevels();
    void muteLinks_data();
    void muteLinks();
    void outOfRangeValuesShownBoundedNeverWritten();
    void linkDialogFromTitleBar();
    void phaseButtonOpensDialogOnly();
    void phaseDialogKeysAndWheel();
    void languageSwitchRetranslates();

private:
    Marlune *makeWindow();
    OutputDlg *strip(int n) const { return w->outputStrip(n); }
    // Looks up a child of strip n by object name. The search starts at the strip because the
    // strips use the same names for their controls, so a search from the window could not tell
    // them apart.
    template <class T> T *part(int n, const char *name) const
    {
        return GuiTest::find<T>(strip(n), QString::fromLatin1(name));
    }
    bool startAndConnect();

    // One directory serves the whole run, since its path is put in the environment once. The
    // server in it is made anew by the tests that need a device.
    QTemporaryDir bus;
    std::unique_ptr<DevSim::Server> server;
    Marlune *w = nullptr;
};

// The variable names the directory that startAndConnect() also gives to the server; both sides
// have to use the same one to meet. It is set before the first window exists.
void TestOutputStrips::initTestCase()
{
    QVERIFY(bus.isValid());
    qputenv("QUORVEL_HID_BUS", bus.path().toLocal8Bit());
    int skin = 0;
    ThemeLoader::loadTheme(skin);
}

// Runs before each test and each data row. The model, the device paths, the recorded message boxes
// and range warnings and the current output are all globals, so without this a test would see what
// the previous one left behind.
void TestOutputStrips::init()
{
    InitDataModel();
    devicePath.clear();
    devicePaths.clear();
    MsgBoxes::instance().reset();
    GuiTest::RangeWarnings::texts().clear();
    currentOutputChannel = 0;
}

// Also runs after a failed check, so it can't assume that a window or server was made; deleting a
// null pointer and resetting an empty unique_ptr do nothing. The picker goes first because its
// function refers to locals of the test that has just ended. The window goes before the server, so
// its device link is never left without its other end.
void TestOutputStrips::cleanup()
{
    MenuPicker::set(nullptr);
    delete w;
    w = nullptr;
    server.reset();
}

// The size is fixed because several tests compare geometry. show() is needed for the checks of
// visibility, focus and key input. The window is kept in w, and cleanup() deletes it.
Marlune *TestOutputStrips::makeWindow()
{
    w = new Marlune;
    w->resize(1600, 1200);
    w->RefreshAll();
    w->show();
    return w;
}

// Reports failure by its result instead of QVERIFY, which would only return from this helper and
// let the test run on. Callers wrap it in QVERIFY.
bool TestOutputStrips::startAndConnect()
{
    DevSim::ServerOptions options;
    options.directory = bus.path();
    server = std::make_unique<DevSim::Server>(options);
    if (!server->start())
        return false;
    // The server has to be up before the click, since the click looks for the device. The
    // communication object can be asked for only afterwards, so the wait for the end of the read
    // starts here too, and gives up after 5 seconds.
    GuiTest::find<myPushButton>(w, QStringLiteral("QBtn_USB_Connect"))->click();
    DataCommunication *comm = w->deviceLink()->comm();
    if (!comm)
        return false;
    QueuedCount done(comm, &DataCommunication::reDataOver);
    return done.wait(5000);
}

// --- Layout -------------------------------------------------------------------------------------

void TestOutputStrips::stripsLaidOutForOutputCount_data()
{
    // One count below and one above the limit of 14 at which the bridge button beside strip 12
    // appears.
    QTest::addColumn<int>("count");
    QTest::newRow("8") << 8;
    QTest::newRow("16") << 16;
}

void TestOutputStrips::stripsLaidOutForOutputCount()
{
    QFETCH(int, count);
    {
        QMutexLocker lock(&dataLock);
        SystemBlock.outputCount = uint8_t(count);
    }
    makeWindow();
    // Waits for the last shown strip to reach its place before the exact checks below. The integer
    // division drops the half pixel: 7 * 119 / 2 is 416 for 8 outputs, and 15 * 119 / 2 is 892 for
    // 16.
    QTRY_COMPARE(strip(count - 1)->y(), int((count - 1) * 119 / 2));
    QCOMPARE(shownOutputs.size(), count);
    QWidget *contents = GuiTest::find(w, QStringLiteral("OutputWidgetContents"));
    for (int n = 0; n < OutputCount; ++n) {
        // isHidden() tells whether the strip itself was hidden, whatever the state of its parents.
        // Strips past the count still exist and are only hidden, so indexing them is valid.
        QCOMPARE(strip(n)->isHidden(), n >= count);
        if (n < count) // rows 40 high, 59.5 apart, truncated
            QCOMPARE(strip(n)->geometry(), QRect(0, int(n * 119 / 2), contents->width(), 40));
    }
    // The bridge buttons stand beside strips 12 and 14 only when the pairs are shown.
    auto *one = GuiTest::find<QPushButton>(w, QStringLiteral("QBtn_BTL_one"));
    QCOMPARE(one->isHidden(), count < 14);
    if (count == 16) {
        const QRect s12 = strip(12)->geometry();
        // QRect::bottom() is top + height - 1. Strip 12 runs from 714 to 753, so the middle is
        // 1467 / 2 = 733 and the button's top is 751, reaching down towards strip 13, which starts
        // at 773.
        QCOMPARE(one->pos(), QPoint(contents->width() - 90, (s12.top() + s12.bottom()) / 2 + 18));
    }
}

// Strip 0 stands for all of them as the reference for the columns. Each caption is compared with
// the control it heads, less a fixed offset, so moving a control in the strip without its caption
// fails here.
void TestOutputStrips::captionsFollowColumns()
{
    makeWindow();
    w->SLOT_ResetOutCtrl_Postion();
    OutputTitleDlg *title = w->outputTitle();
    auto x = [&](const char *name) { return GuiTest::find(title, QString::fromLatin1(name))->x(); };
    QCOMPARE(x("QOutput_EQ_Title"), part<QWidget>(0, "QEQButton")->x());
    QCOMPARE(x("QOutput_Delay_Title"), part<QWidget>(0, "QB_Delay")->x());
    QCOMPARE(x("QOutput_Phase_Title"), part<QWidget>(0, "QB_Phase")->x() - 5);
    QCOMPARE(x("QOutput_Gain_Title"), part<QWidget>(0, "QSlider_CH_Gain")->x() - 10);
    QCOMPARE(x("QOutput_Mute_Title"), part<QWidget>(0, "QB_Mute")->x() - 6);
    const QRect type = part<QWidget>(0, "QB_CH_TypeName")->geometry();
    // left() + right() halved gives the middle of the button. The caption is then shifted left
    // from that middle, unlike the ones above, which follow the left edge of their control.
    QCOMPARE(x("QOutput_SetType"), (type.left() + type.right()) / 2 - 20 - 3);
    const QRect link = part<QWidget>(0, "QB_Link")->geometry();
    QCOMPARE(x("label_link_title"), (link.left() + link.right()) / 2 - 26);
    // The button stays hidden in the title bar, which is why linkDialogFromTitleBar() calls its
    // slot directly.
    QVERIFY(GuiTest::find(title, QStringLiteral("QB_SetLink"))->isHidden());
}

// --- Gain ---------------------------------------------------------------------------------------

void TestOutputStrips::linkedGainMovesByDeltaAndDeviceAgrees()
{
    makeWindow();
    // Connects before any data is set up: the read from the device fills the edit data and would
    // overwrite gains and groups planted earlier.
    QVERIFY(startAndConnect());
    // Outputs 2, 5 and 9 in group 3 with the volume option: 9 starts near the top.
    setOptions({LinkGain});
    for (int n : {2, 5, 9})
        setGroup(n, 3);
    {
        // Gains are in tenths of a dB with 600 as 0 dB and 660, or 6 dB, as the top. Output 9 at
        // 650 has room for only 10 of the 20 steps that output 5 is about to make.
        QMutexLocker lock(&dataLock);
        editImage.outputs[2].chGain = 600;
        editImage.outputs[5].chGain = 600;
        editImage.outputs[9].chGain = 650;
    }
    // The data was changed behind the strips' backs. They have to show it before the edit, because
    // the edit starts from what the box and slider hold.
    for (int n : {2, 5, 9})
        strip(n)->UpdateFromData();

    auto *spin = part<NumSpin>(5, "QCHGain");
    QSignalSpy refreshed(strip(5), &OutputDlg::Update_Controls);
    // With the old text selected, the typed digit replaces it; otherwise it would be added to the
    // old number. commitText() then ends the edit as leaving the box would.
    spin->selectAll();
    QTest::keyClicks(spin, QStringLiteral("2")); // 2 dB = 620
    spin->commitText();
    QCOMPARE(gainOf(5), 620);
    QCOMPARE(gainOf(2), 620);
    QCOMPARE(gainOf(9), 660); // stopped at the top
    // One signal for each of the other two group members, 2 and 9. The edited strip doesn't
    // announce itself.
    QCOMPARE(refreshed.count(), 2);
    QCOMPARE(part<PixmapSlider>(5, "QSlider_CH_Gain")->value(), 620);
    QCOMPARE(part<NumSpin>(9, "QCHGain")->text(), QStringLiteral("6")); // the strip was refreshed

    // The step down is 620 to 600, so the others also lose 20. Output 9 goes from 660 to 640 and
    // not back to 650: the change is applied to its present value, and what was cut off at the top
    // is not remembered.
    part<PixmapSlider>(5, "QSlider_CH_Gain")->setValue(600, true); // back by the slider
    QCOMPARE(gainOf(2), 600);
    QCOMPARE(gainOf(9), 640);
    QCOMPARE(spin->text(), QStringLiteral("0"));

    auto deviceGain = [&](int n) { return recordGain(server->snapshot().output(0, n)); };
    // The writes travel to the simulated device while events are processed, so these checks wait.
    // They pin only the final gains, not how many writes it took to get there.
    QTRY_COMPARE(deviceGain(5), 600);
    QTRY_COMPARE(deviceGain(2), 600);
    QTRY_COMPARE(deviceGain(9), 640);
}

// Entering the value that is already there must count as no edit, for the box and for the slider.
// Otherwise merely touching a control would refresh the group and send writes to the device.
void TestOutputStrips::gainToItsOwnValueWritesNothing()
{
    makeWindow();
    setOptions({LinkGain});
    setGroup(1, 2);
    setGroup(3, 2);
    QSignalSpy refreshed(strip(1), &OutputDlg::Update_Controls);
    // A copy of the whole image, so that the byte comparison below also catches a change in
    // another output or field.
    const DeviceImage before = editImage;
    part<NumSpin>(1, "QCHGain")->selectAll();
    // 0 dB is 600, the gain output 1 already has.
    QTest::keyClicks(part<NumSpin>(1, "QCHGain"), QStringLiteral("0"));
    part<NumSpin>(1, "QCHGain")->commitText();
    part<PixmapSlider>(1, "QSlider_CH_Gain")->setValue(600, true);
    QVERIFY(std::memcmp(&before, &editImage, sizeof before) == 0);
    QCOMPARE(refreshed.count(), 0);
}

// Every other link option is on, so this fails if gain linking looks at the group alone or at the
// wrong option.
void TestOutputStrips::gainWithoutVolumeOptionMovesOnlyItself()
{
    makeWindow();
    setOptions({LinkEq, LinkCrossover, LinkMute, LinkPhase, LinkDelay});
    for (int n : {2, 5, 9})
        setGroup(n, 3);
    part<PixmapSlider>(5, "QSlider_CH_Gain")->setValue(620, true);
    QCOMPARE(gainOf(5), 620);
    QCOMPARE(gainOf(2), 600);
    QCOMPARE(gainOf(9), 600);
}

// --- Position -----------------------------------------------------------------------------------

void TestOutputStrips::positionPickDerivesCrossoverAndMix()
{
    makeWindow();
    auto *button = part<CH_Map_Button>(0, "QB_CH_TypeName");
    // Stands in for the user at the popup menu: the function is called when the menu would open,
    // and the action it returns counts as the one picked. It has to be installed before the click.
    MenuPicker::set([&](QMenu *, const QPoint &) { return button->positionAction(22); });
    QSignalSpy current(strip(0), &OutputDlg::CHPormpt_Clicked);
    button->click();
    // Taken only after the click, so no widget code runs while the test holds the lock.
    QMutexLocker lock(&dataLock);
    QCOMPARE(int(SystemBlock.outputPositions[0]), 22);
    const Crossover &x = editImage.outputs[0].crossover;
    // "左超低": {20, LR, 48 dB, 80, LR, 48 dB}
    QCOMPARE((QList<int>{x.hpFreq, x.hpType, x.hpSlope, x.lpFreq, x.lpType, x.lpSlope}),
             (QList<int>{20, 0, 7, 80, 0, 7}));
    // Left digital sources, and analog input 15 (position 22 by default), nothing else.
    QList<int> mix;
    for (uint8_t level : editImage.outputs[0].mixLevels)
        mix << level;
    // The full list is compared, zeros included, so a level left over from the position the output
    // had before would show up.
    QList<int> expected;
    for (int i = 0; i < MixSourceCount; ++i)
        expected << 0;
    expected[0] = expected[2] = expected[4] = 100;
    expected[22] = 100;
    QCOMPARE(mix, expected);
    // Picking a position also makes this output the current one, and says so exactly once.
    QCOMPARE(current.count(), 1);
}

// A position may be held by up to two outputs. The menus checked are those of an output that
// doesn't hold 13, one that does, and another that doesn't, since the rule counts holders over all
// outputs and not just the one being edited.
void TestOutputStrips::positionHeldTwiceIsDisabledInEveryMenu()
{
    {
        QMutexLocker lock(&dataLock);
        SystemBlock.outputPositions[2] = 13;
        SystemBlock.outputPositions[3] = 13;
    }
    makeWindow();
    for (int n : {0, 2, 7}) {
        auto *button = part<CH_Map_Button>(n, "QB_CH_TypeName");
        // Both start with the opposite of what is expected, so the test fails if the menu never
        // opens. Returning null picks nothing, which leaves the positions as they were for the
        // next menu.
        bool held = true, single = false;
        MenuPicker::set([&](QMenu *, const QPoint &) {
            held = button->positionAction(13)->isEnabled();
            single = button->positionAction(1)->isEnabled(); // output 0 alone holds 1
            return nullptr;
        });
        button->click();
        QVERIFY2(!held, qPrintable(QString::number(n)));
        QVERIFY(single);
    }
}

// Position 0 means none. Such an output has nothing to adjust, so its controls are off, except the
// position button: it is the only way out of this state from the strip.
void TestOutputStrips::noPositionDisablesControls()
{
    {
        QMutexLocker lock(&dataLock);
        SystemBlock.outputPositions[4] = 0;
    }
    makeWindow();
    for (const char *name : {"QB_Link", "QB_Delay", "QB_Mute", "QB_Phase", "QEQButton", "QCHGain", "QSlider_CH_Gain"})
        QVERIFY2(!part<QWidget>(4, name)->isEnabled(), name);
    auto *button = part<CH_Map_Button>(4, "QB_CH_TypeName");
    QVERIFY(button->isEnabled());
    // Any position other than 0 will do. The controls must come back through the pick itself, with
    // no refresh from the test.
    MenuPicker::set([&](QMenu *, const QPoint &) { return button->positionAction(5); });
    button->click();
    for (const char *name : {"QB_Link", "QB_Delay", "QB_Mute", "QB_Phase", "QEQButton", "QCHGain", "QSlider_CH_Gain"})
        QVERIFY2(part<QWidget>(4, name)->isEnabled(), name);
}

// Three images take part: the factory defaults, the edit data that is in force, and the one that
// keeps the gains while the equalizer is bypassed. The gain 700 is planted so that a kept value
// can be told from a factory one.
void TestOutputStrips::eqBypassFlattensAndRestores()
{
    constexpr int out = 3, band = 5;
    int factory;
    {
        QMutexLocker lock(&dataLock);
        factory = defaultsImage.outputs[out].bands[band].gain;
        editImage.outputs[out].bands[band].gain = 700;
    }
    makeWindow();
    // Locks for each reading instead of for the whole test, so the lock is free while
    // SetEQByPass() runs.
    auto gains = [&] {
        QMutexLocker lock(&dataLock);
        return qMakePair(int(editImage.outputs[out].bands[band].gain),
                         int(switchOffImage.outputs[out].bands[band].gain));
    };
    // Bypassed: the band falls to its factory gain, its own gain kept aside.
    strip(out)->SetEQByPass(true);
    QCOMPARE(gains(), qMakePair(factory, 700));
    // Not bypassed: the kept gain comes back.
    strip(out)->SetEQByPass(false);
    // Only the gain in force matters here. What the kept copy holds after the restore is left open
    // on purpose of this check.
    QCOMPARE(gains().first, 700);
}

void TestOutputStrips::linkGroupBlocksPositionButton()
{
    makeWindow();
    auto *link = part<CustomButton>(6, "QB_Link");
    QSignalSpy delay(strip(6), &OutputDlg::updateDelayDlg);
    // The actions count from 0, so index 3 is group 4.
    MenuPicker::set([&](QMenu *menu, const QPoint &) { return menu->actions().at(3); }); // "联调 4"
    // The slot is called directly, so the test doesn't have to wait for the button's timer.
    link->slotTimerTimeOut();
    QCOMPARE(LinkTables.outputGroup[6], 4);
    QCOMPARE(int(editImage.outputs[6].linkGroup), 4);
    QVERIFY(link->isChecked());
    QCOMPARE(link->text(), QStringLiteral("4"));
    // While an output is linked its position can't be changed; leaving the group, further down,
    // frees the button again.
    QVERIFY(!part<CH_Map_Button>(6, "QB_CH_TypeName")->isEnabled());
    QCOMPARE(delay.count(), 1);
    QCOMPARE(delay.first().first().toBool(), true);
    // Working on the link button makes the strip's output the current one, as other edits do.
    QCOMPARE(currentOutputChannel, 6);

    MenuPicker::set([&](QMenu *menu, const QPoint &) { return menu->actions().last(); }); // "取消联调"
    link->slotTimerTimeOut();
    QCOMPARE(LinkTables.outputGroup[6], 0);
    QVERIFY(!link->isChecked());
    QVERIFY(part<CH_Map_Button>(6, "QB_CH_TypeName")->isEnabled());
}

// --- Bridged pairs ------------------------------------------------------------------------------

void TestOutputStrips::bridgingCopiesUnlinksAndCovers()
{
    makeWindow();
    // Output 13 starts in a group, so the test can show that bridging takes it out. The strip is
    // refreshed for its link button to show the group first.
    setGroup(13, 5);
    strip(13)->UpdateFromData();
    {
        // Values that differ from the defaults, one in the gain and one in a band. Without them
        // both records could agree in these fields even if nothing were copied.
        QMutexLocker lock(&dataLock);
        editImage.outputs[12].chGain = 555;
        editImage.outputs[12].bands[7].gain = 650;
    }
    // Makes output 13 the current one, so that the later check for 12 proves a handover.
    w->SLOT_OutputAnimationFrame(13);
    GuiTest::find<QPushButton>(w, QStringLiteral("QBtn_BTL_one"))->click();

    QMutexLocker lock(&dataLock);
    // Value 1 stands for the pair 12 and 13; the pair 14 and 15 uses 2, as in
    // releasingAlwaysReleases().
    QCOMPARE(int(SystemBlock.bridge), 1);
    QCOMPARE(LinkTables.outputGroup[13], 0);
    QCOMPARE(int(editImage.outputs[13].linkGroup), 0);
    // Byte-equal to its master once the partner has left its group (the master has none).
    QVERIFY(std::memcmp(&editImage.outputs[12], &editImage.outputs[13], sizeof(OutputChannel)) == 0);
    // Released before the widgets are used again, since the press and the resize below run code of
    // the strips.
    lock.unlock();
    QVERIFY(strip(13)->isOverlayShown());
    QVERIFY(strip(13)->bridgeOverlay()->isVisible());
    QCOMPARE(strip(13)->bridgeOverlay()->geometry(), strip(13)->rect());
    // The link button has to follow the cleared group, both its checked state and its number.
    QVERIFY(!part<CustomButton>(13, "QB_Link")->isChecked());
    // Neither keys nor the wheel reach the covered gain controls.
    QVERIFY(!part<QWidget>(13, "QCHGain")->isEnabled());
    QVERIFY(!part<QWidget>(13, "QSlider_CH_Gain")->isEnabled());
    QCOMPARE(part<CustomButton>(13, "QB_Link")->text(), QString());
    QCOMPARE(currentOutputChannel, 12); // the covered strip gave the current output to its master
    QCOMPARE(GuiTest::find<QPushButton>(w, QStringLiteral("QBtn_BTL_one"))->text(), QStringLiteral("桥接"));

    // The covered strip ignores a press on its surface; the overlay follows a new layout.
    GuiTest::press(strip(13), QPoint(2, 2));
    QCOMPARE(currentOutputChannel, 12);
    w->resize(1700, 1200);
    QTRY_COMPARE(strip(13)->bridgeOverlay()->width(), strip(13)->width());
}

// One empty position in the pair is enough to refuse, here that of the partner. A refusal has to
// leave everything as it was: data, bridge state and overlay.
void TestOutputStrips::bridgingRefusedWithEmptyPosition()
{
    {
        QMutexLocker lock(&dataLock);
        SystemBlock.outputPositions[15] = 0;
    }
    makeWindow();
    const DeviceImage before = editImage;
    auto *two = GuiTest::find<QPushButton>(w, QStringLiteral("QBtn_BTL_two"));
    two->click();
    QCOMPARE(MsgBoxes::instance().texts(), QStringList{QStringLiteral("通道类型不能为空")});
    QCOMPARE(MsgBoxes::instance().boxes.first().kind, 2);
    QCOMPARE(MsgBoxes::instance().boxes.first().autoCloseMs, 2200);
    // The click had already toggled the button, so the refusal has to put it back; otherwise it
    // would show a bridge that doesn't exist.
    QVERIFY(!two->isChecked());
    QCOMPARE(int(SystemBlock.bridge), 0);
    QVERIFY(std::memcmp(&before, &editImage, sizeof before) == 0);
    QVERIFY(!strip(15)->isOverlayShown());
}

void TestOutputStrips::releasingAlwaysReleases()
{
    // A device delivered the pair bridged with an empty position: the release is not refused.
    {
        QMutexLocker lock(&dataLock);
        SystemBlock.bridge = 2;
        SystemBlock.outputPositions[14] = 0;
    }
    makeWindow();
    auto *two = GuiTest::find<QPushButton>(w, QStringLiteral("QBtn_BTL_two"));
    // The state came from the data and not from a click, so the window has to derive the button
    // and the overlay from it while refreshing.
    QVERIFY(two->isChecked());
    QVERIFY(strip(15)->isOverlayShown());
    two->click();
    QCOMPARE(MsgBoxes::instance().size(), 0);
    QCOMPARE(int(SystemBlock.bridge), 0);
    QVERIFY(!strip(15)->isOverlayShown());
    QCOMPARE(two->text(), QStringLiteral("立体声"));
    // Output 15 still has a position, so its controls return once the overlay is gone. Only 14 is
    // without one.
    QVERIFY(part<QWidget>(15, "QCHGain")->isEnabled());
}

void TestOutputStrips::bridgedMasterGainRefreshesPartner()
{
    makeWindow();
    GuiTest::find<QPushButton>(w, QStringLiteral("QBtn_BTL_one"))->click();
    // No link option or group is involved yet: the single signal comes from the bridge alone and
    // carries the partner's number.
    QSignalSpy refreshed(strip(12), &OutputDlg::Update_Controls);
    part<PixmapSlider>(12, "QSlider_CH_Gain")->setValue(500, true);
    QCOMPARE(refreshed.count(), 1);
    QCOMPARE(refreshed.first().first().toInt(), 13);
    QCOMPARE(gainOf(13), 500);
    QCOMPARE(part<PixmapSlider>(13, "QSlider_CH_Gain")->value(), 500);

    // A linked bridge master has its partner refreshed too.
    setOptions({LinkGain});
    // Output 13 is in no group itself. The step from 600 to 620 on output 3 moves 12 from 500 to
    // 520, and 13 gets there only as the copy of its master.
    setGroup(3, 1);
    setGroup(12, 1);
    refreshed.clear();
    part<PixmapSlider>(3, "QSlider_CH_Gain")->setValue(620, true);
    QCOMPARE(gainOf(12), 520);
    QCOMPARE(gainOf(13), 520);
    // Checks the box as well as the data, because a partner that was copied but not refreshed
    // would still show 500.
    QCOMPARE(part<NumSpin>(13, "QCHGain")->value(), 520);
}

// --- Type reset ---------------------------------------------------------------------------------

void TestOutputStrips::typeReset_data()
{
    QTest::addColumn<int>("answer"); // Answer enum as int
    QTest::addColumn<QList<int>>("positions");
    const QList<int> defaults{1, 7, 2, 8, 3, 9, 13, 16, 25, 26, 14, 17, 19, 20, 22, 23};
    // The same two changes that typeReset() plants before the reset. The rows that must change
    // nothing expect to find them again, so both places have to be kept in step.
    QList<int> mixed = defaults;
    mixed[0] = 5;
    mixed[4] = 0;
    // The answers name the buttons by place, not by meaning: in this dialog Answer::Cancel is the
    // button that restores the defaults, and Answer::Next is the one that backs out. Closing the
    // box counts as backing out too.
    QTest::newRow("取消") << int(Answer::Next) << mixed;
    QTest::newRow("closed") << int(Answer::Close) << mixed;
    QTest::newRow("清空") << int(Answer::Skip) << QList<int>{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    QTest::newRow("默认") << int(Answer::Cancel) << defaults;
}

void TestOutputStrips::typeReset()
{
    QFETCH(int, answer);
    QFETCH(QList<int>, positions);
    {
        QMutexLocker lock(&dataLock);
        SystemBlock.outputPositions[0] = 5;
        SystemBlock.outputPositions[4] = 0;
        // The bridge is set and the records made equal in one go under the lock, so the window
        // starts with a consistent pair.
        SetOutputBridged(12, true);
        SyncBridgedOutput(12);
        // A crossover frequency no position gives, to show that the reset derives it again even
        // for output 1, whose position was at its default all along.
        editImage.outputs[1].crossover.hpFreq = 1234;
    }
    setGroup(2, 1);
    setGroup(3, 1);
    makeWindow();
    // Taken after the window is built, so only what the reset does can make a difference.
    const DeviceImage before = editImage;
    const uint8_t bridgeBefore = SystemBlock.bridge;
    // Queued before the click, because the message box is answered while the click is still being
    // handled.
    MsgBoxes::instance().queue(Answer(answer));
    GuiTest::find<QPushButton>(w->outputTitle(), QStringLiteral("QOutput_SetType"))->click();
    QCOMPARE(MsgBoxes::instance().texts(), QStringList{QStringLiteral("输出配置清空或恢复默认")});
    QCOMPARE(MsgBoxes::instance().boxes.first().buttonSet, 5);

    QList<int> now;
    for (uint8_t p : SystemBlock.outputPositions)
        now << p;
    QCOMPARE(now, positions);
    const bool changed = Answer(answer) == Answer::Skip || Answer(answer) == Answer::Cancel;
    if (!changed) {
        QVERIFY(std::memcmp(&before, &editImage, sizeof before) == 0);
        QCOMPARE(SystemBlock.bridge, bridgeBefore);
        QVERIFY(strip(13)->isOverlayShown());
        return;
    }
    QCOMPARE(int(SystemBlock.bridge), 0);
    QVERIFY(!strip(13)->isOverlayShown());
    QVERIFY(!GuiTest::find<QPushButton>(w, QStringLiteral("QBtn_BTL_one"))->isChecked());
    // Both changing answers clear the links of all outputs and the bridge. Whether the controls
    // are usable then depends on the position alone: all off after clearing, all on after the
    // defaults.
    for (int n = 0; n < OutputCount; ++n) {
        QCOMPARE(LinkTables.outputGroup[n], 0);
        QCOMPARE(int(editImage.outputs[n].linkGroup), 0);
        QCOMPARE(part<QWidget>(n, "QCHGain")->isEnabled(), positions[n] != 0);
    }
    QCOMPARE(int(editImage.outputs[1].crossover.hpFreq), positions[1] ? 5000 : 20); // "前右高频" 5 kHz, "空" 20 Hz
}

void TestOutputStrips::typeResetGivesPartnerItsOwnLevels()
{
    // Output 12 "前中置高频" (19) and output 13 "前中置" (20) have different mixes: after the
    // reset the bridge is gone, and 13 must not keep a copy of 12.
    {
        QMutexLocker lock(&dataLock);
        SetOutputBridged(12, true);
        SyncBridgedOutput(12);
    }
    makeWindow();
    MsgBoxes::instance().queue(Answer::Cancel); // "默认"
    w->SLOT_Show_OutputModeSelect_Dlg();
    QMutexLocker lock(&dataLock);
    QCOMPARE(int(SystemBlock.outputPositions[13]), 20);
    // Applying the position a second time must alter nothing. If 13 had kept a copy of 12, this
    // call would replace it with its own levels and the comparison would fail.
    OutputChannel expected = editImage.outputs[13];
    SetSpeakerPosition(OutputSide, 13, 20);
    QVERIFY(std::memcmp(&expected, &editImage.outputs[13], sizeof expected) == 0);
    // Makes sure the check above means something: if both positions gave the same mix, a leftover
    // copy could not be told from a correct record.
    QVERIFY(std::memcmp(editImage.outputs[12].mixLevels, editImage.outputs[13].mixLevels, MixSourceCount) != 0);
}

// --- Mute ---------------------------------------------------------------------------------------

void TestOutputStrips::muteLinks_data()
{
    QTest::addColumn<bool>("option");
    QTest::newRow("mute option on") << true;
    QTest::newRow("mute option off") << false;
}

void TestOutputStrips::muteLinks()
{
    QFETCH(bool, option);
    makeWindow();
    if (option)
        setOptions({LinkMute});
    else
        setOptions({LinkEq, LinkCrossover, LinkPhase, LinkGain, LinkDelay});
    for (int n : {2, 5, 9})
        setGroup(n, 3);
    QSignalSpy current(strip(5), &OutputDlg::CHPormpt_Clicked);
    part<myPushButton>(5, "QB_Mute")->click();
    // channelOn is 1 while the output sounds, and the mute button is selected in that state.
    // Muting therefore clears both.
    QCOMPARE(int(editImage.outputs[5].channelOn), 0);
    QVERIFY(!part<myPushButton>(5, "QB_Mute")->isSelected());
    QCOMPARE(current.count(), 1);
    for (int n : {2, 9}) {
        QCOMPARE(int(editImage.outputs[n].channelOn), option ? 0 : 1);
        QCOMPARE(part<myPushButton>(n, "QB_Mute")->isSelected(), !option);
    }
    // Output 4 is in no group and must stay on in either row.
    QCOMPARE(int(editImage.outputs[4].channelOn), 1);

    // With the option on, the second click brings all three back; with it off, 2 and 9 were never
    // switched off and 5 returns alone.
    part<myPushButton>(5, "QB_Mute")->click();
    for (int n : {2, 5, 9})
        QCOMPARE(int(editImage.outputs[n].channelOn), 1);
}

// --- Values out of range ------------------------------------------------------------------------

void TestOutputStrips::outOfRangeValuesShownBoundedNeverWritten()
{
    makeWindow();
    // The device holds values no editor can give.
    DevSim::ServerOptions options;
    options.directory = bus.path();
    server = std::make_unique<DevSim::Server>(options);
    // Not done through startAndConnect(), because the model has to be altered between the start of
    // the server and the read.
    QVERIFY(server->start());
    server->withModel([](DevSim::Model &m) {
        QByteArray block = m.systemBlock();
        block[18] = 20;       // outputCount
        block[48 + 3] = 40;   // position of output 3
        m.setSystemBlock(block);
        QByteArray rec = withGain(m.output(0, 1), 700);
        m.setOutput(0, 1, rec);
        rec = m.output(0, 6);
        rec[255] = 9;         // link group of output 6
        m.setOutput(0, 6, rec);
    });
    GuiTest::find<myPushButton>(w, QStringLiteral("QBtn_USB_Connect"))->click();
    QVERIFY(w->deviceLink()->comm());
    QueuedCount done(w->deviceLink()->comm(), &DataCommunication::reDataOver);
    QVERIFY(done.wait(5000));
    // Drops the traffic of the connection, so the list examined at the end holds only what came
    // after the read.
    server->clearReceived();

    // The stored count of 20 is shown as 16, the number of strips there are. Likewise the gain of
    // 700 is shown as 660, and link group 9 as 8.
    QTRY_COMPARE(shownOutputs.size(), 16);
    QCOMPARE(part<NumSpin>(1, "QCHGain")->text(), QStringLiteral("6"));
    QCOMPARE(part<PixmapSlider>(1, "QSlider_CH_Gain")->value(), 660);
    QVERIFY(GuiTest::RangeWarnings::texts().contains(QStringLiteral("Pos数据错误！")));
    // A position outside the table is treated like no position: shown as empty, with the controls
    // off.
    QCOMPARE(part<CH_Map_Button>(3, "QB_CH_TypeName")->text(), QStringLiteral("空"));
    QVERIFY(!part<QWidget>(3, "QCHGain")->isEnabled());
    QCOMPARE(part<CustomButton>(6, "QB_Link")->text(), QStringLiteral("8"));
    QVERIFY(part<CustomButton>(6, "QB_Link")->isChecked());

    // Clicking into the gain box and out again, typing nothing, writes nothing either.
    part<NumSpin>(1, "QCHGain")->setFocus();
    part<NumSpin>(1, "QCHGain")->commitText();

    // Some meter polls later nothing has been written back.
    QTest::qWait(300);
    // Reads may go on, since the window keeps polling; only a write frame is a failure, and its
    // type and id are printed.
    for (const DevSim::Received &r : server->received())
        QVERIFY2(r.frame.kind != DevSim::Write, qPrintable(QStringLiteral("write of type %1 id %2")
                                                               .arg(r.frame.dataType).arg(r.frame.dataId)));
    QMutexLocker lock(&dataLock);
    QCOMPARE(int(SystemBlock.outputCount), 20);
    QCOMPARE(int(SystemBlock.outputPositions[3]), 40);
    QCOMPARE(int(editImage.outputs[1].chGain), 700);
    QCOMPARE(int(editImage.outputs[6].linkGroup), 9);
}

// --- Title bar ----------------------------------------------------------------------------------

void TestOutputStrips::linkDialogFromTitleBar()
{
    makeWindow();
    OutputTitleDlg *title = w->outputTitle();
    title->on_QB_SetLink_clicked();
    // A QPointer becomes null when the dialog is deleted, so the test can follow its end without
    // touching freed memory.
    QPointer<SetLinkDlg> dialog = title->linkDialog();
    QVERIFY(dialog);
    QCOMPARE(dialog->mode(), 4);
    title->on_QB_SetLink_clicked(); // a second request shows the same one
    QCOMPARE(title->linkDialog(), dialog.data());

    // A press on the main window's own surface drops it without saving.
    setOptions({LinkEq});
    // Box 5 belongs to the delay option. It is ticked but not confirmed, so the option must still
    // be off after the dialog is dropped.
    GuiTest::find<QCheckBox>(dialog, QStringLiteral("QCB_Config5"))->setChecked(true);
    GuiTest::press(w, QPoint(w->width() / 2, w->height() - 10));
    // The title bar forgets the dialog at once, while the object itself may be deleted a little
    // later by the event loop; hence the waiting check that follows.
    QVERIFY(!title->linkDialog());
    QTRY_VERIFY(!dialog);
    QCOMPARE(int(LinkTables.outputOptions[LinkDelay]), 0);

    // Confirming: submitReg before the dialog goes, and the strings reach the settings.
    title->on_QB_SetLink_clicked();
    dialog = title->linkDialog();
    QList<bool> dialogAliveAtSubmit;
    // Records at the moment of the signal whether the dialog was still there. A list instead of a
    // flag also shows that the signal came exactly once.
    connect(title, &OutputTitleDlg::submitReg, this, [&] { dialogAliveAtSubmit << bool(title->linkDialog()); });
    // Sets all six boxes, so the result doesn't depend on what the dialog was opened with. The
    // text made from them lists the ticked numbers in order: 2 and 5 give "25".
    for (int i = 0; i < 6; ++i)
        GuiTest::find<QCheckBox>(dialog, QStringLiteral("QCB_Config%1").arg(i))->setChecked(i == 2 || i == 5);
    GuiTest::find<QPushButton>(dialog, QStringLiteral("QB_next"))->click();
    QCOMPARE(dialogAliveAtSubmit, QList<bool>{true});
    QVERIFY(!title->linkDialog());
    QCOMPARE(outputLinkText, QStringLiteral("25"));
    // Reads through a settings object of its own, so the check covers what was stored and not just
    // the global text.
    QSettings setLink(QString::fromLatin1(settingsOrganisation), QString::fromLatin1(settingsGroupSetLink));
    QCOMPARE(setLink.value(QString::fromLatin1(settingsKeyOutputLink)).toString(), QStringLiteral("25"));
    QCOMPARE(setLink.value(QString::fromLatin1(settingsKeySetLink)).toBool(), true);
}

void TestOutputStrips::phaseButtonOpensDialogOnly()
{
    makeWindow();
    QSignalSpy opened(strip(3), &OutputDlg::showPhaseDlg);
    QSignalSpy current(strip(3), &OutputDlg::CHPormpt_Clicked);
    // The dialog runs modally: close it from inside its run.
    QTimer::singleShot(0, this, [] {
        if (QWidget *dialog = QApplication::activeModalWidget())
            dialog->close();
    });
    part<myPushButton>(3, "QB_Phase")->click();
    QCOMPARE(opened.count(), 1);
    QCOMPARE(opened.first(), (QList<QVariant>{4, 3}));
    QCOMPARE(current.count(), 1);
    QCOMPARE(currentOutputChannel, 3);
    // Opening the dialog must not change the phase or the look of the button.
    QCOMPARE(int(editImage.outputs[3].phase), 0);
    QVERIFY(!part<myPushButton>(3, "QB_Phase")->isSelected());
}

// The phase dialog's box answers the keys as every numeric box does: Return commits what was
// typed (the final rule would otherwise swallow it unseen), Up and the wheel step the value.
void TestOutputStrips::phaseDialogKeysAndWheel()
{
    makeWindow();
    qApp->installEventFilter(w); // as the application does at start
    QList<int> seen;
    // Runs inside the modal dialog, as in the test above. The values are collected and compared
    // after it has closed; if the dialog never appeared, the list stays empty and the comparison
    // fails.
    QTimer::singleShot(0, this, [&] {
        auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        auto *spin = GuiTest::find<NumSpin>(dialog, QStringLiteral("spinBox_phase"));
        // Key input goes to the focus widget of the active window, so the dialog is made active
        // before the box gets the focus.
        QApplication::setActiveWindow(dialog);
        spin->setFocus();
        spin->selectAll();
        QTest::keyClicks(spin, QStringLiteral("180"));
        QCOMPARE(QApplication::focusWidget(), spin);
        GuiTest::key(spin, Qt::Key_Return);
        seen << editImage.outputs[3].bands[30].bandType << editImage.outputs[3].bands[30].freq;
        spin->setFocus();
        GuiTest::key(spin, Qt::Key_Up);
        // Up moves the stored frequency by one, from 110 to 111. The two wheel notches down, of
        // -120 each, then take it to 109.
        seen << editImage.outputs[3].bands[30].freq;
        GuiTest::wheel(spin, -120);
        GuiTest::wheel(spin, -120);
        seen << editImage.outputs[3].bands[30].freq;
        dialog->close();
    });
    part<myPushButton>(3, "QB_Phase")->click();
    // Removed before the comparison, so a failed check can't leave the window installed as a
    // filter.
    qApp->removeEventFilter(w);
    QCOMPARE(seen, (QList<int>{BandAllPass, 110, 111, 109})); // 180° is 20 + 180 / 2
}

void TestOutputStrips::languageSwitchRetranslates()
{
    makeWindow();
    // The captions are expected to follow at once, with no refresh by the test. currentLanguage is
    // set as well, since the switch here is made without the window's own controls.
    SetLanguage::instance()->setLanguage(1);
    currentLanguage = 1;
    auto text = [&](const char *name) { return GuiTest::find<QLabel>(w->outputTitle(), QString::fromLatin1(name))->text(); };
    QCOMPARE(text("QOutput_Delay_Title"), QStringLiteral("TCR"));
    QCOMPARE(text("QOutput_Gain_Title"), QStringLiteral("Vol(dB)"));
    QCOMPARE(text("QOutput_EQ_Title"), QStringLiteral("EQ"));
    QCOMPARE(GuiTest::find<QPushButton>(w->outputTitle(), QStringLiteral("QOutput_SetType"))->text(), QStringLiteral("Reset"));
    QCOMPARE(part<QLabel>(3, "Output_CH_Name")->text(), outputNames[3]);
    // Output 3 has position 8 by default, so this checks the translated name of a position and not
    // just a fixed caption.
    QCOMPARE(part<QPushButton>(3, "QB_CH_TypeName")->text(), QStringLiteral("FR-Midrange"));
    QCOMPARE(GuiTest::find<QPushButton>(w, QStringLiteral("QBtn_BTL_one"))->text(), QStringLiteral("Stereo"));

    // Switches back to prove that the change works in both directions. It also leaves the run in
    // the language whose captions the other tests compare.
    SetLanguage::instance()->setLanguage(2);
    currentLanguage = 2;
    QCOMPARE(text("QOutput_Delay_Title"), QStringLiteral("延时"));
    QCOMPARE(part<QLabel>(3, "Output_CH_Name")->text(), QStringLiteral("输出4"));
    QCOMPARE(GuiTest::find<QPushButton>(w, QStringLiteral("QBtn_BTL_one"))->text(), QStringLiteral("立体声"));
}

// The moc include below is needed because the class with Q_OBJECT is defined in this source file
// and not in a header.
QUORVEL_TEST_MAIN(TestOutputStrips)
#include "tst_outputstrips.moc"
