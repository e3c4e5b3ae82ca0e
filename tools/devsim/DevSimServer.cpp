/*
 * Plays the device over a local Unix socket in which each message stands for one report. One
 * thread runs a ppoll loop: it accepts a single client, joins incoming reports into request
 * frames, lets the loader or the model work out the answer, and queues the answer's reports with
 * the time each is due. Configured faults drop, delay, spoil or flood those answers, or make the
 * device vanish and return. Calls from other threads reach the shared state through one mutex;
 * unplugging, crashing and plugging in are handed to the running thread as a command, and the
 * caller waits for it. The mutex is not recursive, so helpers that take it must be called without
 * it held.
 */
#include "tools/devsim/DevSimServer.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <ctime>
#include <deque>
#include <mutex>
#include <poll.h>
#include <random>
#include <sys/eventfd.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>

namespace DevSim {

using Clock = std::chrono::steady_clock;

namespace {

const QByteArray Sync("\x72\x72\x72\xEE", 4);
// A frame has 14 bytes up to and including its length field, then the payload, then a check byte
// and an end byte: 16 around a payload of at most 400.
constexpr int MaxFrame = 16 + 400;

// Byte 0 of each report stays 0 as the report id and the data starts at byte 1. A 100-byte frame
// gives two reports, the second with 36 bytes of data and 28 zeros.
QList<QByteArray> sliceReports(const QByteArray &bytes)
{
    QList<QByteArray> out;
    for (int at = 0; at < bytes.size(); at += ReportData) {
        QByteArray report(ReportSize, '\0');
        const QByteArray slice = bytes.mid(at, ReportData);
        report.replace(1, slice.size(), slice);
        out.append(report);
    }
    return out;
}

// Echoes the request's address fields so that the busy answer can be matched to it; the payload
// stays empty, so the whole frame fits one report.
Frame busyFrame(const Frame &request)
{
    Frame f;
    f.kind = Busy;
    f.address = request.address;
    f.group = request.group;
    f.dataType = request.dataType;
    f.channel = request.channel;
    f.dataId = request.dataId;
    return f;
}

} // namespace

// Holds what the calling threads and the server thread share, followed by what belongs to the
// server thread alone. The descriptors are in the second part, so other threads learn the device's
// condition from `plugged` and `connected`.
struct Server::Private
{
    ServerOptions options;
    QString path;
    // Zero point of the time handed to the model's meter simulation.
    Clock::time_point born = Clock::now();

    mutable std::mutex lock; // guards everything below up to the thread-only part
    std::condition_variable done;
    Model model;
    Loader loader;
    Faults faults;
    std::mt19937 rng{1};
    QList<Received> log;
    // Numbers the requests for the fault thresholds. Neither clearing the log nor setting new
    // faults resets it.
    int requests = 0;
    std::function<void(const Received &)> observer;
    bool reportLogging = false;
    QList<RawReport> reportLog;
    std::function<void(const RawReport &)> reportObserver;
    std::atomic<bool> rawWanted{false}; // logging or a report observer: checked without the lock
    bool plugged = false;
    bool connected = false;
    int command = 0; // 1 unplug, 2 plug in, 3 crash; answered through `done`
    bool commandOk = false;
    QString commandError;

    // Only the server thread uses these once it runs.
    std::thread thread;
    std::atomic<bool> quit{false};
    int wakeFd = -1;
    int listenFd = -1;
    int connFd = -1;
    QByteArray rx;          // the request frame being collected, from its sync bytes
    QByteArray hunt;        // bytes seen while hunting for sync bytes
    // Arrival of the report that completed the sync bytes; logged with the request.
    Clock::time_point rxFirst;
    Clock::time_point rxFree; // when the device can take the next incoming report
    struct Out
    {
        Clock::time_point at;
        QByteArray report;
        int after = 0; // what the device does once this report is out: AfterNothing, AfterUnplug, AfterDie
    };
    // The two restart values are queued by answerLoader() only; sendDue() acts on all of them once
    // the report has gone out.
    enum { AfterNothing, AfterUnplug, AfterDie, AfterRestartToLoader, AfterRestartToApplication };
    std::atomic<int> mode{0};   // Mode now
    std::atomic<int> pendingMode{0}; // the mode a restarting device comes back in
    // Ordered by due time, because schedule() never goes back behind txFree; sendDue() therefore
    // needs to look at the front only.
    std::deque<Out> tx;
    Clock::time_point txFree;
    bool stalled = false; // answering busy reports without end
    Clock::time_point blindAckAt;                          // next acknowledgement of a device that stopped reading
    Clock::time_point reviveAt = Clock::time_point::max(); // a dead device comes back
    Clock::time_point flapAt = Clock::time_point::max();   // the next unplug or plug-in of a flapping device

    // Progress of the hostile faults, under `lock`; reset when the faults are set.
    int ackedReads = 0;
    int otherTypedReads = 0;
    bool flooding = false;
    Clock::time_point floodEnd;
    // Makes dieAfter fire once per setFaults(): it is a threshold, so without this a revived
    // device would die again at its next answer.
    bool died = false;

    explicit Private(const ServerOptions &o) : options(o), model(o.modelSeed)
    {
        mode = int(o.mode);
        pendingMode = int(o.mode);
    }

    // The event counter stays readable until run() reads it, so a wake sent while the thread is
    // busy is not lost: the next ppoll returns at once.
    void wake()
    {
        const uint64_t one = 1;
        ssize_t ignored = ::write(wakeFd, &one, sizeof one);
        (void)ignored;
    }

    bool listen(QString *error);
    void closeListen();
    void die();
    void dropConnection();
    void run();
    void onReport(const QByteArray &report, Clock::time_point now);
    void onFrame(const Frame &frame, Clock::time_point readyAt);
    void schedule(const QByteArray &bytes, Clock::time_point &t, std::chrono::microseconds step, int after);
    void sendDue(Clock::time_point now);
    void topUpBusy();
    int reportIntervalUs();
    void logReport(bool fromHost, const QByteArray &bytes, Clock::time_point at);
    // Reads one message without waiting; *sent is when the host sent it (now, when unknown).
    ssize_t receiveReport(char *buffer, size_t size, Clock::time_point *sent);
    void answerApplication(const Frame &frame, Clock::time_point readyAt);
    bool answerLoader(const Frame &frame, Clock::time_point readyAt, bool inLoader);
    void restart(bool toLoader, Clock::time_point now);
};

// The observer is copied under the lock and called without it, so it may call methods that take
// the lock. It runs on the server thread, so it must not call stop(), unplug(), crash() or
// plugIn(), which wait for that same thread.
void Server::Private::logReport(bool fromHost, const QByteArray &bytes, Clock::time_point at)
{
    if (!rawWanted.load(std::memory_order_relaxed))
        return;
    RawReport raw;
    raw.fromHost = fromHost;
    raw.at = at;
    raw.bytes = bytes;
    std::function<void(const RawReport &)> notify;
    {
        std::lock_guard<std::mutex> g(lock);
        if (reportLogging)
            reportLog.append(raw);
        notify = reportObserver;
    }
    if (notify)
        notify(raw);
}

// Called by start() before the thread exists and by the server thread afterwards. The ids in the
// file name are hexadecimal, padded to four digits: 0x1f becomes 001f.
bool Server::Private::listen(QString *error)
{
    QDir().mkpath(options.directory);
    const QString dir = QDir::cleanPath(QFileInfo(options.directory).absoluteFilePath());
    const QString file = QStringLiteral("%1-%2-%3-%4.sock")
                             .arg(options.vendorId, 4, 16, QLatin1Char('0'))
                             .arg(options.productId, 4, 16, QLatin1Char('0'))
                             .arg(options.release, 4, 16, QLatin1Char('0'))
                             .arg(options.name);
    if (path.isEmpty()) // set once, before the server thread runs: other threads read it
        path = dir + QLatin1Char('/') + file;
    // Bound under a name the bus ignores, then renamed: the device appears only once it listens.
    const QString temp = dir + QStringLiteral("/.%1.%2.tmp").arg(options.name).arg(getpid());
    const QByteArray tempName = QFile::encodeName(temp);
    // Both names must leave room for the terminating zero in sun_path, hence >= and not >. The
    // temporary name is checked as well, since its length differs from the final one.
    if (tempName.size() >= int(sizeof(sockaddr_un::sun_path)) || QFile::encodeName(path).size() >= int(sizeof(sockaddr_un::sun_path))) {
        *error = QStringLiteral("socket path too long: %1").arg(path);
        return false;
    }
    // SOCK_SEQPACKET keeps message boundaries, so one send is one report; a stream socket could
    // join or split them.
    const int fd = socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0) {
        *error = QString::fromLocal8Bit(std::strerror(errno));
        return false;
    }
    sockaddr_un address;
    std::memset(&address, 0, sizeof address);
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, tempName.constData(), size_t(tempName.size()));
    ::unlink(tempName.constData());
    // The order matters: a client that sees the final name can connect at once. The rename also
    // replaces a file left by a crash, on which a direct bind would fail.
    if (::bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0 || ::listen(fd, 4) != 0
        || ::rename(tempName.constData(), QFile::encodeName(path).constData()) != 0) {
        *error = QString::fromLocal8Bit(std::strerror(errno));
        ::unlink(tempName.constData());
        ::close(fd);
        return false;
    }
    // Set only on full success; the rest of the code takes listenFd >= 0 to mean that the device
    // is plugged in.
    listenFd = fd;
    return true;
}

// A crash as opposed to an unplug: the client finds a file that refuses it, not a missing one. The
// lock is taken only after dropConnection(), which takes it itself.
void Server::Private::die()
{
    dropConnection();
    if (listenFd >= 0) {
        ::close(listenFd); // the socket file stays: connecting to it is refused
        listenFd = -1;
    }
    std::lock_guard<std::mutex> g(lock);
    plugged = false;
}

// Does nothing when not listening. After die() the file therefore stays until a later listen()
// renames a new socket over it.
void Server::Private::closeListen()
{
    if (listenFd >= 0) {
        ::close(listenFd);
        listenFd = -1;
        ::unlink(QFile::encodeName(path).constData());
    }
}

// Also discards the queued reports together with the action attached to the last of them, so a
// client that closes early prevents a pending unplug or restart. The caller must not hold the
// lock.
void Server::Private::dropConnection()
{
    if (connFd >= 0)
        ::close(connFd);
    connFd = -1;
    rx.clear();
    hunt.clear();
    tx.clear();
    stalled = false;
    std::lock_guard<std::mutex> g(lock);
    connected = false;
}

// Moves `t` on to the due time of the last report, so that successive calls line up one after
// another. With a step of 1000 us, `t` at 5000 and an idle line, three reports are due at 6000,
// 7000 and 8000; only the third carries `after`.
void Server::Private::schedule(const QByteArray &bytes, Clock::time_point &t, std::chrono::microseconds step, int after)
{
    const QList<QByteArray> reports = sliceReports(bytes);
    for (int i = 0; i < reports.size(); ++i) {
        t = std::max(t, txFree) + step;
        txFree = t;
        tx.push_back(Out{t, reports[i], i == reports.size() - 1 ? after : int(AfterNothing)});
    }
}

void Server::Private::onFrame(const Frame &frame, Clock::time_point readyAt)
{
    // In application mode the loader is asked first and the application gets what it declines. In
    // loader mode a declined frame gets no answer.
    switch (Mode(mode.load())) {
    case Mode::Application:
        if (!answerLoader(frame, readyAt, false))
            answerApplication(frame, readyAt);
        break;
    case Mode::Loader:
        answerLoader(frame, readyAt, true);
        break;
    }
}

// The firmware commands (DevSimLoader.h); false when the frame is the application's.
bool Server::Private::answerLoader(const Frame &frame, Clock::time_point readyAt, bool inLoader)
{
    Loader::Outcome o;
    Received entry;
    std::function<void(const Received &)> notify;
    {
        std::lock_guard<std::mutex> g(lock);
        o = loader.onFrame(frame, inLoader, readyAt);
        // Leaves before counting or logging: answerApplication() does both for the same frame,
        // which would otherwise be numbered twice.
        if (o.action == Loader::Action::None)
            return false;
        entry.frame = frame;
        entry.number = ++requests;
        entry.firstReport = rxFirst;
        log.append(entry);
        notify = observer;
    }
    if (notify)
        notify(entry);
    const std::chrono::microseconds step(reportIntervalUs());
    // One cursor runs through the calls below, so the zero reports go first, then the busy ones,
    // then the reply.
    Clock::time_point t = readyAt + std::chrono::milliseconds(o.delayMs);
    switch (o.action) {
    case Loader::Action::Answer:
    case Loader::Action::AnswerRestart:
        for (int i = 0; i < o.zeroReports; ++i)
            schedule(QByteArray(ReportData, '\0'), t, step, AfterNothing);
        for (int i = 0; i < o.busyReports; ++i)
            schedule(busyFrame(frame).encode(), t, step, AfterNothing);
        // The restart hangs on the reply's last report, so the client is sent the whole answer
        // before the connection closes.
        schedule(o.reply.encode(), t, step,
                 o.action == Loader::Action::Answer ? int(AfterNothing)
                     : o.toLoader                   ? int(AfterRestartToLoader)
                                                    : int(AfterRestartToApplication));
        break;
    case Loader::Action::RestartNow:
        restart(o.toLoader, Clock::now());
        break;
    // Sets no time for coming back, unlike a restart.
    case Loader::Action::UnplugNow: {
        dropConnection();
        closeListen();
        std::lock_guard<std::mutex> g(lock);
        plugged = false;
        break;
    }
    default:
        break;
    }
    return true;
}

// Re-enumeration: the connection closes and the socket file goes; it comes back under the
// same name in the new mode once the restart time has passed.
void Server::Private::restart(bool toLoader, Clock::time_point now)
{
    dropConnection();
    closeListen();
    int restartMs;
    {
        std::lock_guard<std::mutex> g(lock);
        plugged = false;
        loader.noteRestart();
        restartMs = loader.faults().restartMs;
    }
    // Only the pending mode changes here; run() copies it to `mode` when the device comes back, so
    // until then mode() still tells the old one.
    pendingMode = int(toLoader ? Mode::Loader : Mode::Application);
    // A negative restartMs means that the device does not come back by itself.
    reviveAt = restartMs >= 0 ? now + std::chrono::milliseconds(restartMs) : Clock::time_point::max();
}

// Decides everything under the lock, from one copy of the faults, and queues the reports after
// releasing it. A setFaults() from another thread thus cannot change the treatment of a request
// halfway.
void Server::Private::answerApplication(const Frame &frame, Clock::time_point readyAt)
{
    Received entry;
    std::function<void(const Received &)> notify;
    Faults f;
    Frame reply;
    bool hasReply = false;
    bool drop = false, corrupt = false, extraBusy = false, unknownKind = false, die = false;
    Clock::time_point floodUntil;
    const std::chrono::microseconds step(reportIntervalUs());
    {
        std::lock_guard<std::mutex> g(lock);
        entry.frame = frame;
        entry.number = ++requests;
        entry.firstReport = rxFirst;
        log.append(entry);
        notify = observer;
        f = faults;
        std::uniform_real_distribution<double> chance(0.0, 1.0);
        // With silenceAfter 5, requests 1 to 5 are answered and 6 onwards are not; with dropEvery
        // 3, requests 3, 6 and 9 are dropped. A random number is drawn only when neither of these
        // applies, so the sequence depends on which faults are set.
        drop = (f.silenceAfter >= 0 && entry.number > f.silenceAfter) || (f.dropEvery > 0 && entry.number % f.dropEvery == 0)
            || (f.dropProbability > 0 && chance(rng) < f.dropProbability);
        if (!drop && !f.busyForever) {
            // Meter reads are answered here because they need the time. The reply leaves group and
            // data id at 0 whatever the request held.
            if (frame.kind == Read && frame.dataType == SystemData && frame.channel == 3) {
                reply = Frame();
                reply.kind = Data;
                reply.address = frame.address;
                reply.dataType = SystemData;
                reply.channel = 3;
                reply.payload = model.meter(std::chrono::duration_cast<std::chrono::milliseconds>(readyAt - born).count());
                hasReply = true;
            } else {
                // The text comes from the faults and is written before each request the model
                // answers, so one set through withModel() does not last.
                model.setIdentification(f.identification);
                // Runs before the reply is spoiled, so whatever the request changes in the model
                // stands even if its answer is corrupted. A dropped request never gets this far.
                hasReply = model.answer(frame, &reply);
            }
            corrupt = (f.corruptEvery > 0 && entry.number % f.corruptEvery == 0)
                || (f.corruptProbability > 0 && chance(rng) < f.corruptProbability);
            extraBusy = f.busyProbability > 0 && chance(rng) < f.busyProbability;
            unknownKind = f.unknownKindEvery > 0 && entry.number % f.unknownKindEvery == 0;
            if (hasReply && frame.kind == Read) {
                // With ackReadsFrom 10 and ackReads 2, the first two answerable reads from request
                // 10 on get a bare acknowledgement instead of data. A negative ackReads sets no
                // limit. A read changed here is not given another type as well.
                if (f.ackReadsFrom >= 0 && entry.number >= f.ackReadsFrom && (f.ackReads < 0 || ackedReads < f.ackReads)) {
                    ++ackedReads;
                    reply.kind = Ack;
                    reply.payload.clear();
                } else if (f.otherTypeReadsFrom >= 0 && entry.number >= f.otherTypeReadsFrom
                           && (f.otherTypeReads < 0 || otherTypedReads < f.otherTypeReads)) {
                    ++otherTypedReads;
                    // 5 is none of the DataKind values 3, 4 and 9.
                    reply.dataType = 5;
                }
            }
            if (f.busyFloodFrom >= 0 && entry.number >= f.busyFloodFrom && f.busyFloodMs > 0) {
                // The first request to reach the threshold fixes the end of the flood. Later ones
                // are flooded only for what remains, and once that time has passed the loop below
                // adds nothing.
                if (!flooding) {
                    flooding = true;
                    floodEnd = readyAt + std::chrono::milliseconds(f.busyFloodMs);
                }
                floodUntil = floodEnd;
            }
            if (f.dieAfter >= 0 && entry.number >= f.dieAfter && !died) {
                died = true;
                die = true;
            }
        }
    }
    if (notify)
        notify(entry);
    // The request has been logged and observed by now; only its answer is withheld.
    if (drop)
        return;
    if (f.busyForever) {
        // From here on run() calls topUpBusy() on each pass. Only the end of the connection clears
        // this, not a change of faults.
        stalled = true;
        return;
    }
    if (!hasReply)
        return;
    // Each answer report takes its own interval on the wire, the first one included.
    Clock::time_point t = readyAt + std::chrono::milliseconds(std::max(0, f.latencyMs));
    // The burst adds to the fixed count: busyCount 1 and busyBurst 3 give four busy frames when
    // the burst is drawn, otherwise one.
    const int busy = f.busyCount + (extraBusy ? f.busyBurst : 0);
    for (int i = 0; i < busy; ++i)
        schedule(busyFrame(frame).encode(), t, step, AfterNothing);
    // The minimum of 100 us keeps `t` moving; with a step of 0 the loop would not end. The frames
    // are all queued at once: a 10 ms flood at that pace is 100 of them.
    while (t < floodUntil) // a busy flood at the endpoint's full pace
        schedule(busyFrame(frame).encode(), t, std::max(step, std::chrono::microseconds(100)), AfterNothing);
    for (int i = 0; i < f.zeroReports; ++i)
        schedule(QByteArray(ReportData, '\0'), t, step, AfterNothing);
    if (unknownKind)
        reply.kind = 0x55; // the program sends the request again
    // Dying takes precedence when the same answer also reaches the unplug threshold.
    const int after = die ? AfterDie : f.disconnectAfter >= 0 && entry.number >= f.disconnectAfter ? AfterUnplug : AfterNothing;
    if (corrupt) {
        QByteArray bad = reply.encode();
        // The second-last byte is the check byte. The XOR with a non-zero value is certain to
        // change it, while sync bytes, length and end byte stay intact.
        bad[bad.size() - 2] = char(bad[bad.size() - 2] ^ 0x5A);
        // The action belongs to the last report of the whole answer: to the bad copy if it stands
        // alone, otherwise to the good copy that follows.
        schedule(bad, t, step, f.repeatAfterCorrupt ? int(AfterNothing) : after);
        if (!f.repeatAfterCorrupt)
            return;
    }
    schedule(reply.encode(), t, step, after);
}

ssize_t Server::Private::receiveReport(char *buffer, size_t size, Clock::time_point *sent)
{
    iovec part{buffer, size};
    alignas(cmsghdr) char control[CMSG_SPACE(sizeof(timespec))];
    msghdr message{};
    message.msg_iov = &part;
    message.msg_iovlen = 1;
    message.msg_control = control;
    message.msg_controllen = sizeof control;
    // MSG_TRUNC returns the message's real length even when it exceeds the buffer, so the caller
    // can tell an oversized report from a proper one.
    const ssize_t n = recvmsg(connFd, &message, MSG_DONTWAIT | MSG_TRUNC);
    const Clock::time_point now = Clock::now();
    *sent = now;
    if (n <= 0)
        return n;
    for (cmsghdr *c = CMSG_FIRSTHDR(&message); c; c = CMSG_NXTHDR(&message, c)) {
        if (c->cmsg_level != SOL_SOCKET || c->cmsg_type != SCM_TIMESTAMPNS)
            continue;
        timespec stamp;
        std::memcpy(&stamp, CMSG_DATA(c), sizeof stamp);
        timespec wall;
        clock_gettime(CLOCK_REALTIME, &wall);
        // The stamp is wall-clock time: carried over as its age, never later than now.
        const auto age = std::chrono::seconds(wall.tv_sec - stamp.tv_sec) + std::chrono::nanoseconds(wall.tv_nsec - stamp.tv_nsec);
        // If the wall clock was set back in the meantime the age is negative, and the time of
        // reading is kept.
        if (age > Clock::duration::zero())
            *sent = now - std::chrono::duration_cast<Clock::duration>(age);
    }
    return n;
}

// Takes the lock, so callers must fetch the interval before locking. A negative setting counts as
// 0.
int Server::Private::reportIntervalUs()
{
    std::lock_guard<std::mutex> g(lock);
    return std::max(0, faults.reportIntervalUs);
}

void Server::Private::onReport(const QByteArray &report, Clock::time_point now)
{
    // The end of this report's slot; for the report that completes a frame it is also the moment
    // from which the answer is timed.
    rxFree = std::max(now, rxFree) + std::chrono::microseconds(reportIntervalUs());
    const QByteArray data = report.mid(1);
    if (rx.isEmpty()) {
        // Hunt for the sync bytes, also across the end of the previous report.
        hunt += data;
        const int at = hunt.indexOf(Sync);
        if (at < 0) {
            // The last three bytes may be the start of a four-byte sync sequence that goes on in
            // the next report.
            hunt = hunt.right(3);
            return;
        }
        rx = hunt.mid(at);
        hunt.clear();
        rxFirst = now;
    } else {
        rx += data;
    }
    // The length field ends at byte 13, so the frame's size is unknown before 14 bytes are in.
    if (rx.size() < 14)
        return;
    // Low byte first: 0x28 then 0x01 gives 0x0128, a payload of 296 and a total of 312 bytes,
    // which takes five reports.
    const int length = uint8_t(rx[12]) | (uint8_t(rx[13]) << 8);
    const int total = 16 + length;
    if (total > MaxFrame) { // not a frame this device takes: hunt afresh
        rx.clear();
        return;
    }
    if (rx.size() < total)
        return;
    Frame frame;
    const bool ok = Frame::decode(rx.left(total), &frame);
    rx.clear(); // the rest of the report after a frame is padding
    // A frame that fails to decode gets no answer and is not counted. This call comes last because
    // it can end the connection, which clears `rx`.
    if (ok)
        onFrame(frame, rxFree);
}

void Server::Private::sendDue(Clock::time_point now)
{
    while (connFd >= 0 && !tx.empty() && tx.front().at <= now) {
        // Refers into the queue, so the report is logged and its action copied before pop_front()
        // ends its life.
        const Out &out = tx.front();
        const ssize_t n = send(connFd, out.report.constData(), size_t(out.report.size()), MSG_DONTWAIT | MSG_NOSIGNAL);
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            return; // the client is not reading; try again later
        if (n < 0) {
            dropConnection();
            return;
        }
        logReport(false, out.report, now);
        const int after = out.after;
        tx.pop_front();
        if (after == AfterUnplug) {
            dropConnection();
            closeListen();
            std::lock_guard<std::mutex> g(lock);
            plugged = false;
            // Each action ends the connection and empties the queue, so the loop must not go on.
            return;
        }
        if (after == AfterRestartToLoader || after == AfterRestartToApplication) {
            restart(after == AfterRestartToLoader, now);
            return;
        }
        if (after == AfterDie) {
            die();
            std::lock_guard<std::mutex> g(lock);
            // A negative value leaves the device dead until something else brings it back, such as
            // plugIn().
            if (faults.reviveAfterMs >= 0)
                reviveAt = now + std::chrono::milliseconds(faults.reviveAfterMs);
            return;
        }
    }
}

void Server::Private::topUpBusy()
{
    const Frame busy = busyFrame(Frame());
    const QByteArray report = sliceReports(busy.encode()).front();
    // Sends regardless of pace until the socket is full. The limit of 256 a pass keeps a fast
    // reader from holding the loop here, so commands still get their turn.
    for (int i = 0; i < 256 && connFd >= 0; ++i) {
        const ssize_t n = send(connFd, report.constData(), size_t(report.size()), MSG_DONTWAIT | MSG_NOSIGNAL);
        if (n < 0) {
            if (errno != EAGAIN && errno != EWOULDBLOCK)
                dropConnection();
            return;
        }
        logReport(false, report, Clock::now());
    }
}

void Server::Private::run()
{
    // A device keeps its own time: wake for each report when it is due, not up to 50 us late.
    prctl(PR_SET_TIMERSLACK, 1UL, 0, 0, 0);
    // Each pass first does what can open or close descriptors and then starts again, so that the
    // poll set built here matches the descriptors when ppoll runs.
    while (!quit.load()) {
        pollfd fds[3];
        nfds_t count = 0;
        fds[count++] = {wakeFd, POLLIN, 0};
        // The position in `fds` shifts with what is open; -1 marks a descriptor that is not polled
        // in this pass.
        const int listenAt = listenFd >= 0 ? int(count) : -1;
        if (listenFd >= 0)
            fds[count++] = {listenFd, POLLIN, 0};
        const int connAt = connFd >= 0 ? int(count) : -1;
        bool deaf;
        int flapUp, flapDown;
        std::chrono::microseconds step;
        {
            std::lock_guard<std::mutex> g(lock);
            deaf = faults.stopReadingAfter >= 0 && requests >= faults.stopReadingAfter;
            flapUp = faults.flapUpMs;
            flapDown = faults.flapDownMs;
            step = std::chrono::microseconds(std::max(0, faults.reportIntervalUs));
        }
        const Clock::time_point before = Clock::now();
        // A flapping device goes and comes back on its own clock.
        if (flapUp > 0 && flapDown > 0) {
            // The first flap is timed from the device's present condition: it stays up for flapUp
            // if listening, otherwise down for flapDown.
            if (flapAt == Clock::time_point::max())
                flapAt = before + std::chrono::milliseconds(listenFd >= 0 ? flapUp : flapDown);
            if (before >= flapAt) {
                QString ignored;
                if (listenFd >= 0) {
                    dropConnection();
                    closeListen();
                } else {
                    listen(&ignored);
                }
                std::lock_guard<std::mutex> g(lock);
                // Taken from listenFd, so if listening failed the device counts as down and tries
                // again after flapDown.
                plugged = listenFd >= 0;
                flapAt = before + std::chrono::milliseconds(plugged ? flapUp : flapDown);
                continue; // the descriptors have changed
            }
        } else {
            flapAt = Clock::time_point::max();
        }
        if (reviveAt != Clock::time_point::max() && before >= reviveAt) {
            reviveAt = Clock::time_point::max();
            QString ignored;
            mode = pendingMode.load(); // a restarted device comes back in its new mode
            if (listenFd < 0)
                listen(&ignored); // renamed over the file it left behind
            std::lock_guard<std::mutex> g(lock);
            plugged = listenFd >= 0;
            continue;
        }
        // A device that stopped reading keeps acknowledging at its pace, one at a time.
        if (deaf && connFd >= 0 && tx.empty() && before >= blindAckAt) {
            Frame ack;
            ack.kind = Ack;
            ack.address = 1;
            ack.dataType = SystemData;
            Clock::time_point t = before;
            schedule(ack.encode(), t, step, AfterNothing);
            // The minimum gap keeps a step of 0 from making the loop acknowledge without pause.
            blindAckAt = before + std::max(step, std::chrono::microseconds(100));
        }
        // The endpoint takes one output report per interval; until then the rest wait.
        const bool canTake = connFd >= 0 && !deaf && before >= rxFree;
        if (connFd >= 0) {
            // Writability is asked for only when a report is due: an idle socket is nearly always
            // writable and would wake the loop at once each time.
            const bool blocked = !tx.empty() && tx.front().at <= before;
            fds[count++] = {connFd, short((canTake ? POLLIN : 0) | (blocked ? POLLOUT : 0)), 0};
        }
        // The earliest event that needs no descriptor. If all are at the maximum there is no limit
        // and ppoll sleeps until a descriptor wakes it.
        Clock::time_point wakeAt = std::min(reviveAt, flapAt);
        if (!tx.empty())
            wakeAt = std::min(wakeAt, tx.front().at);
        if (connFd >= 0 && !canTake && !deaf)
            wakeAt = std::min(wakeAt, rxFree);
        if (connFd >= 0 && deaf && tx.empty())
            wakeAt = std::min(wakeAt, blindAckAt);
        timespec ts;
        timespec *limit = nullptr;
        // Looks every millisecond whether the client has made room for more busy reports.
        if (stalled) {
            ts = {0, 1000000};
            limit = &ts;
        } else if (wakeAt != Clock::time_point::max()) {
            // Never negative, because ppoll rejects a negative time and the loop would end. 1.5 s
            // left becomes 1 s and 500000000 ns.
            const auto left = std::max(Clock::duration::zero(), wakeAt - before);
            const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(left).count();
            ts = {time_t(ns / 1000000000), long(ns % 1000000000)};
            limit = &ts;
        }
        const int r = ppoll(fds, count, limit, nullptr);
        // An interrupting signal is no reason to stop. The pass goes on with r < 0, which skips
        // every look at the poll results.
        if (r < 0 && errno != EINTR)
            break;
        const Clock::time_point now = Clock::now();

        if (r > 0 && (fds[0].revents & POLLIN)) {
            uint64_t value;
            ssize_t ignored = ::read(wakeFd, &value, sizeof value);
            (void)ignored;
        }
        int cmd;
        {
            std::lock_guard<std::mutex> g(lock);
            // Copied so that the lock is free during the work: dropConnection() and die() take it
            // themselves.
            cmd = command;
        }
        if (cmd != 0) {
            bool ok = true;
            QString error;
            if (cmd == 1) {
                dropConnection();
                closeListen();
            } else if (cmd == 3) {
                die();
            } else if (listenFd < 0) {
                ok = listen(&error);
            }
            std::lock_guard<std::mutex> g(lock);
            // The result and the cleared command are set under one lock, so the waiting caller
            // wakes to a complete answer.
            plugged = listenFd >= 0;
            command = 0;
            commandOk = ok;
            commandError = error;
            done.notify_all();
            continue; // the descriptors may have changed
        }

        if (r > 0 && listenAt >= 0 && (fds[listenAt].revents & POLLIN)) {
            const int fd = accept4(listenFd, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
            if (fd >= 0) {
                // A second client is accepted and closed at once, so it sees a hang-up instead of
                // waiting in the queue.
                if (connFd >= 0) {
                    ::close(fd); // one connection at a time
                } else {
                    connFd = fd;
                    // The kernel stamps each report as it is sent: the endpoint's pace counts
                    // from that moment, not from when this thread woke to read it.
                    const int on = 1;
                    setsockopt(connFd, SOL_SOCKET, SO_TIMESTAMPNS, &on, sizeof on);
                    rx.clear();
                    hunt.clear();
                    tx.clear();
                    stalled = false;
                    // Both directions start idle, so no delay from the previous client carries
                    // over.
                    rxFree = txFree = now;
                    std::lock_guard<std::mutex> g(lock);
                    connected = true;
                }
            }
        }
        // connAt is -1 for a client accepted in this very pass, which has no poll result yet. A
        // hang-up comes before reading, so reports still unread are discarded.
        if (r > 0 && connAt >= 0 && connFd >= 0 && (fds[connAt].revents & (POLLHUP | POLLERR))) {
            dropConnection(); // the client closed the device
        } else if (r > 0 && connAt >= 0 && connFd >= 0 && (fds[connAt].revents & POLLIN)) {
            char message[ReportSize + 1];
            Clock::time_point sent;
            const ssize_t n = receiveReport(message, sizeof message, &sent);
            // 0 means that the client closed the connection; "would block" is the one failure that
            // leaves it open.
            if (n == 0 || (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK)) {
                dropConnection();
            } else if (n > 0) {
                // Taken at its slot: the later of its arrival and the end of the previous
                // report's interval, so that the slots keep their pace however late this
                // thread wakes.
                const Clock::time_point at = std::max(sent, rxFree);
                logReport(true, QByteArray(message, int(std::min<ssize_t>(n, ReportSize))), at);
                if (n == ReportSize) // any other length is ignored
                    onReport(QByteArray(message, ReportSize), at);
                else
                    rxFree = at + std::chrono::microseconds(reportIntervalUs());
            }
        }
        if (stalled)
            topUpBusy();
        // Reads the clock again, since the work above may have queued reports that are due
        // already.
        sendDue(Clock::now());
    }
    dropConnection();
    closeListen();
}

Server::Server(const ServerOptions &options) : d(new Private(options))
{
    d->rng.seed(1);
}

// The thread must be joined first: destroying a std::thread that is still running ends the
// program.
Server::~Server()
{
    stop();
}

bool Server::start(QString *error)
{
    if (d->thread.joinable())
        return true;
    QString reason;
    d->wakeFd = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    // Listens on the caller's thread, so that a failure can be returned and the path is set before
    // the server thread starts.
    if (d->wakeFd < 0 || !d->listen(&reason)) {
        if (error)
            *error = reason.isEmpty() ? QStringLiteral("cannot create an event descriptor") : reason;
        if (d->wakeFd >= 0)
            ::close(d->wakeFd);
        d->wakeFd = -1;
        return false;
    }
    {
        std::lock_guard<std::mutex> g(d->lock);
        d->plugged = true;
        // Seeded at each start, so that the same seed and the same requests repeat the same random
        // faults.
        d->rng.seed(d->faults.seed);
    }
    // Left set by an earlier stop(); without the reset the new thread would leave its loop at
    // once.
    d->quit.store(false);
    d->thread = std::thread([this] { d->run(); });
    return true;
}

void Server::stop()
{
    if (!d->thread.joinable())
        return;
    d->quit.store(true);
    d->wake();
    // The lock must not be held here, as the thread needs it to finish. The event descriptor is
    // closed only afterwards, because the thread polls it until then.
    d->thread.join();
    ::close(d->wakeFd);
    d->wakeFd = -1;
    std::lock_guard<std::mutex> g(d->lock);
    d->plugged = false;
}

// Empty until the first start(). Needs no lock, since the path does not change once set.
QString Server::socketPath() const
{
    return d->path;
}

void Server::crash()
{
    if (!d->thread.joinable())
        return;
    std::unique_lock<std::mutex> g(d->lock);
    d->command = 3;
    d->wake();
    // Waiting releases the lock so that the server thread can carry out the command; the call
    // returns once the device is really gone.
    d->done.wait(g, [this] { return d->command == 0; });
}

void Server::unplug()
{
    if (!d->thread.joinable())
        return;
    std::unique_lock<std::mutex> g(d->lock);
    d->command = 1;
    d->wake();
    d->done.wait(g, [this] { return d->command == 0; });
}

bool Server::plugIn(QString *error)
{
    // A stopped server is started instead. On a running one that is already plugged in, the
    // command succeeds without doing anything.
    if (!d->thread.joinable())
        return start(error);
    std::unique_lock<std::mutex> g(d->lock);
    d->command = 2;
    d->wake();
    d->done.wait(g, [this] { return d->command == 0; });
    if (error)
        *error = d->commandError;
    return d->commandOk;
}

bool Server::isPlugged() const
{
    std::lock_guard<std::mutex> g(d->lock);
    return d->plugged;
}

bool Server::isConnected() const
{
    std::lock_guard<std::mutex> g(d->lock);
    return d->connected;
}

void Server::setFaults(const Faults &faults)
{
    std::lock_guard<std::mutex> g(d->lock);
    const bool reseed = faults.seed != d->faults.seed;
    d->faults = faults;
    // The progress of the faults starts afresh but the request count does not: after 40 requests,
    // a dieAfter of 5 is met by the very next one.
    d->ackedReads = 0;
    d->otherTypedReads = 0;
    d->flooding = false;
    d->died = false;
    // With an unchanged seed the random sequence goes on where it was, so adjusting another fault
    // does not replay it.
    if (reseed)
        d->rng.seed(faults.seed);
    // The loop may be asleep on times worked out from the old faults.
    d->wake();
}

void Server::setLoaderFaults(const LoaderFaults &faults)
{
    std::lock_guard<std::mutex> g(d->lock);
    // A restart under way keeps its time, because restart() read restartMs when it began.
    d->loader.setFaults(faults);
}

LoaderState Server::loaderState() const
{
    std::lock_guard<std::mutex> g(d->lock);
    return d->loader.state();
}

void Server::clearLoaderState()
{
    std::lock_guard<std::mutex> g(d->lock);
    d->loader.clearState();
}

Mode Server::mode() const
{
    return Mode(d->mode.load());
}

void Server::setMode(Mode mode)
{
    d->mode = int(mode);
    // Without this the next revival would bring back the earlier mode. The connection stays open,
    // and the new mode applies from the next frame.
    d->pendingMode = int(mode);
}

Faults Server::faults() const
{
    std::lock_guard<std::mutex> g(d->lock);
    return d->faults;
}

void Server::withModel(const std::function<void(Model &)> &action)
{
    std::lock_guard<std::mutex> g(d->lock);
    // Runs under the lock, so the server thread answers nothing from a half-made change. The
    // action must not call methods of this server that take the lock, as it would wait for itself.
    action(d->model);
}

Model Server::snapshot() const
{
    std::lock_guard<std::mutex> g(d->lock);
    return d->model;
}

QList<Received> Server::received() const
{
    std::lock_guard<std::mutex> g(d->lock);
    return d->log;
}

void Server::clearReceived()
{
    std::lock_guard<std::mutex> g(d->lock);
    // Empties the list only; request numbers go on from where they were.
    d->log.clear();
}

int Server::requestCount() const
{
    std::lock_guard<std::mutex> g(d->lock);
    return d->requests;
}

void Server::setObserver(std::function<void(const Received &)> observer)
{
    std::lock_guard<std::mutex> g(d->lock);
    // The observer runs on the server thread. The one it replaces may still be called once after
    // this returns, if a request had already copied it.
    d->observer = std::move(observer);
}

void Server::setReportLogging(bool on)
{
    std::lock_guard<std::mutex> g(d->lock);
    d->reportLogging = on;
    // Both setters work the flag out from both conditions, so ending one use does not silence the
    // other. Reports already logged are kept.
    d->rawWanted.store(d->reportLogging || bool(d->reportObserver));
}

QList<RawReport> Server::reportLog() const
{
    std::lock_guard<std::mutex> g(d->lock);
    return d->reportLog;
}

void Server::clearReportLog()
{
    std::lock_guard<std::mutex> g(d->lock);
    d->reportLog.clear();
}

void Server::setReportObserver(std::function<void(const RawReport &)> observer)
{
    std::lock_guard<std::mutex> g(d->lock);
    // An empty function removes the observer.
    d->reportObserver = std::move(observer);
    d->rawWanted.store(d->reportLogging || bool(d->reportObserver));
}

} // namespace DevSim
