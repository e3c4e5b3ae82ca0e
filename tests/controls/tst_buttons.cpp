/*
 * Sends synthetic mouse and hover events to three kinds of button and checks the signals they emit
 * and the pixels they paint. Each state has a solid picture of its own colour, made once in
 * initTestCase(), so one grabbed pixel tells which picture was drawn. Most tests use a button that
 * is never shown; the focus test needs a visible, active window. The repeat tests run in real
 * time, so their waits are chosen to fall between the expected ticks.
 */
#include "ControlTestSupport.h"

#include "controls/CButton.h"
#include "controls/MuteButton.h"
#include "controls/myPushButton.h"
#include "tests/support/GuiTest.h"

#include <QElapsedTimer>
#include <QLineEdit>
#include <QSignalSpy>
#include <QtTest>

class TestButtons : public QObject
{
    Q_OBJECT

    TestImages images;
    // Paths, not pictures: the files sit in the temporary directory of images and vanish with it.
    // In the order myPushButton takes them they stand for normal, hovered, selected, selected and
    // hovered, disabled, and disabled while selected. MuteButton gives the last three other
    // meanings.
    QString red, green, blue, yellow, grey, cyan;

    // Records the order of the button's signals.
    static QStringList *trace(myPushButton &b, QStringList &out)
    {
        // The lambdas keep a reference to the caller's list, so the button must not emit after
        // that list is gone.
        connect(&b, &myPushButton::clicked, [&out] { out << "clicked"; });
        connect(&b, &myPushButton::doubleClicked, [&out] { out << "double"; });
        connect(&b, &myPushButton::rightButtonClicked, [&out](QPoint) { out << "right"; });
        return &out;
    }

private slots:
    void initTestCase()
    {
        red = images.make("red", {40, 20}, Qt::red);
        green = images.make("green", {40, 20}, Qt::green);
        blue = images.make("blue", {40, 20}, Qt::blue);
        yellow = images.make("yellow", {40, 20}, Qt::yellow);
        grey = images.make("grey", {40, 20}, Qt::gray);
        cyan = images.make("cyan", {40, 20}, Qt::cyan);
    }

    void doubleClickEmitsClickDoubleClick()
    {
        myPushButton b;
        b.setPixmapNames(red, green, blue, yellow, grey, cyan);
        QStringList order;
        trace(b, order);
        const QPoint at(5, 5);
        GuiTest::press(&b, at, Qt::LeftButton);
        GuiTest::release(&b, at, Qt::LeftButton);
        // Qt delivers a double click as press, release, double-click, release: the double-click
        // event takes the place of the second press. Each release gives a click, which puts
        // "double" between two "clicked" entries.
        GuiTest::mouse(&b, QEvent::MouseButtonDblClick, at, Qt::LeftButton, Qt::LeftButton);
        GuiTest::release(&b, at, Qt::LeftButton);
        QCOMPARE(order, (QStringList{"clicked", "double", "clicked"}));
    }

    void rightClickOnlyReportsPosition()
    {
        myPushButton b;
        b.setPixmapNames(red, green, blue, yellow, grey, cyan);
        QStringList order;
        trace(b, order);
        QSignalSpy right(&b, &myPushButton::rightButtonClicked);
        GuiTest::press(&b, {7, 3}, Qt::RightButton);
        GuiTest::release(&b, {7, 3}, Qt::RightButton);
        QCOMPARE(order, QStringList{"right"});
        // The signal carries screen coordinates, so the local point (7, 3) has to be mapped before
        // comparing.
        QCOMPARE(right.at(0).at(0).toPoint(), b.mapToGlobal(QPoint(7, 3)));
    }

    // Which picture is drawn, by state.
    void stateImages_data()
    {
        QTest::addColumn<bool>("hovered");
        QTest::addColumn<bool>("selected");
        QTest::addColumn<bool>("emptySelFocus");
        QTest::addColumn<QColor>("colour");
        QTest::newRow("normal") << false << false << false << QColor(Qt::red);
        QTest::newRow("hovered") << true << false << false << QColor(Qt::green);
        QTest::newRow("selected") << false << true << false << QColor(Qt::blue);
        QTest::newRow("selected hovered") << true << true << false << QColor(Qt::yellow);
        // With an empty name for the combined state, a selected button keeps its selected picture
        // under the mouse instead of going blank or falling back to the hover picture.
        QTest::newRow("selected hovered, no own picture") << true << true << true << QColor(Qt::blue);
    }
    void stateImages()
    {
        QFETCH(bool, hovered);
        QFETCH(bool, selected);
        QFETCH(bool, emptySelFocus);
        QFETCH(QColor, colour);
        myPushButton b;
        b.setPixmapNames(red, green, blue, emptySelFocus ? QString() : yellow, grey, cyan);
        // Nobody calls resize(): the button takes its size from the 40 by 20 picture.
        QCOMPARE(b.size(), QSize(40, 20));
        if (hovered)
            GuiTest::hoverEnter(&b);
        b.setSelected(selected);
        QCOMPARE(pixel(&b, {20, 2}), colour);
    }

    void disabledLooks()
    {
        myPushButton plain;
        plain.setPixmapNames(red, green, blue, yellow, QString(), QString());
        // The half-transparent colours depend on the window colour behind them, so the checks
        // compare channels instead of exact values. Red over a grey of 240, for example, gives
        // about (247, 120, 120).
        const QColor enabled = pixel(&plain, {20, 2});
        plain.setEnabled(false);
        const QColor halfRed = pixel(&plain, {20, 2});
        QVERIFY(halfRed != enabled); // the normal picture at half opacity
        QVERIFY(halfRed.red() > halfRed.green());

        myPushButton withImage;
        withImage.setPixmapNames(red, green, blue, yellow, grey, cyan);
        withImage.setEnabled(false);
        const QColor halfGrey = pixel(&withImage, {20, 2});
        // Equal red and green hold only while the window colour is neutral: 160 over 240 gives 200
        // in both channels, whereas the red picture would push them far apart.
        QCOMPARE(halfGrey.red(), halfGrey.green()); // the disabled picture, not the red one
        withImage.setSelected(true);
        const QColor halfCyan = pixel(&withImage, {20, 2});
        QVERIFY(halfCyan.blue() > halfCyan.red());
        // Full cyan would mean the selected picture is drawn without dimming, so the disabled look
        // has to apply to it as well.
        QVERIFY(halfCyan != QColor(Qt::cyan));
    }

    void noImagesPaintsOnlyTheFrame()
    {
        myPushButton b;
        b.resize(30, 16);
        // The texts are set so that any drawn letter would break the uniform colour checked below.
        b.setTexts("XXXX", "YYYY");
        const QImage image = b.grab().toImage();
        const QColor first = image.pixelColor(0, 0);
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                QCOMPARE(image.pixelColor(x, y), first);
        QCOMPARE(first, b.palette().color(QPalette::Window));
    }

    void frameYMovesTextTop()
    {
        myPushButton b;
        b.resize(30, 16);
        b.setFrameY(-1);
        // grab() runs the paint event, so the rectangle is read after a painting with the new
        // value.
        b.grab();
        // The top is twice the frame value: -1 gives -2, and 3 gives 6 below.
        QCOMPARE(b.textRect().top(), -2);
        b.setFrameY(3);
        b.grab();
        QCOMPARE(b.textRect().top(), 6);
        // QRect's bottom is top + height - 1, so from 6 to 16 the rectangle is 11 high, while the
        // last row of the 16-pixel button is 15.
        QCOMPARE(b.textRect().bottom(), 16); // one past the last row
    }

    void enterRules_data()
    {
        // The signal and the hover look are separate. A disabled button still reports the mouse
        // entering unless setEnterOnlyWhenEnabled(true) was called, but it does not look hovered
        // in either case.
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<bool>("onlyWhenEnabled");
        QTest::addColumn<int>("entered");
        QTest::addColumn<bool>("hoverLook");
        QTest::newRow("enabled") << true << false << 1 << true;
        QTest::newRow("enabled, only when enabled") << true << true << 1 << true;
        QTest::newRow("disabled") << false << false << 1 << false;
        QTest::newRow("disabled, only when enabled") << false << true << 0 << false;
    }
    void enterRules()
    {
        QFETCH(bool, enabled);
        QFETCH(bool, onlyWhenEnabled);
        QFETCH(int, entered);
        QFETCH(bool, hoverLook);
        myPushButton b;
        b.setEnabled(enabled);
        b.setEnterOnlyWhenEnabled(onlyWhenEnabled);
        QSignalSpy enter(&b, &myPushButton::mouseEntered);
        QSignalSpy leave(&b, &myPushButton::mouseLeaved);
        GuiTest::hoverEnter(&b);
        QCOMPARE(enter.count(), entered);
        QCOMPARE(b.isHovered(), hoverLook);
        GuiTest::hoverLeave(&b);
        // In the last row the leave signal comes without an enter signal before it, so a receiver
        // cannot count on the two arriving in pairs.
        QCOMPARE(leave.count(), 1); // also when disabled
        QVERIFY(!b.isHovered());
    }

    void setSelectedNotifies()
    {
        myPushButton b;
        QSignalSpy enter(&b, &myPushButton::mouseEntered);
        // The second argument decides whether mouseEntered is emitted. It works independently of a
        // change: the first call changes the state silently, the second changes nothing and still
        // emits.
        b.setSelected(true, false);
        QCOMPARE(enter.count(), 0);
        b.setSelected(true, true); // unchanged, still reported
        QCOMPARE(enter.count(), 1);
        QVERIFY(b.isSelected());
        QStringList order;
        trace(b, order);
        GuiTest::press(&b, {1, 1}, Qt::LeftButton);
        GuiTest::release(&b, {1, 1}, Qt::LeftButton);
        QVERIFY(b.isSelected()); // a click does not toggle
    }

    void focusBuddyTakesFocusOnPress()
    {
        QWidget window;
        auto *b = new myPushButton(&window);
        auto *start = new QLineEdit(&window);
        auto *edit = new QLineEdit(&window);
        edit->move(0, 40);
        window.show();
        // A widget gets real keyboard focus only in the active window. Activation may take a few
        // events, hence the retrying checks.
        QApplication::setActiveWindow(&window);
        // Focus is parked on another field first, so that finding it on edit proves the press
        // moved it.
        start->setFocus();
        QTRY_VERIFY(start->hasFocus());
        b->focusBuddy = edit;
        // The right button goes first: after a left press edit would already have the focus, and a
        // wrong reaction to the right button could not be seen.
        GuiTest::press(b, {1, 1}, Qt::RightButton);
        QVERIFY(!edit->hasFocus());
        GuiTest::press(b, {1, 1}, Qt::LeftButton);
        QTRY_VERIFY(edit->hasFocus());
    }

    // Holding: at 100 ms, then every 200 ms counted from the press.
    void repeatButtonHeld()
    {
        CButton b;
        QSignalSpy repeats(&b, &CButton::mouseClicked);
        QSignalSpy clicked(&b, &QPushButton::clicked);
        QElapsedTimer clock;
        clock.start();
        GuiTest::press(&b, {1, 1}, Qt::LeftButton);
        // The button does not enter the pressed state of its base class, which fits the missing
        // clicked() signal checked at the end.
        QVERIFY(!b.isDown());
        QTRY_COMPARE_WITH_TIMEOUT(repeats.count(), 1, 1000);
        // Qt's coarse timers may be off by 5 percent, so a 100 ms timer can fire at 95.
        QVERIFY(clock.elapsed() >= 95);
        // Waits until 450 ms after the press, however long the first repeat took: if that was seen
        // at 110 ms, 340 remain. The release then falls between the ticks at 400 and 600 ms, with
        // 50 ms to spare for the earlier one.
        QTest::qWait(450 - int(clock.elapsed()));
        GuiTest::release(&b, {1, 1}, Qt::LeftButton);
        QCOMPARE(repeats.count(), 3); // 100, 200, 400 ms
        // Runs past the 600 ms mark, where another repeat would come if the release had not
        // stopped the timer.
        QTest::qWait(300);
        QCOMPARE(repeats.count(), 3);
        QCOMPARE(clicked.count(), 0);
    }

    void repeatButtonShortClickStillFiresOnce()
    {
        CButton b;
        QSignalSpy repeats(&b, &CButton::mouseClicked);
        GuiTest::press(&b, {1, 1}, Qt::LeftButton);
        GuiTest::release(&b, {1, 1}, Qt::LeftButton);
        // Nothing is sent during the press or the release; the one signal comes later from the
        // timer, so a receiver must not expect it at once.
        QCOMPARE(repeats.count(), 0);
        QTRY_COMPARE_WITH_TIMEOUT(repeats.count(), 1, 1000);
        // Long enough after the first signal to cover the 200 and 400 ms ticks of a held button.
        QTest::qWait(350);
        QCOMPARE(repeats.count(), 1);
    }

    void repeatButtonRightClick()
    {
        CButton b;
        QSignalSpy repeats(&b, &CButton::mouseClicked);
        QSignalSpy right(&b, &CButton::rightButtonClicked);
        GuiTest::press(&b, {4, 2}, Qt::RightButton);
        GuiTest::release(&b, {4, 2}, Qt::RightButton);
        QCOMPARE(right.count(), 1);
        QCOMPARE(right.at(0).at(0).toPoint(), b.mapToGlobal(QPoint(4, 2)));
        // Covers the 100 and 200 ms ticks, so a repeat wrongly started by the right button would
        // show.
        QTest::qWait(250);
        QCOMPARE(repeats.count(), 0);
    }

    void muteButtonImages_data()
    {
        // Selection beats hovering here, muted or not: "selected hovered" stays blue, where
        // myPushButton would show its fourth picture. The fourth to sixth pictures are muted,
        // muted hovered and muted selected.
        QTest::addColumn<bool>("selected");
        QTest::addColumn<bool>("hovered");
        QTest::addColumn<bool>("muted");
        QTest::addColumn<QColor>("colour");
        QTest::newRow("normal") << false << false << false << QColor(Qt::red);
        QTest::newRow("hovered") << false << true << false << QColor(Qt::green);
        QTest::newRow("selected") << true << false << false << QColor(Qt::blue);
        QTest::newRow("selected hovered") << true << true << false << QColor(Qt::blue);
        QTest::newRow("muted") << false << false << true << QColor(Qt::yellow);
        QTest::newRow("muted hovered") << false << true << true << QColor(Qt::gray);
        QTest::newRow("muted selected hovered") << true << true << true << QColor(Qt::cyan);
    }
    void muteButtonImages()
    {
        QFETCH(bool, selected);
        QFETCH(bool, hovered);
        QFETCH(bool, muted);
        QFETCH(QColor, colour);
        MuteButton b;
        b.setPixmaps(red, green, blue, yellow, grey, cyan);
        QCOMPARE(b.size(), QSize(40, 20));
        b.setSelected(selected);
        b.setMuted(muted);
        if (hovered)
            GuiTest::hoverEnter(&b);
        QCOMPARE(pixel(&b, {20, 10}), colour);
    }

    void muteButtonSignals()
    {
        MuteButton b;
        b.setPixmaps(red, green, blue, yellow, grey, cyan);
        QSignalSpy enter(&b, &MuteButton::mouseEntered);
        QSignalSpy leave(&b, &MuteButton::mouseLeaved);
        QSignalSpy clicked(&b, &QPushButton::clicked);
        QSignalSpy dbl(&b, &MuteButton::doubleClicked);
        GuiTest::hoverEnter(&b);
        // Unlike myPushButton, hovering alone changes the look without emitting mouseEntered; here
        // the signal comes from setMuted() when its second argument is true.
        QCOMPARE(enter.count(), 0);
        QVERIFY(b.isHovered());
        b.setMuted(false, true); // unchanged, still reported
        QCOMPARE(enter.count(), 1);
        b.setMuted(true, false);
        QVERIFY(b.isMuted());
        QCOMPARE(enter.count(), 1);
        GuiTest::hoverLeave(&b);
        QCOMPARE(leave.count(), 1);
        GuiTest::press(&b, {3, 3}, Qt::LeftButton);
        GuiTest::release(&b, {3, 3}, Qt::LeftButton);
        GuiTest::mouse(&b, QEvent::MouseButtonDblClick, {3, 3}, Qt::LeftButton, Qt::LeftButton);
        GuiTest::release(&b, {3, 3}, Qt::LeftButton);
        // One click from the first release and one from the release after the double-click event.
        QCOMPARE(clicked.count(), 2);
        QCOMPARE(dbl.count(), 1);
        QVERIFY(!b.isSelected()); // the dialog, not the click, selects
        b.setEnabled(false);
        GuiTest::hoverEnter(&b);
        QVERIFY(!b.isHovered());
    }
};

QUORVEL_TEST_MAIN(TestButtons)
#include "tst_buttons.moc"
