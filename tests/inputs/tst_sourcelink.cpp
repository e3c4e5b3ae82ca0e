// The source side of the main window against the simulated device: the guard that keeps a
// fresh pick against the device's report, the switch of inputs 15/16 between high level and
// the AUX pair with exactly the frames it needs, the master volume on the wire, and bridging.

#include "base/SharedGlobals.h"
#include "base/ThemeLoader.h"
#include "controls/myPushButton.h"
#include "device/DataCommunication.h"
#include "device/DeviceLink.h"
#include "device/HidDevice.h"
#include "device/LinkedEdits.h"
#include "device/SpeakerPositions.h"
#include "inputs/AudioSetDlg.h"
#include "inputs/MainGain_Dlg.h"
#include "mainwindow/Marlune.h"
#include "tests/scenes/SceneLinkFixture.h"
#include "tests/support/GuiTest.h"
#include "tests/support/QueuedCount.h"
#include "tests/support/SimBus.h"

#include <QMutexLocker>
#include <QPushButton>

#include <cstring>
#include <set>

using GuiTest::Answer;
using GuiTest::MsgBoxes;

namespace {

constexpr uint8_t WriteKind = 0xA1;
constexpr uint8_t SystemData = 9;
constexpr uint8_t OutputData = 4;
constexpr int GuardMs = 800;

template <typename F>
auto locked(F f)
{
    QMutexLocker lock(&dataLock);
    return f();
}

// Write frames the device received: (data type, channel or system id, record id).
struct Write
{
    int type, channel, id;
    QByteArray payload;
};

QList<Write> writes(DevSim::Server *server)
{
    QList<Write> list;
    for (const DevSim::Received &r : server->received())
        if (r.frame.kind == WriteKind)
            list << Write{r.frame.dataType, r.frame.channel, r.frame.dataId, r.frame.payload};
    return list;
}

// "type/channel/id payload" of each write, for a failure's message.
QString describe(const QList<Write> &list)
{
    QStringList parts;
    for (const Write &w : list)
        parts << QStringLiteral("%1/%2/%3 %4").arg(w.type).arg(w.channel).arg(w.id).arg(QString::fromLatin1(w.payload.toHex()));
    return parts.join(QStringLiteral(", "));
}

QList<Write> systemWrites(DevSim::Server *server, int id)
{
    QList<Write> list;
    for (const Write &w : writes(server))
        if (w.type == SystemData && w.channel == id)
            list << w;
    return list;
}

std::set<int> outputsWritten(DevSim::Server *server, int id)
{
    std::set<int> outputs;
    for (const Write &w : writes(server))
        if (w.type == OutputData && w.id == id)
            outputs.insert(w.channel);
    return outputs;
}

// Levels of mix sources 22 and 23 of every output.
QVector<int> auxLevels()
{
    return locked([] {
        QVector<int> v;
        for (int n = 0; n < OutputCount; ++n)
            v << editImage.outputs[n].mixLevels[22] << editImage.outputs[n].mixLevels[23];
        return v;
    });
}

// The outputs whose levels of sources 22/23 differ between two snapshots.
std::set<int> changedOutputs(const QVector<int> &a, const QVector<int> &b)
{
    std::set<int> outputs;
    for (int n = 0; n < OutputCount; ++n)
        if (a[2 * n] != b[2 * n] || a[2 * n + 1] != b[2 * n + 1])
            outputs.insert(n);
    return outputs;
}

} // namespace

class TestSourceLink : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void pickHeldAgainstDeviceThenFollowsIt();
    void devicePlayingThePickChangesNothing();
    void secondPickRestartsGuard();
    void sourceOutsideRangeChecksNothing();
    void hiLevelToAuxAndBack();
    void auxSwitchWhileLowLevelTouchesNoSource();
    void lowLevelQuestionDeclinedSendsNothing();
    void lowLevelQuestionAcceptedSwitchesPair();
    void volumeStepUnmutesOnTheWire();
    void stepsAtTheEndsSendNothing_data();
    void stepsAtTheEndsSendNothing();
    void bridgeRefusedWithEmptyPosition();
    void bridgeAlwaysReleasable();

private:
    bool connectDevice();
    // Waits until the link has polled the meters n more times.
    bool meterPolls(int n);
    void settleWrites(); // until the change detector has sent everything
    QPushButton *sourceButton(int k) const { return sourceDialog()->sourceButtons().at(k); }
    AudioSetDlg *sourceDialog() const { return w->sourceDlg(); }

    SimBus bus;
    DevSim::Server *server = nullptr;
    Marlune *w = nullptr;
    GuiTest::Timing guard{&GuiTimings::sourceGuardMs, GuardMs};
};

void TestSourceLink::initTestCase()
{
    QVERIFY(bus.isValid());
    int skin = 0;
    ThemeLoader::loadTheme(skin);
}

void TestSourceLink::init()
{
    InitDataModel();
    devicePath.clear();
    devicePaths.clear();
    MsgBoxes::instance().reset();
    GuiTest::RangeWarnings::texts().clear();
    server = bus.start();
    QVERIFY(server);
    server->withModel([](DevSim::Model &m) {
        m.setSystemAreaByte(0, 0);  // optical
        m.setSystemAreaByte(1, 2);  // auxiliary Bluetooth
        m.setSystemAreaByte(31, 1); // inputs 15/16 high level
        m.setSystemAreaByte(71, 0); // nothing bridged
    });
    w = new Marlune;
    w->resize(1600, 1000);
    w->show();
    QVERIFY(connectDevice());
}

void TestSourceLink::cleanup()
{
    delete w;
    w = nullptr;
    bus.stopAll();
    server = nullptr;
}

bool TestSourceLink::connectDevice()
{
    GuiTest::find<myPushButton>(w, QStringLiteral("QBtn_USB_Connect"))->click();
    DataCommunication *comm = w->deviceLink()->comm();
    if (!comm)
        return false;
    QueuedCount done(comm, &DataCommunication::reDataOver);
    if (!done.wait(5000))
        return false;
    return meterPolls(1);
}

bool TestSourceLink::meterPolls(int n)
{
    QueuedCount polls(w->deviceLink()->comm(), &DataCommunication::reLampDataOver);
    return GuiTest::waitFor([&] { return polls.count >= n; }, 5000);
}

void TestSourceLink::settleWrites()
{
    // Settled: the sent copies equal the model with nothing but a meter poll queued, before and
    // after a few answered polls. The queue is served in order, so by then the device has
    // received every write the detector queued.
    QVERIFY2(GuiTest::waitFor([] { return SceneLink::idle(); }, 10000), qPrintable(SceneLink::busyWith()));
    QVERIFY(meterPolls(3));
    QVERIFY2(GuiTest::waitFor([] { return SceneLink::idle(); }, 10000), qPrintable(SceneLink::busyWith()));
}

// The user picks Bluetooth while the device still plays optical: the pick holds for the
// guard's time, then the window follows the device, without sending its source back.
void TestSourceLink::pickHeldAgainstDeviceThenFollowsIt()
{
    server->withModel([](DevSim::Model &m) { m.pinMainSource(0); });
    w->masterGainPanel()->form().QMain_Gain_Button->click();
    QVERIFY(sourceDialog());
    server->clearReceived();
    QElapsedTimer clock;
    clock.start();
    sourceButton(2)->click();
    QCOMPARE(locked([] { return int(SystemBlock.mainSource); }), 2);
    QCOMPARE(displayedMainSource, 2);
    QVERIFY(w->sourceGuarded());
    QCOMPARE(w->masterGainPanel()->form().QMain_Gain_Button->text(), QStringLiteral("蓝牙"));

    // Reports of "optical" arrive meanwhile and change nothing.
    QueuedCount reports(w->deviceLink()->comm(), &DataCommunication::reLampDataOver);
    int duringGuard = 0;
    while (w->sourceGuarded()) {
        duringGuard = reports.count;
        QCOMPARE(displayedMainSource, 2);
        QVERIFY(sourceButton(2)->isChecked());
        QTest::qWait(2);
    }
    QVERIFY(duringGuard >= 2);
    QVERIFY2(clock.elapsed() >= GuardMs - 20, qPrintable(QString::number(clock.elapsed())));
    // The pick's write travels at its own pace, which a slow machine may stretch past the guard.
    QTRY_COMPARE(systemWrites(server, 2).size(), 1);
    const QList<Write> sent = systemWrites(server, 2);
    QCOMPARE(int(uint8_t(sent.first().payload[0])), 2);

    // The guard has ended: the device's source is taken over, and not written back to it.
    QTRY_COMPARE(displayedMainSource, 0);
    QCOMPARE(locked([] { return int(SystemBlock.mainSource); }), 0);
    QCOMPARE(locked([] { return int(sentSystemArea.block.mainSource); }), 0);
    QCOMPARE(w->masterGainPanel()->form().QMain_Gain_Button->text(), QStringLiteral("光纤"));
    QVERIFY(sourceButton(0)->isChecked());
    QVERIFY(!sourceButton(2)->isChecked());
    settleWrites();
    QCOMPARE(systemWrites(server, 2).size(), 1);
}

void TestSourceLink::devicePlayingThePickChangesNothing()
{
    w->SLOT_OpenInputSourceDlg();
    sourceButton(2)->click(); // the simulator reports the written source
    QTRY_VERIFY_WITH_TIMEOUT(!w->sourceGuarded(), 2 * GuardMs);
    QVERIFY(meterPolls(2));
    QCOMPARE(displayedMainSource, 2);
    QCOMPARE(locked([] { return int(SystemBlock.mainSource); }), 2);
    // Picking the current source again changes nothing and raises no guard.
    server->clearReceived();
    sourceButton(2)->click();
    QVERIFY(!w->sourceGuarded());
    settleWrites();
    QCOMPARE(systemWrites(server, 2).size(), 0);
}

void TestSourceLink::secondPickRestartsGuard()
{
    server->withModel([](DevSim::Model &m) { m.pinMainSource(0); });
    w->SLOT_OpenInputSourceDlg();
    sourceButton(2)->click();
    QTest::qWait(GuardMs * 5 / 8);
    QElapsedTimer sinceSecond;
    sinceSecond.start();
    sourceButton(3)->click();
    // The second pick holds against the device's reports until a whole guard time after it,
    // past the first pick's end (timed from before the click: a slow machine only adds).
    while (w->sourceGuarded()) {
        QCOMPARE(displayedMainSource, 3);
        QTest::qWait(2);
    }
    QVERIFY2(sinceSecond.elapsed() >= GuardMs - 20, qPrintable(QString::number(sinceSecond.elapsed())));
    QTRY_COMPARE(displayedMainSource, 0);
}

void TestSourceLink::sourceOutsideRangeChecksNothing()
{
    w->SLOT_OpenInputSourceDlg();
    server->withModel([](DevSim::Model &m) { m.pinMainSource(9); });
    QTRY_COMPARE(displayedMainSource, 9);
    for (QPushButton *b : sourceDialog()->sourceButtons())
        QVERIFY(!b->isChecked());
    QCOMPARE(w->masterGainPanel()->form().QMain_Gain_Button->text(), QString());
}

// High level to AUX, back, and to AUX again: the pair flag, the main source and the levels of
// sources 22/23 reach the device, each output only when its levels changed.
void TestSourceLink::hiLevelToAuxAndBack()
{
    myPushButton *button = w->hiAuxButton();
    QVERIFY(button->isSelected());
    QCOMPARE(button->objectName(), QStringLiteral("HiAUX"));
    // A level the user set by hand on the high-level side.
    locked([] { editImage.outputs[3].mixLevels[22] = 37; return 0; });
    settleWrites();
    const QVector<int> high = auxLevels();

    server->clearReceived();
    button->click();
    QVERIFY(!button->isSelected());
    QCOMPARE(locked([] { return int(SystemBlock.inputPairFlags[7]); }), 0);
    QCOMPARE(locked([] { return int(SystemBlock.mainSource); }), int(SourceLowLevel));
    QVERIFY(w->sourceGuarded());
    QCOMPARE(displayedMainSource, 0); // the views keep showing it until the device agrees
    QCOMPARE(w->masterGainPanel()->form().QMain_Gain_Button->text(), QStringLiteral("低电平"));
    const QVector<int> aux = auxLevels();
    QVERIFY(aux != high);
    settleWrites();
    QCOMPARE(systemWrites(server, 6).size(), 1);
    QCOMPARE(int(uint8_t(systemWrites(server, 6).first().payload[31 - 16])), 0); // id 6 covers bytes 16..63
    QCOMPARE(systemWrites(server, 2).size(), 1);
    QCOMPARE(outputsWritten(server, 35), changedOutputs(high, aux));
    QVERIFY(outputsWritten(server, 33).empty() && outputsWritten(server, 34).empty());

    server->clearReceived();
    button->click(); // back: the levels saved at the first switch return
    QVERIFY(button->isSelected());
    QCOMPARE(auxLevels(), high);
    settleWrites();
    QCOMPARE(systemWrites(server, 6).size(), 1);
    QCOMPARE(systemWrites(server, 2).size(), 0); // going to high level leaves the source alone
    QCOMPARE(outputsWritten(server, 35), changedOutputs(aux, high));

    server->clearReceived();
    button->click(); // AUX again: the AUX levels saved when leaving AUX
    QCOMPARE(auxLevels(), aux);
    settleWrites();
    QCOMPARE(outputsWritten(server, 35), changedOutputs(high, aux));
    // What the device holds agrees with the window.
    const DevSim::Model model = server->snapshot();
    for (int n = 0; n < OutputCount; ++n) {
        const QByteArray record = model.output(0, n);
        QCOMPARE(int(uint8_t(record[264 + 22])), aux[2 * n]);
        QCOMPARE(int(uint8_t(record[264 + 23])), aux[2 * n + 1]);
    }
}

void TestSourceLink::auxSwitchWhileLowLevelTouchesNoSource()
{
    w->SLOT_OpenInputSourceDlg();
    locked([] { SystemBlock.mainSource = SourceLowLevel; return 0; });
    settleWrites();
    QTRY_VERIFY_WITH_TIMEOUT(!w->sourceGuarded(), 2 * GuardMs);
    server->clearReceived();
    w->hiAuxButton()->click();
    QVERIFY(!w->sourceGuarded());
    settleWrites();
    QCOMPARE(systemWrites(server, 2).size(), 0);
    QCOMPARE(systemWrites(server, 6).size(), 1);
}

void TestSourceLink::lowLevelQuestionDeclinedSendsNothing()
{
    w->SLOT_OpenInputSourceDlg();
    settleWrites();
    server->clearReceived();
    const QVector<int> before = auxLevels();
    MsgBoxes::instance().queue(Answer::Cancel); // "否"
    sourceButton(4)->click();
    QCOMPARE(MsgBoxes::instance().texts(),
             QStringList{QStringLiteral("当前输入15、16通道为高电平通道，是否切换成低电平通道？")});
    QCOMPARE(MsgBoxes::instance().first().buttonSet, 4);
    QCOMPARE(MsgBoxes::instance().first().kind, 2);
    QVERIFY(sourceButton(0)->isChecked());
    QVERIFY(!sourceButton(4)->isChecked());
    QCOMPARE(pendingMainSource, 0);
    QVERIFY(!w->sourceGuarded());
    QVERIFY(w->hiAuxButton()->isSelected());
    QCOMPARE(auxLevels(), before);
    settleWrites();
    QVERIFY2(writes(server).isEmpty(), qPrintable(describe(writes(server))));
}

void TestSourceLink::lowLevelQuestionAcceptedSwitchesPair()
{
    w->SLOT_OpenInputSourceDlg();
    // Positions whose AUX levels the rule names outright: 22 left only, 23 right only, 24 both.
    const int positions[4] = {22, 23, 24, 0};
    locked([&] {
        for (int n = 0; n < 4; ++n)
            SetSpeakerPosition(OutputSide, n, positions[n]);
        editImage.outputs[0].mixLevels[22] = 37; // changed by hand
        return 0;
    });
    settleWrites();
    const QVector<int> before = auxLevels();
    server->clearReceived();
    MsgBoxes::instance().queue(Answer::Next); // "是"
    sourceButton(4)->click();
    QCOMPARE(locked([] { return int(SystemBlock.inputPairFlags[7]); }), 0);
    QCOMPARE(locked([] { return int(SystemBlock.mainSource); }), int(SourceLowLevel));
    QVERIFY(w->sourceGuarded());
    QVERIFY(!w->hiAuxButton()->isSelected());
    // Recomputed from the positions, the hand-set level included.
    const QVector<int> after = auxLevels();
    QCOMPARE(after.mid(0, 8), (QVector<int>{100, 0, 0, 100, 100, 100, 0, 0}));
    settleWrites();
    QCOMPARE(systemWrites(server, 6).size(), 1);
    QCOMPARE(systemWrites(server, 2).size(), 1);
    QCOMPARE(outputsWritten(server, 35), changedOutputs(before, after));
    // The next pick of low level asks nothing.
    MsgBoxes::instance().reset();
    sourceButton(0)->click();
    sourceButton(4)->click();
    QCOMPARE(MsgBoxes::instance().size(), 0);
}

void TestSourceLink::volumeStepUnmutesOnTheWire()
{
    locked([] {
        SystemBlock.masterVolume = 30;
        SystemBlock.masterOn = 0;
        return 0;
    });
    w->masterGainPanel()->UpdateFromData();
    settleWrites();
    server->clearReceived();
    QVERIFY(!w->masterGainPanel()->form().QButton_GainMute->isSelected());
    w->masterGainPanel()->Slot_MainGainAdd_Click();
    QCOMPARE(w->masterGainPanel()->form().MainGain_Vol->text(), QStringLiteral("-29dB"));
    QVERIFY(w->masterGainPanel()->form().QButton_GainMute->isSelected());
    settleWrites();
    const QList<Write> sent = systemWrites(server, 5);
    QCOMPARE(sent.size(), 1); // volume and on/off in one frame
    QCOMPARE(int(uint8_t(sent.first().payload[0])) | int(uint8_t(sent.first().payload[1])) << 8, 31);
    QCOMPARE(int(uint8_t(sent.first().payload[6])), 1);
}

void TestSourceLink::stepsAtTheEndsSendNothing_data()
{
    QTest::addColumn<int>("volume");
    QTest::addColumn<bool>("up");
    QTest::newRow("up at 66") << 66 << true;
    QTest::newRow("down at 0") << 0 << false;
}

void TestSourceLink::stepsAtTheEndsSendNothing()
{
    QFETCH(int, volume);
    QFETCH(bool, up);
    locked([volume] {
        SystemBlock.masterVolume = uint16_t(volume);
        SystemBlock.masterOn = 1;
        return 0;
    });
    MainGain_Dlg *panel = w->masterGainPanel();
    panel->UpdateFromData();
    settleWrites();
    server->clearReceived();
    GuiTest::click(up ? static_cast<QWidget *>(panel->form().QBtn_Addgain) : panel->form().QBtn_Redugain, QPoint(5, 5));
    QTest::qWait(150); // the held button repeats after 100 ms
    QCOMPARE(locked([] { return int(SystemBlock.masterVolume); }), volume);
    settleWrites();
    QCOMPARE(systemWrites(server, 5).size(), 0);
}

void TestSourceLink::bridgeRefusedWithEmptyPosition()
{
    locked([] { SetSpeakerPosition(OutputSide, 13, 0); return 0; });
    settleWrites();
    server->clearReceived();
    auto *one = GuiTest::find<QPushButton>(w, QStringLiteral("QBtn_BTL_one"));
    one->click();
    QVERIFY(!one->isChecked());
    QCOMPARE(MsgBoxes::instance().texts(), QStringList{QStringLiteral("通道类型不能为空")});
    QCOMPARE(locked([] { return int(SystemBlock.bridge); }), 0);
    settleWrites();
    QVERIFY2(writes(server).isEmpty(), qPrintable(describe(writes(server))));
}

// A device or a file may give a bridged pair an empty position; releasing still works.
void TestSourceLink::bridgeAlwaysReleasable()
{
    auto *two = GuiTest::find<QPushButton>(w, QStringLiteral("QBtn_BTL_two"));
    two->click();
    QVERIFY(two->isChecked());
    QCOMPARE(two->text(), QStringLiteral("桥接"));
    locked([] { SetSpeakerPosition(OutputSide, 15, 0); return 0; });
    settleWrites();
    server->clearReceived();
    two->click();
    QVERIFY(!two->isChecked());
    QCOMPARE(two->text(), QStringLiteral("立体声"));
    QCOMPARE(MsgBoxes::instance().size(), 0);
    QCOMPARE(locked([] { return int(SystemBlock.bridge); }), 0);
    settleWrites();
    const QList<Write> sent = systemWrites(server, 10); // bytes 64..71
    QVERIFY(!sent.isEmpty());
    QCOMPARE(server->snapshot().systemArea().at(71), char(0));
}

QUORVEL_TEST_MAIN(TestSourceLink)
#include "tst_sourcelink.moc"
