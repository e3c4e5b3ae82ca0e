// The actions that load values into the model and write them to the device, and the saves of
// scene and whole-machine files, answered while a re-plugged device is still being read: the
// new device's answers are held in the middle of the connect read, the action is answered, then
// the read goes on. Each action is refused with a message, the new device gets no write, model
// and screen end up holding what it holds, and a refused save leaves no file. Once the read has
// completed the same save goes through and its file holds the new device's settings. A read that
// ends without completing leaves model, screen and a later save with the device before it.

#include "base/GlobalConfig.h"
#include "controls/MenuPicker.h"
#include "device/LinkedEdits.h"
#include "device/ValueHelpers.h"
#include "inputs/InputDlg.h"
#include "inputs/InputTitleDlg.h"
#include "inputs/MainGain_Dlg.h"
#include "mainwindow/AboutDlg.h"
#include "mainwindow/OptionsMenuBtn.h"
#include "outputs/OutputDlg.h"
#include "outputs/OutputTitleDlg.h"
#include "scenes/PresetFileBtn.h"
#include "scenes/PresetFileInfo.h"
#include "scenes/PresetForm.h"
#include "services/MsgBoxDlg.h"
#include "services/ShowMsgBox.h"
#include "tests/scenes/SceneLinkFixture.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QRadioButton>
#include <QSpinBox>
#include <QSignalSpy>
#include <QtTest>

#include <condition_variable>
#include <memory>
#include <mutex>

using namespace SceneLink;
using GuiTest::Answer;

namespace {

GuiTest::MsgBoxes &boxes = GuiTest::MsgBoxes::instance();

const QString refusal = QStringLiteral("正在读取设备数据，请稍后再试！");

// Holds the device's answer to the n-th request it receives once armed (meter polls not
// counted) until released: the connect read of the next link then stands still in its middle.
class AnswerHold
{
public:
    void arm(DevSim::Server *server, int n)
    {
        auto s = state;
        server->setObserver([s, n](const DevSim::Received &r) {
            if (isMeterPoll(r.frame) || ++s->count != n)
                return;
            std::unique_lock<std::mutex> lock(s->mutex);
            s->holding = true;
            // A bound only against a test that never releases; the link waits far longer.
            s->released.wait_for(lock, std::chrono::seconds(25), [s] { return s->free; });
        });
    }
    bool holding() const
    {
        std::lock_guard<std::mutex> lock(state->mutex);
        return state->holding;
    }
    void release()
    {
        {
            std::lock_guard<std::mutex> lock(state->mutex);
            state->free = true;
        }
        state->released.notify_all();
    }
    ~AnswerHold() { release(); }

private:
    struct State
    {
        std::mutex mutex;
        std::condition_variable released;
        int count = 0; // the server's thread only
        bool holding = false;
        bool free = false;
    };
    std::shared_ptr<State> state = std::make_shared<State>();
};

// Identification, system block, program state, device information, the seven names, then the
// records: the 20th request asks for input 8, so the answer of the question lands with the
// system area and the first inputs from the new device and the rest from the old one.
constexpr int HoldAtRequest = 20;

// The device plugged in after the re-plug: other settings than the one before it.
void becomeAnotherDevice(DevSim::Server *server)
{
    server->withModel([](DevSim::Model &m) { m = DevSim::Model(2); });
}

QByteArray bytes(const void *p, int n)
{
    return QByteArray(static_cast<const char *>(p), n);
}

// Picks the entry with that command from the channel menu of a channel.
void channelMenuCommand(Marlune *w, int kind, int ch, int command)
{
    MenuPicker::set([command](QMenu *menu, const QPoint &) -> QAction * {
        for (QAction *a : menu->actions())
            if (a->data().toString().startsWith(QString::number(command) + QLatin1Char('_')))
                return a;
        return nullptr;
    });
    w->ShowCopyPasteMenu(kind, ch, QPoint(10, 10));
    MenuPicker::set({});
}

PresetForm *programPanel(Marlune *w)
{
    return w->masterGainPanel()->presetForm();
}

// What the input strips the cut-off read would have reached (0..7), two output strips and the
// about box show.
QStringList screenTexts(Marlune *w)
{
    QStringList shown;
    const auto strip = [&](QWidget *s) {
        shown << GuiTest::find<QSpinBox>(s, QStringLiteral("QCHGain"))->text()
              << QString::number(GuiTest::find<QPushButton>(s, QStringLiteral("QB_Mute"))->isChecked())
              << QString::number(GuiTest::find<QPushButton>(s, QStringLiteral("QB_Phase"))->isChecked())
              << QString::number(GuiTest::find<QPushButton>(s, QStringLiteral("QB_Link"))->isChecked());
    };
    for (int c = 0; c < 8; ++c)
        strip(w->inputStrip(c));
    strip(w->outputStrip(0));
    strip(w->outputStrip(15));
    // The about box names the device's version and serial number.
    AboutDlg about(w);
    for (const char *label : {"QLabel_About_DrivceVersion", "QLabel_About_ModleName"})
        shown << GuiTest::find<QLabel>(&about, QString::fromLatin1(label))->text();
    return shown;
}

// Everything a connect read sets, as one comparable value.
QByteArray linkModelBytes()
{
    QMutexLocker lock(&dataLock);
    QByteArray all = bytes(&editImage, sizeof editImage) + bytes(&sentImage, sizeof sentImage)
        + bytes(&SystemArea, sizeof SystemArea) + bytes(&sentSystemArea, sizeof sentSystemArea);
    for (const DeviceImage &program : presetImages)
        all += bytes(program.groupName, sizeof program.groupName);
    return all + deviceVersion.toUtf8();
}

} // namespace

class TestReadingDevice : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void actionAnsweredDuringConnectRead_data();
    void actionAnsweredDuringConnectRead();
    void refusalReplacesLostLinkNotice();
    void cutOffReadLeavesEarlierDevice_data();
    void cutOffReadLeavesEarlierDevice();

private:
    Fixture fx;
    Marlune *w = nullptr;
    QString scenePath;
    QString machinePath;
    GuiTest::Timing shortResetDelay{&GuiTimings::factoryResetDelayMs, 10};
};

void TestReadingDevice::initTestCase()
{
    QVERIFY(fx.setUp());
}

void TestReadingDevice::init()
{
    Fixture::resetModel();
    GuiTest::FileDialogs::reset();
    w = fx.makeWindow();
    // The read may stand still for as long as the test holds it: a held answer is no lost device.
    connect(w->deviceLink(), &DeviceLink::commCreated, w, [](DataCommunication *comm) {
        LinkTimings t = comm->timings();
        t.readWaitMs = 60000;
        t.answerBudgetMs = 60000;
        comm->setTimings(t);
    });
}

void TestReadingDevice::cleanup()
{
    boxes.whileShown = nullptr;
    MenuPicker::set({});
    if (fx.server)
        fx.server->setObserver(nullptr);
    fx.tearDown();
    w = nullptr;
}

void TestReadingDevice::actionAnsweredDuringConnectRead_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<QStringList>("texts"); // every box shown, in order
    QTest::newRow("factory reset") << "factory reset" << QStringList{"是否恢复出厂设置？", refusal};
    // Re-plugged while the question is open: the link's lifecycle waits for the box (the lost
    // link is reported once it has closed), the reset for its delay, and the new link's read
    // runs in between.
    QTest::newRow("factory reset, re-plugged while asked")
        << "factory reset in question" << QStringList{"是否恢复出厂设置？", "USB连接已断开！", refusal};
    QTest::newRow("scene file") << "scene file" << QStringList{refusal};
    QTest::newRow("whole-machine file") << "whole-machine file" << QStringList{refusal};
    QTest::newRow("scene saved with Ctrl+S") << "scene save" << QStringList{refusal};
    QTest::newRow("whole machine saved") << "whole-machine save" << QStringList{refusal};
    QTest::newRow("program recall") << "program recall" << QStringList{refusal};
    QTest::newRow("program store") << "program store" << QStringList{"是否保存音效到第2组", refusal};
    QTest::newRow("program delete") << "program delete" << QStringList{"是否删除第4组预置场景？", refusal};
    QTest::newRow("paste onto an input") << "paste input" << QStringList{refusal};
    QTest::newRow("paste onto an output") << "paste output" << QStringList{refusal};
    QTest::newRow("input type cleared") << "input type" << QStringList{"输入配置清空或恢复默认", refusal};
    QTest::newRow("output type to defaults") << "output type" << QStringList{"输出配置清空或恢复默认", refusal};
}

void TestReadingDevice::actionAnsweredDuringConnectRead()
{
    QFETCH(QString, action);
    QFETCH(QStringList, texts);

    QVERIFY(fx.startServer(1) && fx.connectAndSettle());
    // What the action needs from the first device: a copied channel, files to load.
    channelMenuCommand(w, InputSide, 5, 0);
    channelMenuCommand(w, OutputSide, 7, 0);
    scenePath = TestSupport::privateHome() + QStringLiteral("/Rock.jssh");
    {
        PresetFileInfo info;
        QVERIFY(info.save(scenePath, true));
    }
    machinePath = w->CreateFactoryFile();
    QVERIFY(!machinePath.isEmpty());
    QVERIFY(fx.settle());
    boxes.reset();

    OptionsMenuBtn *options = GuiTest::find<OptionsMenuBtn>(w, QStringLiteral("QB_Option_Menu"));
    auto *files = GuiTest::find<PresetFileBtn>(w, QStringLiteral("QB_File_Menu"));
    const bool saving = action.endsWith(QLatin1String(" save"));
    const bool sceneSave = action == QLatin1String("scene save");
    const QString savePath = TestSupport::privateHome() + (sceneSave ? QStringLiteral("/Saved.jssh") : QStringLiteral("/Saved.jsah"));
    QFile::remove(savePath); // the home folder outlives a row
    const auto save = [&] {
        GuiTest::FileDialogs::answer(savePath);
        if (!sceneSave) {
            files->saveMachineAction()->trigger();
            return true;
        }
        // The key is window-wide: it needs the window to be the active one.
        w->activateWindow();
        if (!QTest::qWaitForWindowActive(w))
            return false;
        GuiTest::key(w, Qt::Key_S, Qt::ControlModifier);
        return true;
    };
    AnswerHold hold;
    const auto replug = [&] {
        fx.server->unplug();
        becomeAnotherDevice(fx.server);
        hold.arm(fx.server, HoldAtRequest);
        return fx.server->plugIn();
    };

    if (action == QLatin1String("factory reset in question")) {
        QSignalSpy arrived(w->deviceLink(), &DeviceLink::deviceArrived);
        bool plugged = false;
        boxes.whileShown = [&](QMsgBox &) {
            plugged = replug() && GuiTest::waitFor([&] { return arrived.count() > 0; }, 20000);
        };
        boxes.queue(Answer::Next);
        options->entry(4)->trigger();
        QVERIFY(plugged);
        QVERIFY(GuiTest::waitFor([&] { return hold.holding(); }, 20000));
    } else {
        QVERIFY(replug());
        QVERIFY(GuiTest::waitFor([&] { return hold.holding(); }, 20000));
        QVERIFY(ConnectReadRunning());
        boxes.clear(); // the lost link's notice is no part of the action
        if (action == QLatin1String("factory reset")) {
            boxes.queue(Answer::Next);
            options->entry(4)->trigger();
        } else if (saving) {
            QVERIFY(save());
        } else if (action == QLatin1String("scene file") || action == QLatin1String("whole-machine file")) {
            const bool single = action == QLatin1String("scene file");
            GuiTest::FileDialogs::answer(single ? scenePath : machinePath);
            if (single)
                files->OnOpenSiglePreset();
            else
                files->OnOpenAllPreset();
        } else if (action == QLatin1String("program recall")) {
            programPanel(w)->programButtons().at(2)->click();
        } else if (action == QLatin1String("program store")) {
            GuiTest::find<QRadioButton>(programPanel(w), QStringLiteral("QRBtn_Write"))->click();
            boxes.queue(Answer::Next);
            programPanel(w)->programButtons().at(1)->click();
        } else if (action == QLatin1String("program delete")) {
            // The delete gesture needs the window to be the active one.
            w->activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(w));
            boxes.queue(Answer::Next);
            QTest::mousePress(programPanel(w)->programButtons().at(3), Qt::RightButton, Qt::NoModifier, QPoint(5, 5));
        } else if (action == QLatin1String("paste input")) {
            channelMenuCommand(w, InputSide, 3, 1);
        } else if (action == QLatin1String("paste output")) {
            channelMenuCommand(w, OutputSide, 2, 1);
        } else if (action == QLatin1String("input type")) {
            boxes.queue(Answer::Skip); // clear
            GuiTest::find<QPushButton>(w->inputTitle(), QStringLiteral("QB_SetInputType"))->click();
        } else if (action == QLatin1String("output type")) {
            boxes.queue(Answer::Cancel); // default
            w->SLOT_Show_OutputModeSelect_Dlg();
        } else {
            QFAIL("no such action");
        }
    }
    // The answer has landed while the read stands still; the factory reset comes after its delay.
    QTRY_COMPARE_WITH_TIMEOUT(boxes.texts(), texts, 20000);
    QVERIFY(ConnectReadRunning());
    fx.server->clearReceived();
    hold.release();
    QVERIFY(fx.settle(20000));
    QTest::qWait(100);
    QVERIFY(fx.settle());

    // The new device got no write at all: the rest of its read, then meter polls.
    for (const DevSim::Frame &f : requests(*fx.server))
        QVERIFY2(f.kind == DevSim::Read,
                 qPrintable(QStringLiteral("write of type %1 channel %2 group %3").arg(f.dataType).arg(f.channel).arg(f.group)));
    QCOMPARE(boxes.texts(), texts);
    QVERIFY(!QFile::exists(savePath));

    // The model holds what the device holds, every program name and the live program included.
    const DevSim::Model device = fx.server->snapshot();
    QVERIFY(deviceHoldsRecords(device, 0, modelImage()));
    QMutexLocker lock(&dataLock);
    QCOMPARE(bytes(&SystemBlock, 72), device.systemBlock().left(72));
    QCOMPARE(int(SystemArea.state.currentProgram), int(uint8_t(device.programState().at(0))));
    QCOMPARE(nameBytes(editImage.groupName).left(13), device.name(0).left(13));
    for (int p = 1; p <= ProgramCount; ++p)
        QCOMPARE(nameBytes(presetImages[p - 1].groupName).left(13), device.name(p).left(13));
    const int program = SystemArea.state.currentProgram;
    QString name = BytesToString(editImage.groupName, 16);
    QList<bool> inputLinks, outputLinks;
    for (int c = 0; c < InputCount; ++c)
        inputLinks << (editImage.inputs[c].linkGroup != 0);
    for (int n = 0; n < OutputCount; ++n)
        outputLinks << (editImage.outputs[n].linkGroup != 0);
    lock.unlock();

    // And the screen shows it: the program's name and mark, every strip's link.
    if (name.isEmpty() || name == QLatin1String(customProgramName))
        name = QStringLiteral("自定义");
    QCOMPARE(fx.effectLabel(), QStringLiteral("当前音效：") + name);
    const QList<QPushButton *> marks = programPanel(w)->programButtons();
    for (int i = 0; i < marks.size(); ++i)
        QCOMPARE(marks[i]->isChecked(), i == program - 1);
    for (int c = 0; c < InputCount; ++c)
        QCOMPARE(GuiTest::find<QPushButton>(w->inputStrip(c), QStringLiteral("QB_Link"))->isChecked(), inputLinks[c]);
    for (int n = 0; n < OutputCount; ++n)
        QCOMPARE(GuiTest::find<QPushButton>(w->outputStrip(n), QStringLiteral("QB_Link"))->isChecked(), outputLinks[n]);
    if (!saving)
        return;

    // The read has completed: the save goes through, names the new device's live program after
    // the file, and the file holds that device's settings, its stored programs for the machine.
    boxes.clear();
    QVERIFY(save());
    QTRY_COMPARE_WITH_TIMEOUT(boxes.texts(), QStringList{sceneSave ? QStringLiteral("保存场景成功！") : QStringLiteral("保存整机场景成功！")},
                              20000);
    QVERIFY(fx.settle(20000));
    const DevSim::Model named = fx.server->snapshot();
    QCOMPARE(named.name(0).left(5), QByteArray("Saved"));
    PresetFileInfo reader;
    QVERIFY(reader.load(savePath, sceneSave));
    QVERIFY(deviceHoldsRecords(named, 0, modelImage()));
    if (sceneSave)
        return;
    lock.relock();
    QCOMPARE(bytes(&SystemBlock, 72), named.systemBlock().left(72));
    for (int p = 1; p <= ProgramCount; ++p)
        QVERIFY(deviceHoldsRecords(named, p, presetImages[p - 1]));
}

// The refusal comes while the notice of the link lost by the re-plug is still up: the one
// replaces the other, so that one notice is on screen, not two stacked on the same spot.
void TestReadingDevice::refusalReplacesLostLinkNotice()
{
    QVERIFY(fx.startServer(1) && fx.connectAndSettle());
    scenePath = TestSupport::privateHome() + QStringLiteral("/Rock.jssh");
    {
        PresetFileInfo info;
        QVERIFY(info.save(scenePath, true));
    }
    boxes.reset();
    AnswerHold hold;
    fx.server->unplug();
    hold.arm(fx.server, 1); // the read stands still at once: the notice has all its time left
    QVERIFY(fx.server->plugIn());
    QVERIFY(GuiTest::waitFor([&] { return hold.holding(); }, 20000));
    QVERIFY(ConnectReadRunning());
    const QPointer<QMsgBox> lostLink = currentNotice();
    QVERIFY(lostLink);
    QCOMPARE(lostLink->findChild<QLabel *>(QStringLiteral("QMSG_content"))->text(), QStringLiteral("USB连接已断开！"));

    QStringList shownWithRefusal;
    boxes.whileShown = [&](QMsgBox &refusalBox) {
        for (QWidget *top : QApplication::topLevelWidgets())
            if (auto *box = qobject_cast<QMsgBox *>(top); box && box != &refusalBox && box->isVisible())
                shownWithRefusal << box->findChild<QLabel *>(QStringLiteral("QMSG_content"))->text();
    };
    GuiTest::FileDialogs::answer(scenePath);
    GuiTest::find<PresetFileBtn>(w, QStringLiteral("QB_File_Menu"))->OnOpenSiglePreset();
    QCOMPARE(boxes.texts(), (QStringList{QStringLiteral("USB连接已断开！"), refusal}));
    QVERIFY2(shownWithRefusal.isEmpty(), qPrintable(shownWithRefusal.join(QLatin1Char(','))));
    QVERIFY(!lostLink || !lostLink->isVisible());
    hold.release();
    QVERIFY(fx.settle(20000));
}

void TestReadingDevice::cutOffReadLeavesEarlierDevice_data()
{
    QTest::addColumn<QString>("ending");
    QTest::newRow("answer budget spent") << "budget";
    QTest::newRow("device unplugged") << "unplugged";
    QTest::newRow("identification refused") << "refused";
}

// A device read in full, then gone; another device with other settings arrives and its connect
// read ends partway (the 20th request of its link asks for input 8). Model, screen and a scene
// saved afterwards hold the first device's settings, nothing of the second.
void TestReadingDevice::cutOffReadLeavesEarlierDevice()
{
    QFETCH(QString, ending);
    QVERIFY(fx.startServer(1) && fx.connectAndSettle());
    const DeviceImage first = modelImage();
    const QByteArray before = linkModelBytes();
    const QStringList shown = screenTexts(w);

    fx.server->unplug();
    QVERIFY(GuiTest::waitFor([] { return !linked(); }, 10000));
    becomeAnotherDevice(fx.server);
    QVERIFY(!deviceHoldsRecords(fx.server->snapshot(), 0, first));
    const int cutAt = fx.server->requestCount() + HoldAtRequest;
    DevSim::Faults faults;
    if (ending == QLatin1String("budget")) {
        faults.busyFloodFrom = cutAt;
        faults.busyFloodMs = 20000;
    } else if (ending == QLatin1String("unplugged")) {
        faults.disconnectAfter = cutAt - 1;
    } else {
        faults.identification = QStringLiteral("MPQZ-PX2.00");
    }
    fx.server->setFaults(faults);
    // This link's answer budget is short (init set the first link's long).
    connect(w->deviceLink(), &DeviceLink::commCreated, w, [](DataCommunication *comm) {
        LinkTimings t = comm->timings();
        t.answerBudgetMs = 500;
        comm->setTimings(t);
    });
    QSignalSpy started(w->deviceLink(), &DeviceLink::linkStarted);
    QVERIFY(fx.server->plugIn());
    QVERIFY(GuiTest::waitFor([&] { return started.count() == 1 && !linked(); }, 20000));
    if (ending != QLatin1String("refused"))
        QVERIFY(fx.server->requestCount() >= cutAt - 1); // the read got as far as input 7

    QVERIFY(linkModelBytes() == before);
    QCOMPARE(screenTexts(w), shown);
    w->RefreshAll(); // whatever refreshes the screen next shows the same
    QCOMPARE(screenTexts(w), shown);

    // A save now writes that one device, and says so.
    const QString savePath = TestSupport::privateHome() + QStringLiteral("/AfterCutOff.jssh");
    QFile::remove(savePath);
    boxes.clear();
    GuiTest::FileDialogs::answer(savePath);
    w->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(w));
    GuiTest::key(w, Qt::Key_S, Qt::ControlModifier);
    QTRY_VERIFY_WITH_TIMEOUT(boxes.texts().contains(QStringLiteral("保存场景成功！")), 10000);
    PresetFileInfo reader;
    QVERIFY(reader.load(savePath, true));
    const DeviceImage saved = modelImage();
    QVERIFY(std::memcmp(saved.inputs, first.inputs, sizeof first.inputs) == 0);
    QVERIFY(std::memcmp(saved.outputs, first.outputs, sizeof first.outputs) == 0);
}

QUORVEL_TEST_MAIN(TestReadingDevice)

#include "tst_readingdevice.moc"
