#pragma once

// Every wait, hold and guard of the windows in one place, as the device link keeps its own in
// LinkTimings: the program runs with these values; tests shorten them so that a guard or a
// timeout takes milliseconds. The windows read the fields here; they have no other names.
struct GuiTimings
{
    // Picks refused while the boxes are refilled after a language change.
    int inputEqTypeGuardMs = 500; // input EQ dialog: type boxes
    int outputEqBusyMs = 500;     // output EQ dialog: type and slope boxes
    int crossoverBusyMs = 500;    // crossover dialog
    int delayBusyMs = 500;        // delay dialog: the unit box
    int mixBusyMs = 500;          // mix matrix; its close guard is twice as long
    int analyserBusyMs = 800;     // analyser's lists
    int inputStripGuardMs = 500;  // input strip: the sensitivity refresh
    // Holds and waits.
    int inputLampHoldMs = 3000;    // input strip: signal lamp
    int sourceGuardMs = 3000;      // main source: the device's report ignored after a pick
    int temperatureGuardMs = 4000; // device temperature shown again after a warning
    int closeFadeMs = 1000;        // main window's closing fade
    int upgradeOpenDelayMs = 500;  // from the progress dialog's opening to the device's opening
    int factoryResetDelayMs = 200; // between a confirmed factory reset and the reset itself
    int printNoticeMs = 2000;      // the installation sheet's "saved" notice
};

extern GuiTimings guiTimings;
