#pragma once

// Process-wide GUI state shared by the main window, the analyser, the dialogs and their tests.
// GUI thread only.

#include <QList>

// Channels whose strips are shown, in display order (laid out by the main window).
extern QList<int> shownInputs;
extern QList<int> shownOutputs;

// Analyser placement and binding.
extern bool rtaBigWindow;       // the analyser is a window of its own, not embedded
extern bool rtaMaximizeOnBuild; // a window-of-its-own analyser fills the available screen area when built
extern bool rtaFollowOutput;    // the analysed output follows the selected output strip

// A program was recalled, so the first-run guide is skipped once.
extern bool presetRecalled;

// The first-run guide was never closed in an earlier run (read at start-up); the source
// dialog's close button clears it.
extern bool firstRun;

// Sources: the main source every source view shows, and the source last picked in the main
// source dialog.
extern int displayedMainSource;
extern int pendingMainSource;
