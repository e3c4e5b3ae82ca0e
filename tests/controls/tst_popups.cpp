/*
 * Drives the pop-up controls of the interface (a combo box, a clickable label, a link-group button
 * and a speaker-position button) with synthetic mouse and wheel input, then compares their texts,
 * signals and menus with the global device tables. A function given to MenuPicker receives the
 * menu a button would open and returns the entry to pick, so no test waits for a user. A pick then
 * travels through the button's slot into LinkTables, SystemBlock and editImage, which the tests
 * read back, often byte for byte. These globals and the language are shared by all tests, so
 * init() resets them and cleanup() drops the picker and returns to language 2.
 */
#include "ControlTestSupport.h"

#include "base/SetLanguage.h"
#include "base/ThemeLoader.h"
#include "controls/CH_Map_Button.h"
#include "controls/ComBoxBtn.h"
#include "controls/CustomButton.h"
#include "controls/MenuPicker.h"
#include "controls/NumLabel.h"
#include "device/DataModel.h"
#include "device/SpeakerPositions.h"
#include "tests/support/GuiTest.h"

#include <QAbstractItemView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QWheelEvent>
#include <QTranslator>
#include <QWidgetAction>
#include <QtTest>

#include <cstring>

// The window-system entry of Qt's platform layer (exported by QtGui, not in its installed
// headers): a wheel turn put in here takes the path of a user's, focus policy and parents
// included, as a sent event does not.
class QWindowSystemInterface
{
public:
    // The declaration stands outside the unnamed namespace and must match Qt's own signature
    // exactly, because the linker finds the exported function by its name and parameter types. A
    // changed parameter here ends in an unresolved symbol.
    static bool handleWheelEvent(QWindow *window, const QPointF &local, const QPointF &global, QPoint pixelDelta,
                                 QPoint angleDelta, Qt::KeyboardModifiers mods, Qt::ScrollPhase phase,
                                 Qt::MouseEventSource source);
    // Handles the queued window-system events at once, so a test can check the result of a wheel
    // turn on its next line.
    static bool flushWindowSystemEvents(QEventLoop::ProcessEventsFlags flags);
};

namespace {

// Counts the wheel turns that reach it.
class WheelCatcher : public QWidget
{
public:
    // Rises only for turns that the child under the pointer let through, since Qt passes an
    // ignored wheel event on to the parent widget.
    int turns = 0;

protected:
    void wheelEvent(QWheelEvent *event) override
    {
        ++turns;
        // Accepting ends the event's journey here, so one turn is counted once.
        event->accept();
    }
};

// Codes of a menu's entries in order: -1 for a title row, -2 for a submenu.
QList<int> codesOf(QMenu *menu)
{
    // The result keeps the menu's order and length, so comparing it with a list checks grouping
    // and order together. An entry without data also reads as 0, the code of the empty position.
    QList<int> codes;
    for (QAction *a : menu->actions()) {
        // Submenus are tested first because their actions carry no code of interest; title rows
        // are recognised by being widget actions, which holds for the position menu but not for
        // the link menu, where every entry is one.
        if (a->menu())
            codes << -2;
        else if (qobject_cast<QWidgetAction *>(a))
            codes << -1;
        else
            codes << a->data().toInt();
    }
    return codes;
}

// The index counts all entries. In the position menu entry 0 is the plain empty entry, so the
// submenus are 1 to 5; a plain entry gives null. Callers write ::submenu where a local variable or
// test column may bear the same name.
QMenu *submenu(QMenu *menu, int index)
{
    return menu->actions().at(index)->menu();
}

void setEnglish(bool on)
{
    // The language is held in two places, the global and the SetLanguage object, and both get the
    // same number: 1 for English, 2 for Chinese. The global is set first, so anything that reacts
    // to setLanguage() already reads the new value.
    currentLanguage = on ? 1 : 2;
    SetLanguage::instance()->setLanguage(on ? 1 : 2);
}

} // namespace

// QtTest runs every private slot as a test and feeds it the rows of the slot with the same name
// plus _data. init() and cleanup() run around each row, so rows do not see each other's writes.
class TestPopups : public QObject
{
    Q_OBJECT

    TestImages images;

private slots:
    void init()
    {
        // The tests build on the values this leaves behind: output 2 stands at position 2, output
        // 5 at 9 and output 6 at 13. A change to those defaults breaks tests that never set them.
        InitDataModel();
        currentLanguage = 2;
    }
    void cleanup()
    {
        // The pickers capture locals of their test by reference, so none may stay installed once
        // the test has returned. QtTest calls cleanup() after a failed test too.
        MenuPicker::set(nullptr);
        setEnglish(false);
    }

    // --- popup combo box ---

    void comboOpensOnlyWithAChoice_data()
    {
        QTest::addColumn<int>("items");
        QTest::addColumn<bool>("opens");
        // The limit lies between one and two items: with a single item there is nothing to choose,
        // so the list stays shut.
        QTest::newRow("empty") << 0 << false;
        QTest::newRow("one item") << 1 << false;
        QTest::newRow("two items") << 2 << true;
        QTest::newRow("many items") << 25 << true;
    }
    void comboOpensOnlyWithAChoice()
    {
        QFETCH(int, items);
        QFETCH(bool, opens);
        ComBoxBtn box;
        // The pixmap gives the box its size, 80 by 22, and the text line is 10 pixels narrower: 80
        // - 10 = 70.
        box.setPixmaps(images.make("combo", {80, 22}, Qt::darkGray), images.make("comboHover", {80, 22}, Qt::gray));
        for (int i = 0; i < items; ++i)
            box.addItem(QString::number(i));
        box.show();
        QCOMPARE(box.size(), QSize(80, 22));
        QCOMPARE(box.popupLineEdit()->size(), QSize(70, 22));
        QVERIFY(box.popupLineEdit()->isReadOnly());
        // The mouse goes to the text line rather than the box, as it lies on top of it; a press
        // there must still open the list although the line is read-only.
        GuiTest::press(box.popupLineEdit(), {5, 5}, Qt::LeftButton);
        GuiTest::release(box.popupLineEdit(), {5, 5}, Qt::LeftButton);
        QCOMPARE(box.view()->isVisible(), opens);
        // This limits the rows visible at once, not the items: the row with 25 items opens a list
        // that scrolls.
        QCOMPARE(box.maxVisibleItems(), 20);
        // Closes the list in the rows that opened it, before the box goes out of scope.
        box.hidePopup();
    }

    void comboHoverAndLock()
    {
        ComBoxBtn box;
        box.setPixmaps(images.make("c1", {60, 20}, Qt::darkGray), images.make("c2", {60, 20}, Qt::red));
        box.addItems({"a", "b"});
        GuiTest::hoverEnter(&box);
        QVERIFY(box.isHovered());
        GuiTest::hoverLeave(&box);
        QVERIFY(!box.isHovered());

        box.setEnabled(false);
        // A disabled box must not take on the hover state, even though the event is sent to it
        // directly.
        GuiTest::hoverEnter(&box);
        QVERIFY(!box.isHovered());
        box.setEnabled(true);
        GuiTest::hoverLeave(&box);

        box.show();
        // Locking does two things, disabling the box and hiding its text line, and unlocking must
        // undo both. The hover check between them shows that a locked box stays unlit as well.
        box.setLocked(true);
        QVERIFY(box.isLocked());
        QVERIFY(!box.isEnabled());
        QVERIFY(box.popupLineEdit()->isHidden());
        GuiTest::hoverEnter(&box);
        QVERIFY(!box.isHovered());
        box.setLocked(false);
        QVERIFY(box.isEnabled());
        QVERIFY(!box.popupLineEdit()->isHidden());
    }

    void comboShowsTextOutsideItsItems()
    {
        ComBoxBtn box;
        box.addItems({"LR", "BW"});
        // The text matches none of the items, yet the line shows it. The item count of 2 at the
        // end proves that it was not added to the list.
        box.setCurrentText(QString::fromUtf8("空"));
        QCOMPARE(box.popupLineEdit()->text(), QString::fromUtf8("空"));
        QSignalSpy changed(&box, SIGNAL(currentIndexChanged(int)));
        // Index 5 is past the two items, so the box falls back to -1, no selection. The single
        // signal also shows that an item was still selected before, as moving from -1 to -1 would
        // report nothing.
        box.setCurrentIndex(5);
        QCOMPARE(box.currentIndex(), -1);
        QCOMPARE(changed.count(), 1);
        QCOMPARE(box.count(), 2);
    }

    // The wheel changes the list's entry only while it has the keyboard focus; a turn over it
    // otherwise neither gives it the focus nor changes it, and reaches its parent (which
    // scrolls), whichever way it turns and wherever on the box the pointer rests.
    void comboWheelOnlyWithFocus_data()
    {
        QTest::addColumn<int>("delta");
        QTest::addColumn<bool>("overText");
        QTest::newRow("up over the text") << 120 << true;
        QTest::newRow("down over the text") << -120 << true;
        QTest::newRow("down over the edge") << -120 << false;
    }
    void comboWheelOnlyWithFocus()
    {
        QFETCH(int, delta);
        QFETCH(bool, overText);
        // Takes the place of the scrolling area around the box and tells whether a turn got past
        // it.
        WheelCatcher parent;
        parent.resize(200, 100);
        auto *box = new ComBoxBtn(&parent);
        box->setGeometry(10, 10, 120, 30);
        box->addItems({"50", "32", "28"});
        // Starting in the middle of three items leaves room both ways; at an end, a turn in that
        // direction would change nothing and the test could not tell.
        box->setCurrentIndex(1);
        auto *other = new QLineEdit(&parent); // holds the focus meanwhile
        other->setGeometry(10, 60, 120, 30);
        parent.show();
        // The window must be on screen first: the wheel is put in through its window handle, and
        // focus can only be given within a window that is shown.
        QVERIFY(QTest::qWaitForWindowExposed(&parent));
        other->setFocus(Qt::MouseFocusReason);
        QTRY_VERIFY(other->hasFocus());
        QSignalSpy changed(box, SIGNAL(currentIndexChanged(int)));
        // Positions are in the parent's coordinates. With the box at (10, 10) and 120 by 30, the
        // centre is (69, 24), and the edge point is the top right corner (129, 10) moved to (128,
        // 11), one pixel inside.
        const QPoint at = overText ? box->geometry().center() : box->geometry().topRight() + QPoint(-1, 1);
        // One notch of the wheel: 120 is Qt's unit for a single step, positive away from the user.
        // Queuing and flushing belong together, or the checks after a turn would run before it is
        // delivered.
        auto turn = [&] {
            QWindowSystemInterface::handleWheelEvent(parent.windowHandle(), QPointF(at), QPointF(parent.mapToGlobal(at)),
                                                     QPoint(), QPoint(0, delta), Qt::NoModifier, Qt::NoScrollPhase,
                                                     Qt::MouseEventNotSynthesized);
            QWindowSystemInterface::flushWindowSystemEvents(QEventLoop::AllEvents);
        };
        turn();
        QVERIFY(!box->hasFocus());
        QCOMPARE(box->currentIndex(), 1);
        QCOMPARE(changed.count(), 0);
        // The parent got the turn, so the box ignored the event rather than swallowing it.
        QCOMPARE(parent.turns, 1);

        box->setFocus(Qt::MouseFocusReason);
        QTRY_VERIFY(box->hasFocus());
        turn();
        // From index 1, a turn of 120 selects the previous entry, 0, and one of -120 the next, 2.
        QCOMPARE(box->currentIndex(), delta > 0 ? 0 : 2);
        QCOMPARE(changed.count(), 1);
        // The count stays at 1 from the first turn: with focus the box uses up the event, so the
        // surroundings do not scroll along.
        QCOMPARE(parent.turns, 1);
    }

    // --- clickable label ---

    void labelClicks_data()
    {
        QTest::addColumn<bool>("clickable");
        QTest::addColumn<int>("clicks");
        QTest::newRow("plain") << false << 0;
        QTest::newRow("clickable") << true << 1;
    }
    void labelClicks()
    {
        QFETCH(bool, clickable);
        QFETCH(int, clicks);
        NumLabel label;
        label.setClickable(clickable);
        QCOMPARE(label.cursor().shape(), clickable ? Qt::PointingHandCursor : Qt::ArrowCursor);
        QSignalSpy clicked(&label, &NumLabel::clicked);
        QSignalSpy dbl(&label, &NumLabel::doubleClicked);
        GuiTest::press(&label, {1, 1}, Qt::LeftButton);
        GuiTest::release(&label, {1, 1}, Qt::LeftButton);
        // A right release must not count as a click; the clickable row would otherwise report two.
        GuiTest::release(&label, {1, 1}, Qt::RightButton);
        QCOMPARE(clicked.count(), clicks);
        GuiTest::mouse(&label, QEvent::MouseButtonDblClick, {1, 1}, Qt::LeftButton, Qt::LeftButton);
        // Unlike a click, a double click is reported in both rows, with -1 as its argument for a
        // label on which the test sets no number.
        QCOMPARE(dbl.count(), 1);
        QCOMPARE(dbl.at(0).at(0).toInt(), -1);
    }

    void labelColourAndFont()
    {
        NumLabel label;
        // The default colour is only reported, not applied as a style sheet, so a new label still
        // follows the application's skin until a colour is set.
        QCOMPARE(label.textColor(), QStringLiteral("#666"));
        QVERIFY(label.styleSheet().isEmpty());
        label.setTextColor("#f00");
        // The label is never shown, and a style sheet reaches the palette only when the widget is
        // polished; without this call the palette check would read the old colour.
        label.ensurePolished();
        QCOMPARE(label.styleSheet(), QStringLiteral("color:#f00"));
        QCOMPARE(label.palette().color(QPalette::WindowText), QColor(Qt::red));
        // Set after the colour on purpose: the label's own sheet must not keep a later font size
        // from taking effect.
        label.setFontPointSize(15);
        QCOMPARE(label.font().pointSize(), 15);
    }

    // --- link button ---

    void linkMenuLayout()
    {
        CustomButton b;
        QMenu *menu = b.linkMenu();
        QCOMPARE(menu->objectName(), QStringLiteral("QMenu_LinkBtn"));
        QCOMPARE(menu->actions().size(), 9);
        for (int i = 0; i < 9; ++i) {
            auto *action = qobject_cast<QWidgetAction *>(menu->actions().at(i));
            QVERIFY(action);
            auto *label = qobject_cast<QLabel *>(action->defaultWidget());
            QVERIFY(label);
            QCOMPARE(label->objectName(), QStringLiteral("LinkActLabel%1").arg(i + 1));
            QCOMPARE(label->size(), QSize(80, 30));
            // An entry's data is the group it sets, one more than its index, while the last one
            // holds 0 for no group. Index 2 thus carries 3 and label name LinkActLabel3; index 8
            // carries 0 and the unlink text.
            QCOMPARE(action->data().toInt(), i < 8 ? i + 1 : 0);
            QCOMPARE(label->text(), i < 8 ? QString::fromUtf8("联调 %1").arg(i + 1) : QString::fromUtf8("取消联调"));
        }
    }

    // Under the skin every entry is dark text on grey, with a line above all but the first; in
    // both skins, as the menu's labels carry no sheet of their own.
    void linkMenuLook_data()
    {
        QTest::addColumn<int>("skin");
        QTest::newRow("default skin") << 0;
        QTest::newRow("second skin") << 1;
    }
    void linkMenuLook()
    {
        QFETCH(int, skin);
        ThemeLoader::loadTheme(skin);
        // The skin is set for the whole application, so the guard clears it on every way out,
        // including the early return of a failed check. Later tests would otherwise measure styled
        // widgets.
        const auto plain = qScopeGuard([] { qApp->setStyleSheet(QString()); });
        CustomButton b;
        const QList<QAction *> actions = b.linkMenu()->actions();
        QCOMPARE(actions.size(), 9);
        for (int i = 0; i < actions.size(); ++i) {
            auto *label = qobject_cast<QLabel *>(qobject_cast<QWidgetAction *>(actions.at(i))->defaultWidget());
            // grab() draws the label without showing the menu, so the pixels are those of the skin
            // alone.
            const QImage image = label->grab().toImage();
            // Row 0 holds the dividing line, which the first entry lacks; row 15 is halfway down
            // the 30-pixel label and shows the plain background. Column 2 lies near the left edge.
            QCOMPARE(image.pixelColor(2, 0), i == 0 ? QColor(0xc7, 0xcd, 0xd1) : QColor(0x8b, 0x96, 0x9d));
            QCOMPARE(image.pixelColor(2, 15), QColor(0xc7, 0xcd, 0xd1));
            QCOMPARE(label->palette().color(QPalette::WindowText), QColor(0x01, 0x00, 0x01));
        }
    }

    void linkPickWritesTablesAndRecord_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("channel");
        QTest::addColumn<int>("entry");
        QTest::addColumn<int>("group");
        QTest::addColumn<QString>("text");
        // The entry column is an index from 0, so entry 2 sets group 3. Rows use the last output,
        // 15, and the last input, 18, to cover the upper ends of both tables; unlinking gives
        // group 0 and an empty text.
        QTest::newRow("output 4, third entry") << 4 << 4 << 2 << 3 << "3";
        QTest::newRow("output 15, eighth entry") << 4 << 15 << 7 << 8 << "8";
        QTest::newRow("input 0, first entry") << 3 << 0 << 0 << 1 << "1";
        QTest::newRow("input 18, unlink") << 3 << 18 << 8 << 0 << "";
    }
    void linkPickWritesTablesAndRecord()
    {
        QFETCH(int, type);
        QFETCH(int, channel);
        QFETCH(int, entry);
        QFETCH(int, group);
        QFETCH(QString, text);
        // Start from another group so that every write shows.
        LinkTables.outputGroup[channel % OutputCount] = 5;
        LinkTables.inputGroup[channel] = 5;
        // The modulo keeps an input channel such as 18 inside the shorter output arrays, so both
        // sides can be prepared whatever the row's type.
        editImage.outputs[channel % OutputCount].linkGroup = 5;
        editImage.inputs[channel].linkGroup = 5;
        // Taken after the starting group is written, so that the pick is the only difference left
        // to find.
        const DeviceImage before = editImage;

        CustomButton b;
        b.channel = channel;
        b.channelType = type;
        b.resize(30, 20);
        QPoint menuAt;
        int opened = 0;
        // Called when the button opens its menu, with the menu and the global point it would
        // appear at; the returned action counts as the user's choice.
        MenuPicker::set([&](QMenu *menu, const QPoint &at) {
            ++opened;
            menuAt = at;
            return menu->actions().at(entry);
        });
        QSignalSpy picked(&b, &CustomButton::mouseClicked);
        QSignalSpy clicked(&b, &QPushButton::clicked);
        GuiTest::press(&b, {3, 3}, Qt::LeftButton);
        GuiTest::release(&b, {3, 3}, Qt::LeftButton);
        QCOMPARE(opened, 0); // waits for a possible double click
        // The button holds a single click back until no second one can follow, so the menu comes
        // from a timer and the test has to poll for it.
        QTRY_COMPARE(opened, 1);
        // The menu opens at the button's top right corner: the button is 30 wide, so the point is
        // (30, 0) in its own coordinates.
        QCOMPARE(menuAt, b.mapToGlobal(QPoint(30, 0)));
        QCOMPARE(picked.count(), 1);
        // The button reports through mouseClicked alone. The inherited clicked signal stays silent
        // and the checked state does not flip, so code connected to clicked would hear nothing.
        QCOMPARE(clicked.count(), 0);
        QVERIFY(!b.isChecked());
        QCOMPARE(b.text(), text);

        // Reads the record as raw bytes to pin the layout: the link group sits at byte 255 of an
        // output record and byte 87 of an input record. Moving a field in either struct makes this
        // fail even if the named member still agrees.
        const uint8_t *record = type == 4 ? bytesOf(editImage.outputs[channel]) : bytesOf(editImage.inputs[channel]);
        const int groupByte = type == 4 ? 255 : 87;
        QCOMPARE(int(record[groupByte]), group);
        QCOMPARE(type == 4 ? LinkTables.outputGroup[channel] : LinkTables.inputGroup[channel], group);
        // Nothing else of the image changed.
        DeviceImage expected = before;
        if (type == 4)
            expected.outputs[channel].linkGroup = uint8_t(group);
        else
            expected.inputs[channel].linkGroup = uint8_t(group);
        // Comparing the whole image catches a write to a neighbouring channel or to the other
        // side, which the checks by name would miss.
        QCOMPARE(std::memcmp(&expected, &editImage, sizeof editImage), 0);
    }

    void linkSameGroupStillReported()
    {
        LinkTables.outputGroup[2] = 3;
        editImage.outputs[2].linkGroup = 3;
        CustomButton b;
        b.channel = 2;
        b.channelType = 4;
        // The text follows from the table, not from an earlier pick, so it must be refreshed after
        // channel, type or table change.
        b.updateLinkText();
        QCOMPARE(b.text(), QStringLiteral("3"));
        QSignalSpy picked(&b, &CustomButton::mouseClicked);
        // Calls the slot directly, without menu or timer. Entry 2 carries group 3, which the
        // channel already has: the table keeps its value, yet listeners are still told of the
        // pick.
        b.SLOT_Link_Changed(b.linkMenu()->actions().at(2));
        QCOMPARE(picked.count(), 1);
        QCOMPARE(LinkTables.outputGroup[2], 3);
    }

    void linkChannelOutOfRangeWritesNothing()
    {
        const DeviceImage before = editImage;
        const LinkTableData tables = LinkTables;
        for (int channel : {-1, 16, 19, 1000}) {
            CustomButton b;
            b.channel = channel;
            // Channel 16 is one past the last output but a valid input, so it is tried as an
            // output; 19 is one past the last input. The other values are tried as inputs.
            b.channelType = channel == 16 ? 4 : 3;
            b.updateLinkText();
            QCOMPARE(b.text(), QString());
            // The slot must check the channel itself, as it can be reached without the menu; entry
            // 4 carries group 5.
            b.SLOT_Link_Changed(b.linkMenu()->actions().at(4));
        }
        QCOMPARE(std::memcmp(&before, &editImage, sizeof editImage), 0);
        QCOMPARE(std::memcmp(&tables, &LinkTables, sizeof LinkTables), 0);
    }

    void linkDoubleClickOpensNoMenu()
    {
        CustomButton b;
        int opened = 0;
        MenuPicker::set([&](QMenu *, const QPoint &) { ++opened; return nullptr; });
        QSignalSpy dbl(&b, &CustomButton::doubleClicked);
        // The order in which a double click arrives: the first press and release start the delayed
        // single click, and the double-click event must then cancel it.
        GuiTest::press(&b, {3, 3}, Qt::LeftButton);
        GuiTest::release(&b, {3, 3}, Qt::LeftButton);
        GuiTest::mouse(&b, QEvent::MouseButtonDblClick, {3, 3}, Qt::LeftButton, Qt::LeftButton);
        GuiTest::release(&b, {3, 3}, Qt::LeftButton);
        QCOMPARE(dbl.count(), 1);
        // Gives a click still pending time to fire. Checked at once, the count would be 0 even if
        // the menu were about to open.
        QTest::qWait(350);
        QCOMPARE(opened, 0);
    }

    void linkRightClick()
    {
        CustomButton b;
        int opened = 0;
        MenuPicker::set([&](QMenu *, const QPoint &) { ++opened; return nullptr; });
        QSignalSpy right(&b, &CustomButton::rightButtonClicked);
        GuiTest::press(&b, {6, 2}, Qt::RightButton);
        GuiTest::release(&b, {6, 2}, Qt::RightButton);
        QCOMPARE(right.count(), 1);
        // The signal carries the global position of the pointer, ready for placing a context menu.
        QCOMPARE(right.at(0).at(0).toPoint(), b.mapToGlobal(QPoint(6, 2)));
        QTest::qWait(300);
        QCOMPARE(opened, 0);
    }

    void linkMenuRetranslates()
    {
        CustomButton b;
        setEnglish(true);
        b.rebuildLinkMenu();
        QMenu *menu = b.linkMenu();
        auto labelText = [menu](int i) {
            return qobject_cast<QLabel *>(qobject_cast<QWidgetAction *>(menu->actions().at(i))->defaultWidget())->text();
        };
        QCOMPARE(labelText(0), QStringLiteral("Link 1"));
        QCOMPARE(labelText(7), QStringLiteral("Link 8"));
        QCOMPARE(labelText(8), QStringLiteral("Unlink"));
        // The new menu is wired: a pick still writes.
        b.channel = 1;
        b.channelType = 4;
        MenuPicker::set([](QMenu *m, const QPoint &) { return m->actions().at(5); });
        // Calls the slot that the delayed click ends in, which opens the menu at once and spares
        // the test the wait. Entry 5 carries group 6.
        b.slotTimerTimeOut();
        QCOMPARE(LinkTables.outputGroup[1], 6);
    }

    // The menu and its nine labels are built when the menu first opens, in the language of that
    // moment; a language change before then builds nothing.
    void linkMenuBuiltWhenFirstOpened()
    {
        CustomButton b;
        b.channel = 2;
        b.channelType = 3;
        // The menu would be a child of the button, so an empty search proves that nothing has been
        // built yet.
        QVERIFY(b.findChildren<QMenu *>().isEmpty());
        setEnglish(true);
        b.rebuildLinkMenu();
        QVERIFY(b.findChildren<QMenu *>().isEmpty());

        QStringList texts;
        // The texts are gathered while the menu opens, as the point is the language in force at
        // that moment, not at the button's creation.
        MenuPicker::set([&](QMenu *m, const QPoint &) {
            for (QAction *a : m->actions())
                texts << qobject_cast<QLabel *>(qobject_cast<QWidgetAction *>(a)->defaultWidget())->text();
            return m->actions().at(3);
        });
        QSignalSpy clicked(&b, &CustomButton::mouseClicked);
        b.slotTimerTimeOut();
        QCOMPARE(texts.size(), 9);
        QCOMPARE(texts.first(), QStringLiteral("Link 1"));
        QCOMPARE(texts.last(), QStringLiteral("Unlink"));
        QCOMPARE(clicked.count(), 1);
        QCOMPARE(LinkTables.inputGroup[2], 4);
        // Exactly one menu: opening builds it once and leaves no second one behind.
        QCOMPARE(b.findChildren<QMenu *>().size(), 1);
    }

    // --- speaker-position button ---

    // A strip's button builds its menu when the menu is first opened or asked for, not with the
    // button; a language change before then builds nothing, and the menu comes in the new one.
    void positionMenuBuiltWhenFirstOpened()
    {
        CH_Map_Button b;
        // Side 4 selects the output table and side 3 the input table; channel is the index within
        // it.
        b.side = 4;
        b.channel = 6; // position 13
        b.updateText();
        QVERIFY(b.findChildren<QMenu *>().isEmpty());
        // Actions are searched for as well as menus, because the button could create its entries
        // ahead of the menu that holds them.
        QVERIFY(b.findChildren<QAction *>().isEmpty());
        setEnglish(true);
        // With no menu to renew, this only refreshes the button's own text.
        b.rebuildMenu();
        QCOMPARE(b.text(), QStringLiteral("RL-Tweeter"));
        QVERIFY(b.findChildren<QMenu *>().isEmpty());

        QList<int> layout, rear;
        QStringList titles;
        QAction *ticked = nullptr;
        MenuPicker::set([&](QMenu *m, const QPoint &) {
            layout = codesOf(m);
            rear = codesOf(::submenu(m, 2));
            for (int i = 1; i <= 5; ++i)
                titles << m->actions().at(i)->text();
            for (QAction *a : ::submenu(m, 2)->actions())
                if (a->isChecked())
                    ticked = a;
            // Safe to ask for here because the menu, and with it the actions by code, exists by
            // the time the picker runs.
            return b.positionAction(22);
        });
        QSignalSpy changed(&b, &CH_Map_Button::eqChanged);
        b.resize(60, 20);
        // This button opens its menu within the click itself, so the results can be checked on the
        // next line without waiting.
        b.click();
        QCOMPARE(layout, (QList<int>{0, -2, -2, -2, -2, -2}));
        QCOMPARE(rear, (QList<int>{-1, 13, 25, 14, 30, 15, -1, 16, 26, 17, 31, 18}));
        QCOMPARE(titles, QStringList({"Front", "Rear", "Center", "Subwoofer", "Surround"}));
        QVERIFY(ticked);
        // The entry ticked on opening is the position the channel held before the pick, 13, not
        // the 22 chosen afterwards.
        QCOMPARE(ticked->data().toInt(), 13);
        QCOMPARE(changed.count(), 1);
        QCOMPARE(int(SystemBlock.outputPositions[6]), 22);
        QCOMPARE(b.positionMenu()->styleSheet(), QStringLiteral("font-size:9px;"));
    }


    void positionMenuLayout_data()
    {
        QTest::addColumn<int>("submenu");
        QTest::addColumn<QList<int>>("codes");
        // The two -1 rows split left from right. In front, a right code is its left partner plus
        // 6, as with 1 and 7; codes 4 and 10 are left out. The rear row shows that menu order is
        // not number order: 25 stands between 13 and 14.
        QTest::newRow("front") << 1 << QList<int>{-1, 1, 2, 3, 5, 6, -1, 7, 8, 9, 11, 12};
        QTest::newRow("rear") << 2 << QList<int>{-1, 13, 25, 14, 30, 15, -1, 16, 26, 17, 31, 18};
        QTest::newRow("centre") << 3 << QList<int>{20, 29, 19, 21};
        QTest::newRow("subwoofer") << 4 << QList<int>{22, 23, 24};
        QTest::newRow("surround") << 5 << QList<int>{27, 28, 32, 33, 34, 35, 36};
    }
    void positionMenuLayout()
    {
        QFETCH(int, submenu);
        QFETCH(QList<int>, codes);
        CH_Map_Button b;
        QCOMPARE(codesOf(b.positionMenu()), (QList<int>{0, -2, -2, -2, -2, -2}));
        QCOMPARE(codesOf(::submenu(b.positionMenu(), submenu)), codes);
    }

    // A show-only button names its position without a menu; freed, a click builds the same
    // menu as any position button's, and a pick in it writes as usual.
    void showOnlyButtonBuildsItsMenuWhenOpened()
    {
        CH_Map_Button b(nullptr, CH_Map_Button::ShowOnly());
        b.side = 4;
        b.channel = 2;
        b.updateText();
        QCOMPARE(b.text(), QString::fromUtf8("前左中频"));
        // On a show-only button this returns null until a click has built the menu, whereas on an
        // ordinary button the same call builds it. Callers must be ready for null.
        QVERIFY(!b.positionMenu());
        QVERIFY(!b.positionAction(0));
        QVERIFY(b.findChildren<QMenu *>().isEmpty());

        int opened = 0;
        QList<int> layout, front;
        MenuPicker::set([&](QMenu *menu, const QPoint &) {
            ++opened;
            layout = codesOf(menu);
            front = codesOf(::submenu(menu, 1));
            return b.positionAction(22);
        });
        // Blocking comes first so that a refused click is shown to build no menu either, not just
        // to open none.
        b.setBlocked(true);
        b.click();
        QCOMPARE(opened, 0);
        QVERIFY(!b.positionMenu());

        b.setBlocked(false);
        QSignalSpy changed(&b, &CH_Map_Button::eqChanged);
        b.click();
        QCOMPARE(opened, 1);
        QCOMPARE(layout, (QList<int>{0, -2, -2, -2, -2, -2}));
        QCOMPARE(front, (QList<int>{-1, 1, 2, 3, 5, 6, -1, 7, 8, 9, 11, 12}));
        QCOMPARE(changed.count(), 1);
        // The channel moves from its default position 2 to 22, and the text and table change as
        // with an ordinary button.
        QCOMPARE(int(SystemBlock.outputPositions[2]), 22);
        QCOMPARE(b.text(), QString::fromUtf8("左超低"));
        QCOMPARE(b.positionMenu()->styleSheet(), QStringLiteral("font-size:12px;"));
    }

    // A show-only button looks up the name of the position it shows, none of its menu's texts.
    void showOnlyButtonLooksUpOnlyItsName()
    {
        struct CountingTranslator : QTranslator
        {
            // Mutable because translate() is const in QTranslator, yet has to count.
            mutable int lookups = 0;
            QString translate(const char *context, const char *, const char *, int) const override
            {
                // Counts only texts of the button's own class; other lookups by Qt or other
                // widgets would blur the number.
                if (qstrcmp(context, "CH_Map_Button") == 0)
                    ++lookups;
                // A null string means not found, so Qt goes on to the next translator or the
                // source text and the name shown stays the usual one.
                return QString();
            }
            // A QTranslator with nothing loaded calls itself empty, and installTranslator()
            // reports failure for such a one; this one answers in code instead.
            bool isEmpty() const override { return false; }
        } counting;
        QCoreApplication::installTranslator(&counting);
        // Declared after the translator, so it runs before the translator is destroyed on any way
        // out, and later tests are not counted.
        const auto removed = qScopeGuard([&] { QCoreApplication::removeTranslator(&counting); });

        CH_Map_Button b(nullptr, CH_Map_Button::ShowOnly());
        b.side = 4;
        b.channel = 2;
        b.updateText();
        QCOMPARE(b.text(), QString::fromUtf8("前左中频"));
        QCOMPARE(counting.lookups, 1);
    }

    void positionMenuTexts()
    {
        CH_Map_Button b;
        QMenu *menu = b.positionMenu();
        QStringList titles;
        for (int i = 1; i <= 5; ++i)
            titles << menu->actions().at(i)->text();
        QCOMPARE(titles, QString::fromUtf8("前置 后置 中置 超低 环绕").split(' '));
        QCOMPARE(b.positionAction(0)->text(), QString::fromUtf8("空"));
        QCOMPARE(b.positionAction(7)->text(), QString::fromUtf8("高频"));
        QCOMPARE(b.positionAction(30)->text(), QString::fromUtf8("中低频"));
        QCOMPARE(b.positionAction(20)->text(), QString::fromUtf8("前中置"));
        QCOMPARE(b.positionAction(21)->text(), QString::fromUtf8("后中置高频"));
        QCOMPARE(b.positionAction(36)->text(), QString::fromUtf8("备用右环绕"));
        auto *title = qobject_cast<QWidgetAction *>(::submenu(menu, 1)->actions().at(6));
        // Title rows are disabled, so they cannot be picked as if they were positions.
        QVERIFY(!title->isEnabled());
        auto *item = qobject_cast<MyMenuItem *>(title->defaultWidget());
        QVERIFY(item);
        QCOMPARE(item->label()->objectName(), QStringLiteral("MyQMenuTitle"));
        QCOMPARE(item->label()->text(), QString::fromUtf8("右"));
        QVERIFY(item->minimumHeight() >= 28);
        // Mid-high codes have actions but are offered nowhere.
        for (int code : {4, 10}) {
            QVERIFY(b.positionAction(code));
            // An action that belongs to no widget is in no menu. It still exists, so a table
            // holding code 4 or 10 can be looked up like any other.
            QVERIFY(b.positionAction(code)->associatedWidgets().isEmpty());
        }
        // Valid codes run from 0 to 36; one beyond either end gives null rather than a neighbour.
        QVERIFY(!b.positionAction(37));
        QVERIFY(!b.positionAction(-1));
        QCOMPARE(menu->styleSheet(), QStringLiteral("font-size:12px;"));
    }

    // A code that two channels of a side hold is disabled in every menu of that side.
    void positionDisableRule()
    {
        SystemBlock.outputPositions[0] = 2;
        SystemBlock.outputPositions[5] = 2; // output 2 keeps its own 2 as well: three holders
        SystemBlock.outputPositions[6] = 30;
        SystemBlock.outputPositions[7] = 30;
        // Two outputs share code 0, yet 0 is missing from the expected list: empty is no real
        // position and may be held by any number of channels.
        SystemBlock.outputPositions[8] = 0;
        SystemBlock.outputPositions[9] = 0;
        // A single holder of code 4 does not disable it.
        SystemBlock.outputPositions[10] = 4;

        QMap<int, QAction *> seen;
        // The channels stand for the different cases: 0 and 6 hold shared codes, 8 is empty and 11
        // keeps its default. The disabled list must be the same for all four, since it depends on
        // the side and not on the button.
        for (int channel : {0, 6, 8, 11}) {
            CH_Map_Button b;
            b.side = 4;
            b.channel = channel;
            b.updateText();
            b.resize(60, 20);
            QList<int> disabled, checked;
            MenuPicker::set([&](QMenu *, const QPoint &) {
                for (int code = 0; code < 37; ++code) {
                    if (!b.positionAction(code)->isEnabled())
                        disabled << code;
                    if (b.positionAction(code)->isChecked())
                        checked << code;
                }
                return nullptr;
            });
            b.click();
            QCOMPARE(disabled, (QList<int>{2, 30}));
            const int own = SystemBlock.outputPositions[channel];
            // A channel's own code stays ticked even when disabled, as 2 is for channel 0. Channel
            // 8 holds 0, and the empty entry is not ticked, so its list is empty.
            QCOMPARE(checked, own ? QList<int>{own} : QList<int>{});
        }

        // Inputs keep their own table: nothing is shared twice there.
        CH_Map_Button input;
        input.side = 3;
        input.channel = 0;
        // Starts false and turns true only inside the picker, so a menu that never opened fails
        // the test instead of passing it unseen.
        bool allEnabled = false;
        MenuPicker::set([&](QMenu *, const QPoint &) {
            allEnabled = true;
            for (int code = 0; code < 37; ++code)
                allEnabled = allEnabled && input.positionAction(code)->isEnabled();
            return nullptr;
        });
        input.popupmenu();
        QVERIFY(allEnabled);
    }

    void positionMenuOpensBelowButton()
    {
        CH_Map_Button b;
        b.side = 4;
        b.channel = 3;
        b.resize(60, 20);
        QPoint at;
        int opened = 0;
        MenuPicker::set([&](QMenu *, const QPoint &pos) { ++opened; at = pos; return nullptr; });
        GuiTest::press(&b, {5, 5}, Qt::LeftButton);
        GuiTest::release(&b, {5, 5}, Qt::LeftButton);
        QCOMPARE(opened, 1);
        // The menu opens at the button's bottom left corner: 20 high gives (0, 20) in its own
        // coordinates.
        QCOMPARE(at, b.mapToGlobal(QPoint(0, 20)));

        b.setLocked(true);
        b.popupmenu();
        QCOMPARE(b.text(), QString());
        b.setLocked(false);
        b.setBlocked(true);
        QVERIFY(!b.isEnabled());
        b.popupmenu();
        // Still 1 after two calls: a locked and a blocked button both refuse, even when
        // popupmenu() is called directly and no disabled widget stands in the way. Locking also
        // clears the text.
        QCOMPARE(opened, 1);
        b.setBlocked(false);
        QVERIFY(b.isEnabled());
        b.popupmenu();
        QCOMPARE(opened, 2);
    }

    void pickEmptyForOutput()
    {
        CH_Map_Button b;
        b.side = 4;
        b.channel = 2;
        b.updateText();
        QCOMPARE(b.text(), QString::fromUtf8("前左中频"));
        QSignalSpy changed(&b, &CH_Map_Button::eqChanged);
        MenuPicker::set([&](QMenu *, const QPoint &) { return b.positionAction(0); });
        b.popupmenu();
        QCOMPARE(changed.count(), 1);
        QCOMPARE(int(SystemBlock.outputPositions[2]), 0);
        const Crossover &x = editImage.outputs[2].crossover;
        // An empty output gets the full band, 20 to 20000, with types and slopes 0, and the loop
        // after it expects all its mix levels at 0. Picking code 0 therefore overwrites the
        // channel's settings, not just its name.
        QCOMPARE((QList<int>{x.hpFreq, x.hpType, x.hpSlope, x.lpFreq, x.lpType, x.lpSlope}),
                 (QList<int>{20, 0, 0, 20000, 0, 0}));
        for (uint8_t level : editImage.outputs[2].mixLevels)
            QCOMPARE(int(level), 0);
        QCOMPARE(b.text(), QString::fromUtf8("空"));
        QCOMPARE(b.shownPosition(), 0);
    }

    void pickForOutputDerivesCrossoverAndMix()
    {
        CH_Map_Button b;
        b.side = 4;
        b.channel = 2; // position 2 by default
        MenuPicker::set([&](QMenu *, const QPoint &) { return b.positionAction(22); });
        b.popupmenu();
        QCOMPARE(int(SystemBlock.outputPositions[2]), 22);
        const Crossover &x = editImage.outputs[2].crossover;
        // Position 22, the left subwoofer, brings its own band: 20 to 80 with slope 7 at both
        // ends. A pick replaces whatever crossover the output had.
        QCOMPARE((QList<int>{x.hpFreq, x.hpSlope, x.lpFreq, x.lpSlope}), (QList<int>{20, 7, 80, 7}));
        QCOMPARE(int(editImage.outputs[2].mixLevels[0]), 100); // left digital sources
        QCOMPARE(int(editImage.outputs[2].mixLevels[1]), 0);
        QCOMPARE(b.text(), QString::fromUtf8("左超低"));
    }

    void pickForAnalogInputResetsCrossover()
    {
        // The position table counts analog inputs from 0, but their records start at index 3 of
        // the inputs, so channel 5 is record 8. Both values are set off their defaults so that a
        // reset shows.
        editImage.inputs[3 + 5].crossover.hpFreq = 300;
        editImage.inputs[3 + 5].crossover.lpSlope = 8;
        CH_Map_Button b;
        b.side = 3;
        b.channel = 5;
        MenuPicker::set([&](QMenu *, const QPoint &) { return b.positionAction(13); });
        b.popupmenu();
        QCOMPARE(int(SystemBlock.inputPositions[5]), 13);
        const Crossover &x = editImage.inputs[3 + 5].crossover;
        // For an input the position does not shape the band: rear code 13 still gives 20 to 20000.
        // The slopes end at 1, not at the 0 that an emptied output gets.
        QCOMPARE((QList<int>{x.hpFreq, x.hpType, x.hpSlope, x.lpFreq, x.lpType, x.lpSlope}),
                 (QList<int>{20, 0, 1, 20000, 0, 1}));
        QCOMPARE(int(SystemBlock.outputPositions[5]), 9); // the output side is untouched
    }

    void positionAboveTableShowsEmpty()
    {
        // The highest code is 36, so 40 and, below, 255 have no name. Showing the channel must
        // leave the stored byte as it is, since merely drawing a button may not alter the device's
        // data.
        SystemBlock.outputPositions[7] = 40;
        CH_Map_Button b;
        b.side = 4;
        b.channel = 7;
        b.updateText();
        QCOMPARE(b.text(), QString::fromUtf8("空"));
        QCOMPARE(int(SystemBlock.outputPositions[7]), 40); // shown bounded, never stored back

        SystemBlock.inputPositions[3] = 255;
        b.side = 3;
        b.channel = 3;
        b.updateText();
        QCOMPARE(b.text(), QString::fromUtf8("空"));
        QCOMPARE(int(SystemBlock.inputPositions[3]), 255);
    }

    // An unset channel (-1) or unknown side reads and writes nothing.
    void positionChannelOutOfRange()
    {
        const SystemBlockData before = SystemBlock;
        const DeviceImage image = editImage;
        // The side is left as the constructor sets it, so the channel alone has to stop the write;
        // 16 is one past the last output.
        for (int channel : {-1, 16, 99}) {
            CH_Map_Button b;
            b.channel = channel;
            b.updateText();
            QCOMPARE(b.text(), QString::fromUtf8("空"));
            MenuPicker::set([&](QMenu *, const QPoint &) { return b.positionAction(5); });
            b.popupmenu();
        }
        CH_Map_Button other;
        other.side = 7;
        other.channel = 1;
        // Here the channel is valid and only the side is unknown. The slot is called directly, so
        // its own check is what keeps the tables unchanged.
        other.CH_Map_Changed(other.positionAction(5));
        QCOMPARE(std::memcmp(&before, &SystemBlock, sizeof before), 0);
        QCOMPARE(std::memcmp(&image, &editImage, sizeof image), 0);
    }

    void positionButtonRetranslates()
    {
        CH_Map_Button b;
        b.side = 4;
        b.channel = 6; // position 13
        b.updateText();
        QCOMPARE(b.styleSheet(), QStringLiteral("font-size:12px;"));
        setEnglish(true);
        b.rebuildMenu();
        QCOMPARE(b.text(), QStringLiteral("RL-Tweeter"));
        // The font size belongs to the language: 12px for Chinese, 9px for the longer English
        // names, on the button and its menu alike.
        QCOMPARE(b.styleSheet(), QStringLiteral("font-size:9px;"));
        QCOMPARE(b.positionMenu()->styleSheet(), QStringLiteral("font-size:9px;"));
        QCOMPARE(b.positionMenu()->actions().at(1)->text(), QStringLiteral("Front"));
        QCOMPARE(b.positionAction(1)->text(), QStringLiteral("Tweeter"));
        // Menu texts treat a single ampersand as the mark of a shortcut letter, so the name holds
        // two to show one.
        QCOMPARE(b.positionAction(35)->text(), QStringLiteral("S&&L-Surround"));

        int opened = 0;
        QMenu *shown = nullptr;
        MenuPicker::set([&](QMenu *m, const QPoint &) {
            ++opened;
            shown = m;
            return b.positionAction(24);
        });
        QSignalSpy changed(&b, &CH_Map_Button::eqChanged);
        b.resize(60, 20);
        b.click();
        QCOMPARE(opened, 1);
        // The menu opened is the one positionMenu() built earlier, so a click reuses it and its
        // entries keep their wiring.
        QCOMPARE(shown, b.positionMenu());
        QCOMPARE(changed.count(), 1);
        QCOMPARE(b.text(), QStringLiteral("Subwoofer"));
    }

    void positionButtonMouseSignals()
    {
        CH_Map_Button b;
        b.resize(60, 20);
        // Picks nothing, so a menu that does open under the mouse events closes without a write
        // and cannot hold up the test.
        MenuPicker::set([](QMenu *, const QPoint &) { return nullptr; });
        QSignalSpy dbl(&b, &CH_Map_Button::doubleClicked);
        QSignalSpy right(&b, &CH_Map_Button::rightButtonClicked);
        GuiTest::press(&b, {4, 4}, Qt::RightButton);
        GuiTest::release(&b, {4, 4}, Qt::RightButton);
        QCOMPARE(right.count(), 1);
        QCOMPARE(right.at(0).at(0).toPoint(), b.mapToGlobal(QPoint(4, 4)));
        GuiTest::mouse(&b, QEvent::MouseButtonDblClick, {4, 4}, Qt::LeftButton, Qt::LeftButton);
        QCOMPARE(dbl.count(), 1);
    }
};

// The generated moc code is included below because the Q_OBJECT class is defined in this source
// file; without it the class's meta-object, through which QtTest finds the slots, would be
// undefined.
QUORVEL_TEST_MAIN(TestPopups)
#include "tst_popups.moc"
