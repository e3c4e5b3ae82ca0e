/*
 * Start values for each run: sensitivity index 0, gain 30, no remembered selection.
 */
#include "analysis/AnalysisState.h"

int rtaResponseMode = 0;
int rtaGain = 30;
bool sigGenChannelsRemembered = false;
uint16_t sigGenSavedChannels = 0;
