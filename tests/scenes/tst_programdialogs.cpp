// The program bar and its dialogs: names shown, call back, store with the name entry, delete,
// and the name entry's limits. Only the model and the request flags are involved.

#include "base/SetLanguage.h"
#include "base/SharedGlobals.h"
#include "base/ThemeLoader.h"
#include "controls/FramelessWindow.h"
#include "controls/myPushButton.h"
#include "device/DataModel.h"
#include "device/LinkQueues.h"
#include "device/ValueHelpers.h"
#include "scenes/MCUPresetDlg.h"
#include "scenes/MCUPreset_Load_Save_Dlg.h"
#include "scenes/SaveDlg.h"
#include "tests/support/GuiTest.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMutexLocker>
#include <QPointer>
#include <QTimer>
#include <QtTest>

#include <cstring>
#include <functional>

using GuiTest::Answer;

namespace {

// A link whose connect read has completed, or none.
void setLinked(bool on)
{
    // Both values change under one hold of the lock, so code that takes dataLock sees them agree.
    // A link whose read is unfinished is a separate state, which refusedWhileDeviceIsRead builds
    // by clearing connectReadDone afterwards.
    QMutexLocker lock(&dataLock);
    RequestFlags.linked = on ? 1 : 0;
    connectReadDone = on;
}

void nameProgram(int n, const QString &name)
{
    QMutexLocker lock(&dataLock);
    // Programs count from 1 and the array from 0, so program 2 lies in presetImages[1]. All 16
    // bytes are cleared first because a shorter name would otherwise keep the tail of the earlier
    // one; the write is limited to 14 bytes, so bytes 14 and 15 stay zero.
    std::memset(presetImages[n - 1].groupName, 0, 16);
    StringToBytes(presetImages[n - 1].groupName, 14, name);
}

QString programName(int n)
{
    QMutexLocker lock(&dataLock);
    return BytesToString(presetImages[n - 1].groupName, 16);
}

// Runs action on the name dialog once it is shown modally.
void whenNameDialogShows(std::function<void(SaveDlg &)> action)
{
    // The click that opens the name dialog does not return before that dialog has closed, so this
    // must be called ahead of the click; the timers then fire inside the dialog's own event loop.
    // The function sits behind a shared pointer so that it can schedule itself again.
    auto poll = std::make_shared<std::function<void()>>();
    *poll = [action, poll] {
        // No modal window yet, or one of another class, gives a null pointer here, and the poll
        // looks again 5 ms later.
        if (auto *dialog = qobject_cast<SaveDlg *>(QApplication::activeModalWidget())) {
            *poll = nullptr; // ends the poll's hold on itself (this run is a copy)
            action(*dialog);
            return;
        }
        QTimer::singleShot(5, *poll);
    };
    // A delay of 0 still waits for an event loop to run, so the first look does not happen within
    // this call but after the caller has gone on to its click.
    QTimer::singleShot(0, *poll);
}

} // namespace

// A test puts the global model into a state with setLinked and nameProgram, opens the dialog with
// makeDialog, clicks a button, and then reads the request flags and program images that the click
// left behind. No device answers, so a flag that is set stays set until the next init.
class TestProgramDialogs : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void slotDialogForm();
    void buttonNames_data();
    void buttonNames();
    void recall_data();
    void recall();
    void storeAsksForTheNameOnly();
    void storeCancelled();
    void storeAfterTheLinkEnded();
    void clickWithoutLink();
    void deleteProgram();
    void refusedWhileDeviceIsRead_data();
    void refusedWhileDeviceIsRead();
    void nameEntryLimit_data();
    void nameEntryLimit();
    void nameConfirmation_data();
    void nameConfirmation();
    void barHoldsOneDialog();
    void english();

private:
    MCUPreset_Load_Save_Dlg *makeDialog(bool recall)
    {
        // The member is overwritten without deleting what it held. A test that makes a second
        // dialog must delete the first one itself, as clickWithoutLink does; cleanup removes only
        // the last.
        dialog = new MCUPreset_Load_Save_Dlg;
        dialog->SetMode(recall);
        dialog->show();
        dialog->activateWindow();
        // A warning is all this can give: QVERIFY returns without a value, which a function that
        // returns a pointer does not allow.
        if (!QTest::qWaitForWindowActive(dialog))
            qWarning("the program dialog did not become active");
        return dialog;
    }
    // n is the program number from 1 to ProgramCount; at() asserts in debug builds when it is out
    // of range.
    myPushButton *button(int n) const { return dialog->programButtons().at(n - 1); }
    GuiTest::MsgBoxes &boxes() { return GuiTest::MsgBoxes::instance(); }

    // QPointer turns null when the dialog is deleted elsewhere, so the delete in cleanup is
    // harmless after a test that removed its dialog or made none.
    QPointer<MCUPreset_Load_Save_Dlg> dialog;
};

void TestProgramDialogs::initTestCase()
{
    int skin = 0;
    ThemeLoader::loadTheme(skin);
}

void TestProgramDialogs::init()
{
    // The model, the link session, the recall flag and the recorded boxes are global and outlive a
    // test. Qt Test calls init before each data row too, so no row sees the flags of the row
    // before it.
    InitDataModel();
    ResetLinkSession();
    presetRecalled = false;
    boxes().reset();
}

void TestProgramDialogs::cleanup()
{
    delete dialog.data();
    // Language 2 is the Chinese one whose texts the other tests compare. english() switches to 1,
    // and a failed compare there returns before its own switch back, so the reset has to stand
    // here as well.
    SetLanguage::instance()->setLanguage(2);
}

void TestProgramDialogs::slotDialogForm()
{
    makeDialog(true);
    QCOMPARE(dialog->size(), QSize(356, 216));
    QCOMPARE(dialog->programButtons().size(), ProgramCount);
    for (int n = 1; n <= ProgramCount; ++n)
        QCOMPARE(button(n)->objectName(), QStringLiteral("QB_UserID%1").arg(n));
    QCOMPARE(GuiTest::find<QLabel>(dialog, QStringLiteral("QWidget_Title_Label"))->text(), QStringLiteral("调用音效"));
    QCOMPARE(dialog->windowTitle(), QStringLiteral("调用音效"));
    QCOMPARE(GuiTest::find<QLabel>(dialog, QStringLiteral("Qlabel_MCUFile"))->text(), QStringLiteral("注：鼠标右键可删除内置音效。"));
    // The mode is changed on a dialog already shown; the title must follow without a new dialog.
    dialog->SetMode(false);
    QCOMPARE(dialog->windowTitle(), QStringLiteral("保存音效"));
    QVERIFY(dialog->windowFlags() & Qt::FramelessWindowHint);
    // A press in the top 24 pixels drags the window, one lower does not.
    QVERIFY(FramelessWindow::of(dialog));
    const QPoint start = dialog->pos();
    // The press that must not move the dialog comes first, so that start is still the right origin
    // for the second compare. The second press is at y 24, which still counts as part of the drag
    // area.
    GuiTest::dragToGlobal(dialog, QPoint(150, 40), dialog->mapToGlobal(QPoint(150, 40)) + QPoint(30, 20));
    QCOMPARE(dialog->pos(), start);
    GuiTest::dragToGlobal(dialog, QPoint(150, 24), dialog->mapToGlobal(QPoint(150, 24)) + QPoint(30, 20));
    QCOMPARE(dialog->pos(), start + QPoint(30, 20));
}

void TestProgramDialogs::buttonNames_data()
{
    QTest::addColumn<bool>("linked");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("shown");
    // The stored name is shown only with a link and at least one character that is not blank. The
    // other rows fall back to the numbered default, even when the model holds a name, as the last
    // row does.
    QTest::newRow("linked, named") << true << "Club" << "Club";
    QTest::newRow("linked, no name") << true << "" << "预置2";
    QTest::newRow("linked, only blanks") << true << "   " << "预置2";
    QTest::newRow("no link, named") << false << "Club" << "预置2";
}

void TestProgramDialogs::buttonNames()
{
    QFETCH(bool, linked);
    QFETCH(QString, stored);
    QFETCH(QString, shown);
    // Link and name must be in place before the dialog is made, because the button texts are
    // filled in from them then. deleteProgram links later and therefore calls UpdateButtonNames
    // itself.
    setLinked(linked);
    nameProgram(2, stored);
    makeDialog(true);
    QCOMPARE(MCUPreset_Load_Save_Dlg::buttonText(button(2)), shown);
    // Program 6 is given no name in this test, so it shows its default in each row; a name that
    // spilled from program 2 to other buttons would show here.
    QCOMPARE(MCUPreset_Load_Save_Dlg::buttonText(button(6)), QStringLiteral("预置6"));
}

void TestProgramDialogs::recall_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<bool>("empty");
    QTest::newRow("a named program") << "Club" << false;
    QTest::newRow("an empty program") << "" << true;
}

void TestProgramDialogs::recall()
{
    QFETCH(QString, stored);
    QFETCH(bool, empty);
    setLinked(true);
    nameProgram(5, stored);
    {
        QMutexLocker lock(&dataLock);
        // Program 2 is current while 5 is recalled, so a dialog that changed the current program
        // itself would be caught by the last compare.
        SystemArea.state.currentProgram = 2;
    }
    makeDialog(true);
    button(5)->click();
    QCOMPARE(boxes().size(), 0);
    QVERIFY(presetRecalled);
    QMutexLocker lock(&dataLock);
    QCOMPARE(int(RequestFlags.requestPending), 1);
    QCOMPARE(int(RequestFlags.recallProgram), 1);
    // An empty program is recalled like a named one, with the same request and slot; it merely
    // raises this flag in addition.
    QCOMPARE(int(RequestFlags.emptyProgramRecalled), empty ? 1 : 0);
    QCOMPARE(RequestFlags.programSlot, 5);
    // Program 5 is index 4. Its name must already be in the live image after the click, before any
    // device has answered.
    QVERIFY(std::memcmp(editImage.groupName, presetImages[4].groupName, 16) == 0);
    // The dialogs leave the current program alone.
    QCOMPARE(int(SystemArea.state.currentProgram), 2);
}

void TestProgramDialogs::storeAsksForTheNameOnly()
{
    setLinked(true);
    nameProgram(3, QStringLiteral("Old"));
    {
        QMutexLocker lock(&dataLock);
        SystemArea.state.currentProgram = 1;
        // The same field gets two values so that the source of the stored record can be told: 777
        // is what was last sent, 12 is an edit still waiting. The copy in presetImages[2] must end
        // up with 777.
        sentImage.outputs[6].delay = 777;
        editImage.outputs[6].delay = 12; // not sent yet: not stored
    }
    makeDialog(false);
    QString shownName;
    // The old name is carried out through shownName and compared after the click has returned. The
    // new name has a blank at each end, and the later compares expect it without them.
    whenNameDialogShows([&shownName](SaveDlg &d) {
        auto *field = GuiTest::find<QLineEdit>(&d, QStringLiteral("QEdit_Name"));
        shownName = field->text();
        QCOMPARE(GuiTest::find<QLabel>(&d, QStringLiteral("QLabel_Name"))->text(), QStringLiteral("序号:3"));
        QCOMPARE(d.windowTitle(), QStringLiteral("序号:3"));
        field->setText(QStringLiteral(" 新的音效 "));
        GuiTest::find<QPushButton>(&d, QStringLiteral("QB_next"))->click();
    });
    button(3)->click();
    QCOMPARE(shownName, QStringLiteral("Old"));
    QCOMPARE(boxes().size(), 0); // no question before a store
    // The button shows the new name at once, with neither a reopened dialog nor a link to confirm
    // the store.
    QCOMPARE(MCUPreset_Load_Save_Dlg::buttonText(button(3)), QStringLiteral("新的音效"));
    QCOMPARE(programName(3), QStringLiteral("新的音效"));
    QMutexLocker lock(&dataLock);
    // Storing names the live program as well as the stored one, so both images are checked.
    QCOMPARE(BytesToString(editImage.groupName, 16), QStringLiteral("新的音效"));
    QCOMPARE(int(RequestFlags.requestPending), 1);
    QCOMPARE(int(RequestFlags.storeProgram), 1);
    QCOMPARE(RequestFlags.programSlot, 3);
    QCOMPARE(int(presetImages[2].outputs[6].delay), 777);
    QVERIFY(std::memcmp(presetImages[2].inputs, sentImage.inputs, sizeof sentImage.inputs) == 0);
    QCOMPARE(int(SystemArea.state.currentProgram), 1);
}

void TestProgramDialogs::storeCancelled()
{
    setLinked(true);
    nameProgram(4, QStringLiteral("Keep"));
    makeDialog(false);
    // A copy of the whole record is kept, not just the name, since a cancelled store must leave
    // the settings of the program alone too.
    const DeviceImage before = presetImages[3];
    // Three ways out are tried on one dialog: the skip button, the close button and then Escape.
    // The first two type another name beforehand, which must be dropped.
    for (const char *how : {"QB_skip", "QB_CloseDlg"}) {
        whenNameDialogShows([how](SaveDlg &d) {
            GuiTest::find<QLineEdit>(&d, QStringLiteral("QEdit_Name"))->setText(QStringLiteral("Other"));
            GuiTest::find<QPushButton>(&d, QLatin1String(how))->click();
        });
        button(4)->click();
    }
    whenNameDialogShows([](SaveDlg &d) { GuiTest::key(&d, Qt::Key_Escape); });
    button(4)->click();
    QVERIFY(std::memcmp(&presetImages[3], &before, sizeof before) == 0);
    QCOMPARE(MCUPreset_Load_Save_Dlg::buttonText(button(4)), QStringLiteral("Keep"));
    QMutexLocker lock(&dataLock);
    QCOMPARE(int(RequestFlags.requestPending), 0);
    QCOMPARE(int(RequestFlags.storeProgram), 0);
}

void TestProgramDialogs::storeAfterTheLinkEnded()
{
    setLinked(true);
    makeDialog(false);
    whenNameDialogShows([](SaveDlg &d) {
        // The link goes while the name dialog is open, after the click on the program was
        // accepted. The store therefore has to look at the link again once the name is confirmed.
        setLinked(false);
        GuiTest::find<QLineEdit>(&d, QStringLiteral("QEdit_Name"))->setText(QStringLiteral("Late"));
        GuiTest::find<QPushButton>(&d, QStringLiteral("QB_next"))->click();
    });
    const DeviceImage before = presetImages[0];
    button(1)->click();
    // The name is kept and shown, nothing is requested and no record copied.
    QCOMPARE(programName(1), QStringLiteral("Late"));
    QCOMPARE(MCUPreset_Load_Save_Dlg::buttonText(button(1)), QStringLiteral("Late"));
    QMutexLocker lock(&dataLock);
    // The slot number is still set, but with requestPending and storeProgram at 0 it asks for
    // nothing.
    QCOMPARE(RequestFlags.programSlot, 1);
    QCOMPARE(int(RequestFlags.requestPending), 0);
    QCOMPARE(int(RequestFlags.storeProgram), 0);
    QVERIFY(std::memcmp(presetImages[0].inputs, before.inputs, sizeof before.inputs) == 0);
}

void TestProgramDialogs::clickWithoutLink()
{
    // The slot is compared with its value before the clicks, not with a fixed number, so the test
    // does not depend on what the reset puts there.
    const int slot = RequestFlags.programSlot;
    for (bool recall : {true, false}) {
        makeDialog(recall);
        button(2)->click();
        QCOMPARE(boxes().texts().last(), QStringLiteral("未连接设备！"));
        QCOMPARE(boxes().boxes.last().autoCloseMs, 2200);
        // In store mode too the refusal comes before the name is asked for, so no name dialog may
        // be left open.
        QVERIFY(QApplication::activeModalWidget() == nullptr);
        delete dialog.data();
    }
    QCOMPARE(boxes().size(), 2);
    QVERIFY(!presetRecalled);
    QMutexLocker lock(&dataLock);
    QCOMPARE(int(RequestFlags.requestPending), 0);
    QCOMPARE(RequestFlags.programSlot, slot);
}

void TestProgramDialogs::deleteProgram()
{
    nameProgram(6, QStringLiteral("Gone"));
    {
        QMutexLocker lock(&dataLock);
        SystemArea.state.currentProgram = 6;
    }
    makeDialog(true);
    // Without a link: the question, then the missing device.
    button(6)->setFocus();
    // The queued answer is meant for the question; the notice about the missing device that
    // follows is recorded without one.
    boxes().queue(Answer::Next);
    QTest::mousePress(button(6), Qt::RightButton, Qt::NoModifier, QPoint(5, 5));
    QCOMPARE(boxes().texts(), (QStringList{QStringLiteral("是否删除第6组预置场景？"), QStringLiteral("未找到设备！")}));
    QCOMPARE(programName(6), QStringLiteral("Gone"));

    setLinked(true);
    // The dialog was filled in without a link and showed the default text. Setting the link in the
    // model does not repaint it, so the names are refreshed by hand.
    dialog->UpdateButtonNames();
    boxes().reset();
    boxes().queue(Answer::Cancel);
    QTest::mousePress(button(6), Qt::RightButton, Qt::NoModifier, QPoint(5, 5));
    QCOMPARE(programName(6), QStringLiteral("Gone"));
    boxes().queue(Answer::Next);
    QTest::mousePress(button(6), Qt::RightButton, Qt::NoModifier, QPoint(5, 5));
    // Two boxes since the reset are the cancelled question and the confirmed one. A successful
    // delete adds no message of its own.
    QCOMPARE(boxes().size(), 2);
    QCOMPARE(MCUPreset_Load_Save_Dlg::buttonText(button(6)), QStringLiteral("预置6"));
    QMutexLocker lock(&dataLock);
    // All 16 bytes must be zero, not just the first, so no remains of the old name are left in the
    // record.
    QCOMPARE(QByteArray(reinterpret_cast<const char *>(presetImages[5].groupName), 16), QByteArray(16, '\0'));
    // This field holds the number of the program to delete, unlike storeProgram and recallProgram,
    // which are 0 or 1 beside programSlot.
    QCOMPARE(RequestFlags.deleteProgram, 6);
    // The dialogs leave the current program to the link (which makes it custom).
    QCOMPARE(int(SystemArea.state.currentProgram), 6);
}

void TestProgramDialogs::refusedWhileDeviceIsRead_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<QStringList>("texts");
    const QString refusal = QStringLiteral("正在读取设备数据，请稍后再试！");
    QTest::newRow("recall") << "recall" << QStringList{refusal};
    QTest::newRow("store") << "store" << QStringList{refusal};
    // Deleting asks its question first and is refused after the answer, so this row expects two
    // texts where the others expect one.
    QTest::newRow("delete") << "delete" << QStringList{QStringLiteral("是否删除第4组预置场景？"), refusal};
}

// A link is up but its connect read has not completed: the program's names and records are
// only partly the device's, so nothing is recalled, stored or deleted.
void TestProgramDialogs::refusedWhileDeviceIsRead()
{
    QFETCH(QString, action);
    QFETCH(QStringList, texts);
    setLinked(true);
    nameProgram(4, QStringLiteral("Club"));
    makeDialog(action == QLatin1String("recall"));
    {
        QMutexLocker lock(&dataLock);
        // Cleared after the dialog was built with a finished read, so the button already shows the
        // stored name and must go on showing it after the refusal.
        connectReadDone = false;
    }
    // Byte copies of the program and of the live name are taken before the action, so that a
    // partial write before the refusal would also be found.
    const QByteArray before(reinterpret_cast<const char *>(&presetImages[3]), sizeof(DeviceImage));
    const QByteArray name(reinterpret_cast<const char *>(editImage.groupName), 16);
    if (action == QLatin1String("store")) {
        whenNameDialogShows([](SaveDlg &d) {
            GuiTest::find<QLineEdit>(&d, QStringLiteral("QEdit_Name"))->setText(QStringLiteral("New"));
            GuiTest::find<QPushButton>(&d, QStringLiteral("QB_next"))->click();
        });
        button(4)->click();
    } else if (action == QLatin1String("delete")) {
        button(4)->setFocus();
        boxes().queue(Answer::Next);
        QTest::mousePress(button(4), Qt::RightButton, Qt::NoModifier, QPoint(5, 5));
    } else {
        button(4)->click();
    }
    QCOMPARE(boxes().texts(), texts);
    QCOMPARE(boxes().last().autoCloseMs, 2200);
    QCOMPARE(MCUPreset_Load_Save_Dlg::buttonText(button(4)), QStringLiteral("Club"));
    QVERIFY(!presetRecalled);
    QMutexLocker lock(&dataLock);
    QCOMPARE(QByteArray(reinterpret_cast<const char *>(&presetImages[3]), sizeof(DeviceImage)), before);
    QCOMPARE(QByteArray(reinterpret_cast<const char *>(editImage.groupName), 16), name);
    const RequestFlagData &f = RequestFlags;
    QVERIFY(!f.requestPending && !f.recallProgram && !f.storeProgram && !f.deleteProgram);
}

void TestProgramDialogs::nameEntryLimit_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("kept");
    // The limit is 13 bytes, with a Chinese character counting as two. Twelve letters and one such
    // character make 14, so the character is dropped whole. In the mixed row 2 + 10 + 1 letters
    // and characters fill 13 bytes exactly, and the last character no longer fits.
    QTest::newRow("fourteen letters") << "abcdefghijklmn" << "abcdefghijklm";
    QTest::newRow("thirteen letters") << "abcdefghijklm" << "abcdefghijklm";
    QTest::newRow("six two-byte characters") << "一二三四五六" << "一二三四五六";
    QTest::newRow("a seventh one") << "一二三四五六七" << "一二三四五六";
    QTest::newRow("a two-byte character at byte 13") << "abcdefghijkl中" << "abcdefghijkl";
    QTest::newRow("mixed") << "ab一二三四五c六" << "ab一二三四五c";
}

void TestProgramDialogs::nameEntryLimit()
{
    QFETCH(QString, typed);
    QFETCH(QString, kept);
    SaveDlg d;
    d.SetProgram(1);
    d.show();
    auto *field = GuiTest::find<QLineEdit>(&d, QStringLiteral("QEdit_Name"));
    field->clear();
    field->setFocus();
    // One key at a time, as typed (the test's ASCII key helper knows no Chinese keys).
    for (const QChar ch : typed) {
        // The text of the event is what the line edit inserts, so the key code may stay unknown.
        // One event per character lets the limit act on each of them, as it would while typing.
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(ch));
        QApplication::sendEvent(field, &press);
    }
    QCOMPARE(field->text(), kept);
    // Filling the field from a program name happens before the limit is watched.
    nameProgram(2, QStringLiteral("abcdefghijklm"));
    d.SetProgram(2);
    QCOMPARE(field->text(), QStringLiteral("abcdefghijklm"));
}

void TestProgramDialogs::nameConfirmation_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("name");
    // An empty message means that the name is accepted; the third column is then the name without
    // its outer blanks.
    QTest::newRow("empty") << "" << "名称不能为空！" << "";
    QTest::newRow("only blanks") << "    " << "名称不能为空！" << "";
    QTest::newRow("blanks around") << "  Rock  " << "" << "Rock";
    QTest::newRow("six two-byte characters") << "一二三四五六" << "" << "一二三四五六";
}

void TestProgramDialogs::nameConfirmation()
{
    QFETCH(QString, text);
    QFETCH(QString, message);
    QFETCH(QString, name);
    // The button and the Return key must behave alike, so each row runs once with either.
    for (bool byKey : {false, true}) {
        boxes().reset();
        // The buffer is filled with a value that no name here writes, so that untouched bytes can
        // be told from written zeros.
        std::memset(programNameBuffer, 0xee, sizeof programNameBuffer);
        SaveDlg d;
        d.SetProgram(1);
        d.show();
        d.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&d));
        GuiTest::find<QLineEdit>(&d, QStringLiteral("QEdit_Name"))->setText(text);
        if (byKey)
            GuiTest::key(&d, Qt::Key_Return);
        else
            GuiTest::find<QPushButton>(&d, QStringLiteral("QB_next"))->click();
        if (message.isEmpty()) {
            QCOMPARE(d.result(), int(QDialog::Accepted));
            QCOMPARE(d.name(), name);
            QCOMPARE(BytesToString(programNameBuffer, 16), name);
            QCOMPARE(int(programNameBuffer[14]), 0xee); // bytes 14 and 15 are never written
            QCOMPARE(boxes().size(), 0);
        } else {
            // After a refusal the dialog must stay open so that the user can correct the name.
            QVERIFY(d.isVisible());
            QCOMPARE(boxes().texts(), QStringList{message});
            QCOMPARE(boxes().boxes.last().kind, 1);
        }
    }
}

void TestProgramDialogs::barHoldsOneDialog()
{
    MCUPresetDlg bar;
    bar.show();
    QCOMPARE(GuiTest::find<QLabel>(&bar, QStringLiteral("MCUPresetlabel"))->text(), QStringLiteral("预置音效"));
    GuiTest::find<QPushButton>(&bar, QStringLiteral("QB_Read_MCUPreset"))->click();
    // The pointer is guarded because the bar deletes this dialog when the second one opens, which
    // the test observes as a null pointer.
    QPointer<MCUPreset_Load_Save_Dlg> first = bar.slotDialogShown();
    QVERIFY(first);
    QVERIFY(first->isRecallMode());
    QVERIFY(first->isVisible());
    GuiTest::find<QPushButton>(&bar, QStringLiteral("QB_Write_MCUPreset"))->click();
    QPointer<MCUPreset_Load_Save_Dlg> second = bar.slotDialogShown();
    QVERIFY(second && second != first);
    QVERIFY(!second->isRecallMode());
    // The first dialog may be deleted a little later from the event loop; QTRY_VERIFY keeps that
    // loop running while it waits.
    QTRY_VERIFY(!first);
    // Its close button closes it and the bar lets it go.
    GuiTest::find<QPushButton>(second, QStringLiteral("QB_CloseDlg"))->click();
    // The bar must forget the dialog as soon as the button is clicked, while the object itself may
    // live until the event loop deletes it.
    QVERIFY(!bar.slotDialogShown());
    QTRY_VERIFY(!second);
}

void TestProgramDialogs::english()
{
    SetLanguage::instance()->setLanguage(1);
    MCUPresetDlg bar;
    bar.Retranslate();
    QCOMPARE(GuiTest::find<QLabel>(&bar, QStringLiteral("MCUPresetlabel"))->text(), QStringLiteral("Preset sound"));
    QCOMPARE(GuiTest::find<QPushButton>(&bar, QStringLiteral("QB_Read_MCUPreset"))->text(), QStringLiteral("Call"));
    QCOMPARE(GuiTest::find<QPushButton>(&bar, QStringLiteral("QB_Write_MCUPreset"))->text(), QStringLiteral("Store"));
    GuiTest::find<QPushButton>(&bar, QStringLiteral("QB_Write_MCUPreset"))->click();
    MCUPreset_Load_Save_Dlg *d = bar.slotDialogShown();
    QCOMPARE(d->windowTitle(), QStringLiteral("Store preset"));
    QCOMPARE(GuiTest::find<QLabel>(d, QStringLiteral("Qlabel_MCUFile"))->text(),
             QStringLiteral("Note: The right mouse button can delete the preset."));
    QCOMPARE(MCUPreset_Load_Save_Dlg::buttonText(d->programButtons().first()), QStringLiteral("Preset 1"));
    SetLanguage::instance()->setLanguage(2);
    // Retranslating the bar reaches the dialog it holds: d is already open and changes its title
    // and button texts in place.
    bar.Retranslate();
    QCOMPARE(d->windowTitle(), QStringLiteral("保存音效"));
    QCOMPARE(MCUPreset_Load_Save_Dlg::buttonText(d->programButtons().first()), QStringLiteral("预置1"));
}

QUORVEL_TEST_MAIN(TestProgramDialogs)
#include "tst_programdialogs.moc"
