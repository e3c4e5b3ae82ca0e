#pragma once

#include "TestSupport.h"

#include <QObject>
#include <QtTest>

// Counts a signal of the I/O thread as the window sees it: delivered queued to the thread that
// builds the counter (a QSignalSpy would be called in the I/O thread itself).
class QueuedCount : public QObject
{
public:
    template <typename Sender, typename Signal>
    QueuedCount(Sender *sender, Signal signal)
    {
        connect(sender, signal, this, [this](auto... args) {
            ++count;
            int values[] = {0, int(args)...};
            last = values[sizeof...(args)];
        }, Qt::QueuedConnection);
    }

    bool wait(int ms)
    {
        return TestSupport::waitFor([this] { return count > 0; }, ms);
    }

    int count = 0;
    int last = 0; // the last int argument, 0 for a signal without one
};
