#pragma once

#include <QByteArray>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QEventLoop>
#include <QRandomGenerator>
#include <QThread>
#include <QTimer>
#include <QString>

#include <functional>

namespace TestSupport {

// Hex dump "72 72 72 EE ..." for readable byte comparisons in failure messages.
QString hex(const QByteArray &bytes);

// Parses "72 72 72 EE" (blanks optional) back into bytes.
QByteArray fromHex(const char *text);

// Runs the thread's events until cond holds or ms have passed; returns cond's last value.
// The events run in an event loop, as in the program, so objects are deleted later exactly
// where the program's own loop (or, waiting inside a dialog, the dialog's loop) would delete
// them. Polls finely (events, then 0.2 ms), so measured latencies stay close to the real ones.
// Inline: the link benchmark uses it without the test library.
inline bool waitFor(const std::function<bool()> &cond, int ms = 5000)
{
    if (cond())
        return true;
    QElapsedTimer clock;
    clock.start();
    bool ended = false; // met, or out of time
    QEventLoop loop;
    QTimer poll;
    poll.setInterval(0);
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (cond() || clock.elapsed() > ms) {
            ended = true;
            loop.quit();
            return;
        }
        QThread::usleep(200);
    });
    poll.start();
    loop.exec();
    // A program that has asked the application to quit runs no more loops; its events still run.
    while (!ended && !cond() && clock.elapsed() <= ms) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
        QThread::usleep(200);
    }
    return cond();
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
