/*
 * Start values: no inputs and outputs 0 to 15 shown, both main sources 0.
 */
#include "base/SharedGlobals.h"

QList<int> shownInputs;
QList<int> shownOutputs = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};
bool rtaBigWindow = false;
bool rtaMaximizeOnBuild = false;
bool rtaFollowOutput = false;
bool presetRecalled = false;
bool firstRun = false;

int displayedMainSource = 0;
int pendingMainSource = 0;
