#pragma once

#include <QByteArray>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QRandomGenerator>
#include <QThread>
#include <QString>

#include <functional>

namespace TestSupport {

// Hex dump "72 72 72 EE ..." for readable byte comparisons in failure messages.
QString hex(const QByteArray &bytes);

// Parses "72 72 72 EE" (blanks optional) back into bytes.
QByteArray fromHex(const char *text);

// Runs the thread's events until cond holds or ms have passed; returns cond's last value.
// Polls finely (events, then 0.2 ms), so measured latencies stay close to the real ones.
// Inline: the link benchmark uses it without the test library.
inline bool waitFor(const std::function<bool()> &cond, int ms = 5000)
{
    QElapsedTimer clock;
    clock.start();
    while (!cond()) {
        if (clock.elapsed() > ms)
            return cond();
        QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QThread::usleep(200);
    }
    return true;
}

// n bytes of a fixed pseudo-random sequence (firmware images and the like). Inline: the
// benchmarks use it without the test library.
inline QByteArray randomBytes(int n, quint32 seed)
{
    QRandomGenerator gen(seed);
    QByteArray bytes(n, '\0');
    for (char &c : bytes)
        c = char(gen.bounded(256));
    return bytes;
}

// A fixed seed for randomized tests, overridable by QUORVEL_TEST_SEED so a failure can be replayed.
quint32 testSeed(quint32 fallback);

} // namespace TestSupport
