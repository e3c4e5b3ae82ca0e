// Keyboard and wheel in every window of the program, with the real windows: keys are sent
// through the window handle, so the application filter sees each press twice (for the window,
// then for the focus widget) and must act once. Return, Enter and Escape never close, accept
// or act twice; the navigation lists of the EQ, crossover, delay, mixer and main windows; the
// wheel acts on the focused box only and otherwise scrolls.

#include "base/SetLanguage.h"
#include "base/ThemeLoader.h"
#include "controls/NumSpin.h"
#include "device/DataModel.h"
#include "device/LinkedEdits.h"
#include "device/SpeakerPositions.h"
#include "inputs/AudioMix.h"
#include "inputs/AudioSetDlg.h"
#include "inputs/InputDlg.h"
#include "inputs/InputEQDlg.h"
#include "inputs/MixInputDlg.h"
#include "mainwindow/AboutDlg.h"
#include "mainwindow/Advanced_Dlg.h"
#include "services/KeyNavigation.h"
#include "mainwindow/Marlune.h"
#include "mainwindow/OptionsMenuBtn.h"
#include "outputs/DelayDlg.h"
#include "outputs/OutputDlg.h"
#include "outputs/OutputEQDlg.h"
#include "outputs/Output_HLPFDlg.h"
#include "outputs/SetPhaseDlg.h"
#include "analysis/SignalGenDlg.h"
#include "printing/ConfigPrint_Dlg.h"
#include "tests/support/GuiTest.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QMutexLocker>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QtTest>

// The window-system entry of Qt's platform layer (exported by QtGui, not in its installed
// headers): a wheel turn put in here takes the path of a user's, over the widget under the
// pointer and up its parents while they ignore it, as a sent event does not.
class QWindowSystemInterface
{
public:
    // The signature is written out by hand, so it has to match the one QtGui exports: a different
    // parameter list still compiles here and fails only when linking.
    static bool handleWheelEvent(QWindow *window, const QPointF &local, const QPointF &global, QPoint pixelDelta,
                                 QPoint angleDelta, Qt::KeyboardModifiers mods, Qt::ScrollPhase phase,
                                 Qt::MouseEventSource source);
    static bool flushWindowSystemEvents(QEventLoop::ProcessEventsFlags flags);
};

namespace {

// The boxes a window registered for the keys, in its navigation order.
QList<NumSpin *> registeredEditors(const QWidget *window)
{
    // The window is matched by pointer and the first entry with an editors function wins. That
    // function is called at this moment, so a test that changes which boxes take part fetches the
    // list after the change, as bridgedPartnerIsPassedOver does.
    for (const KeyNavigation::Entry &e : KeyNavigation::registered())
        if (e.window == window && e.registration.editors)
            return e.registration.editors();
    // A window without an entry gives an empty list, not a failure, which is why the order tests
    // check the size before they index.
    return {};
}

// A wheel turn of the user's over the widget's centre.
void userWheel(QWidget *w, int delta)
{
    // The platform event is addressed to the top-level window, so the centre is mapped into its
    // coordinates. The widget is found again from that point: the window must be shown, and the
    // widget must be in view, or the turn lands on whatever else is there.
    QWidget *top = w->window();
    const QPoint local = w->mapTo(top, w->rect().center());
    QWindowSystemInterface::handleWheelEvent(top->windowHandle(), QPointF(local), QPointF(top->mapToGlobal(local)),
                                             QPoint(), QPoint(0, delta), Qt::NoModifier, Qt::NoScrollPhase,
                                             Qt::MouseEventNotSynthesized);
    // The turn may only have been queued. Flushing delivers it before the return, so callers can
    // compare values on the next line.
    QWindowSystemInterface::flushWindowSystemEvents(QEventLoop::AllEvents);
}

// The order carries no meaning, but the split does: opening one of the first group returns with
// the window shown, while opening a modal one blocks until it is closed. closingKeysDoNothing
// therefore handles the two groups differently.
enum WindowKind {
    WinMain, WinInputEQ, WinOutputEQ, WinCrossover, WinDelay, WinSignalGen, WinSource, WinAuxSource,
    // modal
    WinMixer, WinPhase, WinAdvanced, WinAbout, WinSheet,
};

// What the key presses did, noted so that the test can judge it later. For a modal window the
// presses run in a timer callback, where a failing QVERIFY would leave only the callback and not
// the test.
struct KeyOutcome
{
    // Stays false when no window came up to take the keys, so a dialog that never opened cannot
    // pass as one that ignored them.
    bool existed = false;
    bool visibleAfter = false;
    // Counts emissions of QDialog::finished during the presses; for the main window, which is not
    // a dialog here, it stays 0.
    int finished = 0;
};

// Sends Escape, Return and Enter to the window (focus on its first box, if any, then on none).
void pressClosingKeys(QWidget *window, KeyOutcome *out)
{
    out->existed = true;
    auto *dialog = qobject_cast<QDialog *>(window);
    QMetaObject::Connection c;
    if (dialog)
        c = QObject::connect(dialog, &QDialog::finished, [out] { ++out->finished; });
    window->activateWindow();
    const QList<NumSpin *> boxes = window->findChildren<NumSpin *>();
    // Two rounds of three keys: first with a box focused, then with the window itself focused. A
    // window without boxes gets both rounds on itself.
    for (bool onBox : {true, false}) {
        if (onBox && !boxes.isEmpty())
            boxes.first()->setFocus();
        else
            window->setFocus();
        GuiTest::key(window, Qt::Key_Escape);
        GuiTest::key(window, Qt::Key_Return);
        // Key_Enter is the key of the numeric pad and arrives with the keypad modifier, unlike
        // Return.
        GuiTest::key(window, Qt::Key_Enter, Qt::KeypadModifier);
    }
    // Read before returning, because the caller closes a modal window straight afterwards.
    out->visibleAfter = window->isVisible();
    // That close emits finished as well, so the connection has to go first or the count would be 1
    // for a dialog that ignored the keys. For a non-dialog the connection is empty and this does
    // nothing.
    QObject::disconnect(c);
}

} // namespace

// Each test, and each data row, runs against a newly initialised model and a new main window, from
// which most dialogs are opened. Tests of modal dialogs arm a timer first, act inside the dialog's
// own event loop, collect plain values there and compare them once the blocking call has returned.
class TestWindowKeys : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void closingKeysDoNothing_data();
    void closingKeysDoNothing();
    void inputEqualiserOrder_data();
    void inputEqualiserOrder();
    void outputEqualiserOrder();
    void crossoverAndDelayOrder();
    void mixerReturnMovesOnce();
    void phaseBoxesCommitEach();
    void bridgedPartnerIsPassedOver();
    void wheelStepsFocusedBoxOnlyAndOtherwiseScrolls();
    void wheelOverUnfocusedControlScrollsStrips_data();
    void wheelOverUnfocusedControlScrollsStrips();
    void wheelInDialogs();
    void popupMenuKeepsItsKeys_data();
    void popupMenuKeepsItsKeys();
    void comboListKeepsItsKeys_data();
    void comboListKeepsItsKeys();

private:
    // Created in init() and deleted in cleanup(); dialog pointers obtained from it are not kept
    // beyond a test.
    Marlune *w = nullptr;
    GuiTest::Timing shortFade{&GuiTimings::closeFadeMs, 20};
};

// Runs once, so the theme is in place before init() builds the first window.
void TestWindowKeys::initTestCase()
{
    int skin = 0;
    ThemeLoader::loadTheme(skin);
}

void TestWindowKeys::init()
{
    // The model is global and the tests change it (gains, the bridge of output 12), so it is set
    // up anew before the window that shows it is built.
    InitDataModel();
    // There is one shared instance, so an answer left over from one test would otherwise reach the
    // next.
    GuiTest::MsgBoxes::instance().reset();
    w = new Marlune;
    w->RefreshAll();
    w->show();
    // Installed on the application, not on the window, so that presses in the dialogs pass through
    // the main window's filter too.
    qApp->installEventFilter(w);
    QVERIFY(QTest::qWaitForWindowExposed(w));
}

void TestWindowKeys::cleanup()
{
    // Taken out while the window is still whole: destroying it sends events of its own, which
    // should not run through a filter that is being destroyed.
    qApp->removeEventFilter(w);
    delete w;
    w = nullptr;
}

void TestWindowKeys::closingKeysDoNothing_data()
{
    // The kind travels as an int, so the enum needs no metatype; the type named here must be the
    // one QFETCH asks for.
    QTest::addColumn<int>("kind");
    QTest::newRow("main window") << int(WinMain);
    QTest::newRow("input EQ") << int(WinInputEQ);
    QTest::newRow("output EQ") << int(WinOutputEQ);
    QTest::newRow("crossover") << int(WinCrossover);
    QTest::newRow("delay") << int(WinDelay);
    QTest::newRow("signal generator") << int(WinSignalGen);
    QTest::newRow("source") << int(WinSource);
    QTest::newRow("aux source") << int(WinAuxSource);
    QTest::newRow("mixer") << int(WinMixer);
    QTest::newRow("phase") << int(WinPhase);
    QTest::newRow("advanced") << int(WinAdvanced);
    QTest::newRow("about") << int(WinAbout);
    QTest::newRow("installation sheet") << int(WinSheet);
}

void TestWindowKeys::closingKeysDoNothing()
{
    QFETCH(int, kind);
    KeyOutcome out;
    QWidget *window = nullptr;
    // Only the windows that open without blocking are handled here. A modal kind falls to the
    // default and leaves the pointer null, which selects the timer branch below.
    switch (kind) {
    case WinMain: window = w; break;
    case WinInputEQ: w->ShowInputEQDlg(5); window = w->inputEQDialog(5); break;
    case WinOutputEQ: w->SLOT_ShowOutputEQDlg(3); window = w->outputEQDialog(3); break;
    case WinCrossover: w->SLOT_ShowOutputHLPFDlg(3); window = w->outputCrossoverDialog(3); break;
    case WinDelay: w->SLOT_ShowDelayDlg(2); window = w->delayDlg(); break;
    case WinSignalGen: w->SLOT_Show_SignalGenDlg(); window = w->signalGenerator(); break;
    case WinSource: w->SLOT_OpenInputSourceDlg(); window = w->sourceDlg(); break;
    case WinAuxSource: w->SLOT_OpenAudioMixDlg(); window = w->auxSourceDlg(); break;
    default: break;
    }
    if (window) {
        QVERIFY(QTest::qWaitForWindowExposed(window));
        // Turns null if the window is deleted, which a plain pointer would not show.
        QPointer<QWidget> alive(window);
        pressClosingKeys(window, &out);
        QVERIFY(alive);
    } else {
        // Armed before the blocking call, since nothing after that call runs until the dialog is
        // closed. The callback fires inside the dialog's event loop; if no modal window is up by
        // then, it returns and out.existed stays false.
        QTimer::singleShot(50, [&out] {
            QWidget *modal = QApplication::activeModalWidget();
            if (!modal)
                return;
            pressClosingKeys(modal, &out);
            // Ends the dialog's event loop. Without it the opening call would not return, as the
            // keys are expected not to close anything.
            modal->close();
        });
        switch (kind) {
        case WinMixer: w->SLOT_Show_MixIput_Dlg(); break;
        case WinPhase: w->SLOT_Show_SetPhaseDlg(4, 1); break;
        case WinAdvanced: w->SLOT_Show_Advanced_Dlg(); break;
        case WinAbout: GuiTest::find<OptionsMenuBtn>(w, QStringLiteral("QB_Option_Menu"))->ShowAboutDlg(); break;
        case WinSheet: w->SLOT_Show_CFP_Dlg(); break;
        default: QFAIL("no such window");
        }
    }
    QVERIFY(out.existed);
    QVERIFY(out.visibleAfter);
    QCOMPARE(out.finished, 0);
    // Holds for the dialog rows as well: a key pressed in a dialog must not close the main window
    // behind it.
    QVERIFY(w->isVisible());
}

void TestWindowKeys::inputEqualiserOrder_data()
{
    // An index is band * 3 + editor, counted from 0, so 4 is the second band's frequency and Right
    // adds three, giving 7.
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("to");
    // Ten bands, three editors each in the order Q, frequency, gain.
    QTest::newRow("Right: same editor of the next band") << 4 << int(Qt::Key_Right) << 7;
    // Past the last band Right does not simply wrap by 30: it goes on to the next kind of editor.
    // From 27, the last Q, adding three and wrapping would give 0, but the expected index is 1,
    // the first frequency. From the last gain, 29, it returns to the first Q.
    QTest::newRow("Right in the last gain: first Q") << 29 << int(Qt::Key_Right) << 0;
    QTest::newRow("Right in the last Q: first frequency") << 27 << int(Qt::Key_Right) << 1;
    // The mirror image: Left before the first band goes to the previous kind of editor in the last
    // band, so 1 leads to 27 and 0 to 29.
    QTest::newRow("Left in the first Q: last gain") << 0 << int(Qt::Key_Left) << 29;
    QTest::newRow("Left in the first frequency: last Q") << 1 << int(Qt::Key_Left) << 27;
    // Return and Enter walk the list one by one across bands: 5, the second band's gain, leads to
    // 6, the third band's Q.
    QTest::newRow("Return: next editor") << 5 << int(Qt::Key_Return) << 6;
    QTest::newRow("Enter after the last: first") << 29 << int(Qt::Key_Enter) << 0;
}

void TestWindowKeys::inputEqualiserOrder()
{
    QFETCH(int, from);
    QFETCH(int, key);
    QFETCH(int, to);
    w->ShowInputEQDlg(6);
    InputEQDlg *d = w->inputEQDialog(6);
    QVERIFY(QTest::qWaitForWindowExposed(d));
    const QList<NumSpin *> editors = registeredEditors(d);
    QCOMPARE(editors.size(), 30);
    // Focus may arrive only after further events, so the next line waits for it; a key sent
    // earlier would start from another editor.
    editors.at(from)->setFocus();
    QTRY_VERIFY(editors.at(from)->hasFocus());
    GuiTest::keyPress(d, Qt::Key(key), key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier);
    // A press acted on twice shows up here: Right from 4 would end at 10, not 7.
    QCOMPARE(KeyNavigation::focusedIndex(editors), to);
    QVERIFY(d->isVisible());
}

void TestWindowKeys::outputEqualiserOrder()
{
    w->SLOT_ShowOutputEQDlg(0);
    OutputEQDlg *d = w->outputEQDialog(0);
    QVERIFY(QTest::qWaitForWindowExposed(d));
    const QList<NumSpin *> editors = registeredEditors(d);
    // 31 groups of three. The arrow cases below follow the input dialog's rule with the larger
    // count: 90 is the first editor of the last group, and Right leads from it to the second
    // editor of the first group, 1.
    QCOMPARE(editors.size(), 93);
    struct Case { int from; Qt::Key key; int to; };
    for (const Case &c : {Case{90, Qt::Key_Right, 1}, Case{92, Qt::Key_Right, 0}, Case{0, Qt::Key_Left, 92},
                          Case{2, Qt::Key_Left, 91}, Case{10, Qt::Key_Return, 11}}) {
        editors.at(c.from)->setFocus();
        QTRY_VERIFY(editors.at(c.from)->hasFocus());
        GuiTest::keyPress(d, c.key);
        QCOMPARE(KeyNavigation::focusedIndex(editors), c.to);
    }
    // Up steps the focused editor once, although the press passes the filter twice.
    NumSpin *box = editors.at(4); // band 1's gain
    box->setFocus();
    QTRY_VERIFY(box->hasFocus());
    const int before = box->value();
    GuiTest::keyPress(d, Qt::Key_Up);
    QVERIFY(box->value() > before);
    box->stepDownTyped(); // one step back lands where it started: the press stepped once
    QCOMPARE(box->value(), before);
}

void TestWindowKeys::crossoverAndDelayOrder()
{
    w->SLOT_ShowOutputHLPFDlg(1);
    Output_HLPFDlg *x = w->outputCrossoverDialog(1);
    QVERIFY(QTest::qWaitForWindowExposed(x));
    const QList<NumSpin *> pair = registeredEditors(x);
    // With two boxes a press acted on twice would come back to where it began, so Return from 0
    // has to end at 1, and Right from there wraps to 0.
    QCOMPARE(pair.size(), 2);
    pair.at(0)->setFocus();
    QTRY_VERIFY(pair.at(0)->hasFocus());
    GuiTest::keyPress(x, Qt::Key_Return);
    QCOMPARE(KeyNavigation::focusedIndex(pair), 1);
    GuiTest::keyPress(x, Qt::Key_Right);
    QCOMPARE(KeyNavigation::focusedIndex(pair), 0);

    w->SLOT_ShowDelayDlg(0);
    DelayDlg *d = w->delayDlg();
    QVERIFY(QTest::qWaitForWindowExposed(d));
    const QList<NumSpin *> list = registeredEditors(d);
    // The length is not fixed here, but with a single box first and last would be the same and the
    // wraps below would prove nothing.
    QVERIFY(list.size() >= 2);
    list.last()->setFocus();
    QTRY_VERIFY(list.last()->hasFocus());
    GuiTest::keyPress(d, Qt::Key_Right);
    QCOMPARE(KeyNavigation::focusedIndex(list), 0);
    GuiTest::keyPress(d, Qt::Key_Left);
    QCOMPARE(KeyNavigation::focusedIndex(list), list.size() - 1);
    GuiTest::keyPress(d, Qt::Key_Enter, Qt::KeypadModifier);
    QCOMPARE(KeyNavigation::focusedIndex(list), 0);
}

void TestWindowKeys::mixerReturnMovesOnce()
{
    QList<int> moves;
    // If the mixer is not up, or has fewer than three editors, nothing is recorded and the final
    // comparison with {1, 2} fails.
    QTimer::singleShot(50, [&moves] {
        auto *m = qobject_cast<MixInputDlg *>(QApplication::activeModalWidget());
        if (!m)
            return;
        const QList<NumSpin *> editors = registeredEditors(m);
        if (editors.size() >= 3) {
            m->activateWindow();
            editors.at(0)->setFocus();
            // A fixed wait in place of QTRY_VERIFY, whose failure would leave the callback before
            // the close below and keep the dialog's loop running.
            QTest::qWait(20);
            GuiTest::keyPress(m, Qt::Key_Return);
            moves << KeyNavigation::focusedIndex(editors);
            GuiTest::keyPress(m, Qt::Key_Return);
            moves << KeyNavigation::focusedIndex(editors);
        }
        // Outside the condition, so that the blocking call returns even when the list is too
        // short.
        m->close();
    });
    w->SLOT_Show_MixIput_Dlg();
    QCOMPARE(moves, (QList<int>{1, 2}));
}

// Checks that the arrow keys wrap in the phase dialog. The callback records the number of boxes,
// then the index after Left from the first box and after Right from there, so n boxes must give
// {n, n - 1, 0}; a single box gives {1, 0, 0}.
void TestWindowKeys::phaseBoxesCommitEach()
{
    QList<int> seen;
    QTimer::singleShot(50, [&seen] {
        auto *p = qobject_cast<SetPhaseDlg *>(QApplication::activeModalWidget());
        if (!p)
            return;
        const QList<NumSpin *> editors = registeredEditors(p);
        seen << editors.size();
        if (!editors.isEmpty()) {
            p->activateWindow();
            editors.first()->setFocus();
            QTest::qWait(20);
            GuiTest::keyPress(p, Qt::Key_Left); // before the first: the last
            seen << KeyNavigation::focusedIndex(editors);
            GuiTest::keyPress(p, Qt::Key_Right); // after the last: the first
            seen << KeyNavigation::focusedIndex(editors);
        }
        p->close();
    });
    w->SLOT_Show_SetPhaseDlg(4, 2);
    // Guards first(), which must not be called on an empty list; it is empty when the dialog did
    // not come up.
    QVERIFY(!seen.isEmpty());
    const int n = seen.first();
    QVERIFY(n >= 1);
    QCOMPARE(seen, (QList<int>{n, n - 1, 0}));
}

void TestWindowKeys::bridgedPartnerIsPassedOver()
{
    {
        // Held for the two model changes only; the block ends it before the windows are refreshed.
        QMutexLocker lock(&dataLock);
        SetOutputBridged(12, true);
        SyncBridgedOutput(12);
    }
    w->RefreshAll();
    // Fetched after the refresh, so that the list reflects the bridge: 13 is missing and its
    // neighbours 12 and 14 follow each other in both directions.
    const QList<NumSpin *> boxes = registeredEditors(w);
    auto *gain12 = GuiTest::find<NumSpin>(w->outputStrip(12), QStringLiteral("QCHGain"));
    auto *gain13 = GuiTest::find<NumSpin>(w->outputStrip(13), QStringLiteral("QCHGain"));
    auto *gain14 = GuiTest::find<NumSpin>(w->outputStrip(14), QStringLiteral("QCHGain"));
    QVERIFY(!boxes.contains(gain13));
    gain12->setFocus();
    QTRY_VERIFY(gain12->hasFocus());
    GuiTest::keyPress(w, Qt::Key_Right);
    QVERIFY(gain14->hasFocus());
    GuiTest::keyPress(w, Qt::Key_Left);
    QVERIFY(gain12->hasFocus());
    // The wheel over the partner, with no box focused, edits nothing.
    gain12->clearFocus();
    // With a box focused, the wheel would step that box wherever the pointer is, so the check of
    // the partner needs none.
    QTRY_VERIFY(!qobject_cast<NumSpin *>(QApplication::focusWidget()));
    const int partner = gain13->value();
    GuiTest::wheel(gain13, 120);
    QCOMPARE(gain13->value(), partner);
}

void TestWindowKeys::wheelStepsFocusedBoxOnlyAndOtherwiseScrolls()
{
    auto *area = GuiTest::find<QScrollArea>(w, QStringLiteral("QInputscrollArea"));
    // Without a scroll range the bar could not move and the test could not tell scrolling from
    // nothing; the range may appear only once the layout has settled.
    QTRY_VERIFY(area->verticalScrollBar()->maximum() > 0);
    auto *box = GuiTest::find<NumSpin>(w->inputStrip(4), QStringLiteral("QCHGain"));
    if (QWidget *focus = QApplication::focusWidget())
        focus->clearFocus();
    const int value = box->value();
    const int scrolled = area->verticalScrollBar()->value();
    // A negative turn scrolls down, the one direction that moves a list standing at its top; 120
    // is one notch of a usual wheel.
    userWheel(box, -120);
    QCOMPARE(box->value(), value);
    QVERIFY(area->verticalScrollBar()->value() > scrolled);

    box->setFocus();
    QTRY_VERIFY(box->hasFocus());
    // Taken anew, because the turn above has moved the bar.
    const int now = area->verticalScrollBar()->value();
    // Over another strip, the focused box steps and nothing scrolls.
    userWheel(GuiTest::find<NumSpin>(w->inputStrip(8), QStringLiteral("QCHGain")), 120);
    QVERIFY(box->value() > value);
    // One step back must reach the old value, which shows that the turn stepped the box once and
    // not twice.
    box->stepDownTyped();
    QCOMPARE(box->value(), value);
    QCOMPARE(area->verticalScrollBar()->value(), now);
}

// Whatever control of a strip the pointer rests on, without the focus it keeps its value and
// the wheel scrolls the strip list, which never takes the focus from the wheel either.
void TestWindowKeys::wheelOverUnfocusedControlScrollsStrips_data()
{
    QTest::addColumn<QString>("control");
    QTest::newRow("gain box") << "QCHGain";
    QTest::newRow("sensitivity list") << "comboBox_sensivy";
    QTest::newRow("gain slider") << "QSlider_CH_Gain";
}

void TestWindowKeys::wheelOverUnfocusedControlScrollsStrips()
{
    QFETCH(QString, control);
    auto *area = GuiTest::find<QScrollArea>(w, QStringLiteral("QInputscrollArea"));
    QTRY_VERIFY(area->verticalScrollBar()->maximum() > 0);
    auto *combo = GuiTest::find<QComboBox>(w->inputStrip(4), QStringLiteral("comboBox_sensivy"));
    const int shown = combo->currentIndex();
    // Looked up as a plain QWidget, so one test body serves the box, the list and the slider.
    QWidget *target = GuiTest::find<QWidget>(w->inputStrip(4), control);
    const QList<QWidget *> strip = w->inputStrip(4)->findChildren<QWidget *>();
    if (QWidget *focus = QApplication::focusWidget())
        focus->clearFocus();
    // The whole channel record is compared byte by byte, so a change to a field that the control
    // does not show is caught too.
    const QByteArray before = QByteArray(reinterpret_cast<const char *>(&editImage.inputs[4]), sizeof(InputChannel));
    const int scrolled = area->verticalScrollBar()->value();
    userWheel(target, -120);
    QVERIFY(area->verticalScrollBar()->value() > scrolled);
    QCOMPARE(combo->currentIndex(), shown);
    QCOMPARE(QByteArray(reinterpret_cast<const char *>(&editImage.inputs[4]), sizeof(InputChannel)), before);
    // No focus widget at all passes as well; what must not happen is that the turn puts the focus
    // on a control of this strip.
    QVERIFY(!strip.contains(QApplication::focusWidget()));
}

// An open popup keeps its keys as the toolkit gives them: Return and Enter choose, Escape
// closes the popup alone, the arrows move in it, while a gain box behind it has the focus.
void TestWindowKeys::popupMenuKeepsItsKeys_data()
{
    // The test starts with the middle entry, index 1, active: Return and Enter trigger that one,
    // Down moves to 2 and Up to 0. The active column is compared only while the menu is open.
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("chosen");    // index of the triggered entry, -1 none
    QTest::addColumn<bool>("menuOpen"); // after the key
    QTest::addColumn<int>("active");    // the entry under the keyboard afterwards, -1 none
    QTest::newRow("Return chooses") << int(Qt::Key_Return) << 1 << false << -1;
    QTest::newRow("Enter chooses") << int(Qt::Key_Enter) << 1 << false << -1;
    QTest::newRow("Escape closes the menu only") << int(Qt::Key_Escape) << -1 << false << -1;
    QTest::newRow("Down moves") << int(Qt::Key_Down) << -1 << true << 2;
    QTest::newRow("Up moves") << int(Qt::Key_Up) << -1 << true << 0;
}

void TestWindowKeys::popupMenuKeepsItsKeys()
{
    QFETCH(int, key);
    QFETCH(int, chosen);
    QFETCH(bool, menuOpen);
    QFETCH(int, active);
    auto *box = GuiTest::find<NumSpin>(w->outputStrip(0), QStringLiteral("QCHGain"));
    box->setFocus();
    QTRY_VERIFY(box->hasFocus());
    // Kept because the focused gain box would step on Up and Down if the keys got past the menu.
    const int gain = box->value();

    QMenu menu(w);
    QList<QAction *> entries{menu.addAction(QStringLiteral("a")), menu.addAction(QStringLiteral("b")),
                             menu.addAction(QStringLiteral("c"))};
    QAction *triggered = nullptr;
    connect(&menu, &QMenu::triggered, [&triggered](QAction *a) { triggered = a; });
    // popup() returns at once, unlike exec(), so the keys can be sent from here without a timer.
    menu.popup(w->mapToGlobal(QPoint(100, 100)));
    QVERIFY(QTest::qWaitForWindowExposed(&menu));
    QCOMPARE(QApplication::activePopupWidget(), &menu);
    // The middle entry leaves room to move one place either way without wrapping.
    menu.setActiveAction(entries[1]);

    GuiTest::key(&menu, Qt::Key(key), key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier);
    QCOMPARE(triggered, chosen < 0 ? nullptr : entries[chosen]);
    QCOMPARE(menu.isVisible(), menuOpen);
    if (menuOpen)
        QCOMPARE(menu.activeAction(), entries[active]);
    QVERIFY(w->isVisible());
    QCOMPARE(box->value(), gain);
    menu.close();
}

void TestWindowKeys::comboListKeepsItsKeys_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("index");    // the box's index afterwards, from 0
    QTest::addColumn<bool>("listOpen"); // after the key
    // The box starts at 0 and Down marks entry 1 in the list; Return or Enter takes it over, while
    // Escape drops it and leaves 0.
    QTest::newRow("Down then Return chooses") << int(Qt::Key_Return) << 1 << false;
    QTest::newRow("Down then Enter chooses") << int(Qt::Key_Enter) << 1 << false;
    QTest::newRow("Escape closes the list only") << int(Qt::Key_Escape) << 0 << false;
}

void TestWindowKeys::comboListKeepsItsKeys()
{
    QFETCH(int, key);
    QFETCH(int, index);
    QFETCH(bool, listOpen);
    w->SLOT_ShowDelayDlg(2);
    QWidget *dialog = w->delayDlg();
    QVERIFY(QTest::qWaitForWindowExposed(dialog));
    QTest::qWait(600); // past the unit box's busy time after it was filled
    auto *combo = GuiTest::find<QComboBox>(dialog, QStringLiteral("QCOMBOX_DelayUint"));
    combo->setCurrentIndex(0);
    combo->showPopup();
    QWidget *list = QApplication::activePopupWidget();
    QVERIFY(list);
    QVERIFY(QTest::qWaitForWindowExposed(list));
    GuiTest::key(list, Qt::Key_Down);
    // Down must only move the mark; had it closed the list, the key under test would go to a
    // window no longer open.
    QVERIFY(QApplication::activePopupWidget());
    GuiTest::key(list, Qt::Key(key), key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier);
    // The list may take a moment to disappear, so its state is polled; the index is read after
    // that.
    QTRY_COMPARE(bool(QApplication::activePopupWidget()), listOpen);
    QCOMPARE(combo->currentIndex(), index);
    QVERIFY(dialog->isVisible());
    QVERIFY(w->delayDlg());
}

void TestWindowKeys::wheelInDialogs()
{
    // An EQ editor without the focus keeps its value; the focused one steps.
    w->ShowInputEQDlg(3);
    InputEQDlg *d = w->inputEQDialog(3);
    QVERIFY(QTest::qWaitForWindowExposed(d));
    const QList<NumSpin *> editors = registeredEditors(d);
    // Index 5 is the second band's gain (1 * 3 + 2). Later the wheel turns over index 8, the third
    // band's gain, and the focused box 5 must be the one that steps.
    NumSpin *gain = editors.at(5);
    if (QWidget *focus = QApplication::focusWidget())
        focus->clearFocus();
    const int before = gain->value();
    GuiTest::wheel(gain, 120);
    QCOMPARE(gain->value(), before);
    gain->setFocus();
    QTRY_VERIFY(gain->hasFocus());
    GuiTest::wheel(editors.at(8), 120);
    QVERIFY(gain->value() > before);
    gain->stepDownTyped();
    QCOMPARE(gain->value(), before);

    // The output EQ dialog's crossover boxes are not in its key list, but take the wheel.
    w->SLOT_ShowOutputEQDlg(5);
    OutputEQDlg *o = w->outputEQDialog(5);
    QVERIFY(QTest::qWaitForWindowExposed(o));
    auto *hp = GuiTest::find<NumSpin>(o, QStringLiteral("QSP_HiFreq"));
    hp->setFocus();
    QTRY_VERIFY(hp->hasFocus());
    const int hpBefore = hp->value();
    GuiTest::wheel(hp, 120);
    QVERIFY(hp->value() > hpBefore);

    // A passing wheel neither focuses nor steps the advanced delay box; once focused it steps.
    SystemBlock.powerOffDelay = 10;
    // Built after the model value is set, so that its box shows 10. It is opened with show(),
    // which does not block, so the test can go on in line.
    Advanced_Dlg advanced;
    advanced.show();
    QVERIFY(QTest::qWaitForWindowExposed(&advanced));
    auto *delay = GuiTest::find<QSpinBox>(&advanced, QStringLiteral("QSP_DelayOff"));
    // Showing the dialog may have given the box the focus, and then the first turn would rightly
    // step it.
    delay->clearFocus();
    userWheel(delay, 120);
    QVERIFY(!delay->hasFocus());
    QCOMPARE(delay->value(), 10);
    delay->setFocus();
    QTRY_VERIFY(delay->hasFocus());
    userWheel(delay, -120);
    QCOMPARE(delay->value(), 9);
    // The step reaches the model at once, with no confirming key or button.
    QCOMPARE(int(SystemBlock.powerOffDelay), 9);
}

QUORVEL_TEST_MAIN(TestWindowKeys)
#include "tst_windowkeys.moc"
