#pragma once

// What the installation sheet reads of the main window's state: the channels whose strips
// are shown, in channel order.

#include <QList>

extern QList<int> shownInputs;
extern QList<int> shownOutputs;

inline QList<int> shownInputChannels() { return shownInputs; }
inline QList<int> shownOutputChannels() { return shownOutputs; }
