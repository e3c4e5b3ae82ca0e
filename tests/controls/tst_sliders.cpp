/*
 * Drives two slider widgets, PixmapSlider and CustomSlider, with synthetic pointer and wheel input
 * and checks the value, the signals, the focus and the painted pixels that result. The test images
 * are made once, before the tests, and their fixed sizes are what the expected pixel positions and
 * values are worked out from. Most PixmapSlider tests build a new slider, bring it to a common
 * starting state through setUp, and only then attach signal spies, so the counts cover just the
 * action under test. Table-driven tests pair a _data method, which supplies rows, with a method of
 * the same name that runs once for each row.
 */
#include "ControlTestSupport.h"

#include "controls/CustomSlider.h"
#include "controls/PixmapSlider.h"
#include "tests/support/GuiTest.h"

#include <QLineEdit>
#include <QSignalSpy>
#include <QtTest>

class TestSliders : public QObject
{
    Q_OBJECT

    TestImages images;
    // File paths that the slider loads its pictures from; they stay empty until initTestCase has
    // run.
    QString wide, tall, square, handle, activeHandle, tiny;

    // A gain slider as the strips set it up: 480..720, step 10, at 600.
    void setUp(PixmapSlider &s, const QString &groove)
    {
        s.setGroovePixmaps(groove, groove);
        s.setHandlePixmaps(handle, activeHandle);
        // The range goes in before the value because setValue clamps to the range in force.
        s.setRange(480, 720);
        s.step = 10;
        // Passing false sets the value without emitting valueChanged.
        s.setValue(600, false);
    }

private slots:
    void initTestCase()
    {
        wide = images.make("wide", {100, 10}, Qt::darkGray);
        tall = images.make("tall", {10, 100}, Qt::darkGray);
        square = images.make("square", {20, 20}, Qt::darkGray);
        // The handle is 10 pixels long, so on a 100-pixel groove its centre travels 90 pixels,
        // from 5 to 95. The two handle pictures differ in colour so that one pixel tells whether
        // the slider looks active.
        handle = images.make("handle", {10, 10}, Qt::white);
        activeHandle = images.make("active", {10, 10}, Qt::green);
        // Shorter than the handle in both directions, which leaves the handle no room to travel.
        tiny = images.make("tiny", {8, 4}, Qt::darkGray);
    }

    void orientationFromGroove_data()
    {
        QTest::addColumn<QString>("groove");
        QTest::addColumn<bool>("vertical");
        QTest::newRow("wider than high") << "wide" << false;
        QTest::newRow("taller than wide") << "tall" << true;
        // Equal sides count as vertical; only a groove wider than it is high makes a horizontal
        // slider.
        QTest::newRow("square") << "square" << true;
    }
    void orientationFromGroove()
    {
        QFETCH(QString, groove);
        QFETCH(bool, vertical);
        PixmapSlider s;
        s.setGroovePixmaps(images.dir.filePath(groove + ".png"), QString());
        QCOMPARE(s.isVertical(), vertical);
        // The widget takes its size from the groove picture, without a resize call.
        QCOMPARE(s.size(), QPixmap(images.dir.filePath(groove + ".png")).size());
    }

    // A click beside the handle moves exactly one step toward it, however far away.
    void clickSteps_data()
    {
        QTest::addColumn<QString>("groove");
        QTest::addColumn<QPoint>("at");
        QTest::addColumn<int>("expected");
        QTest::addColumn<int>("emitted");
        QTest::newRow("right end") << "wide" << QPoint(98, 5) << 610 << 1;
        // At 600 the handle centre is at 5 + 120 * 90 / 240 = 50, so the handle covers pixels 45
        // to 54. Pixel 57 is just outside it and steps, while 54 further down is still on the
        // handle and does not.
        QTest::newRow("just right of handle") << "wide" << QPoint(57, 5) << 610 << 1;
        QTest::newRow("left end") << "wide" << QPoint(1, 5) << 590 << 1;
        QTest::newRow("on the handle centre") << "wide" << QPoint(50, 5) << 600 << 0;
        QTest::newRow("on the handle edge") << "wide" << QPoint(54, 5) << 600 << 0;
        // Vertical sliders grow upward, so a small y means a higher value.
        QTest::newRow("vertical top raises") << "tall" << QPoint(5, 1) << 610 << 1;
        QTest::newRow("vertical bottom lowers") << "tall" << QPoint(5, 98) << 590 << 1;
        QTest::newRow("vertical on handle") << "tall" << QPoint(5, 50) << 600 << 0;
    }
    void clickSteps()
    {
        QFETCH(QString, groove);
        QFETCH(QPoint, at);
        QFETCH(int, expected);
        QFETCH(int, emitted);
        PixmapSlider s;
        setUp(s, images.dir.filePath(groove + ".png"));
        QSignalSpy changed(&s, &PixmapSlider::valueChanged);
        QSignalSpy clicked(&s, &PixmapSlider::sliderClicked);
        GuiTest::press(&s, at, Qt::LeftButton);
        GuiTest::release(&s, at, Qt::LeftButton);
        QCOMPARE(s.value(), expected);
        QCOMPARE(changed.count(), emitted);
        // A click is reported even when it lands on the handle and leaves the value alone.
        QCOMPARE(clicked.count(), 1);
        QVERIFY(s.isActive());
    }

    void dragFollowsAndClamps_data()
    {
        QTest::addColumn<QString>("groove");
        QTest::addColumn<QPoint>("grab");
        QTest::addColumn<QPoint>("to");
        QTest::addColumn<int>("expected");
        // 22 pixels of the 90-pixel travel are worth 22 * 240 / 90 = 58 in integer arithmetic,
        // giving 658. A drag is therefore not rounded to the step of 10.
        QTest::newRow("to the middle of the right half") << "wide" << QPoint(50, 5) << QPoint(72, 5) << 600 + 22 * 240 / 90;
        QTest::newRow("beyond the right end") << "wide" << QPoint(50, 5) << QPoint(300, 5) << 720;
        QTest::newRow("beyond the left end") << "wide" << QPoint(50, 5) << QPoint(-80, 5) << 480;
        // The pointer travels 45 pixels from the grab point, worth 45 * 240 / 90 = 120, which
        // lands exactly on the maximum.
        QTest::newRow("grabbed off centre keeps offset") << "wide" << QPoint(53, 5) << QPoint(98, 5) << 720;
        QTest::newRow("vertical above the top") << "tall" << QPoint(5, 50) << QPoint(5, -40) << 720;
        QTest::newRow("vertical below the bottom") << "tall" << QPoint(5, 50) << QPoint(5, 400) << 480;
    }
    void dragFollowsAndClamps()
    {
        QFETCH(QString, groove);
        QFETCH(QPoint, grab);
        QFETCH(QPoint, to);
        QFETCH(int, expected);
        PixmapSlider s;
        setUp(s, images.dir.filePath(groove + ".png"));
        QSignalSpy changed(&s, &PixmapSlider::valueChanged);
        GuiTest::press(&s, grab, Qt::LeftButton);
        // Taking hold of the handle must not change the value by itself, even when it is grabbed
        // off centre.
        QCOMPARE(s.value(), 600);
        GuiTest::moveTo(&s, to);
        QCOMPARE(s.value(), expected);
        // One pointer move gives one signal, also when the value was clamped.
        QCOMPARE(changed.count(), 1);
        GuiTest::release(&s, to, Qt::LeftButton);
        GuiTest::moveTo(&s, grab, Qt::NoButton); // released: moving no longer drags
        QCOMPARE(s.value(), expected);
    }

    void moveWithoutGrabDoesNothing()
    {
        PixmapSlider s;
        setUp(s, wide);
        QSignalSpy changed(&s, &PixmapSlider::valueChanged);
        GuiTest::moveTo(&s, {90, 5}, Qt::NoButton);
        GuiTest::press(&s, {90, 5}, Qt::LeftButton); // beside the handle
        GuiTest::moveTo(&s, {10, 5});
        // The press beside the handle made one step, 600 to 610, but did not take hold of the
        // handle, so the move after it changes nothing.
        QCOMPARE(s.value(), 610);
        QCOMPARE(changed.count(), 1);
    }

    void setValueAndSteps()
    {
        PixmapSlider s;
        setUp(s, wide);
        QSignalSpy changed(&s, &PixmapSlider::valueChanged);
        s.setValue(900, false);
        QCOMPARE(s.value(), 720);
        s.setValue(-5, false);
        QCOMPARE(s.value(), 480);
        // Silent calls stay silent even when the value is clamped.
        QCOMPARE(changed.count(), 0);
        s.setValue(710, true);
        s.stepUp();
        QCOMPARE(s.value(), 720);
        s.stepUp(); // at the top: stays, still reported
        QCOMPARE(s.value(), 720);
        // The three signals are the setValue with true, the step from 710 to 720, and the step at
        // the top that changed nothing.
        QCOMPARE(changed.count(), 3);
        QCOMPARE(changed.last().at(0).toInt(), 720);
        s.setValue(485, false);
        // A full step would give 475, so the result stops at the minimum.
        s.stepDown();
        QCOMPARE(s.value(), 480);
    }

    void handlePosition_data()
    {
        QTest::addColumn<QString>("groove");
        QTest::addColumn<int>("value");
        QTest::addColumn<int>("centre");
        QTest::newRow("horizontal minimum at the left") << "wide" << 480 << 5;
        QTest::newRow("horizontal maximum at the right") << "wide" << 720 << 95;
        QTest::newRow("vertical maximum at the top") << "tall" << 720 << 5;
        QTest::newRow("vertical minimum at the bottom") << "tall" << 480 << 95;
        QTest::newRow("vertical middle") << "tall" << 600 << 50;
    }
    void handlePosition()
    {
        QFETCH(QString, groove);
        QFETCH(int, value);
        QFETCH(int, centre);
        PixmapSlider s;
        setUp(s, images.dir.filePath(groove + ".png"));
        s.setValue(value, false);
        QCOMPARE(s.handleCentre(), centre);
        // The handle picture is drawn there.
        const QPoint at = s.isVertical() ? QPoint(5, centre) : QPoint(centre, 5);
        // White is the normal handle picture; the slider has not been pressed, so the active one
        // is not shown.
        QCOMPARE(pixel(&s, at), QColor(Qt::white));
    }

    void marginsNarrowTheTravel()
    {
        PixmapSlider s;
        setUp(s, wide);
        s.setMargins(10, 0, 20, 0);
        s.setValue(480, false);
        // Margins of 10 on the left and 20 on the right leave pixels 10 to 90 minus the right
        // margin's remainder, that is 10 to 80, and half a handle at each end puts the centre
        // between 15 and 75.
        QCOMPARE(s.handleCentre(), 15);
        s.setValue(720, false);
        QCOMPARE(s.handleCentre(), 75);
    }

    // No range yet, or a groove no longer than the handle: nothing divides by zero.
    void degenerateSetups()
    {
        PixmapSlider bare;
        bare.resize(50, 10);
        // Rendering the widget runs its paint code, so the position calculation is exercised as
        // well as the mouse handling.
        bare.grab();
        GuiTest::press(&bare, {40, 5}, Qt::LeftButton);
        GuiTest::moveTo(&bare, {45, 5});
        QCOMPARE(bare.value(), 0);

        PixmapSlider noRange;
        noRange.setGroovePixmaps(wide, wide);
        noRange.setHandlePixmaps(handle, activeHandle);
        noRange.grab();
        GuiTest::press(&noRange, {50, 5}, Qt::LeftButton);
        GuiTest::moveTo(&noRange, {90, 5});
        QCOMPARE(noRange.value(), 0);

        PixmapSlider shortGroove;
        shortGroove.setGroovePixmaps(tiny, tiny);
        shortGroove.setHandlePixmaps(handle, activeHandle);
        shortGroove.setRange(0, 100);
        shortGroove.grab();
        GuiTest::press(&shortGroove, {4, 2}, Qt::LeftButton);
        GuiTest::moveTo(&shortGroove, {7, 2});
        // With a groove of 8 and a handle of 10 the travel would be negative, so no exact value is
        // expected, only one within the range.
        QVERIFY(shortGroove.value() >= 0 && shortGroove.value() <= 100);
    }

    void activeLookUntilFocusLeaves()
    {
        QWidget window;
        auto *s = new PixmapSlider(&window);
        setUp(*s, wide);
        auto *other = new QLineEdit(&window);
        other->move(0, 30);
        window.show();
        // Keyboard focus is only given to widgets in the active window, and it may arrive later
        // through the event loop, hence the QTRY checks.
        QApplication::setActiveWindow(&window);
        GuiTest::press(s, {50, 5}, Qt::LeftButton);
        QTRY_VERIFY(s->hasFocus());
        QVERIFY(s->isActive());
        QCOMPARE(pixel(s, {50, 5}), QColor(Qt::green));
        other->setFocus();
        QTRY_VERIFY(!s->isActive());

        // With a buddy, the buddy takes focus and the active look ends at once.
        s->setBuddy(other, true);
        // Focus is put back on the slider first, so that the buddy's focus afterwards can only
        // come from the press.
        s->setFocus();
        QTRY_VERIFY(s->hasFocus());
        GuiTest::press(s, {50, 5}, Qt::LeftButton);
        QTRY_VERIFY(other->hasFocus());
        QVERIFY(!s->isActive());
    }

    void customSliderFocusAndWheel()
    {
        QWidget window;
        auto *s = new CustomSlider(Qt::Horizontal, &window);
        auto *buddy = new QLineEdit(&window);
        buddy->move(0, 40);
        s->setRangeValue(0, 10);
        s->setSliderValue(5);
        window.show();
        QApplication::setActiveWindow(&window);
        buddy->setFocus();
        QTRY_VERIFY(buddy->hasFocus());

        const QPoint c = s->rect().center();
        // A wheel turn over a slider without focus is left unaccepted, so Qt can offer it to the
        // parent, and the value stays at 5. 120 is one notch of an ordinary wheel.
        const bool accepted = GuiTest::wheel(s, 120, c);
        QCOMPARE(s->value(), 5);
        QVERIFY(!accepted);

        QSignalSpy clicked(s, &CustomSlider::sliderClicked);
        s->setBuddy(buddy, true);
        GuiTest::press(s, c, Qt::LeftButton);
        GuiTest::release(s, c, Qt::LeftButton);
        QCOMPARE(clicked.count(), 1);
        QTRY_VERIFY(buddy->hasFocus());

        // Without a buddy the slider keeps the focus it gets from the click, and the wheel then
        // works on it.
        s->setBuddy(nullptr, false);
        GuiTest::press(s, c, Qt::LeftButton);
        GuiTest::release(s, c, Qt::LeftButton);
        QTRY_VERIFY(s->hasFocus());
        // Read after the click, so that only the wheel can account for the difference.
        const int before = s->value();
        GuiTest::wheel(s, 120, c);
        QVERIFY(s->value() != before);

        s->setSliderValue(10);
        s->stepUp();
        QCOMPARE(s->value(), 10);
        s->setSliderValue(0);
        s->stepDown();
        QCOMPARE(s->value(), 0);
    }
};

// The class has Q_OBJECT in a source file, so the moc include that follows has to stay after the
// class definition.
QUORVEL_TEST_MAIN(TestSliders)
#include "tst_sliders.moc"
