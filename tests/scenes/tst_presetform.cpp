// The program slot panel: its form and check marks on their own, and store, recall and delete
// against the simulated device through the main window's link.

#include "SceneLinkFixture.h"

#include "base/SetLanguage.h"
#include "base/SharedGlobals.h"
#include "base/ThemeLoader.h"
#include "device/ValueHelpers.h"
#include "services/LoadDisplayDlg.h"
#include "scenes/PresetForm.h"

#include <QLabel>
#include <QRadioButton>
#include <QtTest>

using namespace SceneLink;
using GuiTest::Answer;

namespace {

// The array starts zeroed, so bytes the conversion leaves untouched compare as 0. Tests use the
// result both to name programs in the simulated device and as the expected 16-byte payload of a
// name write.
QByteArray deviceName(const QString &text)
{
    uint8_t bytes[16] = {};
    StringToBytes(bytes, 14, text);
    return nameBytes(bytes);
}

// For system data the frame's channel carries the item id. With group left at 0 the check also
// rejects a name write aimed at a stored program, which is how the tests tell the two name writes
// of a store apart.
bool isSystemWrite(const DevSim::Frame &f, int id, int group = 0)
{
    return f.kind == DevSim::Write && f.dataType == DevSim::SystemData && f.channel == id && f.group == group;
}

// The 35 record frames of group g from index first: reads (recall) or whole writes (store).
bool areRecordFrames(const QList<DevSim::Frame> &frames, int first, int group, bool write)
{
    // The length is checked before any indexing, so a short capture gives false instead of an
    // out-of-range access.
    if (frames.size() < first + InputCount + OutputCount)
        return false;
    for (int k = 0; k < InputCount + OutputCount; ++k) {
        const DevSim::Frame &f = frames[first + k];
        const bool input = k < InputCount;
        const int size = input ? DevSim::InputRecordSize : DevSim::OutputRecordSize;
        // Inputs come first, then outputs, and the channel restarts at 0 for the outputs: k ==
        // InputCount must be output 0. A write has to carry a record of full size, and a read has
        // to start at dataId 0.
        if (f.kind != (write ? DevSim::Write : DevSim::Read) || f.dataType != (input ? 3 : 4)
            || f.channel != (input ? k : k - InputCount) || f.group != group
            || (write ? f.payload.size() != size : f.dataId != 0))
            return false;
    }
    return true;
}

int currentProgram()
{
    // dataLock is held because the link works on the same state while a test runs; the value is
    // copied out before the lock is released.
    QMutexLocker lock(&dataLock);
    return SystemArea.state.currentProgram;
}

void setCurrentProgram(int n)
{
    QMutexLocker lock(&dataLock);
    SystemArea.state.currentProgram = uint8_t(n);
}

QList<bool> checks(const PresetForm &panel)
{
    QList<bool> marks;
    for (QPushButton *b : panel.programButtons())
        marks << b->isChecked();
    return marks;
}

// An index outside 0 to ProgramCount - 1 matches no button, so only(-1) is the expectation for
// "nothing marked".
QList<bool> only(int index)
{
    QList<bool> marks;
    for (int i = 0; i < ProgramCount; ++i)
        marks << (i == index);
    return marks;
}

} // namespace

// Qt Test runs the private slots as test functions, with init() and cleanup() around each of them
// and around each data row. A test prepares the model or the link first and calls makePanel()
// afterwards, because the panel takes its initial mark from the current program at that moment.
class TestPresetForm : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void form();
    void setCurrentPreset_data();
    void setCurrentPreset();
    void languageSwitchKeepsMarksAndMode();
    void clickWithoutLink();
    void deleteWithoutLink();
    void rightPressNeedsFocusedButton();

    void storeReachesDevice();
    void declinedStoreSendsNothing();
    void recallReachesDevice();
    void recallOfEmptyProgramWritesDefaultsBack();
    void deleteReachesDevice_data();
    void deleteReachesDevice();
    void linkLostDuringRecallLeavesNoRequest();

private:
    // Call it once per test, after the current program is set: the pointer is overwritten and
    // cleanup() deletes only the last panel. Programs count from 1 and SetCurrentPreset() from 0,
    // so program 2 marks index 1, and program 0 becomes -1, which marks nothing.
    PresetForm *makePanel()
    {
        panel = new PresetForm;
        panel->Retranslate();
        panel->SetCurrentPreset(currentProgram() - 1);
        panel->show();
        // The focus gesture needs the panel's window to be the active one.
        panel->activateWindow();
        // A window that stays inactive only gives a warning, since many tests don't depend on
        // focus. The ones that do will fail at their own checks, and the warning then tells why.
        if (!QTest::qWaitForWindowActive(panel))
            qWarning("the panel's window did not become active");
        return panel;
    }
    // Takes the program number from 1 to ProgramCount, not the list index.
    QPushButton *button(int n) const { return panel->programButtons().at(n - 1); }
    void storeMode() { GuiTest::find<QRadioButton>(panel, QStringLiteral("QRBtn_Write"))->click(); }
    GuiTest::MsgBoxes &boxes() { return GuiTest::MsgBoxes::instance(); }
    // The steps depend on each other and stop at the first failure. Tests that must change the
    // simulated device before the connection is made spell the steps out themselves instead of
    // calling this.
    bool linkUp(quint32 seed)
    {
        return f.startServer(seed) && f.makeWindow() && f.connectAndSettle();
    }

    // One fixture serves all tests: setUp() runs once, while tearDown() runs after each test, so
    // server and window have to be started again by each test that needs them.
    SceneLink::Fixture f;
    PresetForm *panel = nullptr;
};

void TestPresetForm::initTestCase()
{
    QVERIFY(f.setUp());
}

void TestPresetForm::init()
{
    // The images, the current program and the request flags are globals, so they're reset before
    // each test to keep one test's edits out of the next.
    SceneLink::Fixture::resetModel();
}

void TestPresetForm::cleanup()
{
    // Cleaning up here rather than at the end of each test matters because a failing QVERIFY or
    // QCOMPARE returns early. The panel goes before the fixture is torn down; in tests that never
    // made one, deleting the null pointer does nothing.
    delete panel;
    panel = nullptr;
    f.tearDown();
    // The texts expected elsewhere are those of language 2, so the switch made by the language
    // test must not outlast it.
    SetLanguage::instance()->setLanguage(2);
}

// --- The panel on its own -----------------------------------------------------------------

void TestPresetForm::form()
{
    makePanel();
    QCOMPARE(panel->objectName(), QStringLiteral("PresetForm"));
    QCOMPARE(panel->size(), QSize(235, 170));
    QCOMPARE(GuiTest::find<QLabel>(panel, QStringLiteral("MGainlabelTitle"))->text(), QStringLiteral("音效选择"));
    auto *read = GuiTest::find<QRadioButton>(panel, QStringLiteral("QRBtn_Read"));
    auto *write = GuiTest::find<QRadioButton>(panel, QStringLiteral("QRBtn_Write"));
    QVERIFY(read->isChecked());
    QCOMPARE(read->text(), QStringLiteral("设备调用"));
    QCOMPARE(write->text(), QStringLiteral("设备存储"));
    // Recall is the initial mode, so tests that store have to call storeMode() first.
    QVERIFY(panel->isRecallMode());
    write->click();
    QVERIFY(!panel->isRecallMode());
    QVERIFY(!read->isChecked());
    read->click();
    QVERIFY(panel->isRecallMode());
    for (int n = 1; n <= ProgramCount; ++n) {
        QPushButton *b = button(n);
        QCOMPARE(b->objectName(), QStringLiteral("QB_UserID%1").arg(n));
        QCOMPARE(b->text(), QString::number(n));
        // Two rows of three buttons: n = 5 gives column (5 - 1) % 3 = 1, so x = 20 + 50 = 70, and
        // y = 111 for the second row.
        QCOMPARE(b->geometry(), QRect(20 + 50 * ((n - 1) % 3), n <= 3 ? 80 : 111, 38, 20));
        QVERIFY(b->isCheckable());
        // The delete gesture acts on the focused button, so the buttons must accept focus.
        QCOMPARE(b->focusPolicy(), Qt::StrongFocus);
        QCOMPARE(b->contextMenuPolicy(), Qt::NoContextMenu);
    }
}

void TestPresetForm::setCurrentPreset_data()
{
    // The index is zero-based and may come from a device's program number minus one, hence 199 for
    // 200. Values outside 0 to 5 must clear the marks, not leave the old one standing.
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("checked");
    QTest::newRow("-1 (the custom program)") << -1 << -1;
    QTest::newRow("0") << 0 << 0;
    QTest::newRow("5") << 5 << 5;
    QTest::newRow("6") << 6 << -1;
    QTest::newRow("a device's 200") << 199 << -1;
}

void TestPresetForm::setCurrentPreset()
{
    QFETCH(int, index);
    QFETCH(int, checked);
    makePanel();
    // With all buttons checked beforehand, the call passes only if it also unchecks the others;
    // starting from a clear panel wouldn't show that.
    for (QPushButton *b : panel->programButtons())
        b->setChecked(true);
    panel->SetCurrentPreset(index);
    QCOMPARE(checks(*panel), only(checked));
}

void TestPresetForm::languageSwitchKeepsMarksAndMode()
{
    makePanel();
    // Mode and mark are both moved away from their initial state before the switch, so a
    // Retranslate() that reset either one would be noticed.
    storeMode();
    panel->SetCurrentPreset(3);
    SetLanguage::instance()->setLanguage(1);
    panel->Retranslate();
    QCOMPARE(GuiTest::find<QLabel>(panel, QStringLiteral("MGainlabelTitle"))->text(), QStringLiteral("Sound selection"));
    QCOMPARE(GuiTest::find<QRadioButton>(panel, QStringLiteral("QRBtn_Read"))->text(), QStringLiteral("Preset call"));
    QCOMPARE(GuiTest::find<QRadioButton>(panel, QStringLiteral("QRBtn_Write"))->text(), QStringLiteral("Preset save"));
    for (int n = 1; n <= ProgramCount; ++n)
        QCOMPARE(button(n)->text(), QString::number(n));
    QCOMPARE(checks(*panel), only(3));
    QVERIFY(!panel->isRecallMode());
}

void TestPresetForm::clickWithoutLink()
{
    setCurrentProgram(2);
    makePanel();
    QCOMPARE(checks(*panel), only(1));
    // Clicking the current program's button unchecks it, as any other.
    for (int n : {2, 5}) {
        // The click itself toggles a checkable button: program 2 starts checked and goes off,
        // while program 5 goes on and has to be unchecked again by the panel.
        button(n)->click();
        QVERIFY(!button(n)->isChecked());
        QCOMPARE(boxes().texts().last(), QStringLiteral("未连接设备！"));
        QCOMPARE(boxes().boxes.last().kind, 1);
        QCOMPARE(boxes().boxes.last().autoCloseMs, 2200);
    }
    // A refused click must leave neither a changed program number nor a pending request that would
    // run once a link exists.
    QCOMPARE(currentProgram(), 2);
    QVERIFY(flagsClear());
}

void TestPresetForm::deleteWithoutLink()
{
    uint8_t name[16] = {};
    StringToBytes(name, 14, QStringLiteral("keep"));
    std::memcpy(presetImages[3].groupName, name, 16);
    setCurrentProgram(4);
    makePanel();
    button(4)->setFocus();
    // The answer is queued before the press because the question is raised and answered while the
    // press is being handled.
    boxes().queue(Answer::Next);
    QTest::mousePress(button(4), Qt::RightButton, Qt::NoModifier, QPoint(5, 5));
    // The question first, then the missing device.
    QCOMPARE(boxes().texts(), (QStringList{QStringLiteral("是否删除第4组预置场景？"), QStringLiteral("未找到设备！")}));
    QCOMPARE(boxes().boxes[0].kind, 1);
    QCOMPARE(boxes().boxes[0].buttonSet, 1);
    QCOMPARE(boxes().boxes[0].autoCloseMs, 0);
    // Although the question was confirmed, the name and the current program stay as they were:
    // without a device the delete changes nothing locally.
    QCOMPARE(nameBytes(presetImages[3].groupName), nameBytes(name));
    QCOMPARE(currentProgram(), 4);
    QVERIFY(flagsClear());
}

void TestPresetForm::rightPressNeedsFocusedButton()
{
    makePanel();
    // Focus on the panel itself means no program button has it, so neither mouse button may raise
    // a question.
    panel->setFocus();
    // The point (200, 150) is clear of the buttons: the last column ends at x = 120 + 38 = 158 and
    // the second row at y = 111 + 20 = 131.
    GuiTest::press(panel, QPoint(200, 150), Qt::RightButton);
    GuiTest::press(panel, QPoint(200, 150), Qt::LeftButton);
    QCOMPARE(boxes().size(), 0);
    // A right press on the free area acts on the button that has the focus.
    button(6)->setFocus();
    GuiTest::press(panel, QPoint(200, 150), Qt::LeftButton);
    QCOMPARE(boxes().size(), 0);
    // Cancelling keeps the test to the gesture alone; which program the question names shows which
    // button was picked.
    boxes().queue(Answer::Cancel);
    GuiTest::press(panel, QPoint(200, 150), Qt::RightButton);
    QCOMPARE(boxes().texts(), QStringList{QStringLiteral("是否删除第6组预置场景？")});
    // A right press on a button gives it the focus first.
    boxes().queue(Answer::Cancel);
    QTest::mousePress(button(2), Qt::RightButton, Qt::NoModifier, QPoint(5, 5));
    QVERIFY(button(2)->hasFocus());
    QCOMPARE(boxes().texts().last(), QStringLiteral("是否删除第2组预置场景？"));
    QVERIFY(flagsClear());
}

// --- Against the device -------------------------------------------------------------------

void TestPresetForm::storeReachesDevice()
{
    QVERIFY(linkUp(21));
    makePanel();
    storeMode();
    DeviceImage sent;
    {
        // An edit the device has not been sent yet is not stored.
        QMutexLocker lock(&dataLock);
        // Taken before the edit as the base of the expected image; the lock keeps the link from
        // changing the images halfway through.
        sent = sentImage;
        editImage.inputs[0].chGain = uint16_t(sentImage.inputs[0].chGain + 7);
        editImage.outputs[0].delay = uint16_t(sentImage.outputs[0].delay + 7);
        sentImage.inputs[0].chGain = editImage.inputs[0].chGain; // held back from the device
        sentImage.outputs[0].delay = editImage.outputs[0].delay;
    }
    // The expected image takes over the changed gain and delay, so the records checked on the
    // device below must contain the values raised by 7.
    sent.inputs[0].chGain = editImage.inputs[0].chGain;
    sent.outputs[0].delay = editImage.outputs[0].delay;

    for (int n : {3, 5}) {
        // Cleared on each pass, so the frame count and positions below hold for the second store
        // as well as the first.
        f.server->clearReceived();
        boxes().queue(Answer::Next);
        button(n)->click();
        QCOMPARE(boxes().texts().last(), QStringLiteral("是否保存音效到第%1组").arg(n));
        QCOMPARE(boxes().boxes.last().kind, 2);
        QCOMPARE(boxes().boxes.last().buttonSet, 4);
        QCOMPARE(boxes().boxes.last().autoCloseMs, 0);
        // The mark moves to the stored program at once, before the transfer has settled.
        QCOMPARE(checks(*panel), only(n - 1));
        QVERIFY(f.settle());

        // A store names the program after its number, so program 3 becomes "3". The same name must
        // appear in the local preset, the live image, and on the device under both group n and
        // group 0, the live program.
        const QByteArray name = deviceName(QString::number(n));
        QCOMPARE(nameBytes(presetImages[n - 1].groupName), name);
        QCOMPARE(nameBytes(modelImage().groupName), name);
        QVERIFY(deviceHoldsRecords(f.server->snapshot(), n, sent));
        QVERIFY(deviceHoldsRecords(f.server->snapshot(), n, presetImages[n - 1]));
        QCOMPARE(f.server->snapshot().name(n), name);
        QCOMPARE(f.server->snapshot().name(0), name);
        QCOMPARE(int(uint8_t(f.server->snapshot().programState().at(0))), n);
        QCOMPARE(f.effectLabel(), QStringLiteral("当前音效：%1").arg(n));

        // Both names, the 35 records of program n, then the current program.
        const QList<DevSim::Frame> frames = requests(*f.server);
        // 2 name writes + 35 records + 1 program number = 38, so the records fill positions 2 to
        // 36 and the program number is at 37.
        QCOMPARE(frames.size(), 38);
        QVERIFY(isSystemWrite(frames[0], 0, n));
        QCOMPARE(frames[0].payload, name);
        QVERIFY(isSystemWrite(frames[1], 0, 0));
        QCOMPARE(frames[1].payload, name);
        QVERIFY(areRecordFrames(frames, 2, n, true));
        QVERIFY(isSystemWrite(frames[37], 52));
        QCOMPARE(int(uint8_t(frames[37].payload.at(0))), n);
    }
}

void TestPresetForm::declinedStoreSendsNothing()
{
    QVERIFY(linkUp(22));
    setCurrentProgram(2);
    // Settling before the capture is cleared keeps traffic caused by setting the program number
    // out of the final check.
    QVERIFY(f.settle());
    f.server->clearReceived();
    makePanel();
    storeMode();
    const DeviceImage program = presetImages[3];
    const DeviceImage live = modelImage();
    // Cancelling the question and closing it must both count as a refusal. The click has toggled
    // button 4 by then, so the mark also has to return to program 2.
    for (Answer no : {Answer::Cancel, Answer::Close}) {
        boxes().queue(no);
        button(4)->click();
        QCOMPARE(currentProgram(), 2);
        QCOMPARE(checks(*panel), only(1));
        QVERIFY(flagsClear());
    }
    QVERIFY(std::memcmp(&presetImages[3], &program, sizeof program) == 0);
    QVERIFY(std::memcmp(editImage.groupName, live.groupName, 16) == 0);
    // requestCount() goes on rising with the link's polling, while requests() must stay empty.
    // Waiting for five more requests gives a wrongly queued store time to show up.
    const int polls = f.server->requestCount();
    QTRY_VERIFY(f.server->requestCount() >= polls + 5);
    QVERIFY(requests(*f.server).isEmpty());
}

void TestPresetForm::recallReachesDevice()
{
    QVERIFY(f.startServer(23));
    f.makeWindow();
    // The name is set before connecting, so that the link can pick it up when it first reads the
    // device.
    f.server->withModel([](DevSim::Model &m) { m.setName(2, deviceName(QStringLiteral("Jazz"))); });
    QVERIFY(f.connectAndSettle());
    // These bytes change only after the link has settled, so the local copy of program 2 is out of
    // date. The recall passes only if it reads the records from the device again.
    f.server->withModel([](DevSim::Model &m) {
        m.setRecordByte(DevSim::InputData, 2, 7, 82, 0x21);
        m.setRecordByte(DevSim::OutputData, 2, 9, 252, 0x42);
    });
    makePanel();
    button(2)->click();
    // Unlike a store or a delete, a recall asks no question.
    QCOMPARE(boxes().size(), 0);
    QVERIFY(presetRecalled);
    QCOMPARE(checks(*panel), only(1));
    QVERIFY(f.settle());

    const DevSim::Model device = f.server->snapshot();
    QVERIFY(deviceHoldsRecords(device, 2, modelImage()));
    QCOMPARE(nameBytes(modelImage().groupName), deviceName(QStringLiteral("Jazz")));
    QCOMPARE(device.name(0), deviceName(QStringLiteral("Jazz")));
    QCOMPARE(int(uint8_t(device.programState().at(0))), 2);
    QCOMPARE(f.effectLabel(), QStringLiteral("当前音效：Jazz"));

    // Sound off, the 35 reads of program 2, the live name, sound on, then the current program.
    const QList<DevSim::Frame> frames = requests(*f.server);
    // 1 sound off + 35 reads + 1 name + 1 sound on + 1 program number = 39. Further frames may
    // follow, so this is a lower bound that also covers the indexing below.
    QVERIFY(frames.size() >= 39);
    QVERIFY(isSystemWrite(frames[0], 5));
    QCOMPARE(int(uint8_t(frames[0].payload.at(6))), 0);
    QVERIFY(areRecordFrames(frames, 1, 2, false));
    QVERIFY(isSystemWrite(frames[36], 0));
    QCOMPARE(frames[36].payload, deviceName(QStringLiteral("Jazz")));
    QVERIFY(isSystemWrite(frames[37], 5));
    QCOMPARE(int(uint8_t(frames[37].payload.at(6))), 1);
    QVERIFY(isSystemWrite(frames[38], 52));
}

void TestPresetForm::recallOfEmptyProgramWritesDefaultsBack()
{
    QVERIFY(f.startServer(24));
    f.makeWindow();
    // A name made only of spaces counts as empty, just as one of zero bytes does in the test of
    // the lost link.
    f.server->withModel([](DevSim::Model &m) { m.setName(4, QByteArray(16, ' ')); });
    QVERIFY(f.connectAndSettle());
    makePanel();
    button(4)->click();
    {
        // Checked before settling, while the recall is still pending; both flags are needed, as
        // the empty program asks for a write-back on top of the usual recall.
        QMutexLocker lock(&dataLock);
        QCOMPARE(int(RequestFlags.emptyProgramRecalled), 1);
        QCOMPARE(int(RequestFlags.recallProgram), 1);
    }
    QVERIFY(f.settle());
    // The reads, the name, then every record written back with the derived defaults, and
    // the closing bracket last. (The detector may send the master and the program number in
    // between: the recall of an empty program leaves its closing bracket to the write.)
    const QList<DevSim::Frame> frames = requests(*f.server);
    // 1 sound off + 35 reads + 1 name + 35 writes + 1 sound on = 73, the least this sequence can
    // take.
    QVERIFY(frames.size() >= 73);
    QVERIFY(areRecordFrames(frames, 1, 4, false));
    QVERIFY(isSystemWrite(frames[36], 0));
    int at = 37;
    // Skips the frames that may come in between. With two of them, at 37 and 38, the records must
    // start at 39 and the closing bracket is expected at 39 + 35 = 74.
    while (at < frames.size() && (isSystemWrite(frames[at], 5) || isSystemWrite(frames[at], 52)))
        ++at;
    // The defaults go to group 0, the live program, not to the empty program 4 they were recalled
    // from.
    QVERIFY(areRecordFrames(frames, at, 0, true));
    QVERIFY(isSystemWrite(frames[at + 35], 5));
    QCOMPARE(int(uint8_t(frames[at + 35].payload.at(6))), 1);
    QVERIFY(deviceHoldsRecords(f.server->snapshot(), 0, modelImage()));
    QCOMPARE(f.window->loadingIndicator()->maxRange(), 73);
}

void TestPresetForm::deleteReachesDevice_data()
{
    QTest::addColumn<int>("current");
    QTest::addColumn<int>("deleted");
    QTest::newRow("the current program") << 3 << 3;
    QTest::newRow("another program") << 3 << 5;
    QTest::newRow("with the custom program current") << 0 << 1;
}

void TestPresetForm::deleteReachesDevice()
{
    QFETCH(int, current);
    QFETCH(int, deleted);
    QVERIFY(f.startServer(25));
    f.makeWindow();
    // Names and program state are in place before the connection, so panel and label start from
    // what the device reports. The first state byte is the current program; with 0 the live name
    // is "Custom".
    f.server->withModel([current](DevSim::Model &m) {
        for (int g = 1; g <= ProgramCount; ++g)
            m.setName(g, deviceName(QStringLiteral("Prog%1").arg(g)));
        m.setName(0, deviceName(current ? QStringLiteral("Prog%1").arg(current) : QStringLiteral("Custom")));
        m.setProgramState(QByteArray(1, char(current)) + QByteArray(7, '\0'));
    });
    QVERIFY(f.connectAndSettle());
    makePanel();
    QCOMPARE(checks(*panel), only(current - 1));
    // Label and records are kept from before the delete, to show afterwards that only the name was
    // erased.
    const QString label = f.effectLabel();
    const DeviceImage records = presetImages[deleted - 1];

    boxes().queue(Answer::Next);
    QTest::mousePress(button(deleted), Qt::RightButton, Qt::NoModifier, QPoint(5, 5));
    QCOMPARE(boxes().texts(), QStringList{QStringLiteral("是否删除第%1组预置场景？").arg(deleted)});
    // The current program becomes 0 even when another program was deleted, so no button stays
    // marked.
    QCOMPARE(currentProgram(), 0);
    QCOMPARE(checks(*panel), only(-1));
    QVERIFY(f.settle());

    // Deleting overwrites the name with zeros and leaves the input and output records alone.
    QCOMPARE(nameBytes(presetImages[deleted - 1].groupName), QByteArray(16, '\0'));
    QVERIFY(std::memcmp(presetImages[deleted - 1].inputs, records.inputs, sizeof records.inputs) == 0);
    QVERIFY(std::memcmp(presetImages[deleted - 1].outputs, records.outputs, sizeof records.outputs) == 0);
    const DevSim::Model device = f.server->snapshot();
    QCOMPARE(device.name(deleted), QByteArray(16, '\0'));
    QCOMPARE(int(uint8_t(device.programState().at(0))), 0);
    // The live program keeps its name, on the device and on the label.
    QCOMPARE(f.effectLabel(), label);
    QCOMPARE(device.name(0), deviceName(current ? QStringLiteral("Prog%1").arg(current) : QStringLiteral("Custom")));

    const QList<DevSim::Frame> frames = requests(*f.server);
    QVERIFY(frames.size() >= 1);
    QVERIFY(isSystemWrite(frames[0], 0, deleted));
    QCOMPARE(frames[0].payload, QByteArray(16, '\0'));
    for (int k = 1; k < frames.size(); ++k)
        QVERIFY(isSystemWrite(frames[k], 52));
    // The name write is followed by the program number only if that number changed: going from 3
    // to 0 gives 2 frames, while a program already at 0 gives just 1.
    QCOMPARE(frames.size(), current ? 2 : 1);
}

void TestPresetForm::linkLostDuringRecallLeavesNoRequest()
{
    QVERIFY(f.startServer(26));
    f.makeWindow();
    f.server->withModel([](DevSim::Model &m) { m.setName(6, QByteArray(16, '\0')); });
    QVERIFY(f.connectAndSettle());
    makePanel();
    bool flagsAfterLoss = false;
    // An empty program: the write-back would follow the reads.
    QVERIFY(f.cutOffAndRelink([this] { button(6)->click(); }, 6, &flagsAfterLoss));
    QVERIFY(flagsAfterLoss);
    // System data may still be written after the new connection, but a record write would mean
    // that the interrupted recall had carried on and sent its defaults.
    for (const DevSim::Frame &frame : requests(*f.server))
        QVERIFY(frame.kind != DevSim::Write || frame.dataType == DevSim::SystemData);
    QVERIFY(flagsClear());
}

QUORVEL_TEST_MAIN(TestPresetForm)
#include "tst_presetform.moc"
