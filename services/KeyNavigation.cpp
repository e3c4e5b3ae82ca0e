#include "services/KeyNavigation.h"

#include "controls/NumSpin.h"

#include <QAbstractPrintDialog>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QKeyEvent>
#include <QPageSetupDialog>
#include <QPrintPreviewDialog>
#include <QScrollBar>
#include <QWheelEvent>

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

} // namespace KeyNavigation
