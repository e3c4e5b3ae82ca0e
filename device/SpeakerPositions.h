#pragma once

// Speaker positions and the channel defaults derived from them.
// Functions that change the model expect the caller to hold dataLock.

// The crossover of output n := the row of its position; a position above 36 leaves it unchanged.
void SetOutputCrossoverByPosition(int n);
// Recomputes all 24 mix levels of output n from the positions.
void ApplyOutputMixByPosition(int n);
