/*
 * Defines the one shared timings object, starting with the header's defaults.
 */
#include "controls/GuiTimings.h"

GuiTimings guiTimings;
