// Title-band drags of frameless windows on a real X server, with real pointer events (XTest):
// under a window manager that reparents its windows and on a bare server (the two ctest runs
// of this test, see tests/support/with-x-server.sh). The window must move by exactly the
// pointer's travel, whether the drag starts as soon as the window is on screen or later.

#include "base/ThemeLoader.h"
#include "controls/FramelessWindow.h"
#include "device/DataModel.h"
#include "inputs/AudioSetDlg.h"
#include "inputs/InputEQDlg.h"
#include "outputs/DelayDlg.h"
#include "outputs/OutputEQDlg.h"
#include "tests/controls/ControlTestSupport.h"
#include "tests/support/GuiTest.h"

#include <QDialog>
#include <QGuiApplication>
#include <QPointer>
#include <QThread>
#include <QtTest>

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

#include <functional>

namespace {

using WindowFactory = std::function<QWidget *()>;

QWidget *plainWindow()
{
    auto *w = new QDialog;
    w->resize(500, 300);
    FramelessWindow::install(w);
    return w;
}

// A window that snaps to the top and is pulled out of the maximised state, as the main window.
QWidget *maximisableWindow()
{
    auto *w = new QDialog;
    w->resize(600, 400);
    FramelessWindow::install(w, mainWindowLike());
    return w;
}

// Counts the left presses the program has taken from the window system.
class PressCounter : public QObject
{
public:
    int presses = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::MouseButtonPress && event->spontaneous())
            ++presses;
        return false;
    }
};

} // namespace

Q_DECLARE_METATYPE(WindowFactory)

class TestTitleDrag : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void dragMovesByPointerTravel_data();
    void dragMovesByPointerTravel();
    void dragToTopMaximises();
    void dragOutOfMaximisedRestoresUnderPointer();
    void doubleClickInBandMaximises();

private:
    // Where the window's top-left corner is on the screen, as the X server has it.
    QPoint screenOrigin() const;
    bool viewable() const;
    QSize screenSize() const;
    // Shows the window and waits until it is on the screen and settled.
    void showSettled();
    void pressAt(QPoint global);
    void pointerTo(QPoint global);
    void button(bool down);
    // Presses in the band at local, moves the pointer by travel in a few steps, releases, and
    // checks where the X server puts the window.
    void dragBy(QPoint local, QPoint travel);

    Display *dpy = nullptr;
    PressCounter counter;
    QPointer<QWidget> w;
};

void TestTitleDrag::initTestCase()
{
    QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
    dpy = XOpenDisplay(nullptr);
    QVERIFY(dpy);
    int event = 0, error = 0, major = 0, minor = 0;
    QVERIFY(XTestQueryExtension(dpy, &event, &error, &major, &minor));
    qApp->installEventFilter(&counter);
    int skin = 0;
    ThemeLoader::loadTheme(skin);
}

void TestTitleDrag::cleanupTestCase()
{
    if (dpy)
        XCloseDisplay(dpy);
}

void TestTitleDrag::init()
{
    InitDataModel();
}

void TestTitleDrag::cleanup()
{
    if (dpy)
        button(false); // a failed row leaves no button held for the next
    delete w.data();
}

QPoint TestTitleDrag::screenOrigin() const
{
    int x = 0, y = 0;
    Window child = 0;
    XTranslateCoordinates(dpy, Window(w->winId()), DefaultRootWindow(dpy), 0, 0, &x, &y, &child);
    return QPoint(x, y);
}

bool TestTitleDrag::viewable() const
{
    XWindowAttributes attributes;
    return XGetWindowAttributes(dpy, Window(w->winId()), &attributes) && attributes.map_state == IsViewable;
}

QSize TestTitleDrag::screenSize() const
{
    XWindowAttributes attributes;
    XGetWindowAttributes(dpy, Window(w->winId()), &attributes);
    return QSize(attributes.width, attributes.height);
}

void TestTitleDrag::showSettled()
{
    w->show();
    QTRY_VERIFY(viewable());
    QTRY_COMPARE(w->geometry().topLeft(), screenOrigin());
}

void TestTitleDrag::pressAt(QPoint global)
{
    pointerTo(global);
    const int before = counter.presses;
    button(true);
    // The program has taken the press (and handed the move to the window manager, if any).
    QTRY_VERIFY(counter.presses > before);
}

void TestTitleDrag::pointerTo(QPoint global)
{
    XTestFakeMotionEvent(dpy, -1, global.x(), global.y(), CurrentTime);
    XSync(dpy, False);
}

void TestTitleDrag::button(bool down)
{
    XTestFakeButtonEvent(dpy, 1, down ? True : False, CurrentTime);
    XSync(dpy, False);
}

void TestTitleDrag::dragBy(QPoint local, QPoint travel)
{
    const QPoint start = screenOrigin();
    const QPoint from = start + local;
    pressAt(from);
    const int steps = 4;
    for (int i = 1; i <= steps; ++i)
        pointerTo(from + travel * i / steps);
    // A window manager that took the move over after the last step has not seen it: the
    // pointer is nudged on the spot until the window stands where the travel puts it.
    const QPoint expected = start + travel;
    QDeadlineTimer deadline(10000);
    while (screenOrigin() != expected && !deadline.hasExpired()) {
        pointerTo(from + travel + QPoint(1, 0));
        pointerTo(from + travel);
        QTest::qWait(20);
    }
    button(false);
    QCOMPARE(screenOrigin(), expected);
    // It stays there, and the program knows where it is.
    QTRY_COMPARE(w->geometry().topLeft(), expected);
    QCOMPARE(screenOrigin(), expected);
}

void TestTitleDrag::dragMovesByPointerTravel_data()
{
    QTest::addColumn<WindowFactory>("make");
    QTest::addColumn<QPoint>("grab"); // where the band is pressed, from the window's top-left
    QTest::newRow("plain frameless window") << WindowFactory(plainWindow) << QPoint(150, 10);
    QTest::newRow("output EQ") << WindowFactory([] { return new OutputEQDlg; }) << QPoint(300, 10);
    QTest::newRow("delay") << WindowFactory([] { return new DelayDlg; }) << QPoint(300, 10);
    QTest::newRow("input EQ") << WindowFactory([] { return new InputEQDlg; }) << QPoint(300, 10);
    QTest::newRow("main source") << WindowFactory([] { return new AudioSetDlg; }) << QPoint(150, 10);
}

void TestTitleDrag::dragMovesByPointerTravel()
{
    QFETCH(WindowFactory, make);
    QFETCH(QPoint, grab);
    w = make();
    w->show();
    // Soon: as soon as the window is on the screen, before the program has heard from the
    // window manager where it was put (the program's events are not handled meanwhile).
    QCoreApplication::processEvents(); // sends the map request
    QDeadlineTimer deadline(10000);
    while (!viewable() && !deadline.hasExpired())
        QThread::msleep(2);
    QVERIFY(viewable());
    dragBy(grab, QPoint(64, 48));
    // Later, with the window long settled.
    dragBy(grab, QPoint(-90, 70));
}

// The pointer taken to the top of the screen maximises the window once; the rest of that drag
// leaves it maximised.
void TestTitleDrag::dragToTopMaximises()
{
    w = maximisableWindow();
    w->move(200, 300);
    showSettled();
    FramelessWindow *frame = FramelessWindow::of(w);
    const QPoint from = screenOrigin() + QPoint(200, 20);
    pressAt(from);
    for (int y = from.y() - 50; y > 3; y -= 50)
        pointerTo(QPoint(from.x(), y));
    QVERIFY(!frame->isMaximised());
    // The pointer rests at the top a moment, as a hand's does (a window manager may hold the
    // window back at the screen's edge meanwhile).
    for (int i = 0; i < 10; ++i) {
        pointerTo(QPoint(from.x(), 3));
        pointerTo(QPoint(from.x(), 2));
        QTest::qWait(20);
    }
    const QRect area = FramelessWindow::availableArea();
    pointerTo(QPoint(from.x() + 50, 200));
    pointerTo(QPoint(from.x() + 80, 260));
    button(false);
    // The pointer, back with the program, tells a window manager's move has ended.
    pointerTo(QPoint(from.x() + 90, 270));
    QTRY_VERIFY(frame->isMaximised());
    QTRY_COMPARE(screenOrigin(), area.topLeft());
    QTRY_COMPARE(screenSize(), area.size());
    QTRY_COMPARE(w->geometry(), area);
    QVERIFY(frame->isMaximised());
}

// A maximised window dragged by its band comes out at its minimum size, the pointer at the
// same fraction of its width as of the screen's, and then follows the pointer.
void TestTitleDrag::dragOutOfMaximisedRestoresUnderPointer()
{
    w = maximisableWindow();
    w->move(150, 200);
    showSettled();
    FramelessWindow *frame = FramelessWindow::of(w);
    frame->toggleMaximised();
    const QRect area = FramelessWindow::availableArea();
    QTRY_COMPARE(screenOrigin(), area.topLeft());
    const QPoint from = area.topLeft() + QPoint(area.width() / 4, 20);
    const int offset = int(400LL * from.x() / area.width());
    pressAt(from);
    pointerTo(from + QPoint(0, 100));
    pointerTo(from + QPoint(10, 120));
    const QPoint expected(from.x() - offset + 10, from.y() - 2 + 120);
    QDeadlineTimer deadline(10000);
    while (screenOrigin() != expected && !deadline.hasExpired()) {
        pointerTo(from + QPoint(11, 120));
        pointerTo(from + QPoint(10, 120));
        QTest::qWait(20);
    }
    button(false);
    QVERIFY(!frame->isMaximised());
    QCOMPARE(screenOrigin(), expected);
    QTRY_COMPARE(screenSize(), QSize(400, 300));
    QTRY_COMPARE(w->geometry(), QRect(expected, QSize(400, 300)));
}

// A press in the band hands the move over at once; a double-click there still maximises.
void TestTitleDrag::doubleClickInBandMaximises()
{
    w = maximisableWindow();
    w->move(150, 200);
    showSettled();
    FramelessWindow *frame = FramelessWindow::of(w);
    const QPoint at = screenOrigin() + QPoint(200, 20);
    // Two clicks at a hand's pace, each held a moment (the program measures the double-click
    // by the X server's times).
    for (int i = 0; i < 2; ++i) {
        pressAt(at);
        QTest::qWait(100);
        button(false);
        QTest::qWait(50);
    }
    QTRY_VERIFY(frame->isMaximised());
    QTRY_COMPARE(screenOrigin(), FramelessWindow::availableArea().topLeft());
}

QUORVEL_TEST_MAIN(TestTitleDrag)
#include "tst_titledrag.moc"
