#pragma once

// Serves the simulated device on the virtual HID bus: a SOCK_SEQPACKET socket
// "VVVV-PPPP-RRRR-NAME.sock" in the bus directory, one connection at a time, one 65-byte
// message per report. Runs its own thread; every public function is safe from any thread.
//
// Timing: reports move one per `reportIntervalUs` each way (the pace of a full-speed
// interrupt endpoint): the device takes one output report per interval and leaves the rest
// waiting in the connection, as an endpoint that has not polled yet does; an answer starts
// `latencyMs` after its request has been received. Faults are injected by DevSim::Faults.

#include "tools/devsim/DevSimLoader.h"
#include "tools/devsim/DevSimModel.h"

#include <QList>
#include <QString>

#include <chrono>
#include <functional>
#include <memory>

namespace DevSim {

struct Faults
{
    int latencyMs = 0;            // from a received request to its first answer report
    int reportIntervalUs = 1000;  // per report, either way
    int busyCount = 0;            // busy reports ('R') sent before every answer
    double busyProbability = 0;   // chance that an answer is preceded by busyBurst busy reports
    int busyBurst = 3;
    bool busyForever = false;     // answer nothing but busy reports, kept waiting without pause
    double corruptProbability = 0; // chance that an answer is sent with a wrong check byte
    int corruptEvery = 0;         // every n-th answer has a wrong check byte (0: none)
    bool repeatAfterCorrupt = true; // a corrupted answer is followed by the correct one
    double dropProbability = 0;   // chance that a request gets no answer at all
    int dropEvery = 0;            // every n-th request gets no answer (0: none)
    int unknownKindEvery = 0;     // every n-th answer has a kind the program does not know (0: none)
    int zeroReports = 0;          // all-zero reports sent before every answer
    int silenceAfter = -1;        // requests after the first n get no answer (-1: never)
    int disconnectAfter = -1;     // unplug once n requests have been answered (-1: never)
    QString identification = QStringLiteral("MPQZ-PV1.00");
    quint32 seed = 1;             // for the probabilities

    // Hostile devices.
    int ackReadsFrom = -1;        // from request n on, read requests get an acknowledgement instead of their data
    int ackReads = 1;             //   that many of them (-1: all)
    int otherTypeReadsFrom = -1;  // from request n on, read requests get data of another data type (5)
    int otherTypeReads = 1;       //   that many of them (-1: all)
    int stopReadingAfter = -1;    // after n requests the device takes no more reports, while its send side
                                  // keeps acknowledging, one per report interval, as if it still took them
    int busyFloodFrom = -1;       // request n and the ones after are answered by busy reports only,
    int busyFloodMs = 0;          //   at the report pace, for this long; then answers resume
    int dieAfter = -1;            // once n requests have been answered the device dies: the connection and the
                                  // listening socket close, the socket file stays behind
    int reviveAfterMs = -1;       //   and it comes back under the same name after this long (-1: never)
    int flapUpMs = 0;             // with both set, the device is unplugged after being present for flapUpMs
    int flapDownMs = 0;           //   and plugged in again flapDownMs later, without end
};

// A request frame as received, for tests and measurements.
struct Received
{
    Frame frame;
    int number = 0; // 1, 2, ... over the server's life
    std::chrono::steady_clock::time_point firstReport; // arrival of its first report
};

// One report on the wire as the device saw it, for the raw report log.
struct RawReport
{
    bool fromHost = false; // an output report the device took; false: an input report it sent
    std::chrono::steady_clock::time_point at;
    QByteArray bytes;      // the message as it travelled (65 bytes, unless the host sent another size)
};

// What the device runs: its application, or its firmware loader (DevSimLoader.h), into which
// the start command restarts it and out of which the end command restarts it.
enum class Mode { Application, Loader };

struct ServerOptions
{
    QString directory;          // the bus directory (created when missing)
    QString name = QStringLiteral("sim1");
    quint16 vendorId = 0x0483;
    quint16 productId = 0x5750;
    quint16 release = 0x0200;
    quint32 modelSeed = 1;      // varies the simulated settings
    Mode mode = Mode::Application;
};

class Server
{
public:
    explicit Server(const ServerOptions &options);
    ~Server(); // stops and removes the socket file

    // Creates the socket file and serves it; false (with a reason) when it cannot.
    bool start(QString *error = nullptr);
    void stop();

    QString socketPath() const;

    // Unplugs the device: closes the connection and removes the socket file. plugIn()
    // creates it again under the same name.
    void unplug();
    bool plugIn(QString *error = nullptr);
    // Dies as a crashed device does: closes the connection and stops listening, leaving the
    // socket file behind (it no longer accepts). plugIn() brings it back under the same name.
    void crash();
    bool isPlugged() const;
    bool isConnected() const; // a client holds the device

    void setFaults(const Faults &faults);
    Faults faults() const;

    // Runs `action` on the model under the server's lock (read or change the settings).
    void withModel(const std::function<void(Model &)> &action);
    Model snapshot() const;

    // Request frames received so far, and clearing them.
    QList<Received> received() const;
    void clearReceived();
    int requestCount() const;
    // Called in the server's thread for every request frame as it completes (keep it short;
    // the server's lock is not held).
    void setObserver(std::function<void(const Received &)> observer);

    // The firmware loader: its faults, what it holds and saw, the mode now (a test may set it,
    // as a power cycle would).
    void setLoaderFaults(const LoaderFaults &faults);
    LoaderState loaderState() const;
    void clearLoaderState();
    Mode mode() const;
    void setMode(Mode mode);

    // Raw report log: every report taken from the host and sent to it, with its time.
    // Off by default (a long run would grow it); the observer sees each report as it moves,
    // in the server's thread, without the server's lock.
    void setReportLogging(bool on);
    QList<RawReport> reportLog() const;
    void clearReportLog();
    void setReportObserver(std::function<void(const RawReport &)> observer);

private:
    struct Private;
    std::unique_ptr<Private> d;
};

} // namespace DevSim
