#pragma once

// The base of the widget tests: an isolated process (TestIsolation.h), widgets found by object
// name, mouse, wheel and key input sent from one place, and the program's modal boxes answered
// and recorded through their test seams, so no test ever waits on a box nobody can see.

#include "TestIsolation.h"
#include "TestSupport.h"
#include "controls/GuiTimings.h"
#include "services/FileDialogs.h"

#include <QApplication>
#include <QList>
#include <QMouseEvent>
#include <QPoint>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <QtTest>

#include <functional>

class QMsgBox;

namespace GuiTest {

// --- Widgets ------------------------------------------------------------------------------

// The child of root with that object name (and type), or null with a warning naming it.
QObject *findObject(const QObject *root, const QString &name, const QMetaObject &type);
template <class T = QWidget>
T *find(const QObject *root, const QString &name)
{
    return static_cast<T *>(findObject(root, name, T::staticMetaObject));
}

// The visible top-level widget with that object name (any name when empty) and type, or null.
QWidget *findWindowObject(const QString &name, const QMetaObject &type);
template <class T = QWidget>
T *findWindow(const QString &name = QString())
{
    return static_cast<T *>(findWindowObject(name, T::staticMetaObject));
}

// --- Mouse --------------------------------------------------------------------------------
// Each sends one event straight to the widget, as the window system would deliver it, with the
// local position and the global one (mapToGlobal(local) unless given).

void mouse(QWidget *w, QEvent::Type type, QPoint local, Qt::MouseButton button, Qt::MouseButtons held,
           Qt::KeyboardModifiers modifiers = Qt::NoModifier);
void mouseAt(QWidget *w, QEvent::Type type, QPoint local, QPoint global, Qt::MouseButton button,
             Qt::MouseButtons held, Qt::KeyboardModifiers modifiers = Qt::NoModifier);

void press(QWidget *w, QPoint local, Qt::MouseButton button = Qt::LeftButton,
           Qt::KeyboardModifiers modifiers = Qt::NoModifier);
void release(QWidget *w, QPoint local, Qt::MouseButton button = Qt::LeftButton);
void click(QWidget *w, QPoint local, Qt::MouseButton button = Qt::LeftButton,
           Qt::KeyboardModifiers modifiers = Qt::NoModifier);
void doubleClick(QWidget *w, QPoint local, Qt::MouseButton button = Qt::LeftButton);
// A move to a local position with the given buttons held (none: hovering).
void moveTo(QWidget *w, QPoint local, Qt::MouseButtons held = Qt::LeftButton);
// The same with the pointer given in global coordinates (window drags, where the window
// itself moves under the pointer).
void moveToGlobal(QWidget *w, QPoint global, Qt::MouseButtons held = Qt::LeftButton);
void releaseAtGlobal(QWidget *w, QPoint global, Qt::MouseButton button = Qt::LeftButton);
// Press at from, move to to in steps equal moves, release at to (all local).
void drag(QWidget *w, QPoint from, QPoint to, int steps = 1, Qt::MouseButton button = Qt::LeftButton);
// Press at a local position, move the pointer to a global one, release there.
void dragToGlobal(QWidget *w, QPoint fromLocal, QPoint toGlobal);
void hoverEnter(QWidget *w);
void hoverLeave(QWidget *w);
// One wheel turn over the widget: delta in eighths of a degree (120 = one notch).
// Returns whether the widget accepted the event (an event swallowed by a filter is not).
bool wheel(QWidget *w, int delta, QPoint local = QPoint(1, 1));

// --- Keys ---------------------------------------------------------------------------------
// A key press and release through the window handle of w's window, as a user's key arrives:
// the application's event filters see it for the window and again for the focus widget.
void key(QWidget *w, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
// Only the press (for tests that count what one press does).
void keyPress(QWidget *w, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);

// --- Message boxes ------------------------------------------------------------------------

struct ShownBox
{
    QString title;
    QString text;
    int kind = 0;
    int buttonSet = 0;
    int autoCloseMs = 0;
    int answer = 0;   // what ShowMsgBox returned
    int shownMs = -1; // how long a box run for real was up
};

// How a box is answered: clicking one of its buttons, Return, or closing it.
enum class Answer { Close, Next, Skip, Cancel, Return, RunForReal };

// Records every ShowMsgBox call and answers it: with the queued answers first, then the
// default one (Close, as a user who closes every box). Installed for the whole process by the
// test main; a test resets it in init().
class MsgBoxes
{
public:
    static MsgBoxes &instance();
    void reset();                 // forgets boxes and queued answers; default answer Close
    void queue(Answer answer);    // the answer to the next unanswered box
    void setDefault(Answer answer);
    // Runs once while the next box is shown, as events would in the box's own event loop.
    std::function<void(QMsgBox &)> whileShown;

    QList<ShownBox> boxes;
    QStringList texts() const;
    QStringList titles() const;
    int size() const { return boxes.size(); }
    bool isEmpty() const { return boxes.isEmpty(); }
    const ShownBox &first() const { return boxes.first(); }
    const ShownBox &last() const { return boxes.last(); }
    void clear() { boxes.clear(); } // forgets the boxes only

private:
    friend int answerBox(QMsgBox &box);
    QList<Answer> queued;
    Answer fallback = Answer::Close;
};

// The range warnings of the numeric entry box, recorded instead of shown.
struct RangeWarnings
{
    static QStringList &texts();
};

// The seam of ShowNotice: records each passing notice as it shows (it runs no loop, nothing
// answers it). Installed by installSeams().
void recordNotice(QMsgBox &box);

// --- File dialogs -------------------------------------------------------------------------

// The program's open and save dialogs (FileDialogs.h) answered through their seam: answer(path)
// makes each following dialog record its request and return path ("" = cancelled); reset()
// forgets the requests and cancels every dialog from then on.
struct FileDialogs
{
    static void answer(const QString &path);
    static void reset();
    static QList<FileDialogRequest> &requests();
};

// --- Window timings -----------------------------------------------------------------------

// One of the windows' waits, holds and guards (GuiTimings.h) set for as long as the object lives,
// its earlier value put back afterwards: a member of the test object shortens it for the whole
// run, a local for one test function (put back also when the function fails half-way).
class Timing
{
public:
    Timing(int GuiTimings::*timing, int ms);
    ~Timing();
    Timing(const Timing &) = delete;
    Timing &operator=(const Timing &) = delete;
    // Another value from now on; the earlier one is put back all the same.
    void set(int ms);

private:
    int GuiTimings::*m_timing;
    int m_saved;
};

// Installs the message-box, notice and range-warning seams for the whole process.
void installSeams();

// Waiting on a condition: TestSupport::waitFor (TestSupport.h).
using TestSupport::waitFor;

} // namespace GuiTest

// QTEST_MAIN with the process isolated before the application exists and the box seams set.
#define QUORVEL_TEST_MAIN(TestObject) QUORVEL_TEST_MAIN_WITH(QApplication, TestObject, GuiTest::installSeams())
