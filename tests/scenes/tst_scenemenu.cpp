// The file menu against the simulated device: single scenes and the whole machine saved and
// loaded back through the menu's own entries, what reaches the device and in which order, and
// hostile files refused without a trace. File dialogs are answered through their seam.

#include "SceneFixture.h"
#include "SceneLinkFixture.h"

#include "base/GlobalConfig.h"
#include "base/SetLanguage.h"
#include "base/SharedGlobals.h"
#include "base/ThemeLoader.h"
#include "device/ValueHelpers.h"
#include "services/LoadDisplayDlg.h"
#include "services/MsgBoxDlg.h"
#include "services/ShowMsgBox.h"
#include "inputs/MainGain_Dlg.h"
#include "scenes/PresetFileInfo.h"
#include "scenes/PresetFileBtn.h"
#include "tests/support/NamedPipe.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QSettings>
#include <QTimer>
#include <QtTest>

#include <unistd.h>

#include <condition_variable>
#include <memory>
#include <mutex>

using namespace SceneLink;
using SceneFixture::ModelSnapshot;

namespace {

// Returned by value although QSettings cannot be copied, which works because C++17 builds the
// object directly in the caller. Each call opens the same store, so one object's changes are
// visible through the next.
QSettings fileSettings()
{
    return QSettings(QString::fromLatin1(settingsOrganisation), QString::fromLatin1(settingsGroupPcFile));
}

// The record writes of a bulk write: inputs 0..18 then outputs 0..15, whole records of group g.
bool isWholeRecordWrite(const DevSim::Frame &f)
{
    // The payload length tells a whole record from a write of a few fields: a shorter write to the
    // same channel has the same data type but does not count.
    return f.kind == DevSim::Write
        && ((f.dataType == DevSim::InputData && f.payload.size() == DevSim::InputRecordSize)
            || (f.dataType == DevSim::OutputData && f.payload.size() == DevSim::OutputRecordSize));
}

bool areRecordWrites(const QList<DevSim::Frame> &frames, int first, int group)
{
    // Checked before the loop so that indexing first + k stays inside the list. With 19 inputs and
    // 16 outputs, 35 frames must follow from first.
    if (frames.size() < first + InputCount + OutputCount)
        return false;
    for (int k = 0; k < InputCount + OutputCount; ++k) {
        const DevSim::Frame &f = frames[first + k];
        // The position alone decides what is expected: k 18 is input 18, the last one, and k 19 is
        // output 0. A missing, repeated or swapped record therefore fails.
        const int type = k < InputCount ? DevSim::InputData : DevSim::OutputData;
        const int channel = k < InputCount ? k : k - InputCount;
        if (!isWholeRecordWrite(f) || f.dataType != type || f.channel != channel || f.group != group)
            return false;
    }
    return true;
}

bool isSystemWrite(const DevSim::Frame &f, int id, int group = 0)
{
    // In a system frame the channel field carries the id of the item. The group matters for id 0,
    // the name: group 0 is the live program and group g the stored program g.
    return f.kind == DevSim::Write && f.dataType == DevSim::SystemData && f.channel == id && f.group == group;
}

QByteArray deviceName(const QString &text)
{
    // The array starts as zeros, so a short name is padded to the 16 bytes in which the device
    // keeps it. The 14 byte limit is the one the program itself uses for names.
    uint8_t bytes[16] = {};
    StringToBytes(bytes, 14, text);
    return nameBytes(bytes);
}

// Holds the device's answers to the next meter polls it receives, each until the test lets it
// go: a meter report then reaches the window exactly where the test wants it.
class MeterPollHold
{
public:
    MeterPollHold(DevSim::Server *server, int polls)
    {
        // The observer stays installed on the server after this object has gone, so it holds its
        // own reference to the state and does not capture this.
        auto s = state;
        server->setObserver([s, polls](const DevSim::Received &r) {
            if (!isMeterPoll(r.frame))
                return;
            std::unique_lock<std::mutex> lock(s->mutex);
            // Polls are numbered as they arrive, starting at 1. Those beyond the wanted count
            // return at once and are answered as usual.
            const int n = ++s->received;
            if (n > polls)
                return;
            // A bound only against a test that never lets go; the link waits far longer.
            s->changed.notify_all();
            // The wait is on a count, not on the notification alone, so a release given before the
            // poll arrives is not lost: poll 1 passes if released is already 1.
            s->changed.wait_for(lock, std::chrono::seconds(20), [s, n] { return s->released >= n; });
        });
    }
    // The n-th poll has arrived and waits for its answer.
    bool waiting(int n) const
    {
        std::lock_guard<std::mutex> lock(state->mutex);
        // True only between arrival and release, so it turns false again as soon as releaseNext
        // has been called n times.
        return state->received >= n && state->released < n;
    }
    void releaseNext()
    {
        {
            std::lock_guard<std::mutex> lock(state->mutex);
            // One more poll may pass, the oldest one held, since poll n waits for released to
            // reach n.
            ++state->released;
        }
        state->changed.notify_all();
    }
    ~MeterPollHold()
    {
        {
            std::lock_guard<std::mutex> lock(state->mutex);
            // A count far above any poll number lets a blocked observer go at once, and also those
            // polls that arrive later. Without it a test that fails early would leave the server
            // waiting out the 20 seconds.
            state->released = 1 << 20;
        }
        state->changed.notify_all();
    }

private:
    struct State
    {
        std::mutex mutex;
        std::condition_variable changed;
        int received = 0;
        int released = 0;
    };
    // Owned jointly with the observer, so whichever of the two ends last frees it.
    std::shared_ptr<State> state = std::make_shared<State>();
};

} // namespace

// A test goes through the menu's actions while a preset answer replaces the file dialog, lets the
// link settle, and then compares three things: the program's model, the simulated device's memory,
// and the list of frames that went over the link. Clearing that list just before an action makes
// the frame positions count from the action.
class TestSceneMenu : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void filterSuffix_data();
    void filterSuffix();
    void machineEntriesFollowTheLink();
    void rememberedFolder();
    void singleSceneRoundTripReachesDevice();
    void singleSceneWithoutDevice();
    void wholeMachineRoundTrip();
    void wholeMachineLoadKeepsTheFilesMainSource();
    void wholeMachineSaveNeedsLink();
    void chineseFolderAndFileNames();
    void hostileFiles_data();
    void hostileFiles();
    void oversizedArraysAreCut();
    void linkLostDuringLoadLeavesNoRequest();
    void linkLostDuringWholeMachineSaveWritesNothing();
    void englishMenu();

private:
    // Looked up anew on each call, so it gives the button of the present window even after a test
    // has torn one window down and made another.
    PresetFileBtn *menuButton() const { return GuiTest::find<PresetFileBtn>(f.window, QStringLiteral("QB_File_Menu")); }
    // The next file dialog answers path; the request it was asked with is kept.
    void answerDialogWith(const QString &path)
    {
        // The answer stays in force until it is replaced, so several dialogs may get the same
        // path; singleSceneWithoutDevice saves and then loads with one setting.
        fileDialogTestRunner = [this, path](const FileDialogRequest &request) {
            dialogs << request;
            return path;
        };
    }
    QString lastMessage() const
    {
        const auto &boxes = GuiTest::MsgBoxes::instance().boxes;
        // An empty text stands for no box at all, so a missing message fails a compare instead of
        // reading past an empty list.
        return boxes.isEmpty() ? QString() : boxes.last().text;
    }
    // Changes a few records and the master volume in the model and waits until they are sent.
    void editSomething(int seed);

    SceneLink::Fixture f;
    // One temporary folder serves the whole run and is removed with the test object. Tests
    // therefore use file names of their own.
    QTemporaryDir files;
    QList<FileDialogRequest> dialogs;
};

void TestSceneMenu::initTestCase()
{
    QVERIFY(f.setUp());
    QVERIFY(files.isValid());
}

void TestSceneMenu::init()
{
    SceneLink::Fixture::resetModel();
    dialogs.clear();
    // Saving remembers its folder in these settings, so they are emptied to keep one test's folder
    // out of the next.
    fileSettings().clear();
}

void TestSceneMenu::cleanup()
{
    // Runs also after a failed check has left a test early, so the next test does not meet an old
    // window or server.
    f.tearDown();
    SetLanguage::instance()->setLanguage(2);
}

void TestSceneMenu::editSomething(int seed)
{
    {
        QMutexLocker lock(&dataLock);
        // The edits fall into one input and two outputs, so that several records differ at once.
        // The seed lets tests choose values unlike those already held.
        editImage.inputs[4].chGain = uint16_t(100 + seed);
        editImage.inputs[4].bands[2].gain = uint16_t(500 + seed);
        editImage.outputs[7].delay = uint16_t(300 + seed);
        editImage.outputs[11].bands[20].freq = uint16_t(2000 + seed);
        // The remainder keeps the volume between 20 and 59: seed 7 gives 27 and seed 21 gives 41.
        SystemBlock.masterVolume = uint16_t(20 + seed % 40);
    }
    // The lock's scope has ended by now; the link can work on the edits while this waits for them
    // to be sent.
    QVERIFY(f.settle());
}

// --- The suffix rule of the save dialogs ---------------------------------------------------

void TestSceneMenu::filterSuffix_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QString>("path");
    const QString scene = QString::fromLatin1(sceneFilter);
    // The filter's suffix is added unless the path already ends with it in any letter case.
    // Another suffix is kept and extended, not replaced, and the dot in v1.2 does not pass for a
    // suffix.
    QTest::newRow("typed without suffix") << "/a/Rock" << scene << "/a/Rock.jssh";
    QTest::newRow("typed with it") << "/a/Rock.jssh" << scene << "/a/Rock.jssh";
    QTest::newRow("other letter case") << "/a/Rock.JSSH" << scene << "/a/Rock.JSSH";
    QTest::newRow("another suffix") << "/a/Rock.jsah" << scene << "/a/Rock.jsah.jssh";
    QTest::newRow("a dot in the name") << "/a/v1.2" << QString::fromLatin1(machineFilter) << "/a/v1.2.jsah";
    QTest::newRow("pdf") << "/a/sheet" << "PDF (*.pdf)" << "/a/sheet.pdf";
    // A cancelled dialog must stay an empty path; adding the suffix would turn it into a file
    // called .jssh.
    QTest::newRow("cancelled") << "" << scene << "";
    QTest::newRow("filter without suffix") << "/a/x" << "All (*)" << "/a/x";
}

void TestSceneMenu::filterSuffix()
{
    QFETCH(QString, typed);
    QFETCH(QString, filter);
    QFETCH(QString, path);
    fileDialogTestRunner = [typed](const FileDialogRequest &) { return typed; };
    QCOMPARE(GetSaveFilePath(nullptr, QString(), QString(), filter), path);
    // An open dialog hands back what was chosen.
    QCOMPARE(GetOpenFilePath(nullptr, QString(), QString(), filter), typed);
}

// --- Menu -----------------------------------------------------------------------------------

void TestSceneMenu::machineEntriesFollowTheLink()
{
    QVERIFY(f.startServer());
    f.makeWindow();
    PresetFileBtn *button = menuButton();
    QVERIFY(button);
    const QList<QAction *> entries = button->menu()->actions();
    QCOMPARE(entries.size(), 4);
    QCOMPARE(entries[0]->text(), QStringLiteral("加载 电脑上场景文件"));
    QCOMPARE(entries[1]->text(), QStringLiteral("另存为 电脑上场景文件"));
    QCOMPARE(entries[2]->text(), QStringLiteral("加载 整机场景"));
    QCOMPARE(entries[3]->text(), QStringLiteral("保存 整机场景"));
    QCOMPARE(entries[0]->shortcut(), QKeySequence(QKeySequence::Open));
    QCOMPARE(entries[1]->shortcut(), QKeySequence(QStringLiteral("Ctrl+S")));
    QCOMPARE(button->cursor().shape(), Qt::PointingHandCursor);
    // Asks the actions afresh on each call, since their state is meant to change with the link
    // while the list of actions stays the same.
    auto enabled = [&] {
        return QList<bool>{entries[0]->isEnabled(), entries[1]->isEnabled(), entries[2]->isEnabled(), entries[3]->isEnabled()};
    };
    QCOMPARE(enabled(), (QList<bool>{true, true, false, false}));
    // A click opens the menu under the button's bottom-left corner.
    f.window->move(0, 0);
    QPoint shownAt;
    // The click below does not return until the menu has closed, so the timer reads its position
    // and closes it from inside the menu's own event loop.
    QTimer::singleShot(50, button->menu(), [&] {
        shownAt = button->menu()->pos();
        button->menu()->close();
    });
    button->click();
    QCOMPARE(shownAt, button->mapToGlobal(QPoint(0, button->height())));
    QVERIFY(f.connectAndSettle());
    // The two machine entries depend on the link, while the single scene entries work with and
    // without one.
    QCOMPARE(enabled(), (QList<bool>{true, true, true, true}));
    f.server->unplug();
    QTRY_VERIFY(!linked());
    QCOMPARE(enabled(), (QList<bool>{true, true, false, false}));
    // The lost link's notice is a window of its own; the keys belong to the main window.
    if (QMsgBox *notice = currentNotice())
        notice->close();
    f.window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(f.window));

    // The window-wide keys open the dialogs without the menu.
    answerDialogWith(QString());
    // Both shortcuts must work with the menu closed. The dialogs are answered with an empty path,
    // so they count as cancelled and add no message.
    GuiTest::key(f.window, Qt::Key_O, Qt::ControlModifier);
    GuiTest::key(f.window, Qt::Key_S, Qt::ControlModifier);
    QCOMPARE(dialogs.size(), 2);
    QCOMPARE(dialogs[0].save, false);
    QCOMPARE(dialogs[0].caption, QStringLiteral("打开电脑上的场景文件"));
    QCOMPARE(dialogs[0].filter, QStringLiteral("Config Files (*.jssh)"));
    QCOMPARE(dialogs[1].save, true);
    QCOMPARE(dialogs[1].caption, QStringLiteral("另存为电脑上的场景文件"));
    QCOMPARE(dialogs[0].parent, static_cast<QWidget *>(button));
    QCOMPARE(GuiTest::MsgBoxes::instance().size(), 1); // only the lost link's notice
}

void TestSceneMenu::rememberedFolder()
{
    const QString kept = files.filePath(QStringLiteral("kept"));
    QVERIFY(QDir().mkpath(kept));
    // Written before the window is made, so that the new button finds it as its starting folder.
    fileSettings().setValue(QStringLiteral("Preset_Path"), kept);
    f.makeWindow();
    PresetFileBtn *button = menuButton();
    QCOMPARE(button->folder(), kept);

    // Opening never moves the remembered folder; a cancelled dialog changes nothing.
    answerDialogWith(QString());
    button->loadSceneAction()->trigger();
    QCOMPARE(dialogs.last().folder, kept);
    button->saveSceneAction()->trigger();
    QCOMPARE(fileSettings().value(QStringLiteral("Preset_Path")).toString(), kept);

    // Saving moves it, even when the write then fails.
    const QString elsewhere = files.filePath(QStringLiteral("elsewhere"));
    QVERIFY(QDir().mkpath(elsewhere));
    // The folder elsewhere exists but missing below it does not, so the write fails. The path is
    // remembered all the same, which also sets up the next step: the remembered folder is now one
    // that does not exist.
    answerDialogWith(elsewhere + QStringLiteral("/missing/x.jssh"));
    button->saveSceneAction()->trigger();
    QCOMPARE(lastMessage(), QStringLiteral("另存为电脑上场景保存错误！"));
    QCOMPARE(fileSettings().value(QStringLiteral("Preset_Path")).toString(), elsewhere + QStringLiteral("/missing"));
    // A folder that no longer exists makes the dialogs open in the user's documents folder.
    answerDialogWith(QString());
    button->loadSceneAction()->trigger();
    QCOMPARE(dialogs.last().folder, QDir(TestSupport::privateHome()).filePath(QStringLiteral("Documents")));
    button->saveSceneAction()->trigger();
    QCOMPARE(dialogs.last().folder, QDir(TestSupport::privateHome()).filePath(QStringLiteral("Documents")));
}

// --- Single scene -------------------------------------------------------------------------

void TestSceneMenu::singleSceneRoundTripReachesDevice()
{
    QVERIFY(f.startServer(3));
    f.makeWindow();
    QVERIFY(f.connectAndSettle());
    PresetFileBtn *button = menuButton();
    const QString path = files.filePath(QStringLiteral("Rock.jssh"));

    // Saving names the current program after the file and sends the name.
    answerDialogWith(files.filePath(QStringLiteral("Rock")));
    button->saveSceneAction()->trigger();
    QCOMPARE(dialogs.last().caption, QStringLiteral("另存为电脑上的场景文件"));
    QCOMPARE(lastMessage(), QStringLiteral("保存场景成功！"));
    QVERIFY(QFile::exists(path));
    QVERIFY(f.settle());
    QCOMPARE(f.effectLabel(), QStringLiteral("当前音效：Rock"));
    QCOMPARE(f.server->snapshot().name(0), deviceName(QStringLiteral("Rock")));
    // Taken after the link has settled, so it holds the new name and matches what the device has.
    const DeviceImage saved = modelImage();
    QVERIFY(deviceHoldsRecords(f.server->snapshot(), 0, saved));

    // Changes of both sides: edits the program sends, and values only the device holds.
    editSomething(7);
    f.server->withModel([](DevSim::Model &m) {
        // The program's model knows nothing of these two bytes. A load that sent only the
        // differences from the model would leave them wrong on the device, so the later record
        // check proves that whole records are written.
        m.setRecordByte(DevSim::OutputData, 0, 3, 10, 0x5a);
        m.setRecordByte(DevSim::InputData, 0, 18, 97, 3);
    });
    // Makes sure the edits really changed something; without it the compare after the load could
    // pass with nothing loaded.
    QVERIFY(!SceneFixture::filedEqual(modelImage(), saved));
    f.server->clearReceived();

    answerDialogWith(path);
    button->loadSceneAction()->trigger();
    QVERIFY(presetRecalled);
    QVERIFY(f.settle());
    QCOMPARE(dialogs.last().caption, QStringLiteral("打开电脑上的场景文件"));

    const DeviceImage loaded = modelImage();
    QVERIFY(SceneFixture::filedEqual(loaded, saved));
    {
        QMutexLocker lock(&dataLock);
        // The image of what was sent must equal the loaded one as well, or the link would still
        // see differences to send.
        QVERIFY(std::memcmp(sentImage.inputs, loaded.inputs, sizeof loaded.inputs) == 0);
        QVERIFY(std::memcmp(sentImage.outputs, loaded.outputs, sizeof loaded.outputs) == 0);
    }
    const DevSim::Model device = f.server->snapshot();
    QVERIFY(deviceHoldsRecords(device, 0, saved));
    QCOMPARE(device.name(0), deviceName(QStringLiteral("Rock")));
    QCOMPARE(f.effectLabel(), QStringLiteral("当前音效：Rock"));

    // The records between sound-off and sound-on, then the name.
    const QList<DevSim::Frame> sent = requests(*f.server);
    // The 38 frames are one sound-off, 35 records, one sound-on and the name, at positions 0, 1 to
    // 35, 36 and 37.
    QVERIFY2(sent.size() >= 38, qPrintable(QString::number(sent.size())));
    QVERIFY2(isSystemWrite(sent[0], 5),
             qPrintable(QStringLiteral("first request: kind %1 type %2 channel %3 id %4 group %5 payload %6, %7 requests")
                            .arg(sent[0].kind).arg(sent[0].dataType).arg(sent[0].channel).arg(sent[0].dataId)
                            .arg(sent[0].group).arg(QString::fromLatin1(sent[0].payload.toHex()))
                            .arg(sent.size())));
    // Sound-off and sound-on are the same system item and differ in this byte. Off must come
    // before the first record and on after the last, so that the output is silent while the
    // records are half old and half new.
    QCOMPARE(int(uint8_t(sent[0].payload.at(6))), 0); // masterOn, SystemBlock byte 14
    QVERIFY(areRecordWrites(sent, 1, 0));
    QVERIFY(isSystemWrite(sent[36], 5));
    QCOMPARE(int(uint8_t(sent[36].payload.at(6))), 1);
    QVERIFY(isSystemWrite(sent[37], 0));
    QCOMPARE(sent[37].payload, deviceName(QStringLiteral("Rock")));
    // Then at most the user's master setting again (the bracket leaves it on).
    for (int k = 38; k < sent.size(); ++k)
        QVERIFY(isSystemWrite(sent[k], 5));
}

void TestSceneMenu::singleSceneWithoutDevice()
{
    f.makeWindow();
    PresetFileBtn *button = menuButton();
    const QString path = files.filePath(QStringLiteral("Quiet.jssh"));
    {
        QMutexLocker lock(&dataLock);
        StringToBytes(editImage.groupName, 14, QStringLiteral("Studio"));
        // An unusual gain is saved and then changed to 10, so the load must bring 444 back for the
        // compare to pass.
        editImage.outputs[2].chGain = 444;
    }
    const DeviceImage saved = modelImage();
    answerDialogWith(path);
    button->saveSceneAction()->trigger();
    QCOMPARE(lastMessage(), QStringLiteral("保存场景成功！"));
    // Without a device the current program keeps its name.
    QCOMPARE(BytesToString(modelImage().groupName, 16), QStringLiteral("Studio"));

    {
        QMutexLocker lock(&dataLock);
        editImage.outputs[2].chGain = 10;
        StringToBytes(editImage.groupName, 14, QStringLiteral("Other"));
    }
    QSignalSpy refreshed(button, &PresetFileBtn::updateControls);
    // The earlier answer is still in force, so this opens the file just saved.
    button->loadSceneAction()->trigger();
    QCOMPARE(refreshed.count(), 1);
    QCOMPARE(refreshed.first().first().toBool(), false);
    QVERIFY(SceneFixture::filedEqual(modelImage(), saved));
    // The name comes from the content of the file, which is called Quiet but was saved with the
    // program name Studio.
    QCOMPARE(BytesToString(modelImage().groupName, 16), QStringLiteral("Studio"));
    // With no device there is nobody to serve a request, and one left behind would be carried out
    // on the next link.
    QVERIFY(flagsClear());
}

// --- Whole machine ------------------------------------------------------------------------

void TestSceneMenu::wholeMachineRoundTrip()
{
    QVERIFY(f.startServer(5));
    f.makeWindow();
    // Program names are read when the link starts, the records of the programs when the file
    // is saved.
    f.server->withModel([](DevSim::Model &m) {
        // Each program gets its own name and, further down, its own byte value, from 11 for
        // program 1 to 66 for program 6. A program that was read or written under the wrong number
        // would be noticed.
        for (int g = 1; g <= ProgramCount; ++g)
            m.setName(g, deviceName(QStringLiteral("P%1").arg(g)));
    });
    QVERIFY(f.connectAndSettle());
    PresetFileBtn *button = menuButton();
    f.server->withModel([](DevSim::Model &m) {
        for (int g = 1; g <= ProgramCount; ++g)
            m.setRecordByte(DevSim::OutputData, g, g, 252, uint8_t(g * 11));
    });
    // Taken after the device's records were changed, so it is the state that the saved file has to
    // match.
    const DevSim::Model before = f.server->snapshot();

    const QString folder = files.filePath(QStringLiteral("整机备份"));
    QVERIFY(QDir().mkpath(folder));
    answerDialogWith(folder + QStringLiteral("/车型一"));
    button->saveMachineAction()->trigger();
    QCOMPARE(dialogs.last().caption, QStringLiteral("保存整机场景"));
    QCOMPARE(dialogs.last().filter, QStringLiteral("Config Files (*.jsah)"));
    // The action only starts the save: the programs are first read from the device and the file is
    // written after that, so the message arrives later through the event loop.
    QTRY_COMPARE_WITH_TIMEOUT(lastMessage(), QStringLiteral("保存整机场景成功！"), 10000);
    const QString path = folder + QStringLiteral("/车型一.jsah");
    QVERIFY(QFile::exists(path));
    QVERIFY(f.settle());

    // The 210 reads, then the name of the file.
    QList<DevSim::Frame> sent = requests(*f.server);
    // Six programs of 35 records make 210 reads, and the name write is the 211th frame.
    QVERIFY(sent.size() >= 211);
    // k runs on across the programs while c starts again in each: program 2 begins at frame 35 and
    // program 6 at frame 175.
    for (int g = 1, k = 0; g <= ProgramCount; ++g) {
        for (int c = 0; c < InputCount + OutputCount; ++c, ++k) {
            const DevSim::Frame &r = sent[k];
            QCOMPARE(int(r.kind), int(DevSim::Read));
            QCOMPARE(int(r.group), g);
            QCOMPARE(int(r.dataType), c < InputCount ? 3 : 4);
            QCOMPARE(int(r.channel), c < InputCount ? c : c - InputCount);
            QCOMPARE(int(r.dataId), 119);
        }
    }
    QVERIFY(isSystemWrite(sent[210], 0));
    QCOMPARE(sent[210].payload, deviceName(QStringLiteral("车型一")));

    // What the program and the device held when the file was written.
    const DeviceImage savedLive = modelImage();
    SystemBlockData savedBlock;
    DeviceImage savedPrograms[ProgramCount];
    {
        QMutexLocker lock(&dataLock);
        savedBlock = SystemBlock;
        // Copied under the lock after the save has settled, since the reads have filled
        // presetImages by then.
        for (int k = 0; k < ProgramCount; ++k)
            savedPrograms[k] = presetImages[k];
    }
    for (int g = 1; g <= ProgramCount; ++g) {
        QCOMPARE(nameBytes(savedPrograms[g - 1].groupName), before.name(g));
        QVERIFY(deviceHoldsRecords(before, g, savedPrograms[g - 1]));
    }
    const QByteArray savedDeviceBlock = f.server->snapshot().systemBlock();

    // Everything changes: the live settings through the program, stored programs on the device.
    editSomething(21);
    f.server->withModel([](DevSim::Model &m) {
        // Names and records are changed on the device alone, behind the program's back, and
        // program 5 loses its name there. The load must write the stored programs without relying
        // on what the model believes the device holds.
        m.setName(2, deviceName(QStringLiteral("changed")));
        m.setRecordByte(DevSim::InputData, 2, 5, 82, 0x33);
        m.setRecordByte(DevSim::OutputData, 6, 15, 0, 0x44);
        m.setName(5, QByteArray(16, '\0'));
    });
    {
        QMutexLocker lock(&dataLock);
        // The opposite case: program 4 is changed in the model only, while the device still holds
        // the right value.
        presetImages[3].outputs[1].delay = 999;
    }
    f.server->clearReceived();

    answerDialogWith(path);
    button->loadMachineAction()->trigger();
    QCOMPARE(dialogs.last().caption, QStringLiteral("打开电脑上整机场景"));
    QVERIFY(f.settle(15000));

    // The model is what was saved, the live program named after the file.
    QVERIFY(SceneFixture::filedEqual(modelImage(), savedLive));
    // The saved file took its stem as the live name, so the load restores it along with the
    // records.
    QCOMPARE(BytesToString(modelImage().groupName, 16), QStringLiteral("车型一"));
    {
        QMutexLocker lock(&dataLock);
        QVERIFY(std::memcmp(&SystemBlock, &savedBlock, sizeof savedBlock) == 0);
        for (int k = 0; k < ProgramCount; ++k)
            QVERIFY(SceneFixture::filedEqual(presetImages[k], savedPrograms[k]));
    }
    // The device holds it all again: system block, live records, programs 1..6.
    const DevSim::Model device = f.server->snapshot();
    QCOMPARE(device.systemBlock().left(72), savedDeviceBlock.left(72));
    QVERIFY(deviceHoldsRecords(device, 0, savedLive));
    for (int g = 1; g <= ProgramCount; ++g) {
        QCOMPARE(device.name(g), before.name(g));
        QVERIFY(deviceHoldsRecords(device, g, savedPrograms[g - 1]));
    }
    QCOMPARE(device.name(0), deviceName(QStringLiteral("车型一")));

    // One bulk write of 257 frames, then the name.
    sent = requests(*f.server);
    // The bulk write has one sound-off, 4 system items, 35 live records, 6 times a name with 35
    // records, and one sound-on: 1 + 4 + 35 + 216 + 1 = 257. The live name follows as the 258th
    // frame.
    QVERIFY(sent.size() >= 258);
    QVERIFY(isSystemWrite(sent[0], 5));
    QVERIFY(isSystemWrite(sent[1], 2) && isSystemWrite(sent[2], 5) && isSystemWrite(sent[3], 6) && isSystemWrite(sent[4], 10));
    QVERIFY(areRecordWrites(sent, 5, 0));
    for (int g = 1; g <= ProgramCount; ++g) {
        // A stored program takes 36 frames, its name first. Program 1 starts at 40, program 6 at
        // 220 with records up to 255, which leaves 256 for sound-on.
        const int at = 40 + (g - 1) * 36;
        QVERIFY(isSystemWrite(sent[at], 0, g));
        QVERIFY(areRecordWrites(sent, at + 1, g));
    }
    QVERIFY(isSystemWrite(sent[256], 5));
    QVERIFY(isSystemWrite(sent[257], 0));
    // The progress range counts the bulk write alone, without the name sent after it.
    QCOMPARE(f.window->loadingIndicator()->maxRange(), 257);
}

// The device plays optical and the file says Bluetooth. A meter report the device sends after
// the load, before the system block is written, still says optical; it must not put optical
// back into the model, or the write sends it and the file's source is lost.
void TestSceneMenu::wholeMachineLoadKeepsTheFilesMainSource()
{
    constexpr int optical = 0;
    constexpr int bluetooth = 2;
    QVERIFY(f.startServer(3));
    f.server->withModel([](DevSim::Model &m) { m.setSystemAreaByte(0, optical); });
    f.makeWindow();
    const QString path = files.filePath(QStringLiteral("蓝牙.jsah"));
    {
        QMutexLocker lock(&dataLock);
        // Set in the model only so that the file written next says Bluetooth. Connecting then
        // reads the device and puts optical back, which the compare after it confirms.
        SystemBlock.mainSource = bluetooth;
    }
    QVERIFY(PresetFileInfo().save(path, false));
    QVERIFY(f.connectAndSettle());
    QCOMPARE(displayedMainSource, optical);
    DataCommunication *comm = f.window->deviceLink()->comm();

    // Two polls held: the first is on its way when the file is loaded; the second, queued
    // behind it, keeps the link from serving the write until the window has taken the
    // first one's report.
    MeterPollHold hold(f.server, 2);
    QVERIFY(GuiTest::waitFor([&] { return hold.waiting(1); }));
    // Queues the second meter request while the first is still held, and before the load asks for
    // its write, so the link takes the poll first.
    comm->SendSYSID(SysMeters);
    answerDialogWith(path);
    menuButton()->loadMachineAction()->trigger();
    // The window shows the file's source right after the load, although the device has not been
    // written and still plays optical.
    QCOMPARE(displayedMainSource, bluetooth);
    // Counting must start before the first poll is released, or its report could go by uncounted.
    QueuedCount reports(comm, &DataCommunication::reLampDataOver);
    hold.releaseNext();
    QVERIFY(reports.wait(10000));
    // The first report has been taken in and the link now waits on the second poll, so the write
    // has not begun. This is the moment at which a wrong source in the model would go on to be
    // sent.
    QVERIFY(GuiTest::waitFor([&] { return hold.waiting(2); }));
    hold.releaseNext();

    // Once the guard has ended the window follows the device's reports again.
    QVERIFY(f.settle(15000));
    QTRY_VERIFY_WITH_TIMEOUT(!f.window->sourceGuarded(), 10000);
    const int before = reports.count;
    // Three more reports after the guard has ended mean that the window now shows what the device
    // says. Bluetooth on screen then proves that the device itself was switched.
    QTRY_VERIFY(reports.count >= before + 3);
    QCOMPARE(int(uint8_t(f.server->snapshot().systemBlock().at(0))), bluetooth);
    {
        QMutexLocker lock(&dataLock);
        QCOMPARE(int(SystemBlock.mainSource), bluetooth);
    }
    QCOMPARE(displayedMainSource, bluetooth);
    QCOMPARE(f.window->masterGainPanel()->form().QMain_Gain_Button->text(), QStringLiteral("蓝牙"));
}

void TestSceneMenu::wholeMachineSaveNeedsLink()
{
    f.makeWindow();
    PresetFileBtn *button = menuButton();
    QVERIFY(!button->saveMachineAction()->isEnabled());
    answerDialogWith(files.filePath(QStringLiteral("nolink")));
    // The menu entry is disabled without a link and its action would do nothing, so the slot is
    // called directly to reach its own check.
    button->OnSaveAllPreset();
    QCOMPARE(lastMessage(), QStringLiteral("保存整机场景错误！"));
    QCOMPARE(GuiTest::MsgBoxes::instance().boxes.last().kind, 3);
    QCOMPARE(GuiTest::MsgBoxes::instance().boxes.last().autoCloseMs, 2200);
    QVERIFY(flagsClear());
    // A read that nobody asked for writes no file.
    button->SaveAllPresetFile();
    QCOMPARE(GuiTest::MsgBoxes::instance().size(), 1);
    QVERIFY(!QFile::exists(files.filePath(QStringLiteral("nolink.jsah"))));

    // A cancelled dialog asks nothing.
    answerDialogWith(QString());
    button->OnSaveAllPreset();
    QCOMPARE(GuiTest::MsgBoxes::instance().size(), 1);
    // An empty pending path shows that the cancelled dialog left no save waiting for a later read.
    QVERIFY(button->pendingMachinePath().isEmpty());
}

void TestSceneMenu::chineseFolderAndFileNames()
{
    QVERIFY(f.startServer(9));
    f.makeWindow();
    QVERIFY(f.connectAndSettle());
    PresetFileBtn *button = menuButton();
    const QString folder = files.filePath(QStringLiteral("音效文件/客户 张三"));
    QVERIFY(QDir().mkpath(folder));
    // Twenty characters: the program name keeps what fits 13 device bytes, whole characters only.
    const QString stem = QStringLiteral("一二三四五六七八九十一二三四五六七八九十");
    answerDialogWith(folder + QLatin1Char('/') + stem);
    button->saveSceneAction()->trigger();
    QCOMPARE(lastMessage(), QStringLiteral("保存场景成功！"));
    const QString path = folder + QLatin1Char('/') + stem + QStringLiteral(".jssh");
    QVERIFY(QFile::exists(path));
    // On disk under its own name, as a file manager shows it, not a mangled one.
    QVERIFY(::access(path.toUtf8().constData(), F_OK) == 0);
    QCOMPARE(fileSettings().value(QStringLiteral("Preset_Path")).toString(), folder);
    QCOMPARE(BytesToString(modelImage().groupName, 16), QStringLiteral("一二三四五六"));
    QVERIFY(f.settle());
    const DeviceImage saved = modelImage();

    editSomething(3);
    answerDialogWith(path);
    button->loadSceneAction()->trigger();
    QVERIFY(f.settle());
    QVERIFY(SceneFixture::filedEqual(modelImage(), saved));
    QVERIFY(deviceHoldsRecords(f.server->snapshot(), 0, saved));

    // A new window starts in the remembered folder.
    f.tearDown();
    f.makeWindow();
    QCOMPARE(menuButton()->folder(), folder);
}

// --- Hostile files ------------------------------------------------------------------------

void TestSceneMenu::hostileFiles_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("single");
    // Each kind becomes two rows, because single scenes and whole machine files are loaded by
    // different menu entries and must both refuse.
    for (const char *kind : {"truncated", "wrong brand", "wrong machine type", "wrong file kind", "NaN", "9 MiB",
                             "binary junk", "a directory", "a symbolic link to itself", "no read permission",
                             "empty file", "program without records", "a named pipe"}) {
        QTest::newRow(qPrintable(QStringLiteral("%1, single").arg(kind))) << QString::fromLatin1(kind) << true;
        QTest::newRow(qPrintable(QStringLiteral("%1, machine").arg(kind))) << QString::fromLatin1(kind) << false;
    }
}

void TestSceneMenu::hostileFiles()
{
    QFETCH(QString, kind);
    QFETCH(bool, single);
    // Root is not bound by file permissions, so the row would read the file after all and test
    // nothing.
    if (kind == QLatin1String("no read permission") && geteuid() == 0)
        QSKIP("run as root, which reads any file; the symbolic link row covers a file that cannot be opened");

    QVERIFY(f.startServer(11));
    f.makeWindow();
    QVERIFY(f.connectAndSettle());
    PresetFileBtn *button = menuButton();

    // A good file of the right kind, then spoilt as the row says.
    PresetFileInfo info;
    QJsonObject top = SceneFixture::modelDocument(info, single);
    QByteArray bytes;
    // The hash turns a kind with blanks into a plain file name, and the last letter keeps the
    // single and machine rows apart.
    const QString path = files.filePath(QStringLiteral("hostile-%1").arg(QString::number(qHash(kind)) + (single ? "s" : "m")));
    QFile::remove(path);
    if (kind == QLatin1String("truncated")) {
        bytes = SceneFixture::fileOf(top);
        // Half of a correctly encoded file: the beginning is right, so the damage shows only
        // further on.
        bytes.truncate(bytes.size() / 2);
    } else if (kind == QLatin1String("wrong brand")) {
        // JSON objects from Qt are values. The nested object is a copy, and the change counts only
        // once it has been put back into the top one.
        QJsonObject client = top.value(QStringLiteral("client")).toObject();
        client.insert(QStringLiteral("company_brand"), QStringLiteral("7317"));
        top.insert(QStringLiteral("client"), client);
        bytes = SceneFixture::fileOf(top);
    } else if (kind == QLatin1String("wrong machine type")) {
        QJsonObject data = top.value(QStringLiteral("data_info")).toObject();
        data.insert(QStringLiteral("data_machine_type"), QStringLiteral("Other"));
        top.insert(QStringLiteral("data_info"), data);
        bytes = SceneFixture::fileOf(top);
    } else if (kind == QLatin1String("wrong file kind")) {
        // A perfectly good file, but of the other kind: a whole machine where one scene is
        // expected, or the reverse.
        bytes = SceneFixture::fileOf(SceneFixture::modelDocument(info, !single));
    } else if (kind == QLatin1String("NaN")) {
        QByteArray text = QJsonDocument(top).toJson(QJsonDocument::Compact);
        // The search text is 14 characters long, so this is the place just after the bracket. NaN
        // has to be put into the text by hand because Qt's JSON writer turns such a number into
        // null.
        const int at = text.indexOf("\"group_name\":[") + 14;
        text.insert(at, "NaN,");
        bytes = SceneFixture::scrambled(text);
    } else if (kind == QLatin1String("9 MiB")) {
        QByteArray text = QJsonDocument(top).toJson(QJsonDocument::Compact);
        // The closing brace is taken off, the padding added as one more member and the brace put
        // back. The JSON stays well formed, so its size is the reason to refuse it.
        text.chop(1);
        text += ",\"pad\":\"" + QByteArray(9 * 1024 * 1024, 'x') + "\"}";
        bytes = SceneFixture::scrambled(text);
    } else if (kind == QLatin1String("binary junk")) {
        // A fixed seed gives the same bytes in each run, so a failure can be repeated.
        std::mt19937 random(42);
        bytes.resize(100000);
        for (char &c : bytes)
            c = char(random());
    } else if (kind == QLatin1String("program without records")) {
        // The single file loses its outputs. In the machine file one program in the middle of the
        // array loses its music part while the others stay complete, so a loader that applied
        // programs as it read them would leave a partial change.
        if (single) {
            QJsonObject program = top.value(QStringLiteral("data")).toObject();
            program.remove(QStringLiteral("output"));
            top.insert(QStringLiteral("data"), program);
        } else {
            QJsonArray programs = top.value(QStringLiteral("data")).toArray();
            QJsonObject third = programs.at(3).toObject();
            third.remove(QStringLiteral("music"));
            programs.replace(3, third);
            top.insert(QStringLiteral("data"), programs);
        }
        bytes = SceneFixture::fileOf(top);
    }
    // Declared outside the branches so that the pipe lives until the end of the test, past the
    // load that opens it.
    std::unique_ptr<NamedPipe> pipe;
    if (kind == QLatin1String("a named pipe")) {
        pipe = std::make_unique<NamedPipe>(path); // nobody writes to it
        QVERIFY(pipe->isValid());
    } else if (kind == QLatin1String("a directory")) {
        QVERIFY(QDir().mkpath(path));
    } else if (kind == QLatin1String("a symbolic link to itself")) {
        // The link points to its own path, so opening it fails for any user, root included.
        QVERIFY(QFile::link(path, path));
    } else {
        // The empty file has no branch above and arrives here with no bytes. Read permission is
        // taken away after writing, once the file is closed.
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        file.close();
        if (kind == QLatin1String("no read permission"))
            QVERIFY(file.setPermissions(QFileDevice::WriteOwner));
    }

    // Another file's blocks must survive the refusal too.
    const auto before = ModelSnapshot::take();
    const PresetFileInfo blocksBefore = button->sceneFileInfo();
    const QString name = BytesToString(modelImage().groupName, 16);
    const QString label = f.effectLabel();
    QSignalSpy refreshed(button, &PresetFileBtn::updateControls);

    answerDialogWith(path);
    (single ? button->loadSceneAction() : button->loadMachineAction())->trigger();
    QVERIFY2(!pipe || !pipe->releasedReader(), "the window blocked on the pipe");

    QCOMPARE(lastMessage(), single ? QStringLiteral("场景文件错误！") : QStringLiteral("加载整机场景错误！"));
    const GuiTest::ShownBox box = GuiTest::MsgBoxes::instance().boxes.last();
    QCOMPARE(box.kind, 3);
    QCOMPARE(box.buttonSet, 0);
    QCOMPARE(box.autoCloseMs, 2200);
    // The whole model must be unchanged, not just the scene in question: a refusal has to come
    // before the first byte is applied.
    QVERIFY(ModelSnapshot::take() == before);
    QVERIFY(SceneFixture::blocksEqual(button->sceneFileInfo(), blocksBefore));
    QCOMPARE(BytesToString(modelImage().groupName, 16), name);
    QCOMPARE(f.effectLabel(), label);
    QCOMPARE(refreshed.count(), 0);
    QVERIFY(!presetRecalled);
    QVERIFY(flagsClear());
    // Nothing reaches the device: wait for several meter polls, then look.
    const int polls = f.server->requestCount();
    // Meter polls go on by themselves, so five more of them show that the link has had time to
    // send whatever was queued. The list of other requests must still be empty then.
    QTRY_VERIFY(f.server->requestCount() >= polls + 5);
    QVERIFY(requests(*f.server).isEmpty());
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

// Arrays longer than their fields are cut at the field's end: nothing is written past it.
void TestSceneMenu::oversizedArraysAreCut()
{
    f.makeWindow();
    PresetFileBtn *button = menuButton();
    PresetFileInfo info;
    QJsonObject top = SceneFixture::modelDocument(info, true);
    QJsonObject program = top.value(QStringLiteral("data")).toObject();
    QJsonArray name;
    // 5000 values for a field of 16: the first three spell ABC and the rest are 0x7a. Byte 15 must
    // therefore be 0x7a and the reserved bytes must be as before.
    for (int i = 0; i < 5000; ++i)
        name.append(i < 3 ? int('A' + i) : 0x7a);
    program.insert(QStringLiteral("group_name"), name);
    QJsonObject music = program.value(QStringLiteral("music")).toObject();
    QJsonArray inputs = music.value(QStringLiteral("music")).toArray();
    QJsonArray longRecord;
    for (int i = 0; i < 20000; ++i)
        longRecord.append(0x11);
    // Forty records are added behind the regular ones, where the model has no channels for them,
    // and input 18, the last valid one, is replaced by an overlong record.
    for (int i = 0; i < 40; ++i)
        inputs.append(longRecord);
    inputs.replace(18, longRecord);
    music.insert(QStringLiteral("music"), inputs);
    program.insert(QStringLiteral("music"), music);
    top.insert(QStringLiteral("data"), program);
    const QString path = files.filePath(QStringLiteral("long.jssh"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(SceneFixture::fileOf(top));
    file.close();

    const auto before = ModelSnapshot::take();
    answerDialogWith(path);
    button->loadSceneAction()->trigger();
    // Too long is not an error here: the load goes through without a message and just drops the
    // surplus.
    QCOMPARE(GuiTest::MsgBoxes::instance().size(), 0);
    const auto after = ModelSnapshot::take();
    QCOMPARE(QByteArray(reinterpret_cast<const char *>(after.edit.groupName), 3), QByteArray("ABC"));
    QCOMPARE(int(after.edit.groupName[15]), 0x7a);
    QVERIFY(SceneFixture::sameBytes(after.edit.reserved, before.edit.reserved, sizeof before.edit.reserved));
    // Input 18 is filled to its last byte with 0x11 and the rest of the 20000 values is dropped.
    // The outputs, the system area and the stored programs are compared next to show that nothing
    // spilled into them.
    QCOMPARE(QByteArray(reinterpret_cast<const char *>(&after.edit.inputs[18]), sizeof(InputChannel)),
             QByteArray(sizeof(InputChannel), 0x11));
    QVERIFY(SceneFixture::sameBytes(after.edit.outputs, before.edit.outputs, sizeof before.edit.outputs));
    QVERIFY(SceneFixture::sameBytes(&after.area, &before.area, sizeof before.area));
    QVERIFY(SceneFixture::sameBytes(after.presets, before.presets, sizeof before.presets));
}

// --- A lost link --------------------------------------------------------------------------

void TestSceneMenu::linkLostDuringLoadLeavesNoRequest()
{
    QVERIFY(f.startServer(13));
    f.makeWindow();
    QVERIFY(f.connectAndSettle());
    PresetFileBtn *button = menuButton();
    const QString path = files.filePath(QStringLiteral("Cut.jssh"));
    answerDialogWith(path);
    button->saveSceneAction()->trigger();
    QVERIFY(f.settle());
    // Makes the live records differ from the saved scene, so the load has something to change when
    // it is cut off.
    editSomething(5);

    answerDialogWith(path);
    bool flagsAfterLoss = false;
    // The load is started from inside the helper, which ends the link while the load is under way
    // and reports whether the request flags were clear afterwards.
    QVERIFY(f.cutOffAndRelink([button] { button->loadSceneAction()->trigger(); }, 8, &flagsAfterLoss));
    QVERIFY(flagsAfterLoss);
    // The next link reads the device and writes nothing of the cut-off scene.
    for (const DevSim::Frame &frame : requests(*f.server))
        QVERIFY(!isWholeRecordWrite(frame));
    QVERIFY(flagsClear());
}

void TestSceneMenu::linkLostDuringWholeMachineSaveWritesNothing()
{
    QVERIFY(f.startServer(15));
    f.makeWindow();
    QVERIFY(f.connectAndSettle());
    PresetFileBtn *button = menuButton();
    const QString path = files.filePath(QStringLiteral("never.jsah"));
    answerDialogWith(path);
    bool noticeGone = false;
    // Runs for each box and overwrites the result, so after two boxes it tells whether the notice
    // had gone when the second one, the save error, was shown.
    GuiTest::MsgBoxes::instance().whileShown = [&](QMsgBox &) { noticeGone = !currentNotice(); };
    bool flagsAfterLoss = false;
    QVERIFY(f.cutOffAndRelink([button] { button->saveMachineAction()->trigger(); }, 20, &flagsAfterLoss));
    QVERIFY(flagsAfterLoss);
    // The next link reads no stored program, and no file appears; the user is told the save
    // failed, once the lost-link notice has gone (not only that the link was lost).
    QTest::qWait(200);
    // Reading the stored programs' names is part of a normal connect, so system data is let
    // through. Input or output reads of group 1 and up would belong to the save that was cut off.
    for (const DevSim::Frame &frame : requests(*f.server))
        QVERIFY(!(frame.kind == DevSim::Read && frame.group >= 1 && frame.dataType != DevSim::SystemData));
    QVERIFY(!QFile::exists(path));
    // The order counts as well: first the lost link, then the failed save.
    QTRY_COMPARE_WITH_TIMEOUT(GuiTest::MsgBoxes::instance().texts(),
                              (QStringList{QStringLiteral("USB连接已断开！"), QStringLiteral("保存整机场景错误！")}), 5000);
    QVERIFY(noticeGone);
    QCOMPARE(GuiTest::MsgBoxes::instance().last().kind, 3);
    QCOMPARE(GuiTest::MsgBoxes::instance().last().autoCloseMs, 2200);
    // Reported once; the next link's reads write no file either.
    QTest::qWait(300);
    // The further wait gives a second report time to appear, so a count of two means that the
    // failure was told once.
    QCOMPARE(GuiTest::MsgBoxes::instance().size(), 2);
    // The path must be forgotten with the failed save, or a later read of the programs could still
    // write the file.
    QVERIFY(button->pendingMachinePath().isEmpty());
    QVERIFY(!QFile::exists(path));
}

void TestSceneMenu::englishMenu()
{
    f.makeWindow();
    // The language changes after the window exists, so the menu has to translate itself in place.
    SetLanguage::instance()->setLanguage(1);
    PresetFileBtn *button = menuButton();
    const QList<QAction *> entries = button->menu()->actions();
    QCOMPARE(entries[0]->text(), QStringLiteral("Load Machine Preset"));
    QCOMPARE(entries[1]->text(), QStringLiteral("Save As Machine Preset"));
    QCOMPARE(entries[2]->text(), QStringLiteral("Load All Presets"));
    QCOMPARE(entries[3]->text(), QStringLiteral("Save All Presets"));
    QCOMPARE(button->text(), QStringLiteral("File (F)"));
    // The name has the right suffix but no such file was made, so the load reaches the error
    // message, here in English.
    answerDialogWith(files.filePath(QStringLiteral("nothing-here.jssh")));
    button->loadSceneAction()->trigger();
    QCOMPARE(lastMessage(), QStringLiteral("Preset error!"));
    QCOMPARE(dialogs.last().caption, QStringLiteral("Load Machine Preset"));
}

QUORVEL_TEST_MAIN(TestSceneMenu)
#include "tst_scenemenu.moc"
