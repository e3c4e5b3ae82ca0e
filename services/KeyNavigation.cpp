#include "services/KeyNavigation.h"

#include "controls/NumSpin.h"

#include <QAbstractPrintDialog>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPageSetupDialog>
#include <QPrintPreviewDialog>
#include <QScrollBar>
#include <QWheelEvent>
#include <QWindow>

#include <algorithm>

namespace KeyNavigation {

namespace {

QList<Entry> &entries()
{
    static QList<Entry> list;
    return list;
}

void dropDestroyed()
{
    QList<Entry> &list = entries();
    list.erase(std::remove_if(list.begin(), list.end(), [](const Entry &e) { return e.window.isNull(); }),
               list.end());
}

bool isReturn(int key)
{
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}

void focusBox(NumSpin *box)
{
    // A disabled or hidden box cannot take the focus; the focus then stays where it is.
    if (box && box->isEnabled() && box->isVisible())
        box->setFocus(Qt::OtherFocusReason);
}

void step(NumSpin *box, bool up)
{
    if (up)
        box->stepUpTyped();
    else
        box->stepDownTyped();
}

} // namespace

void registerWindow(QWidget *window, const Registration &registration)
{
    if (!window)
        return;
    unregisterWindow(window);
    entries().append(Entry{window, registration});
    std::stable_sort(entries().begin(), entries().end(), [](const Entry &a, const Entry &b) {
        return a.registration.rank < b.registration.rank;
    });
}

void unregisterWindow(QWidget *window)
{
    QList<Entry> &list = entries();
    list.erase(std::remove_if(list.begin(), list.end(),
                              [window](const Entry &e) { return e.window.isNull() || e.window == window; }),
               list.end());
}

QList<Entry> registered()
{
    dropDestroyed();
    return entries();
}

int focusedIndex(const QList<NumSpin *> &editors)
{
    const QWidget *focus = QApplication::focusWidget();
    if (!focus)
        return -1;
    for (int i = 0; i < editors.size(); ++i) {
        const NumSpin *box = editors.at(i);
        if (box && (box == focus || box->isAncestorOf(focus)))
            return i;
    }
    return -1;
}

bool navigate(Style style, const QList<NumSpin *> &editors, QKeyEvent *event)
{
    const int i = focusedIndex(editors);
    if (i < 0)
        return false;
    const int n = editors.size();
    NumSpin *box = editors.at(i);
    const int key = event->key();
    const int next = (i + 1) % n;
    const int previous = (i + n - 1) % n;

    if (key == Qt::Key_Up || key == Qt::Key_Down) {
        if (style == Style::ReturnOnly)
            return false;
        step(box, key == Qt::Key_Up);
        return true;
    }

    switch (style) {
    case Style::MainWindow:
    case Style::CommitEach:
        if (isReturn(key) || key == Qt::Key_Right) {
            box->commitText();
            focusBox(editors.at(next));
            return true;
        }
        if (key == Qt::Key_Left) {
            if (style == Style::CommitEach)
                box->commitText();
            focusBox(editors.at(previous));
            return true;
        }
        return false;
    case Style::BandEditors:
        if (isReturn(key)) {
            box->commitText();
            focusBox(editors.at(next));
            return true;
        }
        if (key == Qt::Key_Right) {
            // The same editor of the next band; from the last band the first band's next one.
            const int j = i + 3 < n ? i + 3 : (i - (n - 3) + 1) % 3;
            focusBox(editors.value(j));
            return true;
        }
        if (key == Qt::Key_Left) {
            // The reverse: from the first band the last band's previous editor.
            const int j = i - 3 >= 0 ? i - 3 : n - 3 + (i + 2) % 3;
            focusBox(editors.value(j));
            return true;
        }
        return false;
    case Style::Pair:
        if (isReturn(key)) {
            box->commitText();
            focusBox(editors.value(i == 0 ? 1 : 0));
            return true;
        }
        if (key == Qt::Key_Left || key == Qt::Key_Right) {
            focusBox(editors.value(i == 1 ? 0 : 1));
            return true;
        }
        return false;
    case Style::List:
        if (isReturn(key) || key == Qt::Key_Right) {
            if (isReturn(key))
                box->commitText();
            focusBox(editors.at(next));
            return true;
        }
        if (key == Qt::Key_Left) {
            focusBox(editors.at(previous));
            return true;
        }
        return false;
    case Style::ReturnOnly:
        if (isReturn(key)) {
            box->commitText();
            focusBox(editors.at(next));
            return true;
        }
        return false;
    }
    return false;
}

bool NavigateEditors(const QList<NumSpin *> &editors, QKeyEvent *event)
{
    return navigate(Style::CommitEach, editors, event);
}

bool StepFocusedEditor(const QList<NumSpin *> &editors, QWheelEvent *event)
{
    const int i = focusedIndex(editors);
    if (i < 0)
        return false;
    step(editors.at(i), wheelStepsUp(event));
    return true;
}

bool wheelStepsUp(const QWheelEvent *event)
{
    const QPoint angle = event->angleDelta();
    return (angle.y() != 0 ? angle.y() : angle.x()) > 0;
}

bool isValueControl(const QWidget *widget)
{
    // Scroll bars belong to the scroll areas, which the wheel is meant to scroll.
    if (qobject_cast<const QScrollBar *>(widget))
        return false;
    return qobject_cast<const QComboBox *>(widget) || qobject_cast<const QAbstractSpinBox *>(widget)
        || qobject_cast<const QAbstractSlider *>(widget);
}

bool inToolkitDialog(const QWidget *widget)
{
    for (const QWidget *w = widget; w; w = w->parentWidget()) {
        if (qobject_cast<const QFileDialog *>(w) || qobject_cast<const QAbstractPrintDialog *>(w)
            || qobject_cast<const QPageSetupDialog *>(w) || qobject_cast<const QPrintPreviewDialog *>(w))
            return true;
    }
    return false;
}

// ---------------------------------------------------------------------------------------------
// The application-wide filter

namespace {

// The widget an event is delivered to; a key first passes the filter for the native window,
// which stands for its top-level widget.
QWidget *widgetOf(QObject *watched)
{
    if (auto *w = qobject_cast<QWidget *>(watched))
        return w;
    if (auto *window = qobject_cast<QWindow *>(watched)) {
        for (QWidget *top : QApplication::topLevelWidgets()) {
            if (top->windowHandle() == window)
                return top;
        }
    }
    return nullptr;
}

// A focused box of a registered window that none of its lists holds.
bool StepFocusedDialogBox(QWheelEvent *event)
{
    QWidget *focus = QApplication::focusWidget();
    NumSpin *box = nullptr;
    for (QWidget *w = focus; w && !box; w = w->parentWidget())
        box = qobject_cast<NumSpin *>(w);
    if (!box)
        return false;
    for (const KeyNavigation::Entry &e : KeyNavigation::registered()) {
        if (e.window && e.registration.wheelStepsAnyBox && e.window->isAncestorOf(box))
            return KeyNavigation::StepFocusedEditor({box}, event);
    }
    return false;
}

} // namespace

bool filterEvent(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::Wheel: {
        // The toolkit's file and print dialogs keep their own keys.
        if (KeyNavigation::inToolkitDialog(widgetOf(watched))
            || KeyNavigation::inToolkitDialog(QApplication::focusWidget()))
            return false;
        // Qt passes a key through here for the window and again for the focus widget (and its
        // parents). Every rule that acts also swallows the key, so the later passes never come
        // and a press acts once.
        if (event->type() == QEvent::KeyPress)
            return HandleKeyPress(static_cast<QKeyEvent *>(event));
        if (HandleWheel(static_cast<QWheelEvent *>(event)))
            return true;
        // A value control without the focus never takes the wheel (the toolkit would change the
        // one under the pointer): refused here, the wheel goes on to its parents, so the strip
        // list scrolls.
        if (auto *control = qobject_cast<QWidget *>(watched);
            control && KeyNavigation::isValueControl(control) && !control->hasFocus()) {
            event->ignore();
            return true;
        }
        return false;
    }
    case QEvent::Polish:
        // Nor does the wheel give a value control the focus on its way (the toolkit's default
        // for combo and spin boxes): clicks and the keys still do.
        if (auto *control = qobject_cast<QWidget *>(watched);
            control && KeyNavigation::isValueControl(control) && control->focusPolicy() == Qt::WheelFocus)
            control->setFocusPolicy(Qt::StrongFocus);
        return false;
    case QEvent::MouseButtonPress:
        if (static_cast<QMouseEvent *>(event)->button() == Qt::RightButton) {
            for (const KeyNavigation::Entry &e : KeyNavigation::registered()) {
                if (e.registration.blocksRightButton)
                    return true;
            }
        }
        return false;
    default:
        return false;
    }
}

bool HandleKeyPress(QKeyEvent *event)
{
    // An open popup menu or combo-box list keeps its keys: Return and Enter choose, Escape
    // closes the popup alone, the arrows move in it (the focus box behind it is not stepped).
    if (QApplication::activePopupWidget())
        return false;
    for (const KeyNavigation::Entry &e : KeyNavigation::registered()) {
        const KeyNavigation::Registration &r = e.registration;
        if (r.keyHandler && r.keyHandler(event))
            return true;
        if (r.editors && KeyNavigation::navigate(r.style, r.editors(), event))
            return true;
    }
    // No window is accepted or closed by these keys (the message box answers Return through
    // its own shortcut, which comes before the key press).
    const int key = event->key();
    return key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Escape;
}

bool HandleWheel(QWheelEvent *event)
{
    // The wheel acts on the focused control, not on the one under the pointer.
    for (const KeyNavigation::Entry &e : KeyNavigation::registered()) {
        const KeyNavigation::Registration &r = e.registration;
        if (r.editors && KeyNavigation::StepFocusedEditor(r.editors(), event))
            return true;
        if (r.wheelHandler && r.wheelHandler(event))
            return true;
    }
    return StepFocusedDialogBox(event);
}

} // namespace KeyNavigation
