// quorvel-devsim: plays the device on the virtual HID bus until interrupted.

#include "tools/devsim/DevSimCommandLine.h"
#include "tools/devsim/DevSimServer.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QTextStream>

#include <chrono>
#include <csignal>
#include <memory>
#include <mutex>
#include <cstdio>

namespace {

// Standard output is written from the server's thread (the request log) and from the main
// thread (the dump): one line or dump at a time, under one lock.
std::mutex outputLock;

// Callable from either thread: the stream is a function-local static, built once on first use, and
// the lock covers the write and the flush, so a whole text reaches standard output before another
// begins.
void print(const QString &text)
{
    static QTextStream stream(stdout);
    std::lock_guard<std::mutex> hold(outputLock);
    stream << text << Qt::flush;
}

// Gives one line without a newline, such as "#3 read group 1 type 2 channel 0 id 5 length 0". A
// kind that is neither read nor write appears as its hexadecimal number, and the length counts the
// payload alone.
QString describe(const DevSim::Received &r)
{
    const DevSim::Frame &f = r.frame;
    return QStringLiteral("#%1 %2 group %3 type %4 channel %5 id %6 length %7")
        .arg(r.number)
        .arg(f.kind == DevSim::Write ? QStringLiteral("write") : f.kind == DevSim::Read ? QStringLiteral("read") : QString::number(f.kind, 16))
        .arg(f.group)
        .arg(f.dataType)
        .arg(f.channel)
        .arg(f.dataId)
        .arg(f.payload.size());
}

// Exit status 2 marks a bad command line; failures to open the log or to start serving return 1.
int usageError(const QString &message)
{
    std::fprintf(stderr, "quorvel-devsim: %s\n", qPrintable(message));
    return 2;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("quorvel-devsim"));

    QCommandLineParser parser;
    DevSim::addCommandLineOptions(parser);
    // Ends the process itself on an unknown option or a help request.
    parser.process(app);
    DevSim::CommandLine line;
    QString error;
    if (!DevSim::readCommandLine(parser, &line, &error))
        return usageError(error);

    // Stop cleanly on Ctrl+C or a termination request, removing the socket file.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    sigaddset(&stopSignals, SIGHUP);
    sigaddset(&stopSignals, SIGUSR1);
    // Must come before the server starts its thread, which inherits this mask. Blocked signals
    // stay pending for sigwait below; unblocked, SIGUSR1 would by default end the process.
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    DevSim::Server server(line.options);
    server.setFaults(line.faults);
    server.setLoaderFaults(line.loaderFaults);
    server.withModel([&line](DevSim::Model &m) { line.applySetup(m); });

    // The raw report log, written from the server's thread as the reports move.
    std::unique_ptr<QFile> logFile;
    if (!line.reportLog.isEmpty()) {
        const QString target = line.reportLog;
        logFile = std::make_unique<QFile>(target);
        const bool opened = target == QLatin1String("-") ? logFile->open(stdout, QIODevice::WriteOnly)
                                                         : logFile->open(QIODevice::WriteOnly | QIODevice::Truncate);
        if (!opened) {
            std::fprintf(stderr, "quorvel-devsim: cannot write %s\n", qPrintable(target));
            return 1;
        }
        // Log times are microseconds since this moment, on the same steady clock as the reports:
        // bytes 01 ab taken from the host 1.5 ms later give "1500 > 01ab".
        const auto born = std::chrono::steady_clock::now();
        QFile *file = logFile.get();
        server.setReportObserver([file, born](const DevSim::RawReport &r) {
            const qint64 us = std::chrono::duration_cast<std::chrono::microseconds>(r.at - born).count();
            const QByteArray entry = QByteArray::number(us) + (r.fromHost ? " > " : " < ") + r.bytes.toHex() + '\n';
            std::lock_guard<std::mutex> hold(outputLock); // it may be standard output too
            file->write(entry);
            file->flush();
        });
    }
    if (line.verbose) {
        server.setObserver([](const DevSim::Received &r) {
            print(QDateTime::currentDateTime().toString(QStringLiteral("hh:mm:ss.zzz ")) + describe(r) + QLatin1Char('\n'));
        });
    }
    // Faults, model and observers are all set by now, so they apply from the first request.
    if (!server.start(&error)) {
        std::fprintf(stderr, "quorvel-devsim: %s\n", qPrintable(error));
        return 1;
    }
    print(QStringLiteral("serving ") + server.socketPath() + QLatin1Char('\n'));
    auto printDump = [&server] { print(server.snapshot().dump()); };
    for (;;) {
        int received = 0;
        // SIGUSR1 dumps the model if dumps are enabled and keeps serving; another signal, or a
        // failed wait that leaves 0, ends the loop.
        sigwait(&stopSignals, &received);
        if (received != SIGUSR1)
            break;
        if (line.dump)
            printDump();
    }
    server.stop();
    // The observer holds a bare pointer to the log file, which is destroyed before the server
    // because it was declared later.
    server.setReportObserver(nullptr);
    if (line.dump)
        printDump();
    return 0;
}
