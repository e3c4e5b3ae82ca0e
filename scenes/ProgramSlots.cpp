#include "scenes/ProgramSlots.h"

#include "device/DataModel.h"
#include "device/ValueHelpers.h"

#include <QMutexLocker>

#include <cstring>

namespace {

bool validProgram(int n)
{
    return n >= 1 && n <= ProgramCount;
}

// The start of a store or recall, under dataLock: program n current if asked, and with a link
// the request marked pending before any data changes. Returns whether a link is up.
bool openRequestLocked(int n, bool makeCurrent)
{
    const bool linked = RequestFlags.linked != 0;
    if (makeCurrent)
        SystemArea.state.currentProgram = uint8_t(n);
    if (linked)
        RequestFlags.requestPending = 1;
    return linked;
}

} // namespace

bool StoreProgramSlot(int n, bool makeCurrent)
{
    if (!validProgram(n))
        return false;
    QMutexLocker lock(&dataLock);
    const bool linked = openRequestLocked(n, makeCurrent);
    DeviceImage &program = presetImages[n - 1];
    std::memcpy(editImage.groupName, programNameBuffer, sizeof editImage.groupName);
    std::memcpy(program.groupName, programNameBuffer, sizeof program.groupName);
    RequestFlags.programSlot = n;
    if (!linked)
        return false; // the link ended while the user was asked
    // What the device holds, not edits that have not been sent yet.
    std::memcpy(program.inputs, sentImage.inputs, sizeof program.inputs);
    std::memcpy(program.outputs, sentImage.outputs, sizeof program.outputs);
    RequestFlags.storeProgram = 1;
    return true;
}

bool RecallProgramSlot(int n, bool makeCurrent)
{
    if (!validProgram(n))
        return false;
    QMutexLocker lock(&dataLock);
    const bool linked = openRequestLocked(n, makeCurrent);
    const DeviceImage &program = presetImages[n - 1];
    std::memcpy(editImage.groupName, program.groupName, sizeof editImage.groupName);
    RequestFlags.programSlot = n;
    if (!linked)
        return false;
    if (BytesToString(program.groupName, int(sizeof program.groupName)).isEmpty())
        RequestFlags.emptyProgramRecalled = 1;
    RequestFlags.recallProgram = 1;
    return true;
}

bool DeleteProgramSlot(int n, bool clearCurrent)
{
    if (!validProgram(n))
        return false;
    QMutexLocker lock(&dataLock);
    if (!RequestFlags.linked)
        return false;
    std::memset(presetImages[n - 1].groupName, 0, sizeof presetImages[n - 1].groupName);
    if (clearCurrent)
        SystemArea.state.currentProgram = 0;
    RequestFlags.deleteProgram = n;
    return true;
}

int CurrentProgramNumber()
{
    QMutexLocker lock(&dataLock);
    return SystemArea.state.currentProgram;
}

bool DeviceLinked()
{
    QMutexLocker lock(&dataLock);
    return RequestFlags.linked != 0;
}
