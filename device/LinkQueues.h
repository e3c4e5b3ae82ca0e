#pragma once

// Process-wide state of the device link shared by the GUI thread and the I/O thread: the
// request queues, the two report buffers and the link-session flags. Every access is a short
// critical section under dataLock, except the report buffers, which only the I/O thread uses.

#include <QByteArray>
#include <QList>
#include <QString>

#include <cstdint>

constexpr int ReportSize = 65;     // report id 0 and 64 data bytes
constexpr int ReportDataSize = 64;

// Frames waiting to be sent; the head is sent, and sent again, until it is answered.
extern QList<QByteArray> PacketQueue;
// Per normal-mode frame its number within a bulk transfer (0 = none), for progress.
extern QList<int> SequenceQueue;
// Per upgrade-mode frame its command id.
extern QList<int> CommandQueue;

extern uint8_t inReport[ReportSize];
extern uint8_t outReport[ReportSize];

// The identification text of the last identification answer, at most 11 characters.
extern QString deviceVersion;

// What the link's change detector has found and handed to the GUI thread, which queues it,
// and is not queued yet: meter polls apart from the other requests. While anything is, the
// detector adds no meter poll: while the GUI thread is busy, every pass would otherwise hand
// over one more, and the edits made meanwhile would be sent behind all of them. Under dataLock.
struct HandedOver
{
    int requests = 0;
    int polls = 0;
};
extern HandedOver handedOver;

// Set once the settings of the current link have been read; until then nothing is compared,
// so no value is written to a device before its settings are known.
extern bool connectReadDone;

// A link is up and its connect read has not completed: the model still holds what it held
// before the read, which takes the device's settings whole once it completes. Takes dataLock
// itself.
bool ConnectReadRunning();

// Clears the three queues. The caller holds dataLock.
void ClearQueuesLocked();

// Clears what one link session must not hand on to the next (every bulk request flag, a
// recall or a scene write cut off by a lost link, the connect-read gate). Takes dataLock
// itself; call it when a link starts (StartConnect does) and when it ends.
void ResetLinkSession();
