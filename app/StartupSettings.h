#pragma once

// What the program reads and sets at start-up, before the main window is built: the names
// under which settings are stored, and the settings group "Setting". The top of the program,
// with the program's start: no other file of the program includes it.

// Organisation name, organisation domain and application name of the application object.
void ApplyApplicationNames();

// The skin's application picture as the icon of every window (after the skin is applied).
void ApplyApplicationIcon();

// Reads "Lang" and "CloseGuideFlg" of the settings group "Setting": resolves currentLanguage
// (0 follows the locale; not written back), installs the English catalogue for 1, and sets
// guideClosed and firstRun (base/SharedGlobals.h). Writes nothing.
void LoadStartupSettings();
