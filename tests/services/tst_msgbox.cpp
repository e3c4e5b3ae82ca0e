// The message box: answers of every button set, kinds, captions, auto-close and dragging.

#include "base/SetLanguage.h"
#include "base/ThemeLoader.h"
#include "services/MsgBoxDlg.h"
#include "services/ShowMsgBox.h"
#include "tests/support/GuiTest.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QPushButton>
#include <QtTest>

namespace {

// Next, Skip and Cancel stand for the widgets QB_next, QB_skip and QB_cancel, not for meanings: in
// set 5 QB_next carries the cancel caption. The values travel through the data tables as int and
// are cast back in answers().
enum Action { Next, Skip, Cancel, CloseButton, ReturnKey, KeypadEnter, Timer };

QPushButton *button(QMsgBox &box, const char *name)
{
    return box.findChild<QPushButton *>(QLatin1String(name));
}

// Runs the box through its real exec() and answers it once it is up.
std::function<int(QMsgBox &)> answering(Action action)
{
    // The action is captured by value because the returned function runs after answering() has
    // returned.
    return [action](QMsgBox &box) {
        // Queued before exec() blocks, so it fires inside the box's own event loop. With the box
        // as context object the call is dropped if the box is destroyed first, which keeps the
        // captured reference valid.
        QTimer::singleShot(0, &box, [&box, action] {
            box.activateWindow();
            if (!QTest::qWaitForWindowActive(&box))
                qWarning("message box not active");
            switch (action) {
            case Next: QTest::mouseClick(button(box, "QB_next"), Qt::LeftButton); break;
            case Skip: QTest::mouseClick(button(box, "QB_skip"), Qt::LeftButton); break;
            case Cancel: QTest::mouseClick(button(box, "QB_cancel"), Qt::LeftButton); break;
            case CloseButton: QTest::mouseClick(button(box, "QB_CloseDlg"), Qt::LeftButton); break;
            // Keys go to the box itself, not to a button, so the row tests how the window handles
            // them.
            case ReturnKey: QTest::keyClick(&box, Qt::Key_Return); break;
            case KeypadEnter: QTest::keyClick(&box, Qt::Key_Enter, Qt::KeypadModifier); break;
            case Timer: break; // the box closes itself
            }
        });
        return box.exec();
    };
}

} // namespace

// Tests of answers go through ShowMsgBox(), which hands its box to msgBoxTestRunner; the runner's
// return value becomes the answer. Tests of looks and dragging build a QMsgBox directly and
// inspect its child widgets by object name.
class TestMsgBox : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void answers_data();
    void answers();
    void autoCloseAfter2200ms();
    void buttonsBeforeAutoCloseStillAnswer();
    void kinds_data();
    void kinds();
    void englishTitles();
    void buttonSets_data();
    void buttonSets();
    void dragByTitleBand_data();
    void dragByTitleBand();
    void seamSeesTheBox();
    void passingNoticeOverAnother_data();
    void passingNoticeOverAnother();
};

void TestMsgBox::initTestCase()
{
    int skin = 0;
    ThemeLoader::loadTheme(skin);
}

// Runs after every data row, also a failed one. Some runners capture locals of their test by
// reference, so none may stay installed once that test has returned. Language 2 is the Chinese one
// that the caption tables expect.
void TestMsgBox::cleanup()
{
    msgBoxTestRunner = nullptr;
    SetLanguage::instance()->setLanguage(2);
}

void TestMsgBox::answers_data()
{
    QTest::addColumn<int>("set");
    QTest::addColumn<int>("action");
    QTest::addColumn<int>("expected");
    // Clear / default / cancel: the answer is the button, every other way out is cancel.
    QTest::newRow("5 clear") << 5 << int(Skip) << 1;
    // In this set QB_cancel carries the default caption and answers 2, while QB_next carries
    // cancel and answers 0.
    QTest::newRow("5 default") << 5 << int(Cancel) << 2;
    QTest::newRow("5 cancel") << 5 << int(Next) << 0;
    // Return answers as QB_next does: 0 here, but 1 in set 4.
    QTest::newRow("5 Return") << 5 << int(ReturnKey) << 0;
    QTest::newRow("5 close") << 5 << int(CloseButton) << 0;
    QTest::newRow("5 timer") << 5 << int(Timer) << 0;
    // Yes / no.
    QTest::newRow("4 yes") << 4 << int(Next) << 1;
    QTest::newRow("4 Return") << 4 << int(ReturnKey) << 1;
    QTest::newRow("4 keypad Enter") << 4 << int(KeypadEnter) << 1;
    QTest::newRow("4 no") << 4 << int(Cancel) << 0;
    QTest::newRow("4 close") << 4 << int(CloseButton) << 0;
    QTest::newRow("4 timer") << 4 << int(Timer) << 0;
    // OK alone and OK / cancel.
    QTest::newRow("0 ok") << 0 << int(Next) << 1;
    QTest::newRow("0 close") << 0 << int(CloseButton) << 0;
    QTest::newRow("0 timer") << 0 << int(Timer) << 0;
    QTest::newRow("1 ok") << 1 << int(Next) << 1;
    QTest::newRow("1 cancel") << 1 << int(Cancel) << 0;
    // Ignore gives the same 0 as a cancel, so a caller can't tell the two apart by the answer.
    QTest::newRow("3 ignore") << 3 << int(Skip) << 0;
    // Quit alone: the hidden OK button does not take the keypad Enter, the window's Return still accepts.
    QTest::newRow("6 quit") << 6 << int(Skip) << 0;
    QTest::newRow("6 Return") << 6 << int(ReturnKey) << 1;
    QTest::newRow("6 timer") << 6 << int(Timer) << 0;
}

void TestMsgBox::answers()
{
    QFETCH(int, set);
    QFETCH(int, action);
    QFETCH(int, expected);
    msgBoxTestRunner = answering(Action(action));
    // Only the Timer rows get a closing time, as nothing else ends their box. The others pass 0,
    // so no timer competes with the click or key.
    const int autoClose = action == Timer ? 50 : 0;
    QCOMPARE(ShowMsgBox(QStringLiteral("测试"), MsgWarning, set, autoClose), expected);
}

void TestMsgBox::autoCloseAfter2200ms()
{
    msgBoxTestRunner = answering(Timer);
    QElapsedTimer clock;
    clock.start();
    // Running out of time answers 0, although the only button of this set would answer 1.
    QCOMPARE(ShowMsgBox(QStringLiteral("已断开"), MsgDisconnected, ButtonsOk, 2200), 0);
    const qint64 elapsed = clock.elapsed();
    // The clock starts before the box is built, so a slow machine only adds time. The range allows
    // 50 ms below the nominal 2200 and 800 ms above it.
    QVERIFY2(elapsed >= 2150 && elapsed < 3000, qPrintable(QString::number(elapsed)));
}

void TestMsgBox::buttonsBeforeAutoCloseStillAnswer()
{
    msgBoxTestRunner = answering(Next);
    QCOMPARE(ShowMsgBox(QStringLiteral("完成"), MsgNotice, ButtonsOk, 2200), 1);
    // The timer died with its box: nothing fires into a destroyed box later.
    QTest::qWait(50);
    msgBoxTestRunner = answering(Next);
    // The click has to win against a timer of only 100 ms; if the timer came first, the answer
    // would be 0 instead of 1.
    QCOMPARE(ShowMsgBox(QStringLiteral("完成"), MsgNotice, ButtonsNoYes, 100), 1);
}

void TestMsgBox::kinds_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("icon");
    QTest::newRow("0") << 0 << "警告" << "MsgBox/Warn_ico";
    QTest::newRow("1") << 1 << "警告" << "MsgBox/Warn_ico";
    QTest::newRow("2") << 2 << "提示" << "MsgBox/Info_ico";
    QTest::newRow("3") << 3 << "错误" << "MsgBox/Error_ico";
    QTest::newRow("4") << 4 << "固件更新失败" << "MsgBox/Upgrade_fail";
    QTest::newRow("5") << 5 << "固件更新成功" << "MsgBox/Upgrade_success";
    QTest::newRow("6") << 6 << "USB连接已断开" << "MsgBox/CloseUSB";
    QTest::newRow("7") << 7 << "连接失败" << "MsgBox/CloseUSB";
    // Numbers on either side of the known range 0 to 7 fall back to the title and icon of kind 0.
    QTest::newRow("8 unknown") << 8 << "警告" << "MsgBox/Warn_ico";
    QTest::newRow("-1 unknown") << -1 << "警告" << "MsgBox/Warn_ico";
}

void TestMsgBox::kinds()
{
    QFETCH(int, kind);
    QFETCH(QString, title);
    QFETCH(QString, icon);
    // The box is only built, not shown: captions and icon are already set by the constructor.
    QMsgBox box(nullptr, QStringLiteral("内容"), kind, 0, 0);
    QCOMPARE(box.findChild<QLabel *>("QWidget_Title_Label")->text(), title);
    QCOMPARE(box.windowTitle(), title);
    QCOMPARE(box.findChild<QLabel *>("QMSG_content")->text(), QStringLiteral("内容"));
    const QPixmap shown = box.findChild<QLabel *>("QMsg_ICON")->pixmap(Qt::ReturnByValue);
    // Two null images compare equal, so without this check an icon missing on both sides would
    // pass.
    QVERIFY(!shown.isNull());
    // Compared as images, because QPixmap has no equality operator.
    QCOMPARE(shown.toImage(), QPixmap(":/Theme/Default/" + icon).toImage());
}

void TestMsgBox::englishTitles()
{
    // Has to come before the boxes are built, since their captions are read straight after
    // construction. cleanup() switches back.
    SetLanguage::instance()->setLanguage(1);
    QMsgBox usb(nullptr, QString(), 6, 4, 0);
    // The trailing space is part of the expected title; the comparison is exact.
    QCOMPARE(usb.windowTitle(), QStringLiteral("USB disconnected! "));
    QCOMPARE(usb.findChild<QPushButton *>("QB_next")->text(), QStringLiteral("Yes"));
    QCOMPARE(usb.findChild<QPushButton *>("QB_cancel")->text(), QStringLiteral("No"));
    QMsgBox tips(nullptr, QString(), 2, 5, 0);
    QCOMPARE(tips.windowTitle(), QStringLiteral("Tips"));
    QCOMPARE(tips.findChild<QPushButton *>("QB_skip")->text(), QStringLiteral("Clear"));
    // "确定" confirms: "OK", where "是" answers a question with "Yes".
    QMsgBox confirm(nullptr, QString(), 1, 1, 0);
    QCOMPARE(confirm.findChild<QPushButton *>("QB_next")->text(), QStringLiteral("OK"));
    QCOMPARE(confirm.findChild<QPushButton *>("QB_cancel")->text(), QStringLiteral("Cancel"));
    QMsgBox notice(nullptr, QString(), 2, 0, 0);
    QCOMPARE(notice.findChild<QPushButton *>("QB_next")->text(), QStringLiteral("OK"));
}

void TestMsgBox::buttonSets_data()
{
    QTest::addColumn<int>("set");
    QTest::addColumn<QString>("skip"); // "-" = hidden
    QTest::addColumn<QString>("cancel");
    QTest::addColumn<QString>("next");
    QTest::newRow("0") << 0 << "-" << "-" << "确定";
    QTest::newRow("1") << 1 << "-" << "取消" << "确定";
    // An empty string is not the same as "-": the three buttons of set 2 are visible but have no
    // caption.
    QTest::newRow("2") << 2 << "" << "" << "";
    QTest::newRow("3") << 3 << "忽略" << "取消" << "确定";
    QTest::newRow("4") << 4 << "-" << "否" << "是";
    QTest::newRow("5") << 5 << "清空" << "默认" << "取消";
    QTest::newRow("6") << 6 << "退出" << "-" << "-";
    // Unknown sets, above or below the range, behave like set 2 and not like set 0.
    QTest::newRow("7 as 2") << 7 << "" << "" << "";
    QTest::newRow("-1 as 2") << -1 << "" << "" << "";
}

void TestMsgBox::buttonSets()
{
    QFETCH(int, set);
    QFETCH(QString, skip);
    QFETCH(QString, cancel);
    QFETCH(QString, next);
    QMsgBox box(nullptr, QString(), 1, set, 0);
    // A child widget reports isVisible() as false while its window is hidden, so the box must be
    // shown before the buttons are checked.
    box.show();
    const QList<QPair<const char *, QString>> expected{{"QB_skip", skip}, {"QB_cancel", cancel}, {"QB_next", next}};
    for (const auto &e : expected) {
        QPushButton *b = box.findChild<QPushButton *>(e.first);
        QVERIFY(b);
        QCOMPARE(b->isVisible(), e.second != QLatin1String("-"));
        if (b->isVisible())
            QCOMPARE(b->text(), e.second);
        // Checked for hidden buttons too: the size doesn't depend on the set, and neither does
        // that of the box below.
        QCOMPARE(b->size(), QSize(75, 26));
    }
    QCOMPARE(box.size(), QSize(318, 204));
}

void TestMsgBox::dragByTitleBand_data()
{
    QTest::addColumn<int>("pressY");
    QTest::addColumn<bool>("moves");
    QTest::newRow("top edge") << 0 << true;
    // The band covers rows 0 to 24, so 24 and 25 test both sides of its lower edge.
    QTest::newRow("last row of the band") << 24 << true;
    QTest::newRow("just below the band") << 25 << false;
    QTest::newRow("message area") << 100 << false;
}

void TestMsgBox::dragByTitleBand()
{
    QFETCH(int, pressY);
    QFETCH(bool, moves);
    QMsgBox box(nullptr, QString(), 1, 0, 0);
    box.move(100, 100);
    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box));
    // Read back after the window is exposed, since the window system may place it somewhere other
    // than 100, 100.
    const QPoint start = box.pos();
    const QPoint press(150, pressY);
    GuiTest::press(&box, press);
    // The pointer leaves the band downwards; the drag keeps following it.
    GuiTest::moveTo(&box, press + QPoint(40, 60), Qt::LeftButton);
    // A press at (150, 24) followed by a move to (190, 84) shifts the box by (40, 60). A press at
    // row 25 leaves it at the start.
    const QPoint expected = moves ? start + QPoint(40, 60) : start;
    QCOMPARE(box.pos(), expected);
    // Without a held button nothing moves any more, and the release ends the drag.
    GuiTest::moveTo(&box, press + QPoint(90, 90), Qt::NoButton);
    QCOMPARE(box.pos(), expected);
    GuiTest::release(&box, press);
    // The left button is reported as held again, but no new press came before, so the finished
    // drag must not resume.
    GuiTest::moveTo(&box, press + QPoint(5, 5), Qt::LeftButton);
    QCOMPARE(box.pos(), expected);
}

void TestMsgBox::seamSeesTheBox()
{
    // Other areas answer boxes through the seam without showing them.
    QStringList seen;
    msgBoxTestRunner = [&seen](QMsgBox &box) {
        seen << box.findChild<QLabel *>("QMSG_content")->text();
        // click() works on a button that isn't on screen, so the box can be answered without
        // exec(). The code it sets is then read from result().
        box.findChild<QPushButton *>("QB_cancel")->click();
        return box.result();
    };
    // The same button is clicked in both calls, and the set alone decides what it means: 2 for the
    // default, 0 for cancel.
    QCOMPARE(ShowMsgBox(QStringLiteral("恢复默认？"), MsgNotice, ButtonsClearDefaultCancel), 2);
    QCOMPARE(ShowMsgBox(QStringLiteral("删除？"), MsgWarning, ButtonsCancelOk), 0);
    QCOMPARE(seen, QStringList({QStringLiteral("恢复默认？"), QStringLiteral("删除？")}));
}

// A passing notice (one "确定", closing itself) shown while another is up replaces it, whether
// either is shown by ShowNotice or run by ShowMsgBox; a question over a notice leaves it be.
void TestMsgBox::passingNoticeOverAnother_data()
{
    QTest::addColumn<QString>("first");  // "notice": ShowNotice; "box": ShowMsgBox, set 0, 2200 ms
    QTest::addColumn<QString>("second"); // the same, or "question": ShowMsgBox, set 4
    QTest::addColumn<bool>("replaced");
    QTest::newRow("notice over a notice") << "notice" << "notice" << true;
    QTest::newRow("passing box over a notice") << "notice" << "box" << true;
    QTest::newRow("notice over a passing box") << "box" << "notice" << true;
    QTest::newRow("passing box over a passing box") << "box" << "box" << true;
    QTest::newRow("question over a notice") << "notice" << "question" << false;
}

void TestMsgBox::passingNoticeOverAnother()
{
    QFETCH(QString, first);
    QFETCH(QString, second);
    QFETCH(bool, replaced);
    const auto textOf = [](QMsgBox &box) { return box.findChild<QLabel *>("QMSG_content")->text(); };
    // Collects the texts of all visible message boxes among the application's top-level windows,
    // whichever function showed them.
    const auto shownTexts = [&textOf] {
        QStringList texts;
        for (QWidget *top : QApplication::topLevelWidgets())
            if (auto *box = qobject_cast<QMsgBox *>(top); box && box->isVisible())
                texts << textOf(*box);
        // The order of topLevelWidgets() isn't defined; sorting makes the result comparable with
        // the fixed list "first", "second".
        texts.sort();
        return texts;
    };
    QStringList shownWithSecond;
    const auto showSecond = [&] {
        if (second == QLatin1String("notice")) {
            // ShowNotice() returns without waiting, so the visible boxes are recorded here. In the
            // two ShowMsgBox() branches the runner below records them while the box is up.
            ShowNotice(QStringLiteral("second"), MsgWarning, 2200);
            shownWithSecond = shownTexts();
        } else if (second == QLatin1String("box")) {
            ShowMsgBox(QStringLiteral("second"), MsgWarning, ButtonsOk, 2200);
        } else {
            ShowMsgBox(QStringLiteral("second"), MsgWarning, ButtonsNoYes, 0);
        }
    };
    // Called for each ShowMsgBox() of a row, and told apart by text. The first box really runs and
    // starts the second from inside its event loop, so this function is then entered again before
    // the outer call has returned.
    msgBoxTestRunner = [&](QMsgBox &box) {
        if (textOf(box) == QLatin1String("first")) {
            QTimer::singleShot(0, &box, showSecond);
            return box.exec();
        }
        box.show();
        if (!QTest::qWaitForWindowExposed(&box))
            qWarning("second box not shown");
        shownWithSecond = shownTexts();
        // The second box is shown without exec() and answered with 0 at once, so its own closing
        // time plays no part.
        return 0;
    };

    QElapsedTimer clock;
    clock.start();
    if (first == QLatin1String("notice")) {
        ShowNotice(QStringLiteral("first"), MsgDisconnected, 2200);
        QVERIFY(QTest::qWaitForWindowExposed(currentNotice()));
        // A notice doesn't block, so the second box can be started directly, without a timer
        // inside the first.
        showSecond();
    } else {
        QCOMPARE(ShowMsgBox(QStringLiteral("first"), MsgDisconnected, ButtonsOk, 2200), 0);
        // Left alone, the first box would close after 2200 ms, so returning in under 2000 shows
        // that the second one ended it.
        QVERIFY2(clock.elapsed() < 2000, "the box waited for its own time"); // left when replaced
    }
    const QStringList both{QStringLiteral("first"), QStringLiteral("second")};
    QCOMPARE(shownWithSecond, replaced ? QStringList{QStringLiteral("second")} : both);
    // A notice still up would be counted by shownTexts() in the next row, so it is closed and its
    // disappearance awaited.
    if (QMsgBox *left = currentNotice())
        left->close();
    QTRY_VERIFY(shownTexts().isEmpty());
}

QUORVEL_TEST_MAIN(TestMsgBox)
#include "tst_msgbox.moc"
