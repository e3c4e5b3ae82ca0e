#include "device/LinkQueues.h"

#include "device/DataModel.h"

#include <QMutexLocker>

QList<QByteArray> PacketQueue;
QList<int> SequenceQueue;
QList<int> CommandQueue;

uint8_t inReport[ReportSize];
uint8_t outReport[ReportSize];

QString deviceVersion;
bool connectReadDone = false;
HandedOver handedOver;

bool ConnectReadRunning()
{
    QMutexLocker lock(&dataLock);
    return RequestFlags.linked && !connectReadDone;
}

void ClearQueuesLocked()
{
    PacketQueue.clear();
    SequenceQueue.clear();
    CommandQueue.clear();
}

void ResetLinkSession()
{
    QMutexLocker lock(&dataLock);
    // A bulk request never outlives its link: served by the next one, it would act on a
    // device whose settings the program has not read yet.
    RequestFlagData &flags = RequestFlags;
    flags.requestPending = 0;
    flags.writeAllChannels = 0;
    flags.writeWholeMachine = 0;
    flags.storeProgram = 0;
    flags.recallProgram = 0;
    flags.readAllPrograms = 0;
    flags.writeProgramName = 0;
    flags.deleteProgram = 0;
    flags.emptyProgramRecalled = 0;
    sceneWriteBusy = 0;
    handedOver = HandedOver();
    connectReadDone = false;
}
