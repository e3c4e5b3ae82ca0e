#pragma once

// Process-wide values of the analyser and the signal generator: they outlive the windows
// within one run (a rebuilt analyser or a reopened generator starts from them) and are never
// stored in the settings.

#include "base/SharedGlobals.h"

#include <cstdint>

// Index in the analyser's sensitivity list: 0 high, 1 middle, 2 low.
extern int rtaResponseMode;
// Gain added to every band level before display, 0..60.
extern int rtaGain;

// The user changed the generator's output selection while a signal was on; set once.
extern bool sigGenChannelsRemembered;
// Output selection restored when a signal is switched on again.
extern uint16_t sigGenSavedChannels;
