#pragma once

// The model side of the six stored programs, shared by the program slot panel and the program
// dialogs: each operation copies names and records inside the model and sets its request flags
// in one critical section under dataLock, the operation's own flag last, so the change detector
// never serves a request whose data is incomplete. None of them talks to the device.

#include <QList>
#include <Qt>

// Programs are numbered 1..6; a number outside that range does nothing and returns false.

// Stores into program n under the name in programNameBuffer: the name goes into the live
// program and program n; with a link, program n takes the records the device holds (sentImage)
// and the store is requested. With makeCurrent, currentProgram becomes n first.
// Returns whether a link was up (and the store requested).
bool StoreProgramSlot(int n, bool makeCurrent);

// Calls program n back: its name becomes the live program's; with a link the recall is
// requested, marked as the recall of an empty program when its name is empty. With
// makeCurrent, currentProgram becomes n first. Returns whether a link was up.
bool RecallProgramSlot(int n, bool makeCurrent);

// Deletes program n (clears its name and requests the write of it); with clearCurrent,
// currentProgram becomes 0 first. Only with a link: returns false, changing nothing, without.
bool DeleteProgramSlot(int n, bool clearCurrent);

// The current program number of the model (0 = the live, custom one).
int CurrentProgramNumber();
// Whether a device link is up.
bool DeviceLinked();

// The program (1..6) a right press deletes: the first of the six program buttons, in program
// order, that has the keyboard focus. 0 for any other press or when none has it.
template <class Button, class Event> int ProgramToDelete(const Event *press, const QList<Button *> &buttons)
{
    if (press->button() != Qt::RightButton)
        return 0;
    for (int i = 0; i < buttons.size(); ++i)
        if (buttons[i]->hasFocus())
            return i + 1;
    return 0;
}
