// The application-wide key and wheel handling, with the main window installed as the
// application's event filter as at start-up. Keys go through the window handle, so each passes
// the filter for the window and again for the focus widget, as a user's key does.

#include "base/ThemeLoader.h"
#include "controls/NumSpin.h"
#include "controls/PixmapSlider.h"
#include "services/KeyNavigation.h"
#include "inputs/InputDlg.h"
#include "mainwindow/Marlune.h"
#include "outputs/OutputDlg.h"
#include "services/MsgBoxDlg.h"
#include "services/ShowMsgBox.h"
#include "tests/support/GuiTest.h"

#include <QDialog>
#include <QFileDialog>
#include <QLineEdit>
#include <QVBoxLayout>

using namespace GuiTest;

namespace {

// Checks which control a key press or wheel turn ends up acting on, in a fresh main window and in
// small dialogs made of plain 0 to 100 boxes. Qt Test runs init() and cleanup() around every test
// function and data row, so the window pointer and the gain lists refer to the current run. Tests
// of the main window's boxes call fillMainWindow(), give a control the focus, send input and
// compare focus and value. Tests of the navigation rules build a BoxDialog, which registers itself
// on construction and drops out when destroyed. The main window stays installed as the filter in
// both cases.
NumSpin *makeBox(QWidget *parent, int value = 50)
{
    auto *box = new NumSpin(parent);
    box->setType(11);
    box->setRange(0, 100);
    box->setStep(1);
    box->setValue(value);
    return box;
}

// A dialog with n boxes in a column, registered with the given rule.
struct BoxDialog
{
    explicit BoxDialog(int n, KeyNavigation::Style style, int rank = KeyNavigation::RankPhase)
    {
        auto *layout = new QVBoxLayout(&dialog);
        for (int i = 0; i < n; ++i) {
            // Values start at 10 and rise by one, so neighbouring boxes can be told apart: box 0
            // holds 10, box 1 holds 11.
            boxes << makeBox(&dialog, 10 + i);
            layout->addWidget(boxes.last());
        }
        KeyNavigation::Registration r;
        r.rank = rank;
        r.style = style;
        // The lambda reads the list through this, so a BoxDialog has to stay where it was built; a
        // copy would leave the registration looking at the old object.
        r.editors = [this] { return boxes; };
        KeyNavigation::registerWindow(&dialog, r);
        dialog.show();
        // Focus is only given to widgets of the active window, so the dialog must be active before
        // focus() can succeed.
        QApplication::setActiveWindow(&dialog);
        if (!QTest::qWaitForWindowActive(&dialog))
            qWarning("dialog not active");
    }
    int focused() const { return KeyNavigation::focusedIndex(boxes); }
    void focus(int i)
    {
        boxes[i]->setFocus(Qt::OtherFocusReason);
        QTRY_VERIFY(boxes[i]->hasFocus());
    }
    // Parent of the boxes, so they are deleted with it; its destruction also ends the
    // registration.
    QDialog dialog;
    QList<NumSpin *> boxes;
};

} // namespace

class TestKeyNavigation : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void returnEnterEscapeLeaveMainWindowOpen_data();
    void returnEnterEscapeLeaveMainWindowOpen();
    void messageBoxAnswersReturnOnly();
    void mainWindowBoxes_data();
    void mainWindowBoxes();
    void keyActsOnce();
    void styles_data();
    void styles();
    void commitsOnlyWhereTheRuleSays();
    void customHandlerAndOrder();
    void fileDialogKeepsItsKeys();
    void wheelStepsFocusedControlOnly();
    void rightButtonBlockedWhileRegistered();
    void destroyedWindowIsForgotten();

private:
    void fillMainWindow();
    // Created in init() and deleted in cleanup(); the two lists below point at its children and
    // are valid no longer than it is.
    Marlune *w = nullptr;
    // Index c is input c, which sits at position c + 1 of numericEditorList() because the
    // temperature box comes first.
    QList<NumSpin *> inputGains;
    // Filled by fillMainWindow() like the inputs; index c sits at position 20 + c of
    // numericEditorList().
    QList<NumSpin *> outputGains;
    // Shortens the closing fade to 20 ms. The fixed 60 ms wait in
    // returnEnterEscapeLeaveMainWindowOpen() depends on it: a longer fade could still be running
    // when that test looks at the window.
    GuiTest::Timing shortFade{&GuiTimings::closeFadeMs, 20};
};

void TestKeyNavigation::initTestCase()
{
    // Qt Test calls this once, before the first init(), so the theme is loaded by the time a main
    // window is built.
    int skin = 0;
    ThemeLoader::loadTheme(skin);
}

void TestKeyNavigation::init()
{
    // The data model and the message box answers outlive a single window, so they are put back to
    // their starting state before the new one is built.
    InitDataModel();
    MsgBoxes::instance().reset();
    w = new Marlune;
    // Keys and wheel turns sent to other windows, such as a BoxDialog or the file dialog, now pass
    // through this window's filter too.
    qApp->installEventFilter(w);
    w->show();
    QApplication::setActiveWindow(w);
    QVERIFY(QTest::qWaitForWindowActive(w));
}

void TestKeyNavigation::cleanup()
{
    // Qt drops a destroyed object from the application's event filters, so no removeEventFilter()
    // is needed.
    delete w;
    w = nullptr;
    // fillMainWindow() appends; without clearing, the next run would find pointers to deleted
    // boxes at the front of the lists.
    inputGains.clear();
    outputGains.clear();
}

// The input and output strips' own gain boxes; the input ones set up as plain level boxes
// holding their channel number, so that a step reads as 1.
void TestKeyNavigation::fillMainWindow()
{
    for (int c = 0; c < InputCount; ++c) {
        // The object name is the same in every strip, so the search has to start from the strip
        // and not from the window.
        NumSpin *box = w->inputStrip(c)->findChild<NumSpin *>(QStringLiteral("QCHGain"));
        box->setType(11);
        box->setRange(0, 100);
        box->setStep(1);
        box->setOffset(0);
        // Input c holds c, for example 4 in input 4, so a single Up gives 5 and a doubled one
        // would give 6.
        box->setValue(c);
        inputGains << box;
    }
    for (int c = 0; c < OutputCount; ++c)
        outputGains << w->outputStrip(c)->findChild<NumSpin *>(QStringLiteral("QCHGain")); // the real strips
    w->SLOT_ResetInCtrl_Postion();
    w->SLOT_ResetOutCtrl_Postion();
}

void TestKeyNavigation::returnEnterEscapeLeaveMainWindowOpen_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::newRow("Escape") << int(Qt::Key_Escape) << int(Qt::NoModifier);
    QTest::newRow("Return") << int(Qt::Key_Return) << int(Qt::NoModifier);
    QTest::newRow("Enter") << int(Qt::Key_Enter) << int(Qt::KeypadModifier);
}

void TestKeyNavigation::returnEnterEscapeLeaveMainWindowOpen()
{
    QFETCH(int, key);
    QFETCH(int, modifiers);
    // With and without a focused control.
    GuiTest::key(w, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    fillMainWindow();
    outputGains[3]->setFocus();
    GuiTest::key(w, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    QTest::qWait(60); // longer than the shortened closing fade
    QVERIFY(w->isVisible());
    // A rejected QDialog also has result 0, so this rules out acceptance only; the visibility and
    // opacity checks around it catch a window that closes or has begun to fade.
    QCOMPARE(w->result(), 0);
    QCOMPARE(w->windowOpacity(), 1.0);
}

void TestKeyNavigation::messageBoxAnswersReturnOnly()
{
    struct Step { Qt::Key key; Qt::KeyboardModifiers modifiers; bool answers; };
    const QList<Step> steps = {
        {Qt::Key_Escape, Qt::NoModifier, false},
        {Qt::Key_Return, Qt::NoModifier, true},
        {Qt::Key_Enter, Qt::KeypadModifier, true},
    };
    for (const Step &s : steps) {
        bool stillOpen = false;
        MsgBoxes::instance().setDefault(Answer::RunForReal);
        // Set before ShowMsgBox(), which returns only once the box is answered. The key is queued
        // with a zero timer so that it arrives when the box is up and processing events. Capturing
        // stillOpen by reference is fine because the call below is still waiting at that time.
        MsgBoxes::instance().whileShown = [&](QMsgBox &box) {
            QTimer::singleShot(0, &box, [&box, &stillOpen, s] {
                QApplication::setActiveWindow(&box);
                if (!QTest::qWaitForWindowActive(&box))
                    qWarning("box not active");
                GuiTest::key(&box, s.key, s.modifiers);
                // The keypad Enter clicks the button animated, a moment later.
                stillOpen = !waitFor([&box] { return !box.isVisible(); }, 300);
                // An Escape leaves the box open, so it is closed by its own button here; otherwise
                // ShowMsgBox() would not return. That is where the answer 0 in the Escape step
                // comes from.
                if (stillOpen)
                    QMetaObject::invokeMethod(&box, "on_QB_CloseDlg_clicked");
            });
        };
        const int answer = ShowMsgBox(QStringLiteral("?"), MsgWarning, ButtonsNoYes, 0);
        QCOMPARE(stillOpen, !s.answers);
        QCOMPARE(answer, s.answers ? 1 : 0);
    }
}

void TestKeyNavigation::mainWindowBoxes_data()
{
    // Positions in the list: 0 the temperature box, 1..19 the input gains, 20..35 the outputs.
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("to");
    // Counted in steps of the starting box, and 0 for the moving keys, which must leave that box's
    // value alone.
    QTest::addColumn<int>("valueChange");
    QTest::newRow("Right to the next") << 1 << int(Qt::Key_Right) << 2 << 0;
    QTest::newRow("Return to the next") << 5 << int(Qt::Key_Return) << 6 << 0;
    // Inputs and outputs form one run: 19 is the last input and 19 + 1 = 20 the first output.
    QTest::newRow("Enter across to the outputs") << 19 << int(Qt::Key_Enter) << 20 << 0;
    QTest::newRow("Left to the previous") << 20 << int(Qt::Key_Left) << 19 << 0;
    // The previous position would be 0, but a disabled box cannot take the focus, so it stays at
    // 1.
    QTest::newRow("Left onto the disabled temperature box stays") << 1 << int(Qt::Key_Left) << 1 << 0;
    // 35 is the last of 36 positions, so the next is 36 mod 36 = 0, the disabled box again.
    QTest::newRow("Return after the last wraps onto the temperature box: stays") << 35 << int(Qt::Key_Return) << 35 << 0;
    QTest::newRow("Up steps") << 7 << int(Qt::Key_Up) << 7 << 1;
    QTest::newRow("Down steps") << 7 << int(Qt::Key_Down) << 7 << -1;
}

void TestKeyNavigation::mainWindowBoxes()
{
    QFETCH(int, from);
    QFETCH(int, key);
    QFETCH(int, to);
    QFETCH(int, valueChange);
    fillMainWindow();
    const QList<NumSpin *> &boxes = w->numericEditorList();
    // 1 + 19 + 16 = 36. These checks pin down the order that the positions in the data rows rely
    // on; if the list is rearranged, they fail before a row gives a misleading result.
    QCOMPARE(boxes.size(), 1 + InputCount + OutputCount);
    QCOMPARE(boxes.first()->objectName(), QStringLiteral("spinBox_temp"));
    QCOMPARE(boxes.at(1), inputGains.first());
    QCOMPARE(boxes.at(20), outputGains.first());

    boxes.at(from)->setFocus();
    QTRY_VERIFY(boxes.at(from)->hasFocus());
    const int before = boxes.at(from)->value();
    GuiTest::key(w, Qt::Key(key), key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier);
    QCOMPARE(KeyNavigation::focusedIndex(boxes), to);
    // Compares the box the key started from, even if the focus has moved on. For "Up steps",
    // position 7 is input 6 with value 6, which becomes 7.
    QCOMPARE(boxes.at(from)->value(), before + valueChange * int(boxes.at(from)->step()));
}

void TestKeyNavigation::keyActsOnce()
{
    fillMainWindow();
    inputGains[4]->setFocus();
    QTRY_VERIFY(inputGains[4]->hasFocus());
    const int before = inputGains[4]->value();
    // The filter sees this press twice, for the window and for the focus widget; acting on both
    // would turn 4 into 6.
    GuiTest::keyPress(w, Qt::Key_Up);
    QCOMPARE(inputGains[4]->value(), before + int(inputGains[4]->step())); // one step, not two
    GuiTest::keyPress(w, Qt::Key_Right);
    QVERIFY(inputGains[5]->hasFocus()); // one place, not two
    GuiTest::keyPress(w, Qt::Key_Left);
    QVERIFY(inputGains[4]->hasFocus());
}

void TestKeyNavigation::styles_data()
{
    QTest::addColumn<int>("style");
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("to");
    using S = KeyNavigation::Style;
    // Input EQ dialog: ten bands of (Q, frequency, gain).
    QTest::newRow("bands: Right to the same editor of the next band") << int(S::BandEditors) << 30 << 4 << int(Qt::Key_Right) << 7;
    QTest::newRow("bands: Right from the last gain to the first Q") << int(S::BandEditors) << 30 << 29 << int(Qt::Key_Right) << 0;
    // Past the last band, Right goes back to band 0 but one column further: 27 is column 0 of band
    // 9, so it leads to column 1, index 1. Without that shift, the arrows would circle in a single
    // column.
    QTest::newRow("bands: Right from the last Q to the first frequency") << int(S::BandEditors) << 30 << 27 << int(Qt::Key_Right) << 1;
    QTest::newRow("bands: Right from the last frequency to the first gain") << int(S::BandEditors) << 30 << 28 << int(Qt::Key_Right) << 2;
    QTest::newRow("bands: Left from the first Q to the last gain") << int(S::BandEditors) << 30 << 0 << int(Qt::Key_Left) << 29;
    // The mirror image of Right: from band 0, Left goes to band 9 and one column back, so column 1
    // leads to column 0 there, 9 * 3 + 0 = 27.
    QTest::newRow("bands: Left from the first frequency to the last Q") << int(S::BandEditors) << 30 << 1 << int(Qt::Key_Left) << 27;
    QTest::newRow("bands: Left from the first gain to the last frequency") << int(S::BandEditors) << 30 << 2 << int(Qt::Key_Left) << 28;
    // Return ignores the bands and adds 1, so 29 + 1 wraps to 0.
    QTest::newRow("bands: Return to the next editor") << int(S::BandEditors) << 30 << 29 << int(Qt::Key_Return) << 0;
    // 93 boxes are 31 bands of three; 92 is the last gain, so the wrap must follow the number of
    // boxes and not a fixed ten bands.
    QTest::newRow("output bands: Right wraps") << int(S::BandEditors) << 93 << 92 << int(Qt::Key_Right) << 0;
    QTest::newRow("pair: Right from 0") << int(S::Pair) << 2 << 0 << int(Qt::Key_Right) << 1;
    QTest::newRow("pair: Left from 1") << int(S::Pair) << 2 << 1 << int(Qt::Key_Left) << 0;
    QTest::newRow("pair: Return from 1") << int(S::Pair) << 2 << 1 << int(Qt::Key_Return) << 0;
    QTest::newRow("list: Left from the first to the last") << int(S::List) << 4 << 0 << int(Qt::Key_Left) << 3;
    QTest::newRow("list: Enter from the last to the first") << int(S::List) << 4 << 3 << int(Qt::Key_Enter) << 0;
    QTest::newRow("each: Left to the previous") << int(S::CommitEach) << 3 << 1 << int(Qt::Key_Left) << 0;
    QTest::newRow("each: Right from the last") << int(S::CommitEach) << 3 << 2 << int(Qt::Key_Right) << 0;
    QTest::newRow("return only: Return") << int(S::ReturnOnly) << 3 << 2 << int(Qt::Key_Return) << 0;
    // This rule leaves the arrows to the box, so the focus stays on 1.
    QTest::newRow("return only: Right is the box's own") << int(S::ReturnOnly) << 3 << 1 << int(Qt::Key_Right) << 1;
}

void TestKeyNavigation::styles()
{
    QFETCH(int, style);
    QFETCH(int, count);
    QFETCH(int, from);
    QFETCH(int, key);
    QFETCH(int, to);
    BoxDialog d(count, KeyNavigation::Style(style));
    d.focus(from);
    GuiTest::key(d.boxes[from], Qt::Key(key), key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier);
    QCOMPARE(d.focused(), to);
    QVERIFY(d.dialog.isVisible()); // Return and Enter never accept the dialog
}

void TestKeyNavigation::commitsOnlyWhereTheRuleSays()
{
    // Where the focus cannot move (onto the disabled temperature box), only a committing key
    // takes the typed text; the other leaves it typed.
    fillMainWindow();
    const QList<NumSpin *> &boxes = w->numericEditorList();
    // A value of 0 stands for "unchanged" in the comparison below, so a case that expects a
    // committed 0 cannot be written this way.
    struct Case { int box; Qt::Key key; const char *typed; int value; };
    const QList<Case> cases = {
        {35, Qt::Key_Return, "3", 630}, // output 16's gain in dB: commits, then wraps onto the temperature box: stays
        {1, Qt::Key_Left, "77", 0},     // no commit
    };
    for (const Case &c : cases) {
        NumSpin *box = boxes.at(c.box);
        box->setFocus();
        QTRY_VERIFY(box->hasFocus());
        auto *edit = box->findChild<QLineEdit *>();
        // With the old text selected, the typed characters replace it instead of being added to
        // it.
        edit->selectAll();
        QTest::keyClicks(edit, QString::fromLatin1(c.typed));
        const int before = box->value();
        GuiTest::key(w, c.key);
        QVERIFY(box->hasFocus());
        QCOMPARE(box->value(), c.value == 0 ? before : c.value);
    }
}

void TestKeyNavigation::customHandlerAndOrder()
{
    // A window with its own handling is asked in rank order; one that acts on Return without
    // swallowing it still leaves the key swallowed by the final rule.
    BoxDialog later(3, KeyNavigation::Style::List, KeyNavigation::RankSignalGenerator);
    QDialog sheet;
    int nextCell = 0;
    KeyNavigation::Registration r;
    r.rank = KeyNavigation::RankInstallationSheet;
    // Returning false says the key was not consumed, so it goes on to the dialog's List rule,
    // which moves the focus from 0 to 1.
    r.keyHandler = [&](QKeyEvent *e) {
        if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter)
            ++nextCell;
        return false;
    };
    // The sheet is never shown; being registered is enough for its handler to be asked.
    KeyNavigation::registerWindow(&sheet, r);
    later.focus(0);
    GuiTest::key(later.boxes[0], Qt::Key_Return);
    // Exactly 1 also shows that the handler is asked once per key, although the key passes the
    // filter twice.
    QCOMPARE(nextCell, 1);
    QCOMPARE(later.focused(), 1);
    QVERIFY(later.dialog.isVisible());
}

void TestKeyNavigation::fileDialogKeepsItsKeys()
{
    QFileDialog dialog(nullptr, QStringLiteral("Open"), QDir::tempPath());
    // Qt's own dialog is needed here: a native one handles its keys outside Qt, and the
    // application's filter would not be tested.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.show();
    QApplication::setActiveWindow(&dialog);
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    GuiTest::key(&dialog, Qt::Key_Escape);
    QTRY_VERIFY(!dialog.isVisible());
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
}

void TestKeyNavigation::wheelStepsFocusedControlOnly()
{
    fillMainWindow();
    auto *slider = new PixmapSlider(inputGains[0]->parentWidget());
    slider->setRange(0, 100);
    slider->setValue(40, false);
    slider->show();

    // Unfocused: the slider stays and the strip area scrolls instead.
    inputGains[2]->setFocus();
    QTRY_VERIFY(inputGains[2]->hasFocus());
    // Leaves no box with the focus, so the wheel turn below has no focused control to step.
    inputGains[2]->clearFocus();
    // Counts wheel events that reach the slider. Application filters run before an object's own,
    // so a turn swallowed by the main window does not get here.
    struct WheelProbe : QObject
    {
        int seen = 0;
        bool eventFilter(QObject *, QEvent *e) override
        {
            seen += e->type() == QEvent::Wheel;
            return false;
        }
    } probe;
    slider->installEventFilter(&probe);
    GuiTest::wheel(slider, -120);
    QCOMPARE(slider->value(), 40);
    QCOMPARE(probe.seen, 1); // delivered normally

    // The focused box steps, whatever is under the pointer: once per turn.
    inputGains[2]->setFocus();
    QTRY_VERIFY(inputGains[2]->hasFocus());
    const int before = inputGains[2]->value();
    const int step = int(inputGains[2]->step());
    GuiTest::wheel(slider, 120);
    QCOMPARE(inputGains[2]->value(), before + step);
    QCOMPARE(probe.seen, 1); // swallowed
    // A delta of 0 counts as a turn down: the box goes from 3 back to 2, although the pointer is
    // over input 9.
    GuiTest::wheel(inputGains[9], 0);
    QCOMPARE(inputGains[2]->value(), before);

    // The focused slider steps first.
    slider->setFocusPolicy(Qt::StrongFocus);
    slider->setFocus();
    QTRY_VERIFY(slider->hasFocus());
    const int under = inputGains[9]->value();
    GuiTest::wheel(inputGains[9], 120);
    // One turn up takes 40 to 41, so the slider has taken over from the box focused before.
    QCOMPARE(slider->value(), 41);
    QCOMPARE(inputGains[9]->value(), under); // the box under the pointer is left alone

    // A registered dialog's focused box steps too.
    BoxDialog d(2, KeyNavigation::Style::Pair, KeyNavigation::RankCrossover);
    d.focus(1);
    GuiTest::wheel(d.boxes[0], -120);
    // Both boxes end at 10 for different reasons: the focused one stepped down from 11, and the
    // one under the pointer kept its starting value.
    QCOMPARE(d.boxes[1]->value(), 10);
    QCOMPARE(d.boxes[0]->value(), 10);
}

void TestKeyNavigation::rightButtonBlockedWhileRegistered()
{
    // A window of its own, unrelated to the sheet, to show that the block covers the whole
    // application.
    struct PressCounter : QWidget
    {
        QList<Qt::MouseButton> presses;
        void mousePressEvent(QMouseEvent *e) override { presses << e->button(); }
    } target;
    target.resize(20, 20);
    target.show();
    {
        QDialog sheet;
        KeyNavigation::Registration r;
        r.rank = KeyNavigation::RankInstallationSheet;
        r.blocksRightButton = true;
        KeyNavigation::registerWindow(&sheet, r);
        GuiTest::press(&target, QPoint(2, 2), Qt::RightButton);
        GuiTest::press(&target, QPoint(2, 2), Qt::LeftButton);
        // The right press came first and is absent, so it was swallowed before reaching the
        // widget, while the left one came through.
        QCOMPARE(target.presses, QList<Qt::MouseButton>{Qt::LeftButton});
    }
    // Gone with its window.
    GuiTest::press(&target, QPoint(2, 2), Qt::RightButton);
    // The left press from before plus this right one; destroying the sheet has lifted the block.
    QCOMPARE(target.presses.size(), 2);
}

void TestKeyNavigation::destroyedWindowIsForgotten()
{
    // Taken as a baseline, so the test does not depend on how many windows are registered already.
    const int before = KeyNavigation::registered().size();
    {
        BoxDialog d(2, KeyNavigation::Style::Pair);
        QCOMPARE(KeyNavigation::registered().size(), before + 1);
        // Registering the same window again takes the place of its earlier entry, so the count
        // must not rise.
        KeyNavigation::registerWindow(&d.dialog, KeyNavigation::Registration());
        QCOMPARE(KeyNavigation::registered().size(), before + 1); // replaced, not added
    }
    QCOMPARE(KeyNavigation::registered().size(), before);
}

QUORVEL_TEST_MAIN(TestKeyNavigation)
#include "tst_keynavigation.moc"
