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
    // Message boxes that close by themselves.
    int passingNoticeMs = 2200;    // every passing notice and self-closing box but the next one
    int connectNoticeMs = 2000;    // a connect found no device (the automatic one says nothing)
    // The loading veil.
    int loadingWatchdogMs = 5000;  // without a step for this long the veil hides
    int loadingFadeInMs = 300;     // the veil fading in
    int loadingFadeOutMs = 200;    // and out
    // The main window's start and layout, each after the event loop has placed what it waits for.
    int autoConnectDelayMs = 700;  // from the main window shown to its automatic connect
    int analyserBuildDelayMs = 50; // from the main window built to its analyser built
    int firstInputLayoutMs = 800;  // from the main window built to its input strips placed
    int stripLayoutDelayMs = 100;  // from strips shown to their places
    int inputIconsDelayMs = 70;    // from the input strips placed to the side icons placed
    int resizeLayoutDelayMs = 50;  // from a resize of the main window to the strips placed anew
    int analyserTextDelayMs = 50;  // from the analyser's refresh to its frequency texts placed
    int mixerRefreshMs = 200;      // from a source change to the open mixer refreshed
};

extern GuiTimings guiTimings;
