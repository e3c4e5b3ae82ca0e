// The I/O loop of a device link: placeholder bodies until the transport-side loop lands.
// The loop takes the head of PacketQueue (BufDataProce::loadPacket / nextReport fill
// outReport), writes the reports through the transport, reads answers into inReport and
// hands each to TakeReport; with an empty queue it runs BufDataProce::checkChanges.

#include "device/DataCommunication.h"

#include "device/DataModel.h"
#include "device/LinkQueues.h"

#include <QMutexLocker>

void DataCommunication::run()
{
}

void DataCommunication::Stop()
{
    {
        QMutexLocker lock(&dataLock);
        ClearQueuesLocked();
    }
    stopRequested.store(true);
    requestInterruption();
}

void DataCommunication::NormalStep()
{
    stepStart = std::chrono::steady_clock::now();
}

bool DataCommunication::SendPacket()
{
    return false;
}

bool DataCommunication::ReceiveAnswer()
{
    return false;
}

void DataCommunication::UpgradeStep()
{
    stepStart = std::chrono::steady_clock::now();
    headCommand = 0;
}

bool DataCommunication::SendUpgradePacket()
{
    return false;
}

bool DataCommunication::ReceiveUpgradeAnswer()
{
    return false;
}

void DataCommunication::QueueConnectBurst()
{
}

void DataCommunication::QueueDspStep()
{
}

void DataCommunication::QueueMcuStep()
{
}
