/*
 * Drives widgets with synthetic input and stands in for the user at the program's dialogs. The
 * press, release and move helpers end in mouseAt, which delivers an event synchronously to one
 * widget, while keys enter through the top-level window. installSeams has to run before the code
 * under test opens a box; from then on message boxes reach answerBox and notices reach
 * recordNotice, and both append to the single MsgBoxes instance. File dialogs are answered once
 * FileDialogs::answer or reset has set their runner. These records last for the whole process, so
 * a test clears them before relying on counts.
 */
#include "GuiTest.h"

#include "controls/NumSpin.h"
#include "services/MsgBoxDlg.h"
#include "services/ShowMsgBox.h"

#include <QAbstractButton>
#include <QElapsedTimer>
#include <QLabel>
#include <QWheelEvent>
#include <QWindow>

#include <utility>

namespace GuiTest {

// --- Widgets ------------------------------------------------------------------------------

QObject *findObject(const QObject *root, const QString &name, const QMetaObject &type)
{
    if (root) {
        // Several objects may share the name; the first one of the wanted type wins. The cast
        // check is what makes the static_cast in find() valid.
        for (QObject *child : root->findChildren<QObject *>(name)) {
            if (type.cast(child))
                return child;
        }
    }
    qWarning("no %s named \"%s\" below %s", type.className(), qPrintable(name),
             root ? qPrintable(root->objectName()) : "null");
    return nullptr;
}

// Unlike findObject this gives null without a warning, so it can be polled until a window appears.
QWidget *findWindowObject(const QString &name, const QMetaObject &type)
{
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (w->isVisible() && type.cast(w) && (name.isEmpty() || w->objectName() == name))
            return w;
    }
    return nullptr;
}

// --- Mouse --------------------------------------------------------------------------------

void mouseAt(QWidget *w, QEvent::Type type, QPoint local, QPoint global, Qt::MouseButton button,
             Qt::MouseButtons held, Qt::KeyboardModifiers modifiers)
{
    QMouseEvent event(type, QPointF(local), QPointF(local), QPointF(global), button, held, modifiers);
    QApplication::sendEvent(w, &event);
}

void mouse(QWidget *w, QEvent::Type type, QPoint local, Qt::MouseButton button, Qt::MouseButtons held,
           Qt::KeyboardModifiers modifiers)
{
    mouseAt(w, type, local, w->mapToGlobal(local), button, held, modifiers);
}

void press(QWidget *w, QPoint local, Qt::MouseButton button, Qt::KeyboardModifiers modifiers)
{
    // The button counts as held during its own press, and is no longer held in the release, as Qt
    // reports real input.
    mouse(w, QEvent::MouseButtonPress, local, button, button, modifiers);
}

void release(QWidget *w, QPoint local, Qt::MouseButton button)
{
    mouse(w, QEvent::MouseButtonRelease, local, button, Qt::NoButton);
}

void click(QWidget *w, QPoint local, Qt::MouseButton button, Qt::KeyboardModifiers modifiers)
{
    press(w, local, button, modifiers);
    // Not release(), which would drop the modifiers between press and release.
    mouse(w, QEvent::MouseButtonRelease, local, button, Qt::NoButton, modifiers);
}

void doubleClick(QWidget *w, QPoint local, Qt::MouseButton button)
{
    press(w, local, button);
    release(w, local, button);
    // Qt delivers the second press of a double click as this event, in place of a
    // MouseButtonPress.
    mouse(w, QEvent::MouseButtonDblClick, local, button, button);
    release(w, local, button);
}

void moveTo(QWidget *w, QPoint local, Qt::MouseButtons held)
{
    mouse(w, QEvent::MouseMove, local, Qt::NoButton, held);
}

void moveToGlobal(QWidget *w, QPoint global, Qt::MouseButtons held)
{
    // The local position is worked out at each call, so it stays right after an earlier move has
    // shifted the window.
    mouseAt(w, QEvent::MouseMove, w->mapFromGlobal(global), global, Qt::NoButton, held);
}

void releaseAtGlobal(QWidget *w, QPoint global, Qt::MouseButton button)
{
    mouseAt(w, QEvent::MouseButtonRelease, w->mapFromGlobal(global), global, button, Qt::NoButton);
}

void drag(QWidget *w, QPoint from, QPoint to, int steps, Qt::MouseButton button)
{
    press(w, from, button);
    // At least one move is sent, and the last lands exactly on the target. From (0,0) to (10,0) in
    // 3 steps the moves go to x = 3, 7 and 10, as dividing a QPoint rounds.
    steps = qMax(1, steps);
    for (int i = 1; i <= steps; ++i)
        moveTo(w, from + (to - from) * i / steps, button);
    release(w, to, button);
}

void dragToGlobal(QWidget *w, QPoint fromLocal, QPoint toGlobal)
{
    press(w, fromLocal);
    moveToGlobal(w, toGlobal);
    releaseAtGlobal(w, toGlobal);
}

void hoverEnter(QWidget *w)
{
    QEvent enter(QEvent::Enter);
    QApplication::sendEvent(w, &enter);
}

void hoverLeave(QWidget *w)
{
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(w, &leave);
}

bool wheel(QWidget *w, int delta, QPoint local)
{
    QWheelEvent event(QPointF(local), QPointF(w->mapToGlobal(local)), QPoint(), QPoint(0, delta), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(w, &event);
    return event.isAccepted();
}

// --- Keys ---------------------------------------------------------------------------------

namespace {

QWindow *handleOf(QWidget *w)
{
    QWidget *top = w->window();
    if (!top->windowHandle())
        top->winId(); // creates the native window the key is sent through
    return top->windowHandle();
}

} // namespace

// w only selects the window: the widget that has the focus there gets the key, so give w the focus
// first if it is meant.
void key(QWidget *w, Qt::Key key, Qt::KeyboardModifiers modifiers)
{
    QTest::keyClick(handleOf(w), key, modifiers);
}

void keyPress(QWidget *w, Qt::Key key, Qt::KeyboardModifiers modifiers)
{
    QTest::keyPress(handleOf(w), key, modifiers);
}

// --- Message boxes ------------------------------------------------------------------------

MsgBoxes &MsgBoxes::instance()
{
    static MsgBoxes boxes;
    return boxes;
}

void MsgBoxes::reset()
{
    boxes.clear();
    queued.clear();
    fallback = Answer::Close;
    // A hook left over from a test that showed no box would otherwise run on the next test's box.
    whileShown = nullptr;
}

void MsgBoxes::queue(Answer answer)
{
    queued << answer;
}

void MsgBoxes::setDefault(Answer answer)
{
    fallback = answer;
}

QStringList MsgBoxes::texts() const
{
    QStringList list;
    for (const ShownBox &b : boxes)
        list << b.text;
    return list;
}

QStringList MsgBoxes::titles() const
{
    QStringList list;
    for (const ShownBox &b : boxes)
        list << b.title;
    return list;
}

// The seam of ShowMsgBox: returns what exec() would have returned.
int answerBox(QMsgBox &box)
{
    MsgBoxes &all = MsgBoxes::instance();
    ShownBox shown;
    if (auto *title = box.findChild<QLabel *>(QStringLiteral("QWidget_Title_Label")))
        shown.title = title->text();
    if (auto *text = box.findChild<QLabel *>(QStringLiteral("QMSG_content")))
        shown.text = text->text();
    shown.kind = box.messageKind();
    shown.buttonSet = box.buttonSet();
    shown.autoCloseMs = box.autoCloseTime();
    // The hook is cleared before it runs, so a box opened from inside it does not run it again,
    // and it may set a hook for the next box.
    if (all.whileShown)
        std::exchange(all.whileShown, nullptr)(box);

    // Taken after the hook, which may therefore still queue the answer to this very box. The
    // fallback is not used up.
    const Answer answer = all.queued.isEmpty() ? all.fallback : all.queued.takeFirst();
    auto clickButton = [&box](const char *name) {
        auto *button = box.findChild<QAbstractButton *>(QLatin1String(name));
        // isHidden() and not isVisible(): the box has not been shown here, so isVisible() would be
        // false for every button.
        if (button && !button->isHidden())
            button->click();
        else
            qWarning("the message box shows no button %s; left unanswered (closed)", name);
    };
    int result = 0;
    switch (answer) {
    case Answer::Close: clickButton("QB_CloseDlg"); break;
    case Answer::Next: clickButton("QB_next"); break;
    case Answer::Skip: clickButton("QB_skip"); break;
    case Answer::Cancel: clickButton("QB_cancel"); break;
    // Calls the slot by name, so this answer does not depend on QB_next being shown.
    case Answer::Return: QMetaObject::invokeMethod(&box, "on_QB_next_clicked"); break;
    case Answer::RunForReal: {
        QElapsedTimer clock;
        clock.start();
        // Blocks until the box closes, by its own timer or by something the test has scheduled.
        result = box.exec();
        shown.shownMs = int(clock.elapsed());
        break;
    }
    }
    if (answer != Answer::RunForReal)
        result = box.result();
    // Button set 5 reports its own answer; any other is reduced to 1 for accepted and 0 for the
    // rest, so a rejected box records 0.
    shown.answer = box.buttonSet() == 5 ? box.answer() : (result == QDialog::Accepted ? 1 : 0);
    // Added only once answered: the hook does not find the current box in the list, and a box
    // opened meanwhile is listed before it.
    all.boxes << shown;
    return result;
}

QStringList &RangeWarnings::texts()
{
    // MsgBoxes::reset() leaves this list alone; a test empties it through the returned reference.
    static QStringList list;
    return list;
}

// A passing notice shows without a loop of its own: recorded as it shows, left to close itself.
void recordNotice(QMsgBox &box)
{
    ShownBox shown;
    if (auto *title = box.findChild<QLabel *>(QStringLiteral("QWidget_Title_Label")))
        shown.title = title->text();
    if (auto *text = box.findChild<QLabel *>(QStringLiteral("QMSG_content")))
        shown.text = text->text();
    shown.kind = box.messageKind();
    shown.buttonSet = box.buttonSet();
    shown.autoCloseMs = box.autoCloseTime();
    // Notices share the list with the message boxes and count in size(); their answer stays 0 and
    // shownMs -1.
    MsgBoxes::instance().boxes << shown;
}

// --- File dialogs -------------------------------------------------------------------------

QList<FileDialogRequest> &FileDialogs::requests()
{
    static QList<FileDialogRequest> asked;
    return asked;
}

void FileDialogs::answer(const QString &path)
{
    // The path is captured by value because the runner outlives this call; a later answer()
    // replaces the runner.
    fileDialogTestRunner = [path](const FileDialogRequest &request) {
        requests() << request;
        return path;
    };
}

void FileDialogs::reset()
{
    requests().clear();
    answer(QString());
}

// --- Window timings -----------------------------------------------------------------------

Timing::Timing(int GuiTimings::*timing, int ms)
    : m_timing(timing)
    , m_saved(guiTimings.*timing)
{
    set(ms);
}

Timing::~Timing()
{
    // Two objects on one timing must end in reverse order. With 500 set to 10 and then to 0, the
    // inner one restores 10 and the outer one 500.
    guiTimings.*m_timing = m_saved;
}

void Timing::set(int ms)
{
    guiTimings.*m_timing = ms;
}

void installSeams()
{
    msgBoxTestRunner = answerBox;
    noticeTestObserver = recordNotice;
    NumSpin::setRangeWarningHandler([](const QString &, const QString &text) { RangeWarnings::texts() << text; });
}

} // namespace GuiTest
