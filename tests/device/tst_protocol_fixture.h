#pragma once

// Shared set-up of the protocol tests: a fresh model, empty queues, a link whose connect read
// is complete and whose handle counts as open, and one DataCommunication that is never started
// (its slots run directly when the change detector is driven from the test thread).

#include "device/BufDataProce.h"
#include "device/DataCommunication.h"
#include "device/DataModel.h"
#include "device/LinkQueues.h"

#include "tests/support/TestSupport.h"

#include <QByteArray>
#include <QMutexLocker>

#include <cstring>
#include <memory>

namespace ProtocolFixture {

inline void resetModel()
{
    InitDataModel();
    QMutexLocker lock(&dataLock);
    RequestFlags = RequestFlagData{};
    RequestFlags.ioEnabled = 1;
    RequestFlags.linked = 1;
    sentSystemArea = SystemArea; // as after the connect read
    ClearQueuesLocked();
    connectReadDone = true;
    sceneWriteBusy = 0;
    deviceVersion.clear();
}

inline QByteArray bytes(const char *hexText) { return TestSupport::fromHex(hexText); }

inline int queued()
{
    QMutexLocker lock(&dataLock);
    return PacketQueue.size();
}

inline QByteArray lastFrame()
{
    QMutexLocker lock(&dataLock);
    return PacketQueue.isEmpty() ? QByteArray() : PacketQueue.last();
}

inline QList<QByteArray> takeFrames()
{
    QMutexLocker lock(&dataLock);
    QList<QByteArray> frames = PacketQueue;
    ClearQueuesLocked();
    return frames;
}

inline QList<int> sequenceNumbers()
{
    QMutexLocker lock(&dataLock);
    return SequenceQueue;
}

// An answer frame as the device sends it, from its first sync byte.
inline QByteArray answerFrame(uint8_t kind, int group, int dataType, int channel, int dataId, const QByteArray &payload)
{
    QByteArray f;
    f.append("\x72\x72\x72\xEE", 4);
    f.append(char(kind));
    f.append(char(1));
    f.append(char(group));
    f.append(char(dataType));
    f.append(char(channel));
    f.append(char(dataId));
    f.append(char(0));
    f.append(char(0));
    f.append(char(payload.size() & 0xFF));
    f.append(char(payload.size() >> 8));
    f.append(payload);
    uint8_t check = 0;
    for (int i = 4; i < f.size(); ++i)
        check ^= uint8_t(f[i]);
    f.append(char(check));
    f.append(char(0xAA));
    return f;
}

// Feeds one report whose data bytes are `data` (zero-filled to 64) to the assembler.
inline bool feedReport(DataCommunication &link, const char *data, int size)
{
    std::memset(inReport, 0, sizeof inReport);
    if (size > 0)
        std::memcpy(inReport + 1, data, size_t(qMin(size, ReportDataSize)));
    return link.TakeReport();
}
inline bool feedReport(DataCommunication &link, const QByteArray &data)
{
    return feedReport(link, data.constData(), data.size());
}

// Feeds a byte stream cut into 64-byte reports; returns how many reports reported an answer.
inline int feedStream(DataCommunication &link, const QByteArray &stream)
{
    int answered = 0;
    for (int at = 0; at < stream.size(); at += ReportDataSize)
        answered += feedReport(link, stream.mid(at, ReportDataSize)) ? 1 : 0;
    return answered;
}

} // namespace ProtocolFixture
