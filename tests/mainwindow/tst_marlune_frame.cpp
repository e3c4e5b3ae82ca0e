// The main window's form, frame behaviour and strip layout, with plain widgets of the strips'
// sizes standing in the strip places.

#include "app/StartupSettings.h"
#include "base/SharedGlobals.h"
#include "base/ThemeLoader.h"
#include "controls/myPushButton.h"
#include "mainwindow/InOutput_Ico.h"
#include "inputs/InputDlg.h"
#include "mainwindow/Marlune.h"
#include "outputs/OutputDlg.h"
#include "tests/support/GuiTest.h"
#include "analysis/RTADlg.h"

#include <QAbstractScrollArea>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QtTest>

namespace {

using GuiTest::moveToGlobal;
using GuiTest::press;

// Gives the primary screen's rectangle without the parts the desktop reserves, such as a task bar,
// so its top left need not be (0, 0).
QRect availableArea()
{
    return QGuiApplication::primaryScreen()->availableGeometry();
}

// The maximised geometry: the available area, never below the window's minimum size.
QRect maximisedArea(const QWidget *w)
{
    const QRect area = availableArea();
    // Each dimension is raised on its own: a 1024x768 area with the 1280x720 minimum gives
    // 1280x768, which then reaches past the screen's right side.
    return QRect(area.topLeft(), area.size().expandedTo(w->minimumSize()));
}

} // namespace

// Qt Test runs the private slots in order and pairs a slot with the one named like it plus _data,
// running it once per row. As init and cleanup surround each of those runs, no window state passes
// from one row to the next; global flags are not reset by cleanup.
class TestMarluneFrame : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void formWidgets_data();
    void formWidgets();
    void formLayouts();
    void windowFrame();
    void channelNames();
    void bracketPainting();

    void inputLayout_data();
    void inputLayout();
    void inputLayoutUsesScrollAreaHeightWhenTaller();
    void brackets();
    void outputLayout_data();
    void outputLayout();
    void stripsFollowTheScrollBar_data();
    void stripsFollowTheScrollBar();
    void masterPanelAndAnalyser_data();
    void masterPanelAndAnalyser();

    void dragStartsOnlyInTopBand_data();
    void dragStartsOnlyInTopBand();
    void maximiseToggle();
    void doubleClickMaximises_data();
    void doubleClickMaximises();
    void dragMaximisedRestoresUnderPointer();
    void dragToTopMaximisesOncePerDrag();
    void hitTestEdge_data();
    void hitTestEdge();
    void resizeFromEdges();
    void resizeRelaysOutAfter50ms();

private:
    // Called at the start of a test that needs the strips, and once only, since it appends to both
    // lists.
    void fillStandIns();
    Marlune *w = nullptr;
    // The index in either list is the channel number, not the place on screen; the layout tests
    // depend on that once strips are hidden.
    QList<QWidget *> inStrips;
    QList<QWidget *> outStrips;
};

// Runs once, before the first window is built. The application icon set here is the one
// windowFrame later reads back from the window.
void TestMarluneFrame::initTestCase()
{
    int skin = 0;
    ThemeLoader::loadTheme(skin);
    ApplyApplicationIcon();
}

// The data model is initialised before the window is constructed. Waiting for exposure matters
// because the tests read real geometry and send mouse events to a window that must be on screen.
void TestMarluneFrame::init()
{
    InitDataModel();
    w = new Marlune;
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w));
}

// The strip pointers came from the window being deleted, so the lists are emptied along with it;
// otherwise the next fillStandIns would append behind dangling entries and shift the channel
// indexes.
void TestMarluneFrame::cleanup()
{
    delete w;
    w = nullptr;
    inStrips.clear();
    outStrips.clear();
}

void TestMarluneFrame::fillStandIns()
{
    for (int c = 0; c < InputCount; ++c)
        inStrips << w->inputStrip(c);
    // Output strips are shown explicitly, so a test starts from every output visible and then
    // hides the ones it wants gone.
    for (int c = 0; c < OutputCount; ++c) {
        QWidget *strip = w->outputStrip(c);
        strip->show();
        outStrips << strip;
    }
}

void TestMarluneFrame::formWidgets_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("className");
    QTest::addColumn<QSize>("minSize");
    QTest::addColumn<QSize>("maxSize");

    // Qt's default maximum for a widget, so a row with this value demands that no upper limit was
    // set in that direction.
    const int big = QWIDGETSIZE_MAX;
    QTest::newRow("logo") << "QLOGO" << "QLabel" << QSize(90, 28) << QSize(big, big);
    QTest::newRow("file menu") << "QB_File_Menu" << "PresetFileBtn" << QSize(50, 20) << QSize(50, 20);
    QTest::newRow("options menu") << "QB_Option_Menu" << "OptionsMenuBtn" << QSize(50, 20) << QSize(50, 20);
    QTest::newRow("mixer") << "QBtn_Mixer" << "QPushButton" << QSize(50, 20) << QSize(50, 20);
    // QSize(-1, -1) is not a valid size and switches the size check off for this row. QSize(0, 0)
    // is valid and does demand a minimum of zero.
    QTest::newRow("connect") << "QBtn_USB_Connect" << "myPushButton" << QSize(-1, -1) << QSize(-1, -1);
    QTest::newRow("effect name") << "QLabel_CurEffName" << "QLabel" << QSize(100, 28) << QSize(big, big);
    QTest::newRow("temperature caption") << "MCUPresetlabel" << "QLabel" << QSize(0, 0) << QSize(big, big);
    QTest::newRow("label_2") << "label_2" << "QLabel" << QSize(5, 0) << QSize(big, big);
    QTest::newRow("temperature") << "spinBox_temp" << "NumSpin" << QSize(49, 20) << QSize(49, 20);
    QTest::newRow("label") << "label" << "QLabel" << QSize(30, 0) << QSize(big, big);
    QTest::newRow("minimise") << "btnMenu_Min" << "QPushButton" << QSize(20, 20) << QSize(20, 20);
    QTest::newRow("maximise") << "btnMenu_Max" << "myPushButton" << QSize(-1, -1) << QSize(-1, -1);
    QTest::newRow("close") << "btnMenu_Close" << "QPushButton" << QSize(12, 12) << QSize(12, 12);
    QTest::newRow("left area") << "widget_LeftArea" << "QWidget" << QSize(0, 150) << QSize(big, big);
    QTest::newRow("input title") << "MainInputTitle" << "QWidget" << QSize(0, 50) << QSize(big, 50);
    QTest::newRow("input scroll") << "QInputscrollArea" << "QScrollArea" << QSize(400, 300) << QSize(big, big);
    QTest::newRow("master area") << "MainGainDLG" << "QWidget" << QSize(200, 0) << QSize(230, big);
    QTest::newRow("model label") << "QMAC_Model" << "QLabel" << QSize(154, 43) << QSize(154, 43);
    QTest::newRow("right area") << "widget_RightArea" << "QWidget" << QSize(0, 0) << QSize(big, big);
    QTest::newRow("output title") << "MainOutputTitle" << "QWidget" << QSize(0, 50) << QSize(big, 50);
    QTest::newRow("output scroll") << "QOutputscrollArea" << "QScrollArea" << QSize(400, 300) << QSize(big, big);
    QTest::newRow("bridge one") << "QBtn_BTL_one" << "QPushButton" << QSize(0, 0) << QSize(big, big);
    QTest::newRow("bridge two") << "QBtn_BTL_two" << "QPushButton" << QSize(0, 0) << QSize(big, big);
    QTest::newRow("front bracket") << "Input_Front_ICO" << "InOutput_Ico" << QSize(0, 0) << QSize(big, big);
    QTest::newRow("rear bracket") << "Input_Rear_ICO" << "InOutput_Ico" << QSize(0, 0) << QSize(big, big);
}

void TestMarluneFrame::formWidgets()
{
    QFETCH(QString, name);
    QFETCH(QString, className);
    QFETCH(QSize, minSize);
    QFETCH(QSize, maxSize);
    QWidget *child = w->findChild<QWidget *>(name);
    QVERIFY2(child, qPrintable(name));
    // The meta-object gives the most derived class that has Q_OBJECT, so a plain QPushButton in
    // the place of a PresetFileBtn fails here although a cast to QPushButton would succeed.
    QCOMPARE(QString::fromLatin1(child->metaObject()->className()), className);
    if (minSize.isValid())
        QCOMPARE(child->minimumSize(), minSize);
    if (maxSize.isValid())
        QCOMPARE(child->maximumSize(), maxSize);
    // The maximise button is the only listed widget that may carry a tool tip; maximiseToggle
    // checks its text.
    QVERIFY(child->toolTip().isEmpty() || name == "btnMenu_Max");
}

void TestMarluneFrame::formLayouts()
{
    QCOMPARE(w->objectName(), QStringLiteral("Marlune"));
    QCOMPARE(w->minimumSize(), QSize(1280, 720));
    QCOMPARE(w->size(), QSize(1280, 720));
    QVERIFY(w->hasMouseTracking());
    // The frame does its own edge resizing, which resizeFromEdges exercises, so the dialog's size
    // grip stays off.
    QVERIFY(!w->isSizeGripEnabled());
    QCOMPARE(w->contextMenuPolicy(), Qt::NoContextMenu);

    auto *grid = w->findChild<QGridLayout *>("gridLayout_3");
    QVERIFY(grid);
    QCOMPARE(grid->horizontalSpacing(), 3);
    QCOMPARE(grid->verticalSpacing(), 4);
    QCOMPARE(grid->contentsMargins(), QMargins(4, 0, 4, 4));
    auto *top = w->findChild<QHBoxLayout *>("horizontalLayout_2");
    QVERIFY(top);
    QCOMPARE(top->spacing(), 10);
    QCOMPARE(top->contentsMargins().left(), 5);
    QCOMPARE(top->contentsMargins().top(), 0);
    auto *buttons = w->findChild<QHBoxLayout *>("horizontalLayout");
    QVERIFY(buttons);
    QCOMPARE(buttons->spacing(), 12);
    QCOMPARE(buttons->contentsMargins().right(), 8);
    QCOMPARE(w->findChild<QHBoxLayout *>("horizontalLayout_3")->spacing(), 3);
    QCOMPARE(w->findChild<QGridLayout *>("gridLayout_2")->contentsMargins(), QMargins(6, 6, 6, 6));
    QCOMPARE(w->findChild<QGridLayout *>("gridLayout")->contentsMargins(), QMargins(6, 6, 6, 6));

    auto *inScroll = w->findChild<QScrollArea *>("QInputscrollArea");
    QCOMPARE(inScroll->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    QCOMPARE(inScroll->verticalScrollBarPolicy(), Qt::ScrollBarAsNeeded);
    // With a resizable widget the scroll area sets the contents' width to that of its viewport.
    // The layout tests count on this when they compare strip widths with the contents' width.
    QVERIFY(inScroll->widgetResizable());
    QCOMPARE(inScroll->widget()->objectName(), QStringLiteral("InputWidgetContents"));
    QCOMPARE(inScroll->widget()->focusPolicy(), Qt::WheelFocus);
    auto *outScroll = w->findChild<QScrollArea *>("QOutputscrollArea");
    QCOMPARE(outScroll->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    QCOMPARE(outScroll->widget()->objectName(), QStringLiteral("OutputWidgetContents"));

    auto *fileMenu = w->findChild<QPushButton *>("QB_File_Menu");
    QCOMPARE(fileMenu->text(), QStringLiteral("文件(F)"));
    // The caption has no ampersand, so Qt derives no shortcut from it and this one has to be set
    // explicitly.
    QCOMPARE(fileMenu->shortcut(), QKeySequence(QStringLiteral("Ctrl+F")));
    QVERIFY(fileMenu->autoRepeat());
    QVERIFY(!fileMenu->autoDefault());
    QCOMPARE(w->findChild<QPushButton *>("QB_Option_Menu")->text(), QStringLiteral("选项"));
    QCOMPARE(w->findChild<QPushButton *>("QBtn_Mixer")->text(), QStringLiteral("合频"));
    QCOMPARE(w->findChild<QPushButton *>("QBtn_Mixer")->focusPolicy(), Qt::NoFocus);
    QCOMPARE(w->findChild<QLabel *>("MCUPresetlabel")->text(), QStringLiteral("设备温度"));
    QVERIFY(w->findChild<QPushButton *>("QBtn_BTL_one")->isCheckable());
    QVERIFY(w->findChild<QPushButton *>("QBtn_BTL_two")->isCheckable());
    QVERIFY(!w->findChild<QWidget *>("spinBox_temp")->isEnabled());
    // The current-program label is kept but never shown.
    QVERIFY(w->findChild<QLabel *>("QLabel_CurEffName")->isHidden());
}

void TestMarluneFrame::windowFrame()
{
    // The window has no system frame, yet keeps the minimise and maximise hints next to the
    // frameless one.
    QVERIFY(w->windowFlags() & Qt::FramelessWindowHint);
    QVERIFY(w->windowFlags() & Qt::WindowMinimizeButtonHint);
    QVERIFY(w->windowFlags() & Qt::WindowMaximizeButtonHint);
    QCOMPARE(w->windowTitle(), QStringLiteral("Quorvel"));
    // The skin's generated application picture is the window icon.
    QVERIFY(!w->windowIcon().isNull());
    // QIcon does not scale a picture up, so getting 256x256 back means the icon holds a source at
    // least that large.
    QCOMPARE(w->windowIcon().pixmap(256).size(), QSize(256, 256));
    // The global pointer must refer to the window built in init.
    QCOMPARE(mainWindow, w);
    QVERIFY(w->testAttribute(Qt::WA_Mapped));
    w->findChild<QPushButton *>("btnMenu_Min")->click();
    QVERIFY(w->isMinimized());
    w->showNormal();
    // The type number is what tells the two brackets apart: 1 for the front one, 2 for the rear
    // one.
    QCOMPARE(w->findChild<InOutput_Ico *>("Input_Front_ICO")->bracketType(), 1);
    QCOMPARE(w->findChild<InOutput_Ico *>("Input_Rear_ICO")->bracketType(), 2);
}

// Three inputs have names of their own and the numbering starts behind them, so index i from 3 on
// carries number i - 2: index 3 is 1 and index 18 is 16. Outputs have no such offset, and index 15
// is 16.
void TestMarluneFrame::channelNames()
{
    QCOMPARE(inputNames[0], QStringLiteral("光纤"));
    QCOMPARE(inputNames[1], QStringLiteral("同轴"));
    QCOMPARE(inputNames[2], QStringLiteral("蓝牙"));
    QCOMPARE(inputNames[3], QStringLiteral("输入1"));
    QCOMPARE(inputNames[18], QStringLiteral("输入16"));
    QCOMPARE(outputNames[0], QStringLiteral("输出1"));
    QCOMPARE(outputNames[15], QStringLiteral("输出16"));
}

// Samples single pixels of a 38x70 bracket. The points describe a box from column 9 to 28 and row
// 19 to 68, so a change to the drawing's offsets has to be carried over here.
void TestMarluneFrame::bracketPainting()
{
    InOutput_Ico bracket;
    bracket.setAttribute(Qt::WA_TranslucentBackground);
    bracket.resize(38, 70);
    QImage img(bracket.size(), QImage::Format_ARGB32);
    // A new QImage has undefined contents; without this fill the two checks for undrawn pixels
    // would read garbage.
    img.fill(Qt::transparent);
    // Empty render flags leave out the window background and the children, so only what the
    // bracket paints itself reaches the image.
    bracket.render(&img, QPoint(), QRegion(), QWidget::RenderFlags());
    const QRgb grey = qRgb(0x8a, 0x8a, 0x8a);
    // Top, bottom and left edges drawn; the right side stays open.
    QCOMPARE(img.pixel(9, 19) | 0xff000000, grey);
    // Setting the alpha bits makes the comparison look at colour alone, because qRgb yields an
    // opaque value.
    QCOMPARE(img.pixel(28, 19) | 0xff000000, grey);
    QCOMPARE(img.pixel(20, 68) | 0xff000000, grey);
    QCOMPARE(img.pixel(9, 40) | 0xff000000, grey);
    // Halfway down the open side a pixel passes when it is fully transparent or has any colour but
    // the bracket's grey.
    QVERIFY(qAlpha(img.pixel(28, 40)) == 0 || (img.pixel(28, 40) | 0xff000000) != grey);
    // Row 10 lies above the top edge at row 19, so the left edge must not run on up to it.
    QVERIFY(qAlpha(img.pixel(9, 10)) == 0 || (img.pixel(9, 10) | 0xff000000) != grey);
}

// Each row lists the channels to hide. They cover the start of the list, scattered gaps, and both
// extremes.
void TestMarluneFrame::inputLayout_data()
{
    QTest::addColumn<QList<int>>("hidden");
    QTest::newRow("all shown") << QList<int>{};
    QTest::newRow("digital inputs hidden") << QList<int>{0, 1, 2};
    QTest::newRow("gaps closed") << QList<int>{4, 9, 17};
    // A lambda called on the spot builds the list of every channel, which leaves the layout with
    // nothing to place.
    QTest::newRow("none shown") << [] { QList<int> l; for (int c = 0; c < InputCount; ++c) l << c; return l; }();
}

// Shown strips are packed in channel order, 40 high at a pitch of 50, and hidden ones leave no
// gap. With 4, 9 and 17 hidden, channel 5 takes place 4 at y 200 and channel 10 takes place 8 at y
// 400.
void TestMarluneFrame::inputLayout()
{
    QFETCH(QList<int>, hidden);
    fillStandIns();
    // Pins the lower limit of the contents' height, so the expected value does not depend on the
    // window's size.
    w->findChild<QWidget *>("QInputscrollArea")->setFixedHeight(300);
    for (int c : hidden)
        inStrips[c]->hide();
    w->SLOT_ResetInCtrl_Postion();

    QWidget *contents = w->findChild<QWidget *>("InputWidgetContents");
    QList<int> expected;
    for (int c = 0; c < InputCount; ++c)
        if (!hidden.contains(c))
            expected << c;
    // The layout also publishes the shown channels in a global list, which must be in ascending
    // order and match the strips' visibility.
    QCOMPARE(shownInputs, expected);
    for (int k = 0; k < expected.size(); ++k)
        QCOMPARE(inStrips[expected[k]]->geometry(), QRect(0, 50 * k, contents->width(), 40));
    // The last strip has no gap below it. Six strips need 50 * 5 + 40 = 290 and so still get 300,
    // while seven need 340. An empty list counts as one strip's 40, which avoids a negative count.
    const int needed = expected.isEmpty() ? 40 : 50 * (expected.size() - 1) + 40;
    QCOMPARE(contents->height(), qMax(needed, 300));
    // Equal limits mean the height is fixed, so the resizable scroll area cannot stretch or shrink
    // the contents away from it.
    QCOMPARE(contents->minimumHeight(), contents->maximumHeight());
}

// Here the scroll area keeps its natural height, unlike in inputLayout. Three strips need 50 * 2 +
// 40 = 140, and the contents must fill the taller area.
void TestMarluneFrame::inputLayoutUsesScrollAreaHeightWhenTaller()
{
    fillStandIns();
    for (int c = 3; c < InputCount; ++c)
        inStrips[c]->hide();
    w->SLOT_ResetInCtrl_Postion();
    QWidget *scroll = w->findChild<QWidget *>("QInputscrollArea");
    QWidget *contents = w->findChild<QWidget *>("InputWidgetContents");
    // Guards the premise: if the area were 140 or less, the next comparison would no longer test
    // the taller case.
    QVERIFY(scroll->height() > 140);
    QCOMPARE(contents->height(), scroll->height());
}

// The front bracket starts 2 below strip 3, at 50 * 3 = 150, and ends at y 824 within strip 16.
// The rear one starts 2 below strip 17, at 850, and ends at y 922 within strip 18.
void TestMarluneFrame::brackets()
{
    fillStandIns();
    w->SLOT_ResetInCtrl_Postion();
    auto *front = w->findChild<InOutput_Ico *>("Input_Front_ICO");
    auto *rear = w->findChild<InOutput_Ico *>("Input_Rear_ICO");
    // The brackets follow 70 ms after the strips.
    QTRY_COMPARE(front->geometry(), QRect(7, 150 + 2, 38, 672));
    // Compared without waiting: the rear bracket has to be in place by the time the front one is.
    QCOMPARE(rear->geometry(), QRect(7, 850 + 2, 38, 70));
}

void TestMarluneFrame::stripsFollowTheScrollBar_data()
{
    QTest::addColumn<bool>("outputs");
    QTest::newRow("inputs") << false;
    QTest::newRow("outputs") << true;
}

// The scroll bar shows through a queued call after the layout that made the list taller than
// its area; the strips follow the width it leaves them at once, not at some later layout.
void TestMarluneFrame::stripsFollowTheScrollBar()
{
    QFETCH(bool, outputs);
    fillStandIns();
    // A reference, so the same steps work on the input or the output list without copying it.
    QList<QWidget *> &strips = outputs ? outStrips : inStrips;
    auto *area = w->findChild<QScrollArea *>(outputs ? "QOutputscrollArea" : "QInputscrollArea");
    QWidget *contents = area->widget();
    auto layout = [&] { outputs ? w->SLOT_ResetOutCtrl_Postion() : w->SLOT_ResetInCtrl_Postion(); };

    // In 300 pixels one strip fits without a scroll bar and the full list does not; the test moves
    // between these two states.
    area->setFixedHeight(300);
    for (int c = 1; c < strips.size(); ++c)
        strips[c]->hide();
    layout();
    // The scroll bar must be gone before the width is taken, or the later comparison would have
    // the narrow width on both sides.
    QTRY_VERIFY(!area->verticalScrollBar()->isVisible());
    const int wide = contents->width();

    for (QWidget *strip : strips)
        strip->show();
    layout();
    // Only the queued call runs; the timers of later layouts do not.
    QCoreApplication::processEvents();
    QVERIFY(area->verticalScrollBar()->isVisible());
    // Confirms that the bar really takes width from the contents; without this, strips that kept
    // their old width could pass.
    QVERIFY(contents->width() < wide);
    for (QWidget *strip : strips)
        QCOMPARE(strip->width(), contents->width());
}

void TestMarluneFrame::outputLayout_data()
{
    QTest::addColumn<int>("shown");
    QTest::newRow("16 outputs") << 16;
    QTest::newRow("8 outputs") << 8;
    QTest::newRow("1 output") << 1;
}

// Outputs have a pitch of 59.5 with truncated positions, so the steps alternate between 59 and 60:
// y is 0, 59, 119, 178.
void TestMarluneFrame::outputLayout()
{
    QFETCH(int, shown);
    fillStandIns();
    w->findChild<QWidget *>("QOutputscrollArea")->setFixedHeight(300);
    for (int c = shown; c < OutputCount; ++c)
        outStrips[c]->hide();
    w->SLOT_ResetOutCtrl_Postion();

    QWidget *contents = w->findChild<QWidget *>("OutputWidgetContents");
    QCOMPARE(shownOutputs.size(), shown);
    for (int k = 0; k < shown; ++k) {
        QCOMPARE(shownOutputs[k], k);
        QCOMPARE(outStrips[k]->geometry(), QRect(0, int(59.5 * k), contents->width(), 40));
    }
    if (shown > 1)
        QCOMPARE(outStrips[1]->y(), 59); // 59.5 truncated toward zero
    if (shown > 3)
        QCOMPARE(outStrips[3]->y(), 178);
    // The product is truncated before 49 is added: 16 outputs give 892 + 49 = 941 and 8 give 416 +
    // 49 = 465. A single output needs 49 and gets the area's 300.
    const int needed = int(59.5 * (shown - 1)) + 49;
    QCOMPARE(contents->height(), qMax(needed, 300));

    // Bridge buttons beside strips 12 and 14: centre + 18, 90 px from the right.
    auto centre = [](QWidget *s) { return (s->geometry().top() + s->geometry().bottom()) / 2; };
    QWidget *one = w->findChild<QWidget *>("QBtn_BTL_one");
    QWidget *two = w->findChild<QWidget *>("QBtn_BTL_two");
    // With 8 outputs or 1, strips 12 and 14 are hidden, but a hidden widget keeps its geometry, so
    // the buttons are still measured against them.
    QCOMPARE(one->pos(), QPoint(contents->width() - 90, centre(outStrips[12]) + 18));
    QCOMPARE(two->pos(), QPoint(contents->width() - 90, centre(outStrips[14]) + 18));
    // Strip 12 starts at 59.5 * 12 = 714 and its inclusive bottom is 753. The integer centre is
    // 733, which puts the button at 751.
    if (shown == 16)
        QCOMPARE(one->y(), (714 + 753) / 2 + 18);
}

void TestMarluneFrame::masterPanelAndAnalyser_data()
{
    QTest::addColumn<int>("areaHeight");
    QTest::addColumn<bool>("detached");
    QTest::addColumn<int>("analyserY");
    QTest::newRow("embedded, 700") << 700 << false << 700 - 75;
    QTest::newRow("embedded, 1000") << 1000 << false << 925;
    // Up to a height of 1000 the analyser sits 75 above the area's height, and beyond that 86:
    // 1001 - 86 = 915, higher up than the 925 of the row before.
    QTest::newRow("embedded, 1001") << 1001 << false << 915;
    // The -1 is only a filler; the detached branch does not read it.
    QTest::newRow("detached") << 700 << true << -1;
}

// While embedded, the analyser takes the area's x and width, and the panel gives up 110 of the
// height: 590 of 700. When detached, the panel gets the whole area.
void TestMarluneFrame::masterPanelAndAnalyser()
{
    QFETCH(int, areaHeight);
    QFETCH(bool, detached);
    QFETCH(int, analyserY);
    // Created without a parent; the last check shows that it ends up a child of the master area,
    // which then deletes it.
    auto *panel = new QWidget;
    w->setMasterPanel(panel);
    // The analyser window need not exist as soon as setMasterPanel returns, so the test keeps
    // processing events until it does.
    QTRY_VERIFY(w->analyserWindow());
    QWidget *rta = w->analyserWindow();
    // An unlikely geometry, so that the detached case can tell that the analyser was left alone.
    rta->setGeometry(1, 2, 30, 40);
    QWidget *area = w->findChild<QWidget *>("MainGainDLG");
    // The area's height cannot be set directly, so the window grows or shrinks by the difference
    // and its layout passes that on; the next line waits for it.
    w->resize(w->width(), w->height() + areaHeight - area->height());
    QTRY_COMPARE(area->height(), areaHeight);
    rtaBigWindow = detached;
    w->PlaceEmbeddedAnalyser();
    // Reset before the comparisons, because a failing QCOMPARE returns at once and would leave the
    // global flag set for later tests.
    rtaBigWindow = false;

    if (detached) {
        QCOMPARE(rta->geometry(), QRect(1, 2, 30, 40));
        QCOMPARE(panel->geometry(), QRect(0, 0, area->width(), areaHeight));
    } else {
        QCOMPARE(rta->geometry(), QRect(area->x(), analyserY, area->width(), 107));
        QCOMPARE(panel->geometry(), QRect(0, 0, area->width(), areaHeight - 110));
    }
    QCOMPARE(panel->parentWidget(), area);
}

// The band runs from y 3 to y 49, and x 3 is the first column that drags. The last row counts on
// the window being 1280 wide, so that 1278 is two short of its width.
void TestMarluneFrame::dragStartsOnlyInTopBand_data()
{
    QTest::addColumn<QPoint>("pressAt");
    QTest::addColumn<bool>("drags");
    QTest::newRow("y 2") << QPoint(300, 2) << false;
    QTest::newRow("y 3") << QPoint(300, 3) << true;
    QTest::newRow("y 49") << QPoint(300, 49) << true;
    QTest::newRow("y 50") << QPoint(300, 50) << false;
    QTest::newRow("x 2") << QPoint(2, 20) << false;
    QTest::newRow("x 3") << QPoint(3, 20) << true;
    QTest::newRow("x width-2") << QPoint(1278, 20) << false;
}

void TestMarluneFrame::dragStartsOnlyInTopBand()
{
    QFETCH(QPoint, pressAt);
    QFETCH(bool, drags);
    w->move(100, 100);
    const QPoint before = w->pos();
    // Taken once before the press, because the same local point would map elsewhere as soon as the
    // window follows the pointer.
    const QPoint global = w->mapToGlobal(pressAt);
    press(w, pressAt);
    moveToGlobal(w, global + QPoint(40, 30));
    GuiTest::releaseAtGlobal(w, global + QPoint(40, 30));
    QCOMPARE(w->pos(), drags ? before + QPoint(40, 30) : before);
}

void TestMarluneFrame::maximiseToggle()
{
    // Larger than the minimum and away from the origin, so a restore that fell back to a default
    // size or place would be noticed.
    w->setGeometry(50, 60, 1300, 730);
    const QRect normal = w->geometry();
    auto *maxButton = w->findChild<myPushButton *>("btnMenu_Max");
    maxButton->click();
    QVERIFY(w->isMaximisedFrame());
    QCOMPARE(w->geometry(), maximisedArea(w));
    QVERIFY(maxButton->isSelected());
    QCOMPARE(maxButton->toolTip(), QStringLiteral("还原"));
    maxButton->click();
    QVERIFY(!w->isMaximisedFrame());
    QCOMPARE(w->geometry(), normal);
    QVERIFY(!maxButton->isSelected());
    QCOMPARE(maxButton->toolTip(), QStringLiteral("最大化"));
}

// The same band as for dragging, y 3 to 49. The window starts unmaximised, so the state after one
// double click equals the toggles column.
void TestMarluneFrame::doubleClickMaximises_data()
{
    QTest::addColumn<int>("y");
    QTest::addColumn<bool>("toggles");
    QTest::newRow("y 2") << 2 << false;
    QTest::newRow("y 3") << 3 << true;
    QTest::newRow("y 49") << 49 << true;
    QTest::newRow("y 50") << 50 << false;
}

void TestMarluneFrame::doubleClickMaximises()
{
    QFETCH(int, y);
    QFETCH(bool, toggles);
    const QPoint at(400, y);
    GuiTest::mouse(w, QEvent::MouseButtonDblClick, at, Qt::LeftButton, Qt::LeftButton);
    QCOMPARE(w->isMaximisedFrame(), toggles);
}

// The first move of a drag on a maximised window only restores it; later moves shift it by the
// pointer's distance from the press point.
void TestMarluneFrame::dragMaximisedRestoresUnderPointer()
{
    w->findChild<QPushButton *>("btnMenu_Max")->click();
    QVERIFY(w->isMaximisedFrame());
    const QRect area = availableArea();
    const QPoint local(area.width() / 2, 20);
    const QPoint global = w->mapToGlobal(local);
    press(w, local);
    // Keeps the pointer at the same fraction of the width. On a 1920 wide area starting at 0, a
    // pointer at x 960 gives 1280 * 960 / 1920 = 640, so the window's left edge lands at 320.
    const int offset = int(1280LL * global.x() / area.width());
    moveToGlobal(w, global + QPoint(0, 100));
    QVERIFY(!w->isMaximisedFrame());
    QCOMPARE(w->size(), QSize(1280, 720));
    // The 100 pixels of this first move are not applied: the top ends up 2 above the press point,
    // so y is 18 for a press at y 20.
    QCOMPARE(w->pos(), QPoint(global.x() - offset, global.y() - 2));
    QVERIFY(!w->findChild<myPushButton *>("btnMenu_Max")->isSelected());
    // The rest of the drag moves the restored window with the pointer.
    moveToGlobal(w, global + QPoint(10, 120));
    // The offset counts from the press, not from the previous move: from y 18 the window goes to
    // 18 + 120 = 138.
    QCOMPARE(w->pos(), QPoint(global.x() - offset + 10, global.y() - 2 + 120));
    GuiTest::releaseAtGlobal(w, global + QPoint(10, 120));
}

// Further moves near the top, at y 2 and 1, must not switch the window back, so one drag maximises
// at most once.
void TestMarluneFrame::dragToTopMaximisesOncePerDrag()
{
    w->move(100, 200);
    const QPoint local(300, 20);
    const QPoint global = w->mapToGlobal(local);
    press(w, local);
    moveToGlobal(w, QPoint(global.x(), 3));
    QVERIFY(w->isMaximisedFrame());
    moveToGlobal(w, QPoint(global.x(), 2));
    QVERIFY(w->isMaximisedFrame());
    moveToGlobal(w, QPoint(global.x(), 1));
    QVERIFY(w->isMaximisedFrame());
    // The rest of the drag leaves the maximised window where it is.
    moveToGlobal(w, QPoint(global.x() + 60, 300));
    QVERIFY(w->isMaximisedFrame());
    QCOMPARE(w->geometry(), maximisedArea(w));
    GuiTest::releaseAtGlobal(w, QPoint(global.x() + 60, 300));
}

// The region numbers used here are 0 top, 1 bottom, 2 left, 3 right, 6 the bottom right corner and
// 8 no edge. The corner reaches 6 pixels in from both sides, and the left margin covers offsets 0
// to 2.
void TestMarluneFrame::hitTestEdge_data()
{
    QTest::addColumn<QPoint>("offset"); // from the top-left; negative values count from the right/bottom
    QTest::addColumn<int>("region");
    QTest::addColumn<int>("cursor");
    QTest::newRow("corner") << QPoint(-3, -3) << 6 << int(Qt::SizeFDiagCursor);
    QTest::newRow("corner limit") << QPoint(-6, -6) << 6 << int(Qt::SizeFDiagCursor);
    QTest::newRow("left") << QPoint(2, 300) << 2 << int(Qt::SizeHorCursor);
    QTest::newRow("right") << QPoint(-2, 300) << 3 << int(Qt::SizeHorCursor);
    QTest::newRow("top") << QPoint(500, 1) << 0 << int(Qt::SizeVerCursor);
    QTest::newRow("bottom") << QPoint(500, -1) << 1 << int(Qt::SizeVerCursor);
    QTest::newRow("inside") << QPoint(500, 300) << 8 << int(Qt::ArrowCursor);
    QTest::newRow("just inside left") << QPoint(3, 300) << 8 << int(Qt::ArrowCursor);
}

void TestMarluneFrame::hitTestEdge()
{
    QFETCH(QPoint, offset);
    QFETCH(int, region);
    QFETCH(int, cursor);
    const QRect g = w->frameGeometry();
    // QRect's right and bottom are inclusive, so adding 1 makes offset -1 the last pixel: with
    // right at 1279, -1 gives 1279 and -6 gives 1274.
    const QPoint p(offset.x() < 0 ? g.right() + offset.x() + 1 : g.left() + offset.x(),
                   offset.y() < 0 ? g.bottom() + offset.y() + 1 : g.top() + offset.y());
    // The call comes first because it also updates the stored edge and the cursor, which the next
    // two comparisons read.
    QCOMPARE(w->HitTestEdge(p), region != 8);
    QCOMPARE(w->edge(), region);
    QCOMPARE(int(w->cursor().shape()), cursor);
}

void TestMarluneFrame::resizeFromEdges()
{
    w->setGeometry(100, 100, 1400, 800);
    // Right edge: drag outwards by 50.
    QPoint start = w->frameGeometry().topRight() + QPoint(-1, 300);
    GuiTest::mouseAt(w, QEvent::MouseButtonPress, w->mapFromGlobal(start), start, Qt::LeftButton, Qt::LeftButton);
    moveToGlobal(w, start + QPoint(50, 0));
    GuiTest::releaseAtGlobal(w, start + QPoint(50, 0));
    // The new right edge is the pointer's x less 1. The drag starts at 1498 and ends at 1548, so
    // the edge lands on 1547 and the width is 1547 - 100 + 1 = 1448, not 1450.
    QCOMPARE(w->geometry().right(), start.x() + 50 - 1);
    QCOMPARE(w->width(), 1448);

    // Left edge: pulling inwards past the minimum width stops the edge.
    w->setGeometry(100, 100, 1300, 800);
    start = w->frameGeometry().topLeft() + QPoint(1, 300);
    GuiTest::mouseAt(w, QEvent::MouseButtonPress, w->mapFromGlobal(start), start, Qt::LeftButton, Qt::LeftButton);
    moveToGlobal(w, start + QPoint(10, 0));
    // The pointer goes from 101 to 111. With the right edge staying at 1399, that leaves a width
    // of 1289, still above the minimum.
    QCOMPARE(w->x(), start.x() + 10);
    moveToGlobal(w, start + QPoint(200, 0));
    // At x 301 only 1099 would be left, so the move is dropped as a whole: the edge stays at 111
    // and is not carried on to 120, where the width would be exactly 1280.
    QCOMPARE(w->x(), start.x() + 10);
    QVERIFY(w->width() >= 1280);
    GuiTest::releaseAtGlobal(w, start + QPoint(200, 0));

    // Top edge likewise.
    w->setGeometry(100, 100, 1300, 760);
    start = w->frameGeometry().topLeft() + QPoint(600, 1);
    GuiTest::mouseAt(w, QEvent::MouseButtonPress, w->mapFromGlobal(start), start, Qt::LeftButton, Qt::LeftButton);
    moveToGlobal(w, start + QPoint(0, 20));
    QCOMPARE(w->y(), start.y() + 20);
    moveToGlobal(w, start + QPoint(0, 300));
    // With the bottom at 859, y 121 leaves a height of 739, but y 401 would leave 459, below 720,
    // so the top stays at 121.
    QCOMPARE(w->y(), start.y() + 20);
    GuiTest::releaseAtGlobal(w, start + QPoint(0, 300));

    // A maximised window does not resize.
    w->findChild<QPushButton *>("btnMenu_Max")->click();
    const QRect maxGeometry = w->geometry();
    // This point is the one the "corner" row of hitTestEdge_data uses, so on an unmaximised window
    // the press would start a resize.
    start = w->frameGeometry().bottomRight() - QPoint(2, 2);
    GuiTest::mouseAt(w, QEvent::MouseButtonPress, w->mapFromGlobal(start), start, Qt::LeftButton, Qt::LeftButton);
    moveToGlobal(w, start - QPoint(100, 100));
    GuiTest::releaseAtGlobal(w, start - QPoint(100, 100));
    QCOMPARE(w->geometry(), maxGeometry);
}

// After the hides no layout is called, so only the one triggered by the resize can close the gap.
void TestMarluneFrame::resizeRelaysOutAfter50ms()
{
    fillStandIns();
    w->SLOT_ResetInCtrl_Postion();
    w->SLOT_ResetOutCtrl_Postion();
    inStrips[0]->hide();
    outStrips[15]->hide();
    w->resize(1400, 800);
    // Strip 1 stood at y 50 after the first layout and reaches 0 only when strip 0 is counted as
    // hidden. Both checks poll, as the layout runs from a timer.
    QTRY_COMPARE(inStrips[1]->y(), 0);
    QTRY_COMPARE(shownOutputs.size(), 15);
    QCOMPARE(inStrips[1]->width(), w->findChild<QWidget *>("InputWidgetContents")->width());
}

QUORVEL_TEST_MAIN(TestMarluneFrame)
#include "tst_marlune_frame.moc"
