/*
 * Drives numeric entry boxes through their whole working life: raw integers shown as text in a
 * unit, typed text read back, and focus, keys, wheel and program calls deciding when a value is
 * committed. A configuration record is applied to a box first and a value set afterwards, then the
 * test acts and compares the raw value, the shown text and the recorded signals. Tests that need
 * real focus put the box in a shown, active window beside a second field and leave by moving focus
 * there. The out-of-range warning is state shared by the boxes, so its handler is reset after each
 * test, and the event loop has to run between two refreshes before a second warning can appear.
 */
#include "controls/NumSpin.h"
#include "tests/support/GuiTest.h"

#include <QDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QVBoxLayout>
#include <QWindow>
#include <QtTest>

#include <memory>

namespace {

// One complete box configuration, kept as a plain aggregate so that a table row can carry it or
// write it inline, as in Setup{2, 480, 720, 0, 600}. The type picks the conversion between raw
// value and text; min and max bound the raw value, not the number shown.
struct Setup
{
    int type, min, max;
    double step;
    // What the offset is measured in depends on the type. Type 2 takes 600 off the raw value and
    // then divides by the step: (485 - 600) / 10 shows -11.5. Type 3 divides first and then takes
    // off 60: 595 / 10 gives 59, and 59 - 60 shows -1.
    int offset;
};

// Sets everything except the value. Callers set that afterwards, because a spin box bounds a value
// by the range in force at that moment, so a value set too early could be cut to the wrong limits.
void configure(NumSpin &spin, const Setup &s)
{
    spin.setType(s.type);
    spin.setRange(s.min, s.max);
    spin.setStep(s.step);
    spin.setOffset(s.offset);
}

// Hands back the pointer so that a window can be shown inside the argument of
// qWaitForWindowExposed, which keeps showing and waiting in one expression.
template <class W>
W *shown(W &w)
{
    w.show();
    return &w;
}

// Calls back whenever the widget is raised (QWidget::raise sends it a z-order change).
class ZOrderSpy : public QObject
{
public:
    // The callback usually captures locals of the test by reference, so those have to outlive the
    // spy. Qt drops an event filter when the filter object is destroyed, so no removal is needed.
    ZOrderSpy(QWidget *watched, std::function<void()> onRaise)
        : onRaise(std::move(onRaise))
    {
        watched->installEventFilter(this);
    }
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::ZOrderChange)
            onRaise();
        // False passes every event on, so the watched widget still handles the change that is
        // being counted.
        return false;
    }

private:
    std::function<void()> onRaise;
};

} // namespace

// Needed before the first addColumn<Setup>, since Qt Test keeps table cells as meta-typed data.
// The macro specialises a Qt template and therefore has to stand at global scope, outside the
// unnamed namespace.
Q_DECLARE_METATYPE(Setup)

// A shown window with the box and a second focus target, so focus moves like a user's click.
class Window : public QWidget
{
public:
    // Showing and activating come last, once both children are in place. Keyboard focus is held
    // only inside an active window, so without the activation hasFocus() could stay false and the
    // focus helpers would time out. The window owns both children through their parent.
    Window()
    {
        auto *layout = new QVBoxLayout(this);
        spin = new NumSpin(this);
        other = new QLineEdit(this);
        layout->addWidget(spin);
        layout->addWidget(other);
        show();
        QApplication::setActiveWindow(this);
    }
    // The spin box creates its line edit internally, so it is looked up as a child. Selection and
    // partly typed text are visible only there.
    QLineEdit *editor() const { return spin->findChild<QLineEdit *>(); }
    void focusBox()
    {
        // Focus may arrive through the event loop, so the helper waits for it rather than assuming
        // it. On a timeout QTRY_VERIFY leaves through a bare return, which is why these helpers
        // return void.
        spin->setFocus(Qt::MouseFocusReason);
        QTRY_VERIFY(spin->hasFocus());
    }
    void leaveBox()
    {
        other->setFocus(Qt::MouseFocusReason);
        QTRY_VERIFY(!spin->hasFocus());
    }
    // Types over the whole text as a user would after the box selected it.
    void type(const QString &text)
    {
        focusBox();
        // Selected explicitly because a box that already has focus gets no new focus event, and so
        // would not select its text again. Without this the keys would be inserted into the old
        // text instead of replacing it.
        editor()->selectAll();
        QTest::keyClicks(spin, text);
    }

    NumSpin *spin;
    QLineEdit *other;
};

class TestNumSpin : public QObject
{
    Q_OBJECT

private:
    // Shared by the tables below and defined after the class. The slots read them only at run
    // time, when static initialisation is over.
    static const Setup q, freq, eqGain, chGain, delayMs, delayCm, delayInch, grid, inverted, levelDb,
        mix, phase, temperature;

private slots:
    void initTestCase()
    {
        qRegisterMetaType<Setup>();
    }
    // Qt Test calls this after every data row as well as after every plain test. Handlers
    // installed by tests capture locals by reference, so one left in place would later write to
    // variables that no longer exist.
    void cleanup() { NumSpin::setRangeWarningHandler(nullptr); }

    void displayText_data()
    {
        QTest::addColumn<Setup>("setup");
        QTest::addColumn<int>("value");
        QTest::addColumn<QString>("text");

        QTest::newRow("Q default index") << q << 133 << "1.007";
        QTest::newRow("Q widest") << q << 295 << "0.404";
        QTest::newRow("Q narrowest") << q << 0 << "28.852";
        QTest::newRow("frequency") << freq << 1000 << "1000";
        QTest::newRow("EQ gain flat") << eqGain << 600 << "0.0";
        QTest::newRow("EQ gain top") << eqGain << 720 << "12.0";
        QTest::newRow("EQ gain half step") << eqGain << 485 << "-11.5";
        QTest::newRow("channel gain 0 dB") << chGain << 600 << "0";
        QTest::newRow("channel gain between steps") << chGain << 605 << "0";
        QTest::newRow("channel gain bottom") << chGain << 0 << "-60";
        QTest::newRow("channel gain just below 0 dB") << chGain << 595 << "-1";
        QTest::newRow("channel gain top") << chGain << 660 << "6";
        // Delay is stored in samples, 96 to the millisecond: 1920 / 96 = 20. One sample is 0.0104
        // ms and shows as 0.010, and 1919 samples are 19.9896 ms and show as 19.990, so the value
        // just below the maximum stays distinct from it.
        QTest::newRow("delay ms max") << delayMs << 1920 << "20.000";
        QTest::newRow("delay ms 1 ms") << delayMs << 96 << "1.000";
        QTest::newRow("delay ms one sample") << delayMs << 1 << "0.010";
        QTest::newRow("delay ms below max") << delayMs << 1919 << "19.990";
        QTest::newRow("delay cm max") << delayCm << 1920 << "692";
        QTest::newRow("delay cm 10 ms") << delayCm << 960 << "346";
        QTest::newRow("delay cm one sample") << delayCm << 1 << "0";
        QTest::newRow("delay inch max") << delayInch << 1920 << "273";
        QTest::newRow("delay inch below max") << delayInch << 1919 << "272";
        QTest::newRow("delay inch 10 ms") << delayInch << 960 << "136";
        QTest::newRow("grid frequency") << grid << 20000 << "20000";
        QTest::newRow("inverted level zero") << inverted << 0 << "100";
        QTest::newRow("inverted level full") << inverted << 100 << "0";
        QTest::newRow("level dB bottom") << levelDb << 0 << "-60dB";
        QTest::newRow("level dB top") << levelDb << 60 << "0dB";
        QTest::newRow("mix level") << mix << 55 << "55";
        // Phase shows twice the distance from the offset: (20 - 20) * 2 = 0 and (200 - 20) * 2 =
        // 360.
        QTest::newRow("phase zero") << phase << 20 << QString::fromUtf8("0°");
        QTest::newRow("phase full turn") << phase << 200 << QString::fromUtf8("360°");
        QTest::newRow("temperature") << temperature << 45 << QString::fromUtf8("45°C");
        // A step never set must not divide by zero: the number is shown unscaled.
        QTest::newRow("EQ gain with step 0") << Setup{2, 480, 720, 0, 600} << 620 << "20.0";
        // With the division left out only the offset remains: 600 - 60 = 540 here, and 100 - 40 =
        // 60 in the inverted row.
        QTest::newRow("channel gain with step 0") << Setup{3, 0, 660, 0, 60} << 600 << "540";
        QTest::newRow("inverted with step 0") << Setup{9, 0, 100, 0, 100} << 40 << "60";
    }
    // Checks the text on screen and the bare conversion separately, so that a box which converts
    // correctly but does not refresh its display still fails.
    void displayText()
    {
        QFETCH(Setup, setup);
        QFETCH(int, value);
        QFETCH(QString, text);
        NumSpin spin;
        configure(spin, setup);
        spin.setValue(value);
        QCOMPARE(spin.text(), text);
        QCOMPARE(spin.textFromValue(value), text);
    }

    void typedText_data()
    {
        QTest::addColumn<Setup>("setup");
        QTest::addColumn<int>("start");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("committed");

        QTest::newRow("Q exact") << q << 10 << "1.007" << 133;
        QTest::newRow("Q one") << q << 10 << "1" << 134;
        QTest::newRow("Q above table") << q << 10 << "30" << 0;
        QTest::newRow("Q below table") << q << 10 << "0.1" << 295;
        QTest::newRow("frequency") << freq << 1000 << "440" << 440;
        QTest::newRow("frequency above range clamps") << freq << 1000 << "25000" << 20000;
        QTest::newRow("frequency negative clamps") << freq << 1000 << "-5" << 20;
        QTest::newRow("frequency decimals truncate") << freq << 1000 << "99.9" << 99;
        // The reverse of the display formula: -3 * 10 + 600 = 570. Decimals survive the scaling
        // and only the raw result is cut, so 3.25 becomes 632.5 and is stored as 632.
        QTest::newRow("EQ gain negative") << eqGain << 600 << "-3" << 570;
        QTest::newRow("EQ gain decimals truncate") << eqGain << 600 << "3.25" << 632;
        QTest::newRow("EQ gain above range clamps") << eqGain << 600 << "15" << 720;
        // Here the offset goes on before the scaling: (-3 + 60) * 10 = 570, and (3.2 + 60) * 10 =
        // 632. The display has no decimals, so 632 is later shown as 3.
        QTest::newRow("channel gain negative") << chGain << 600 << "-3" << 570;
        QTest::newRow("channel gain with decimal") << chGain << 600 << "3.2" << 632;
        QTest::newRow("channel gain top") << chGain << 600 << "6" << 660;
        QTest::newRow("channel gain below range clamps") << chGain << 600 << "-80" << 0;
        QTest::newRow("delay ms beyond 20") << delayMs << 0 << "25" << 1920;
        QTest::newRow("delay ms exactly 20") << delayMs << 0 << "20" << 1920;
        QTest::newRow("delay ms negative") << delayMs << 500 << "-1" << 0;
        QTest::newRow("delay ms half") << delayMs << 0 << "0.5" << 48;
        QTest::newRow("delay ms below max") << delayMs << 0 << "19.99" << 1919;
        QTest::newRow("delay cm 10 ms") << delayCm << 0 << "346" << 960;
        QTest::newRow("delay cm max text") << delayCm << 0 << "692" << 1920;
        QTest::newRow("delay cm beyond") << delayCm << 0 << "700" << 1920;
        // Length units are coarser than a sample, so reading text back does not always restore the
        // value that produced it. In inches 1919 is displayed as 272, yet typing 272 gives 1917.
        // The text of the maximum has to reach 1920 all the same.
        QTest::newRow("delay cm just below max") << delayCm << 0 << "691" << 1917;
        QTest::newRow("delay cm one") << delayCm << 0 << "1" << 3;
        QTest::newRow("delay cm negative") << delayCm << 500 << "-1" << 0;
        QTest::newRow("delay inch max text") << delayInch << 0 << "273" << 1920;
        QTest::newRow("delay inch just below max") << delayInch << 0 << "272" << 1917;
        QTest::newRow("delay inch 136") << delayInch << 0 << "136" << 958;
        QTest::newRow("delay inch negative") << delayInch << 500 << "-2" << 0;
        QTest::newRow("grid frequency") << grid << 1000 << "1234" << 1234;
        QTest::newRow("inverted full") << inverted << 0 << "100" << 0;
        QTest::newRow("inverted 63") << inverted << 0 << "63" << 37;
        QTest::newRow("level dB") << levelDb << 0 << "-24" << 36;
        QTest::newRow("level dB above clamps") << levelDb << 0 << "5" << 60;
        QTest::newRow("mix level") << mix << 0 << "55" << 55;
        QTest::newRow("phase 90") << phase << 20 << "90" << 65;
        // Half of 361 is cut to 180, and 180 + 20 = 200 is still in range. In the next row -90 / 2
        // + 20 = -25, which is below the minimum and becomes 20.
        QTest::newRow("phase odd degrees halve toward zero") << phase << 20 << "361" << 200;
        QTest::newRow("phase negative clamps") << phase << 100 << "-90" << 20;
        QTest::newRow("temperature") << temperature << 0 << "45" << 45;
        // The input pattern accepts a lone minus, so it reaches the conversion, counts as 0 and
        // lands on the offset: (0 + 60) * 10 = 600.
        QTest::newRow("nothing numeric reads as 0") << chGain << 600 << "-" << 600;
        // Scaled by 10 this is 9999999990, far beyond a 32-bit int. The bound has to be applied
        // before the number is narrowed, or the result could wrap to a value inside the range.
        QTest::newRow("huge number does not overflow") << eqGain << 600 << "999999999" << 720;
        // The pattern's "." admits a digit: 19 digits pass, beyond the int range before the offset.
        QTest::newRow("level dB huge number clamps to top") << levelDb << 0 << "9999999999999999999" << 60;
        QTest::newRow("phase huge number clamps to top") << phase << 20 << "9999999999999999999" << 200;
    }
    // Walks one edit from typing to commit. The value stays at its start until focus leaves, then
    // exactly one signal carries the new raw value together with the channel number, and the text
    // is rebuilt from what was stored, so a clamped entry does not stay on screen as typed.
    void typedText()
    {
        QFETCH(Setup, setup);
        QFETCH(int, start);
        QFETCH(QString, typed);
        QFETCH(int, committed);
        Window w;
        configure(*w.spin, setup);
        w.spin->channel = 7;
        w.spin->setValue(start);
        QSignalSpy changed(w.spin, SIGNAL(spinValue_Changed(int, int)));
        QSignalSpy focusOut(w.spin, &NumSpin::spinFocusOut);

        w.type(typed);
        QCOMPARE(w.spin->value(), start); // nothing is taken while typing
        w.leaveBox();

        QCOMPARE(w.spin->value(), committed);
        QCOMPARE(changed.count(), 1);
        QCOMPARE(changed.at(0).at(0).toInt(), committed);
        QCOMPARE(changed.at(0).at(1).toInt(), 7);
        QCOMPARE(focusOut.count(), 1);
        QCOMPARE(w.spin->text(), w.spin->textFromValue(committed));
    }

    // Leaving a box nobody typed in keeps the raw value, even where the unit rounds it.
    void focusOutWithoutEditKeepsValue_data()
    {
        QTest::addColumn<Setup>("setup");
        QTest::addColumn<int>("value");
        // The dangerous case is a display that loses digits: 605 is shown as 0, and reading that
        // back would give 600. Merely visiting the box would then move the value.
        QTest::newRow("channel gain between steps") << chGain << 605;
        QTest::newRow("EQ gain odd value") << eqGain << 605;
        QTest::newRow("delay cm") << delayCm << 101;
        QTest::newRow("delay inch") << delayInch << 101;
        QTest::newRow("delay ms") << delayMs << 101;
        // These rows show a suffix after the number, such as -24dB for 36, so the box's own text
        // is not a plain number to be read back.
        QTest::newRow("level dB text") << levelDb << 36;
        QTest::newRow("phase text") << phase << 110;
        QTest::newRow("temperature text") << temperature << 45;
        QTest::newRow("Q text") << q << 133;
    }
    void focusOutWithoutEditKeepsValue()
    {
        QFETCH(Setup, setup);
        QFETCH(int, value);
        Window w;
        configure(*w.spin, setup);
        w.spin->setValue(value);
        QSignalSpy changed(w.spin, SIGNAL(spinValue_Changed(int, int)));
        QSignalSpy valueChanged(w.spin, SIGNAL(valueChanged(int)));

        w.focusBox();
        w.leaveBox();
        QCOMPARE(w.spin->value(), value);
        // Leaving reports even though nothing changed, so receivers can count on one signal per
        // visit.
        QCOMPARE(changed.count(), 1);
        QCOMPARE(changed.at(0).at(0).toInt(), value);

        // Return (reaching the box itself) and a direct commit take the same care.
        w.focusBox();
        QTest::keyClick(w.spin, Qt::Key_Return);
        QCOMPARE(w.spin->value(), value);
        w.spin->commitText();
        QCOMPARE(w.spin->value(), value);
        // Covers the leave, the Return key and the direct commit together. The spy was created
        // after the value was set, so even a brief change that was undone again would be counted.
        QCOMPARE(valueChanged.count(), 0);
    }

    // A box the user neither typed into nor stepped tells its receivers the value it was given,
    // also one it shows bounded, and flags the commit as untouched; anything the user did is a
    // commit of what the box holds.
    void commitReportsGivenValueUntilTouched_data()
    {
        QTest::addColumn<int>("given");
        QTest::addColumn<QString>("action");
        QTest::addColumn<int>("reported");
        QTest::addColumn<bool>("untouched");
        QTest::newRow("above range, left") << 30000 << "leave" << 30000 << true;
        QTest::newRow("below range, left") << 5 << "leave" << 5 << true;
        QTest::newRow("above range, Return") << 30000 << "return" << 30000 << true;
        QTest::newRow("in range, Return") << 1000 << "return" << 1000 << true;
        // The box holds 20000 and cannot go higher, so this wheel turn moves nothing, does not
        // count as a touch, and the original 30000 is still reported.
        QTest::newRow("above range, wheel up at the bound") << 30000 << "wheel up" << 30000 << true;
        // Stepping starts from the bounded value the box holds, 20000, and not from the given
        // 30000.
        QTest::newRow("above range, wheel down") << 30000 << "wheel down" << 19999 << false;
        QTest::newRow("in range, wheel up") << 1000 << "wheel up" << 1001 << false;
        QTest::newRow("above range, typed") << 30000 << "type 500" << 500 << false;
        // Typing exactly what was already displayed is still an edit. The given 30000 is dropped
        // and the held 20000 is committed.
        QTest::newRow("above range, typed the shown text") << 30000 << "type 20000" << 20000 << false;
        // A plain setValue also replaces the remembered 30000, and the commit that follows is not
        // flagged as untouched.
        QTest::newRow("above range, program value") << 30000 << "program 1500" << 1500 << false;
    }
    void commitReportsGivenValueUntilTouched()
    {
        QFETCH(int, given);
        QFETCH(QString, action);
        QFETCH(int, reported);
        QFETCH(bool, untouched);
        // An empty handler takes the place of the message box, which would otherwise open during
        // the focus steps for the rows outside the range.
        NumSpin::setRangeWarningHandler([](const QString &, const QString &) {});
        QList<int> values; // outlive the window, whose box may still commit as it goes
        QList<bool> flags;
        Window w;
        configure(*w.spin, freq);
        w.spin->setValueChecked(given);
        // The flag holds only while the signal is being sent, so it has to be sampled inside the
        // receiver. Reading it after the commit would give false for every row.
        connect(w.spin, qOverload<int, int>(&NumSpin::spinValue_Changed), w.spin, [&](int v, int) {
            values << v;
            flags << w.spin->isCommittingUnedited();
        });

        w.focusBox();
        if (action.startsWith(QLatin1String("type ")))
            w.type(action.mid(5));
        else if (action == QLatin1String("wheel up"))
            GuiTest::wheel(w.spin, 120, w.spin->rect().center());
        else if (action == QLatin1String("wheel down"))
            GuiTest::wheel(w.spin, -120, w.spin->rect().center());
        else if (action.startsWith(QLatin1String("program ")))
            w.spin->setValue(action.mid(8).toInt());
        // Return commits while the box keeps its focus. Leaving as well would add a second report
        // and break the one-element comparisons below.
        if (action == QLatin1String("return"))
            QTest::keyClick(w.spin, Qt::Key_Return);
        else
            w.leaveBox();
        QCOMPARE(values, QList<int>{reported});
        QCOMPARE(flags, QList<bool>{untouched});
        QCOMPARE(w.spin->isCommittingUnedited(), false); // only while the signal runs

        // The next visit without a touch reports what the box then holds, untouched.
        values.clear();
        flags.clear();
        // After the Return rows the box still has focus, so this call changes nothing and only the
        // leave commits. In the other rows it is a full second visit.
        w.focusBox();
        w.leaveBox();
        QCOMPARE(values, QList<int>{reported});
        QCOMPARE(flags, QList<bool>{true});
    }

    // A value the program sets while the user is typing replaces the typed text; leaving the box
    // then keeps that value instead of reading its rounded display back.
    void programValueReplacesTypedText_data()
    {
        QTest::addColumn<Setup>("setup");
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("programValue");
        QTest::newRow("channel gain, new value") << chGain << 600 << 605;
        // The new value equals the stored one, a case in which a spin box sees no value change.
        // The typed 5 still has to give way to the program's value.
        QTest::newRow("channel gain, same value") << chGain << 605 << 605;
        QTest::newRow("delay cm") << delayCm << 0 << 101;
        QTest::newRow("delay inch, same value") << delayInch << 101 << 101;
    }
    void programValueReplacesTypedText()
    {
        QFETCH(Setup, setup);
        QFETCH(int, start);
        QFETCH(int, programValue);
        Window w;
        configure(*w.spin, setup);
        w.spin->setValue(start);
        QSignalSpy changed(w.spin, SIGNAL(spinValue_Changed(int, int)));

        w.type("5");
        w.spin->setValue(programValue);
        QCOMPARE(w.spin->text(), w.spin->textFromValue(programValue));
        w.leaveBox();
        QCOMPARE(w.spin->value(), programValue);
        // The program's own setValue sends no commit signal, so the single entry comes from
        // leaving the box.
        QCOMPARE(changed.count(), 1);
        QCOMPARE(changed.at(0).at(0).toInt(), programValue);

        // Typing after the program's value is an edit again.
        w.type("5");
        w.leaveBox();
        // The expectation is computed because each row uses its own unit. For the channel gain
        // rows it is (5 + 60) * 10 = 650.
        QCOMPARE(w.spin->value(), w.spin->valueFromText(QStringLiteral("5")));
    }

    void returnCommitsTypedText()
    {
        Window w;
        configure(*w.spin, chGain);
        w.spin->setValue(600);
        QSignalSpy changed(w.spin, SIGNAL(spinValue_Changed(int, int)));
        QSignalSpy oneArgument(w.spin, SIGNAL(spinValue_Changed(int))); // the same signal
        w.type("3.2");
        QTest::keyClick(w.spin, Qt::Key_Return);
        QCOMPARE(w.spin->value(), 632);
        QCOMPARE(changed.count(), 1);
        QCOMPARE(oneArgument.count(), 1);
        QCOMPARE(oneArgument.at(0).at(0).toInt(), 632);
        QCOMPARE(w.spin->text(), QStringLiteral("3"));
        w.leaveBox(); // the box shows its value again: leaving does not re-read "3"
        QCOMPARE(w.spin->value(), 632);
    }

    // The standard Up key after typing first reads the typed text in the box's unit.
    void standardKeyStepReadsTypedText()
    {
        Window w;
        configure(*w.spin, eqGain);
        w.spin->setValue(600);
        w.type("3.2");
        QTest::keyClick(w.spin, Qt::Key_Up);
        // 3.2 is read as 632 first and the single step of 10 is added to it. Stepping from the old
        // value would have given 610.
        QCOMPARE(w.spin->value(), 642);
        w.leaveBox();
        QCOMPARE(w.spin->value(), 642);
    }

    void validatorRefusesLetters()
    {
        Window w;
        configure(*w.spin, mix);
        w.spin->setValue(50);
        w.type("12kx");
        // The k uses up the pattern's one free character, so the x is refused. Reading the number
        // then stops at the k, which leaves 12.
        QCOMPARE(w.editor()->text(), QStringLiteral("12k")); // "." in the pattern takes any one character
        w.leaveBox();
        QCOMPARE(w.spin->value(), 12);
    }

    // Every box gives the pattern's verdict, whichever box asked first.
    void typedTextVerdicts_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("verdict");
        QTest::newRow("empty") << QString() << int(QValidator::Acceptable);
        QTest::newRow("minus alone") << QStringLiteral("-") << int(QValidator::Acceptable);
        QTest::newRow("decimal") << QStringLiteral("-12.75") << int(QValidator::Acceptable);
        QTest::newRow("any one character between") << QStringLiteral("3k5") << int(QValidator::Acceptable);
        // Nine digits, one free character and nine more digits are the longest text that passes.
        // If that free character is a digit too, the result is a number of 19 digits.
        QTest::newRow("nine digits each side") << QStringLiteral("123456789.123456789") << int(QValidator::Acceptable);
        QTest::newRow("a tenth digit after") << QStringLiteral("1.1234567890") << int(QValidator::Invalid);
        QTest::newRow("two letters") << QStringLiteral("12kx") << int(QValidator::Invalid);
        // The minus counts as the one free character between the digits. Two points in a row would
        // need two such characters, so the next row is refused.
        QTest::newRow("minus inside") << QStringLiteral("1-2") << int(QValidator::Acceptable);
        QTest::newRow("two points") << QStringLiteral("1..2") << int(QValidator::Invalid);
    }

    void typedTextVerdicts()
    {
        QFETCH(QString, text);
        QFETCH(int, verdict);
        NumSpin first;
        NumSpin second;
        // The second box is asked before the first and again after it, so a verdict that depended
        // on which box asked first, or on having been asked before, would show up.
        for (NumSpin *box : {&second, &first, &second}) {
            // validate() takes text and position by reference and may change them, so each call
            // gets fresh copies.
            QString typed = text;
            int pos = typed.size();
            QCOMPARE(int(box->validate(typed, pos)), verdict);
        }
    }

    void typedSteps_data()
    {
        QTest::addColumn<Setup>("setup");
        QTest::addColumn<int>("start");
        QTest::addColumn<bool>("up");
        QTest::addColumn<QList<int>>("values");

        // Type 7 moves along a frequency grid that widens as it rises: about 1 to 2 Hz near 50,
        // but 30 Hz at 1000. The way down is not a full mirror of the way up: 51 goes down to 49,
        // while 50 goes up to 51.
        QTest::newRow("grid up from 51") << grid << 51 << true << QList<int>{52, 54, 55, 57};
        QTest::newRow("grid down from 57") << grid << 57 << false << QList<int>{55, 54, 52, 51, 49};
        QTest::newRow("grid up at top stays") << grid << 20000 << true << QList<int>{20000, 20000};
        QTest::newRow("grid below 50 by 1 Hz") << grid << 30 << true << QList<int>{31, 32};
        QTest::newRow("grid 50 to 51") << grid << 50 << true << QList<int>{51, 52};
        QTest::newRow("grid down at bottom stays") << grid << 21 << false << QList<int>{20, 20};
        QTest::newRow("grid 1 kHz up") << grid << 1000 << true << QList<int>{1030, 1060};
        // The raw value runs against the display: raw 50 shows 50, and one step up shows 51, which
        // is stored as 49.
        QTest::newRow("inverted up lowers raw") << inverted << 50 << true << QList<int>{49, 48};
        QTest::newRow("inverted down raises raw") << inverted << 99 << false << QList<int>{100, 100};
        QTest::newRow("channel gain by step") << chGain << 600 << true << QList<int>{610, 620};
        QTest::newRow("channel gain down clamps") << chGain << 5 << false << QList<int>{0, 0};
        // The configured step is 10 here as well, yet these typed steps move by 1, whereas the Up
        // key and the wheel move the same setup by 10. For type 3 the typed step is the full 10.
        QTest::newRow("EQ gain by one") << eqGain << 600 << true << QList<int>{601, 602};
        QTest::newRow("delay by one sample") << delayMs << 1 << false << QList<int>{0, 0};
        QTest::newRow("Q by one index") << q << 294 << true << QList<int>{295, 295};
    }
    void typedSteps()
    {
        QFETCH(Setup, setup);
        QFETCH(int, start);
        QFETCH(bool, up);
        QFETCH(QList<int>, values);
        NumSpin spin;
        configure(spin, setup);
        spin.setValue(start);
        spin.channel = 3;
        QSignalSpy changed(&spin, SIGNAL(spinValue_Changed(int, int)));
        for (int i = 0; i < values.size(); ++i) {
            up ? spin.stepUpTyped() : spin.stepDownTyped();
            QCOMPARE(spin.value(), values[i]);
            // Reported even when the value could not move.
            QCOMPARE(changed.count(), i + 1);
            QCOMPARE(changed.last().at(0).toInt(), values[i]);
            QCOMPARE(changed.last().at(1).toInt(), 3);
        }
    }

    void rangeWarning_data()
    {
        QTest::addColumn<int>("value");
        QTest::addColumn<bool>("warned");
        QTest::addColumn<int>("shown");
        QTest::newRow("inside") << 300 << false << 300;
        QTest::newRow("at minimum") << 20 << false << 20;
        QTest::newRow("at maximum") << 20000 << false << 20000;
        QTest::newRow("above") << 30000 << true << 20000;
        QTest::newRow("below") << 0 << true << 20;
    }
    // Both limits count as inside the range. Comparing the whole list also proves that the handler
    // ran just once, and the spy shows that a value given by the program is never reported as a
    // commit.
    void rangeWarning()
    {
        QFETCH(int, value);
        QFETCH(bool, warned);
        QFETCH(int, shown);
        QStringList seen;
        NumSpin::setRangeWarningHandler([&](const QString &title, const QString &text) {
            seen << title << text;
        });
        NumSpin spin;
        configure(spin, freq);
        spin.setValue(1000);
        QSignalSpy changed(&spin, SIGNAL(spinValue_Changed(int, int)));
        spin.setValueChecked(value);
        QCOMPARE(spin.value(), shown);
        QCOMPARE(changed.count(), 0);
        if (warned)
            QCOMPARE(seen, (QStringList{QString::fromUtf8("警告"), QString::fromUtf8("Pos数据错误！")}));
        else
            QVERIFY(seen.isEmpty());
    }

    // Values given by refreshes, each run by the event loop as the program runs one: a refresh
    // warns once however many out-of-range values it finds.
    void rangeWarningOncePerRefresh_data()
    {
        QTest::addColumn<QList<QList<int>>>("refreshes");
        QTest::addColumn<int>("warnings");
        QTest::newRow("all in range") << QList<QList<int>>{{300, 20, 20000}} << 0;
        QTest::newRow("one value") << QList<QList<int>>{{30000}} << 1;
        QTest::newRow("many values in one refresh") << QList<QList<int>>{{30000, 0, 300, -5, 99999}} << 1;
        // 30000 warns once, 0 and 1 share one warning, 300 causes none, and 25000 and 7 share
        // another, which makes 3.
        QTest::newRow("one per refresh") << QList<QList<int>>{{30000}, {0, 1}, {300}, {25000, 7}} << 3;
    }
    void rangeWarningOncePerRefresh()
    {
        QFETCH(QList<QList<int>>, refreshes);
        QFETCH(int, warnings);
        int seen = 0;
        NumSpin::setRangeWarningHandler([&](const QString &, const QString &) { ++seen; });
        NumSpin first, second; // the boxes of one refresh share its warning
        configure(first, freq);
        configure(second, freq);
        for (const QList<int> &values : refreshes) {
            // The values are given from a timer callback, so they all fall within one turn of the
            // event loop. The loop runs on for 20 ms before it quits, which lets the refresh end
            // before the next one starts.
            QEventLoop loop;
            QTimer::singleShot(0, &loop, [&] {
                for (int k = 0; k < values.size(); ++k)
                    (k % 2 ? second : first).setValueChecked(values[k]);
            });
            QTimer::singleShot(20, &loop, &QEventLoop::quit);
            loop.exec();
        }
        QCOMPARE(seen, warnings);
    }

    // The box itself: shown without a loop of its own (the refresh goes on at once), one on
    // screen however many refreshes warn, answered with its one Yes button.
    void rangeWarningIsPassing()
    {
        // Counts message boxes actually on screen; one that is closed but not yet deleted is
        // ignored. Inside this test the name hides the helper function of the same name.
        const auto shown = [] {
            QList<QMessageBox *> boxes;
            for (QWidget *top : QApplication::topLevelWidgets())
                if (auto *box = qobject_cast<QMessageBox *>(top); box && box->isVisible())
                    boxes << box;
            return boxes;
        };
        // With no handler installed, the real message box is used.
        NumSpin::setRangeWarningHandler(nullptr);
        NumSpin spin;
        configure(spin, freq);
        bool ranInside = false;
        // Anything the event loop runs before the call returns runs inside a loop of the call.
        QTimer::singleShot(0, &spin, [&] {
            ranInside = true;
            if (QWidget *modal = QApplication::activeModalWidget())
                modal->close();
        });
        spin.setValueChecked(30000);
        QVERIFY(!ranInside);
        QCOMPARE(spin.value(), 20000);
        QCOMPARE(shown().size(), 1);
        // The wait ends the previous refresh, so each round is entitled to warn again: 20001, -1,
        // 20001. The box already open has to serve for them all.
        for (int refresh = 0; refresh < 3; ++refresh) {
            QTest::qWait(10);
            spin.setValueChecked(refresh % 2 ? -1 : 20001);
            QCOMPARE(shown().size(), 1);
        }
        QMessageBox *box = shown().first();
        QCOMPARE(box->windowTitle(), QString::fromUtf8("警告"));
        QCOMPARE(box->text(), QString::fromUtf8("Pos数据错误！"));
        QCOMPARE(box->buttons().size(), 1);
        QVERIFY(box->button(QMessageBox::Yes));
        QVERIFY(!box->isModal() && box->windowModality() == Qt::NonModal);
        QCOMPARE(NumSpin::rangeWarning(), box);
        box->button(QMessageBox::Yes)->click();
        QTRY_VERIFY(shown().isEmpty());
        QVERIFY(!NumSpin::rangeWarning());
        // A later refresh warns again.
        QTest::qWait(10);
        spin.setValueChecked(0);
        QCOMPARE(shown().size(), 1);
        shown().first()->close();
    }

    // The warning stands over the window whose refresh found the value: a transient child of it,
    // placed over it and raised again once a window filled before it was shown comes up. Not a
    // child widget: the window's style rules stay off it.
    void rangeWarningStandsOverItsWindow_data()
    {
        QTest::addColumn<bool>("shownFirst");
        QTest::newRow("window already shown") << true;
        QTest::newRow("window shown after its refresh") << false;
    }

    void rangeWarningStandsOverItsWindow()
    {
        QFETCH(bool, shownFirst);
        QDialog window;
        window.resize(400, 300);
        auto *spin = new NumSpin(&window);
        configure(*spin, freq);
        if (shownFirst)
            QVERIFY(QTest::qWaitForWindowExposed(shown(window)));
        spin->setValueChecked(30000);
        auto *box = qobject_cast<QMessageBox *>(NumSpin::rangeWarning());
        QVERIFY(box);
        int raised = 0;
        // Attached after the warning has been placed for the first time, so only later raises are
        // counted, namely the one caused by the window coming up.
        ZOrderSpy spy(box, [&] { ++raised; });
        if (!shownFirst) {
            QVERIFY(QTest::qWaitForWindowExposed(shown(window)));
            QTRY_VERIFY(raised > 0);
            // The centre is enough here: the box has to lie over its window, but may be larger
            // than it.
            QVERIFY(window.frameGeometry().contains(box->frameGeometry().center()));
        }
        QVERIFY(box->isVisible());
        QCOMPARE(box->windowHandle()->transientParent(), window.windowHandle());
        QVERIFY(!box->parentWidget());
        box->close();
    }

    // Under a modal window the warning can be answered at once: it stands over the modal window
    // (or over its own window when that was opened from the modal one), and a click through the
    // window system reaches its button. Still a passing notice, not modal itself.
    void rangeWarningAnsweredUnderModalWindow_data()
    {
        QTest::addColumn<bool>("openedFromModal");
        QTest::newRow("window behind the modal one") << false;
        QTest::newRow("window opened from the modal one") << true;
    }

    void rangeWarningAnsweredUnderModalWindow()
    {
        QFETCH(bool, openedFromModal);
        QDialog modal;
        modal.resize(300, 200);
        modal.setWindowModality(Qt::ApplicationModal);
        std::unique_ptr<QWidget> behind;
        QWidget *source;
        if (openedFromModal) {
            // The Qt::Window flag makes this child a top-level window in its own right while modal
            // still owns it. In the other case the unique_ptr is the owner, so source itself never
            // deletes anything.
            source = new QWidget(&modal, Qt::Window); // a window of its own, deleted with modal
        } else {
            behind = std::make_unique<QWidget>();
            source = behind.get();
        }
        source->resize(200, 100);
        auto *spin = new NumSpin(source);
        configure(*spin, freq);
        // The lower window is shown first: the modal one before the window opened from it, or the
        // plain window before the modal one that then blocks it.
        QVERIFY(QTest::qWaitForWindowExposed(shown(openedFromModal ? modal : *source)));
        QVERIFY(QTest::qWaitForWindowExposed(shown(openedFromModal ? *source : modal)));
        QCOMPARE(QApplication::activeModalWidget(), &modal);

        spin->setValueChecked(-1);
        auto *box = qobject_cast<QMessageBox *>(NumSpin::rangeWarning());
        QVERIFY(box);
        QVERIFY(QTest::qWaitForWindowExposed(box));
        QVERIFY(!box->isModal() && box->windowModality() == Qt::NonModal);
        // Remembered before the click, because the box and its window handle are gone once it has
        // been answered.
        const QWindow *over = box->windowHandle()->transientParent();
        QAbstractButton *yes = box->button(QMessageBox::Yes);
        // Clicking the native window sends the event along the path where modal blocking applies.
        // A click sent straight to the button widget would succeed even if a user could not reach
        // it.
        QTest::mouseClick(box->windowHandle(), Qt::LeftButton, Qt::NoModifier, yes->mapTo(box, yes->rect().center()));
        QTRY_VERIFY(!NumSpin::rangeWarning());
        QCOMPARE(over, (openedFromModal ? source : static_cast<QWidget *>(&modal))->windowHandle());
        QVERIFY(modal.isVisible());
    }

    // One box at a time also when warnings come from different windows: the newer one replaces
    // the one shown and stands over its own window.
    void rangeWarningMovesToTheNewerWindow()
    {
        QDialog first, second;
        auto *one = new NumSpin(&first);
        auto *two = new NumSpin(&second);
        configure(*one, freq);
        configure(*two, freq);
        QVERIFY(QTest::qWaitForWindowExposed(shown(first)));
        QVERIFY(QTest::qWaitForWindowExposed(shown(second)));
        one->setValueChecked(30000);
        // A QPointer turns null when its widget is deleted, so the wait further down can tell that
        // the first box was really destroyed and not just hidden.
        QPointer<QWidget> old = NumSpin::rangeWarning();
        QVERIFY(old);
        QCOMPARE(old->windowHandle()->transientParent(), first.windowHandle());
        // Without this pause both values would belong to one refresh, and the second would raise
        // no warning.
        QTest::qWait(10); // a later refresh
        two->setValueChecked(30000);
        QWidget *box = NumSpin::rangeWarning();
        QVERIFY(box);
        QCOMPARE(box->windowHandle()->transientParent(), second.windowHandle());
        QTRY_VERIFY(!old);
        int shown = 0;
        for (QWidget *top : QApplication::topLevelWidgets())
            shown += qobject_cast<QMessageBox *>(top) && top->isVisible() ? 1 : 0;
        QCOMPARE(shown, 1);
        box->close();
    }

    void focusInSelectsAllAndReports()
    {
        Window w;
        configure(*w.spin, freq);
        w.spin->setValue(1000);
        QSignalSpy clicked(w.spin, &NumSpin::spinClicked);
        // Clears any selection left from showing the window, so the one found below has to come
        // from the focus event. It is awaited because it may be made only after focus has arrived.
        w.editor()->deselect();
        w.focusBox();
        QCOMPARE(clicked.count(), 1);
        QTRY_COMPARE(w.editor()->selectedText(), QStringLiteral("1000"));
    }

    void wheelOnlyWithFocus()
    {
        Window w;
        configure(*w.spin, eqGain);
        w.spin->setValue(600);
        const QPoint centre = w.spin->rect().center();
        // 120 is one wheel notch. Without focus the box must neither change nor accept the event,
        // so that a scrolling parent can use it; with focus the same notch adds the step of 10.
        const bool accepted = GuiTest::wheel(w.spin, 120, centre);
        QCOMPARE(w.spin->value(), 600);
        QVERIFY(!accepted); // left for the parent to handle

        w.focusBox();
        GuiTest::wheel(w.spin, 120, centre);
        QCOMPARE(w.spin->value(), 610);
        w.leaveBox();
        QCOMPARE(w.spin->value(), 610);
    }

    void typeChangeRedrawsText()
    {
        NumSpin spin;
        configure(spin, delayMs);
        spin.setValue(960);
        QCOMPARE(spin.text(), QStringLiteral("10.000"));
        // The second argument decides whether the text is rebuilt at once. With false the new type
        // is stored but 346 stays on screen until the call with true turns the same 960 samples
        // into 136.
        spin.setType(5, true);
        QCOMPARE(spin.text(), QStringLiteral("346"));
        spin.setType(6, false);
        QCOMPARE(spin.text(), QStringLiteral("346"));
        spin.setType(6, true);
        QCOMPARE(spin.text(), QStringLiteral("136"));
        QCOMPARE(spin.value(), 960);
    }

    void stepSetsSingleStep()
    {
        NumSpin spin;
        // Step and offset are passed as doubles but read back as whole numbers, cut and not
        // rounded: 10.7 gives 10 and 60.9 gives 60.
        spin.setStep(10.7);
        QCOMPARE(spin.singleStep(), 10);
        spin.setOffset(60.9);
        QCOMPARE(spin.offset(), 60);
    }
};

// The numbers follow the field order of Setup: type, minimum, maximum, step, offset. The expected
// values in the tables are worked out from these, so a change here means recalculating the rows
// that use it.
const Setup TestNumSpin::q{0, 0, 295, 1, 0};
const Setup TestNumSpin::freq{1, 20, 20000, 1, 0};
const Setup TestNumSpin::eqGain{2, 480, 720, 10, 600};
const Setup TestNumSpin::chGain{3, 0, 660, 10, 60};
const Setup TestNumSpin::delayMs{4, 0, 1920, 1, 0};
const Setup TestNumSpin::delayCm{5, 0, 1920, 1, 0};
const Setup TestNumSpin::delayInch{6, 0, 1920, 1, 0};
const Setup TestNumSpin::grid{7, 20, 20000, 1, 0};
const Setup TestNumSpin::inverted{9, 0, 100, 1, 100};
const Setup TestNumSpin::levelDb{10, 0, 60, 1, 60};
const Setup TestNumSpin::mix{11, 0, 100, 1, 0};
const Setup TestNumSpin::phase{13, 20, 200, 1, 20};
const Setup TestNumSpin::temperature{18, 0, 150, 1, 0};

QUORVEL_TEST_MAIN(TestNumSpin)
#include "tst_numspin.moc"
