#pragma once

// One keyboard and wheel behaviour for the numeric entry boxes of every window. The main
// window, installed as the application's event filter, hands its events to filterEvent, which
// asks the windows registered here, in rank order, which of them holds the focused box; that
// window's rule moves the focus or steps the box. Every window that has such boxes registers
// once, when it is built, and is forgotten when it is destroyed.

#include <QList>
#include <QPointer>
#include <QWidget>

#include <functional>

class NumSpin;
class QEvent;
class QKeyEvent;
class QWheelEvent;

namespace KeyNavigation {

// How a window's boxes answer the keys (the focused box is always the one acted on).
enum class Style {
    // Return, Enter, Right: commit, next box (after the last the first); Left: previous box
    // without commit; Up, Down: step. A box that cannot take the focus leaves it where it is.
    MainWindow,
    // Band editors, three per band: Return, Enter: commit, next editor; Right/Left: the same
    // editor of the next/previous band, wrapping to the first/last band's neighbouring editor;
    // Up, Down: step. Left and Right do not commit.
    BandEditors,
    // Two boxes: Return, Enter: commit, the other box; Left, Right: the other box; Up, Down: step.
    Pair,
    // Return, Enter: commit, then as Right; Right: next; Left: previous; Up, Down: step.
    List,
    // NavigateEditors: Return, Enter, Right: commit, next; Left: commit, previous; Up, Down: step.
    CommitEach,
    // Return, Enter: commit, next; every other key is left to the box.
    ReturnOnly,
};

// Ranks: the order in which windows are asked (a channel's dialog adds its channel number).
enum Rank {
    RankMainWindow = 100,
    RankInputEQ = 200,
    RankOutputEQ = 300,
    RankCrossover = 400,
    RankDelay = 500,
    RankMixMatrix = 600,
    RankPhase = 700,
    RankInstallationSheet = 800,
    RankAuxSource = 900,
    RankSignalGenerator = 1000,
    RankAdvanced = 1100,
};

struct Registration
{
    int rank = RankPhase;
    Style style = Style::CommitEach;
    // The window's boxes in navigation order, asked at every key (so hidden or rebuilt boxes
    // are followed). Empty: the window has no navigation of its own.
    std::function<QList<NumSpin *>()> editors;
    // Own key handling, asked whenever the window exists, before its style: true swallows
    // the key. A handler that acts on Return or Enter without swallowing leaves the key to the
    // final rule, which swallows it.
    std::function<bool(QKeyEvent *)> keyHandler;
    // Own wheel handling for a focused control that is not one of the boxes: true handled.
    std::function<bool(QWheelEvent *)> wheelHandler;
    // Right-button presses anywhere in the program are swallowed while the window exists.
    bool blocksRightButton = false;
    // The wheel also steps a focused box of the window that none of the lists above holds
    // (asked after every window's lists and handler).
    bool wheelStepsAnyBox = true;
};

// Registers a window (replacing an earlier registration of it); forgotten when it is destroyed.
void registerWindow(QWidget *window, const Registration &registration);
void unregisterWindow(QWidget *window);

struct Entry
{
    QPointer<QWidget> window;
    Registration registration;
};
// The registered windows that still exist, in rank order.
QList<Entry> registered();

// The generic navigation (Style::CommitEach): false when no box of the list has the focus or
// the key is not one of Return, Enter, Left, Right, Up, Down.
bool NavigateEditors(const QList<NumSpin *> &editors, QKeyEvent *event);
// Steps the first box of the list that has the keyboard focus: down for a delta of 0 or less,
// up otherwise; false when none has the focus.
bool StepFocusedEditor(const QList<NumSpin *> &editors, QWheelEvent *event);
// Applies a style to the list; false when no box of the list has the focus or the style
// leaves the key alone.
bool navigate(Style style, const QList<NumSpin *> &editors, QKeyEvent *event);

// Whether a wheel turn steps up: a positive delta (vertical, or horizontal for a sideways
// wheel); 0 or less steps down.
bool wheelStepsUp(const QWheelEvent *event);

// The index of the box of the list that holds the keyboard focus, or -1.
int focusedIndex(const QList<NumSpin *> &editors);

// Whether a widget is one of the toolkit's value controls (combo box, spin box, slider; not a
// scroll bar), which the wheel must change only while it has the keyboard focus.
bool isValueControl(const QWidget *widget);

// Whether a widget belongs to one of the toolkit's own file or print dialogs, which keep
// their keys.
bool inToolkitDialog(const QWidget *widget);

// The application-wide event filter's rules (installed by the main window): key presses and
// wheel turns, the value controls' focus policy, right-button presses. True swallows the event.
bool filterEvent(QObject *watched, QEvent *event);
// The keyboard rules: the registered windows in rank order, then Return, Enter and Escape are
// swallowed.
bool HandleKeyPress(QKeyEvent *event);
// The wheel rule: the focused box or control of the registered windows, in rank order.
bool HandleWheel(QWheelEvent *event);

} // namespace KeyNavigation
