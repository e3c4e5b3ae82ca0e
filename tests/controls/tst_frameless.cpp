// The frameless-window helper on plain windows: drag band, snapping to the top, restoring,
// edge resizing and what a window without those options refuses.

#include "controls/FramelessWindow.h"
#include "tests/controls/ControlTestSupport.h"
#include "tests/support/GuiTest.h"
#include "tests/support/PolishCounter.h"

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>

using namespace GuiTest;

namespace {

// The geometry a maximised window is expected to have: the available area, with either side grown
// to the window's minimum size when the screen is smaller. With a minimum of 400 x 300, an area of
// 800 x 280 gives 800 x 300 from the same top left corner.
QRect maximisedArea(const QWidget *w)
{
    const QRect area = FramelessWindow::availableArea();
    return QRect(area.topLeft(), area.size().expandedTo(w->minimumSize()));
}

} // namespace

// Apart from sameWindowWhateverTheOrder, which builds its own windows, the tests work on one
// window at a time: makeWindow fills w and frame, and cleanup takes both away again.
class TestFrameless : public QObject
{
    Q_OBJECT

private slots:
    void cleanup();

    void installSetsFlagsOnce();
    void parentedWindowStaysAWindow();
    // Qt Test pairs a slot with its _data twin by name and runs it once for each row added there.
    void sameWindowWhateverTheOrder_data();
    void sameWindowWhateverTheOrder();
    void dragBand_data();
    void dragBand();
    void dragToTopMaximisesOnceAndStops();
    void dragOutOfMaximisedRestoresUnderPointer();
    void doubleClickInBandToggles();
    void moveWithoutButtonDoesNotDrag();
    void resizeFromEdgesAndReleaseGrab();
    void plainDialogRefusesResizeAndMaximise();

private:
    QWidget *makeWindow(const FramelessOptions &options, QWidget *parent = nullptr);
    QWidget *w = nullptr;
    // A child of w, so it is deleted with the window and must not be used after that.
    FramelessWindow *frame = nullptr;
};

// Shows a 600 x 400 dialog at (100, 120) with the frame already installed. The worked positions in
// the tests start from these numbers. A window that isn't exposed in time gives a warning and the
// test goes on.
QWidget *TestFrameless::makeWindow(const FramelessOptions &options, QWidget *parent)
{
    w = new QDialog(parent);
    w->resize(600, 400);
    frame = FramelessWindow::install(w, options);
    w->move(100, 120);
    w->show();
    if (!QTest::qWaitForWindowExposed(w))
        qWarning("window not exposed");
    return w;
}

// Qt Test calls this after each test function and each data row, also when a check failed and the
// test returned early. w is null if the test made no window or deleted it itself, and deleting
// null does nothing.
void TestFrameless::cleanup()
{
    delete w;
    w = nullptr;
    frame = nullptr;
}

void TestFrameless::installSetsFlagsOnce()
{
    makeWindow(mainWindowLike());
    const Qt::WindowFlags f = w->windowFlags();
    QVERIFY(f & Qt::FramelessWindowHint);
    QVERIFY(f & Qt::WindowSystemMenuHint);
    QVERIFY(f & Qt::WindowMinimizeButtonHint);
    QVERIFY(f & Qt::WindowMaximizeButtonHint);
    // The drag-out and edge tests below count on this minimum size.
    QCOMPARE(w->minimumSize(), QSize(400, 300));
    QVERIFY(w->hasMouseTracking());
    QCOMPARE(FramelessWindow::of(w), frame);
    // A second install hands back the frame that is already there, even when given other options.
    QCOMPARE(FramelessWindow::install(w, FramelessOptions()), frame);
    QCOMPARE(w->findChildren<FramelessWindow *>().size(), 1);
}

void TestFrameless::parentedWindowStaysAWindow()
{
    QWidget owner;
    owner.resize(200, 200);
    owner.show();
    makeWindow(FramelessOptions(), &owner);
    // A dialog with a parent stays a window through its window type flag. If install replaced the
    // flags by the frameless hint alone, the dialog would become a widget embedded in its owner.
    QVERIFY(w->isWindow());
    QVERIFY(w->windowFlags() & Qt::FramelessWindowHint);
    // The owner is on the stack and would delete its child on return, leaving w dangling for
    // cleanup to delete a second time.
    delete w; // before its owner goes
    w = nullptr;
}

// A window gets its frame before or after its form is built: the same flags either way, and
// its widgets polished once, not again because the window took new flags.
void TestFrameless::sameWindowWhateverTheOrder_data()
{
    QTest::addColumn<bool>("withParent");
    QTest::newRow("window of its own") << false;
    QTest::newRow("window with an owner") << true;
}

void TestFrameless::sameWindowWhateverTheOrder()
{
    QFETCH(bool, withParent);
    QWidget owner;
    auto *counter = new PolishCounter;
    QApplication::setStyle(counter); // the application owns and deletes it
    qApp->setStyleSheet(QStringLiteral("QPushButton{color:#202020;} QLabel{color:#303030;}"));

    // Builds the same dialog with the frame put on before or after its twelve widgets exist. When
    // the frame comes last, the widgets are already polished, so a second polish caused by the
    // change of flags shows up in the counter.
    auto build = [&](bool frameFirst) {
        auto *window = new QDialog(withParent ? &owner : nullptr);
        if (frameFirst)
            FramelessWindow::install(window);
        window->setStyleSheet(QStringLiteral("QPushButton{background:transparent;}"));
        for (int i = 0; i < 4; ++i) {
            auto *row = new QWidget(window);
            new QPushButton(QStringLiteral("b"), row);
            new QLabel(QStringLiteral("l"), row);
        }
        // As a form's layout does when it works out its sizes.
        for (QWidget *child : window->findChildren<QWidget *>())
            child->ensurePolished();
        if (!frameFirst)
            FramelessWindow::install(window);
        return window;
    };
    // The scoped pointers are declared after the owner and so go before it. The other way round,
    // the owner would delete its children first and the pointers would delete them again.
    QScopedPointer<QWidget> first(build(true));
    // From here the counter starts afresh for the window that gets its frame last.
    counter->polishes.clear();
    QScopedPointer<QWidget> after(build(false));
    QCOMPARE(after->windowFlags(), first->windowFlags());
    QVERIFY(after->isWindow());
    // The flags a window whose native window exists already takes, through the toolkit.
    QScopedPointer<QWidget> created(new QDialog(withParent ? &owner : nullptr));
    // Asking for the window id forces the native window into being, so this install meets a window
    // that already has one.
    created->winId();
    FramelessWindow::install(created.data());
    QCOMPARE(first->windowFlags(), created->windowFlags());

    after->show();
    QVERIFY(QTest::qWaitForWindowExposed(after.data()));
    QStringList again;
    // Counted after showing, since showing polishes too. A widget missing from the counter reads
    // as 0 and is reported just like one polished twice.
    for (const QWidget *child : after->findChildren<QWidget *>())
        if (counter->polishes.value(child) != 1)
            again << QStringLiteral("%1 x%2").arg(QLatin1String(child->metaObject()->className()))
                             .arg(counter->polishes.value(child));
    // Reset ahead of the check, because QVERIFY2 returns on failure and would leave the style
    // sheet on for the tests that follow.
    qApp->setStyleSheet(QString());
    QVERIFY2(again.isEmpty(), qPrintable(again.join(QStringLiteral(", "))));
}

void TestFrameless::dragBand_data()
{
    // Both ends of the band belong to it: with a bottom of 49, a press at y 49 drags and one at y
    // 50 doesn't.
    QTest::addColumn<int>("top");
    QTest::addColumn<int>("bottom");
    // The margin itself is excluded on both sides: a press drags where margin < x < width -
    // margin. At width 600 and margin 2 that is x 3 to 597. A margin of -1 lets x 0 in as well.
    QTest::addColumn<int>("margin");
    QTest::addColumn<QPoint>("pressAt");
    QTest::addColumn<bool>("drags");
    // The main window's band: y 3..49, 2 px kept free at either side.
    QTest::newRow("main y 2") << 3 << 49 << 2 << QPoint(300, 2) << false;
    QTest::newRow("main y 3") << 3 << 49 << 2 << QPoint(300, 3) << true;
    QTest::newRow("main y 49") << 3 << 49 << 2 << QPoint(300, 49) << true;
    QTest::newRow("main y 50") << 3 << 49 << 2 << QPoint(300, 50) << false;
    QTest::newRow("main x 2") << 3 << 49 << 2 << QPoint(2, 20) << false;
    QTest::newRow("main x 3") << 3 << 49 << 2 << QPoint(3, 20) << true;
    QTest::newRow("main x width-3") << 3 << 49 << 2 << QPoint(597, 20) << true;
    QTest::newRow("main x width-2") << 3 << 49 << 2 << QPoint(598, 20) << false;
    // A dialog's band: the top 24 px, edge to edge.
    QTest::newRow("dialog y 0") << 0 << 24 << -1 << QPoint(300, 0) << true;
    QTest::newRow("dialog y 24") << 0 << 24 << -1 << QPoint(300, 24) << true;
    QTest::newRow("dialog y 25") << 0 << 24 << -1 << QPoint(300, 25) << false;
    QTest::newRow("dialog x 0") << 0 << 24 << -1 << QPoint(0, 10) << true;
}

void TestFrameless::dragBand()
{
    QFETCH(int, top);
    QFETCH(int, bottom);
    QFETCH(int, margin);
    QFETCH(QPoint, pressAt);
    QFETCH(bool, drags);
    FramelessOptions o;
    o.dragTop = top;
    o.dragBottom = bottom;
    o.dragSideMargin = margin;
    makeWindow(o);
    const QPoint before = w->pos();
    // Taken before the press, because mapToGlobal gives other results once the window moves.
    const QPoint global = w->mapToGlobal(pressAt);
    press(w, pressAt);
    // The press alone decides whether this is a drag; where the pointer goes afterwards doesn't
    // change that.
    QCOMPARE(frame->isDragging(), drags);
    // The pointer leaves the band; the drag keeps following it.
    moveToGlobal(w, global + QPoint(40, 90));
    releaseAtGlobal(w, global + QPoint(40, 90));
    QCOMPARE(w->pos(), drags ? before + QPoint(40, 90) : before);
    QVERIFY(!frame->isDragging());
}

void TestFrameless::dragToTopMaximisesOnceAndStops()
{
    makeWindow(mainWindowLike());
    QSignalSpy changes(frame, &FramelessWindow::maximisedChanged);
    const QPoint local(300, 20);
    const QPoint global = w->mapToGlobal(local);
    press(w, local);
    // Snapping goes by the pointer's height on the screen, not the window's: y 4 is still an
    // ordinary drag, y 3 maximises.
    moveToGlobal(w, QPoint(global.x(), 4));
    QVERIFY(!frame->isMaximised());
    moveToGlobal(w, QPoint(global.x(), 3));
    QVERIFY(frame->isMaximised());
    QCOMPARE(w->geometry(), maximisedArea(w));
    // The rest of that drag neither moves the maximised window nor toggles it again.
    moveToGlobal(w, QPoint(global.x() + 50, 1));
    moveToGlobal(w, QPoint(global.x() + 80, 200));
    QVERIFY(frame->isMaximised());
    QCOMPARE(w->geometry(), maximisedArea(w));
    releaseAtGlobal(w, QPoint(global.x() + 80, 200));
    // One signal for the whole drag, even though the pointer went on to y 1 and back down to 200
    // with the button held.
    QCOMPARE(changes.size(), 1);
    QCOMPARE(changes.at(0).at(0).toBool(), true);

    // The maximise toggle brings back the geometry from before the drag moved it to the top.
    frame->toggleMaximised();
    QVERIFY(!frame->isMaximised());
    QCOMPARE(w->size(), QSize(600, 400));
}

void TestFrameless::dragOutOfMaximisedRestoresUnderPointer()
{
    makeWindow(mainWindowLike());
    frame->toggleMaximised();
    // Created after the toggle, so it counts the restore and not the maximising.
    QSignalSpy changes(frame, &FramelessWindow::maximisedChanged);
    const QRect area = FramelessWindow::availableArea();
    const QPoint local(area.width() / 4, 20);
    const QPoint global = w->mapToGlobal(local);
    press(w, local);
    // Keeps the pointer at the same fraction of the width. On an area 1600 wide starting at x 0,
    // the press is at 400, the offset is 400 * 400 / 1600 = 100, and the restored window starts at
    // x 300 with the pointer a quarter of the way in.
    const int offset = int(400LL * global.x() / area.width());
    moveToGlobal(w, global + QPoint(0, 100));
    QVERIFY(!frame->isMaximised());
    QCOMPARE(changes.size(), 1);
    // Dragging out restores to the minimum size, not to the 600 x 400 from before, unlike the
    // toggle.
    QCOMPARE(w->size(), QSize(400, 300));
    // The first move places the window 2 px above the point of the press, whatever distance the
    // pointer has covered. Later moves add the full distance from the press: pressed at y 20, the
    // top is at 18 after this move and at 138 after the next.
    QCOMPARE(w->pos(), QPoint(global.x() - offset, global.y() - 2));
    moveToGlobal(w, global + QPoint(10, 120));
    QCOMPARE(w->pos(), QPoint(global.x() - offset + 10, global.y() - 2 + 120));
    releaseAtGlobal(w, global + QPoint(10, 120));
}

void TestFrameless::doubleClickInBandToggles()
{
    makeWindow(mainWindowLike());
    const QRect normal = w->geometry();
    // y 2 lies just above the band, so this double click must do nothing; the two at y 30 maximise
    // and restore.
    mouse(w, QEvent::MouseButtonDblClick, QPoint(200, 2), Qt::LeftButton, Qt::LeftButton);
    QVERIFY(!frame->isMaximised());
    mouse(w, QEvent::MouseButtonDblClick, QPoint(200, 30), Qt::LeftButton, Qt::LeftButton);
    QVERIFY(frame->isMaximised());
    mouse(w, QEvent::MouseButtonDblClick, QPoint(200, 30), Qt::LeftButton, Qt::LeftButton);
    QVERIFY(!frame->isMaximised());
    // Position and size both come back here.
    QCOMPARE(w->geometry(), normal);
}

void TestFrameless::moveWithoutButtonDoesNotDrag()
{
    makeWindow(FramelessOptions());
    const QPoint before = w->pos();
    press(w, QPoint(50, 10));
    // A move that reports no button held, as when the release went to another window. The earlier
    // press in the band must not make the window follow.
    moveToGlobal(w, w->mapToGlobal(QPoint(90, 60)), Qt::NoButton);
    QCOMPARE(w->pos(), before);
    release(w, QPoint(50, 10));
}

void TestFrameless::resizeFromEdgesAndReleaseGrab()
{
    makeWindow(mainWindowLike());
    // Bottom-right corner outwards by (30, 20).
    const QPoint corner = w->frameGeometry().bottomRight() - QPoint(1, 1);
    // The press is 1 px inside the window's last pixel in both directions, within reach of the
    // corner.
    mouseAt(w, QEvent::MouseButtonPress, w->mapFromGlobal(corner), corner, Qt::LeftButton, Qt::LeftButton);
    QCOMPARE(frame->edge(), int(FramelessWindow::EdgeCorner));
    // The grab keeps the moves coming to the window once the pointer is outside it. It has to end
    // with the release, or the window would go on taking the mouse input meant for others.
    QCOMPARE(QWidget::mouseGrabber(), w);
    moveToGlobal(w, corner + QPoint(30, 20));
    releaseAtGlobal(w, corner + QPoint(30, 20));
    // The new size is the pointer's distance from the top left corner. From (100, 120), a pointer
    // at (728, 538) gives 628 x 418, so the last pixel is at (727, 537), one short of the pointer.
    QCOMPARE(w->frameGeometry().bottomRight(), corner + QPoint(29, 19));
    QCOMPARE(QWidget::mouseGrabber(), nullptr);
    QCOMPARE(w->cursor().shape(), Qt::ArrowCursor);

    // The bottom edge inwards past the minimum height: Qt's minimum size holds.
    const QPoint bottom = w->frameGeometry().bottomLeft() + QPoint(200, -1);
    mouseAt(w, QEvent::MouseButtonPress, w->mapFromGlobal(bottom), bottom, Qt::LeftButton, Qt::LeftButton);
    QCOMPARE(frame->edge(), int(FramelessWindow::EdgeBottom));
    moveToGlobal(w, bottom - QPoint(0, 300));
    releaseAtGlobal(w, bottom - QPoint(0, 300));
    // The pointer ends at y 236, which would leave a height of 116 below the top at 120; the
    // minimum of 300 wins.
    QCOMPARE(w->height(), 300);

    // Hovering follows the edges with the cursor.
    const QPoint right = w->frameGeometry().topRight() + QPoint(-1, 100);
    // No button is held: edge() also follows a hovering pointer, which needs the mouse tracking
    // checked in installSetsFlagsOnce. 100 px down keeps clear of the corner.
    moveToGlobal(w, right, Qt::NoButton);
    QCOMPARE(frame->edge(), int(FramelessWindow::EdgeRight));
    QCOMPARE(w->cursor().shape(), Qt::SizeHorCursor);
}

// The same gestures as in the tests above, on default options: the corner neither resizes nor
// grabs the mouse, and neither a double click nor the top of the screen maximises.
void TestFrameless::plainDialogRefusesResizeAndMaximise()
{
    makeWindow(FramelessOptions()); // a message box's options
    const QRect before = w->geometry();
    const QPoint corner = w->frameGeometry().bottomRight() - QPoint(1, 1);
    mouseAt(w, QEvent::MouseButtonPress, w->mapFromGlobal(corner), corner, Qt::LeftButton, Qt::LeftButton);
    moveToGlobal(w, corner + QPoint(30, 20));
    releaseAtGlobal(w, corner + QPoint(30, 20));
    QCOMPARE(w->geometry(), before);
    QCOMPARE(QWidget::mouseGrabber(), nullptr);

    mouse(w, QEvent::MouseButtonDblClick, QPoint(100, 10), Qt::LeftButton, Qt::LeftButton);
    QVERIFY(!frame->isMaximised());

    // Dragged to the top of the screen it simply follows the pointer.
    const QPoint global = w->mapToGlobal(QPoint(100, 10));
    press(w, QPoint(100, 10));
    moveToGlobal(w, QPoint(global.x(), 1));
    releaseAtGlobal(w, QPoint(global.x(), 1));
    QVERIFY(!frame->isMaximised());
    // The window may go above the screen's top: pressed at y 130 and dragged to y 1, it moves up
    // by 129, from 120 to -9.
    QCOMPARE(w->pos(), before.topLeft() + QPoint(0, 1 - global.y()));
}

QUORVEL_TEST_MAIN(TestFrameless)
#include "tst_frameless.moc"
