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

void ClearQueuesLocked()
{
    PacketQueue.clear();
    SequenceQueue.clear();
    CommandQueue.clear();
}

void ResetLinkSession()
{
    QMutexLocker lock(&dataLock);
    RequestFlags.emptyProgramRecalled = 0;
    sceneWriteBusy = 0;
    connectReadDone = false;
}
