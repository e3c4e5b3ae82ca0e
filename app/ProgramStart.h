#pragma once

#include <functional>

class Marlune;

// The program from its start to the end of its event loop: the skin, the start-up settings, the
// main window shown and, a moment later (guiTimings.autoConnectDelayMs), its automatic connect.
// `shown`, when given, gets the shown main window before the event loop starts (the analyser
// benchmark's subject acts on it there).
int RunProgram(int argc, char *argv[], const std::function<void(Marlune &)> &shown = {});
