#include "device/SpeakerPositions.h"

#include "device/DataModel.h"

void SetOutputCrossoverByPosition(int) {}
void ApplyOutputMixByPosition(int) {}
