#pragma once

#include <QString>

#include <functional>

class QMsgBox;
class QObject;

// Kinds of message box: the title and icon.
enum MsgKind {
    MsgWarning = 1, // 0 shows the same
    MsgNotice = 2,
    MsgError = 3,
    MsgUpgradeFailed = 4,
    MsgUpgradeDone = 5,
    MsgDisconnected = 6,
    MsgConnectFailed = 7,
};

// Button sets, named by their buttons from left to right.
enum MsgButtons {
    ButtonsOk = 0,
    ButtonsCancelOk = 1,
    ButtonsThreeBlank = 2,
    ButtonsIgnoreCancelOk = 3,
    ButtonsNoYes = 4,
    ButtonsClearDefaultCancel = 5,
    ButtonsQuit = 6,
};

// Answers of ButtonsClearDefaultCancel.
enum MsgClearAnswer { AnswerCancel = 0, AnswerClear = 1, AnswerDefault = 2 };

// Shows a modal message box and returns the answer.
//   kind: 0/1 "警告", 2 "提示", 3 "错误", 4 "固件更新失败", 5 "固件更新成功", 6 "USB连接已断开",
//         7 "连接失败"; other values as 0.
//   buttonSet: 0 确定 | 1 取消 确定 | 2 three captionless | 3 忽略 取消 确定 | 4 否 是 |
//              5 清空 默认 取消 | 6 退出; other values as 2.
//   autoCloseMs: closes the box (as a cancel) after that time; 0 = never.
// Returns for set 5: 0 cancel, 1 clear, 2 default; for every other set 1 when "确定"/"是"
// (or Return) accepted the box, 0 for every other way out.
// Button set 0 with an auto-close time is a passing notice: it replaces the passing notice on
// screen (ShowNotice's too), and a later one replaces it (returning 0, as when its time ran out).
int ShowMsgBox(const QString &text, int kind, int buttonSet, int autoCloseMs = 0);

// Test seam: when set, ShowMsgBox passes the built box to it instead of calling exec() and
// takes its return value as exec()'s (1 accepted, 0 rejected). The program never sets it.
extern std::function<int(QMsgBox &)> msgBoxTestRunner;

// A passing notice (button set 0, closing itself after autoCloseMs): shown without an event
// loop of its own, so that nothing the program does meanwhile runs inside it, and one at a
// time: a newer notice replaces the one still shown, one run by ShowMsgBox included. Returns
// at once.
void ShowNotice(const QString &text, int kind, int autoCloseMs);
// The notice on screen, or null.
QMsgBox *currentNotice();
// Test seam: called with each notice right after it is shown. The program never sets it.
extern std::function<void(QMsgBox &)> noticeTestObserver;

// True while ShowMsgBox runs a box.
bool modalBoxRunning();
// Runs `action` now or, while a box, menu or file dialog of the program is the innermost modal
// loop, once none is (ModalLoops::RunOutsideBriefLoops): from the event loop, in the order
// asked. An action asked again under the same key while it waits runs once. Nothing runs once
// `context` is gone.
void RunOutsideModalBoxes(QObject *context, const QString &key, std::function<void()> action);
