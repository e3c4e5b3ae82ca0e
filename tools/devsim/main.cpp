// quorvel-devsim: plays the device on the virtual HID bus until interrupted.

#include "tools/devsim/DevSimServer.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDateTime>
#include <QTextStream>

#include <csignal>
#include <cstdio>

namespace {

QTextStream &out()
{
    static QTextStream stream(stdout);
    return stream;
}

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

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("quorvel-devsim"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Plays the sixteen-channel DSP on the virtual HID bus."));
    parser.addHelpOption();
    const QCommandLineOption bus({QStringLiteral("b"), QStringLiteral("bus")},
                                 QStringLiteral("Bus directory (default: $QUORVEL_HID_BUS)."), QStringLiteral("dir"));
    const QCommandLineOption name({QStringLiteral("n"), QStringLiteral("name")}, QStringLiteral("Device name (default sim1)."),
                                  QStringLiteral("name"), QStringLiteral("sim1"));
    const QCommandLineOption seed(QStringLiteral("settings-seed"), QStringLiteral("Varies the simulated settings."),
                                  QStringLiteral("n"), QStringLiteral("1"));
    const QCommandLineOption latency(QStringLiteral("latency"), QStringLiteral("Answer latency in ms (default 0)."),
                                     QStringLiteral("ms"), QStringLiteral("0"));
    const QCommandLineOption interval(QStringLiteral("interval"), QStringLiteral("Time per report in us (default 1000)."),
                                      QStringLiteral("us"), QStringLiteral("1000"));
    const QCommandLineOption busy(QStringLiteral("busy"), QStringLiteral("Busy reports before every answer."), QStringLiteral("n"),
                                  QStringLiteral("0"));
    const QCommandLineOption busyChance(QStringLiteral("busy-chance"), QStringLiteral("Chance (0..1) of a burst of busy reports."),
                                        QStringLiteral("p"), QStringLiteral("0"));
    const QCommandLineOption busyForever(QStringLiteral("busy-forever"), QStringLiteral("Answer nothing but busy reports."));
    const QCommandLineOption corruptChance(QStringLiteral("corrupt-chance"),
                                           QStringLiteral("Chance (0..1) of an answer with a wrong check byte."), QStringLiteral("p"),
                                           QStringLiteral("0"));
    const QCommandLineOption corruptEvery(QStringLiteral("corrupt-every"), QStringLiteral("Every n-th answer has a wrong check byte."),
                                          QStringLiteral("n"), QStringLiteral("0"));
    const QCommandLineOption noRepeat(QStringLiteral("no-repeat"), QStringLiteral("Send no correct answer after a corrupted one."));
    const QCommandLineOption dropChance(QStringLiteral("drop-chance"), QStringLiteral("Chance (0..1) that a request is not answered."),
                                        QStringLiteral("p"), QStringLiteral("0"));
    const QCommandLineOption dropEvery(QStringLiteral("drop-every"), QStringLiteral("Every n-th request is not answered."),
                                       QStringLiteral("n"), QStringLiteral("0"));
    const QCommandLineOption unknownKind(QStringLiteral("unknown-kind-every"),
                                         QStringLiteral("Every n-th answer has an unknown kind."), QStringLiteral("n"),
                                         QStringLiteral("0"));
    const QCommandLineOption zeroReports(QStringLiteral("zero-reports"), QStringLiteral("All-zero reports before every answer."),
                                         QStringLiteral("n"), QStringLiteral("0"));
    const QCommandLineOption silence(QStringLiteral("silence-after"), QStringLiteral("Answer nothing after n requests."),
                                     QStringLiteral("n"), QStringLiteral("-1"));
    const QCommandLineOption disconnect(QStringLiteral("disconnect-after"), QStringLiteral("Unplug after answering n requests."),
                                        QStringLiteral("n"), QStringLiteral("-1"));
    const QCommandLineOption ident(QStringLiteral("identification"), QStringLiteral("Identification text (default MPQZ-PV1.00)."),
                                   QStringLiteral("text"), QStringLiteral("MPQZ-PV1.00"));
    const QCommandLineOption faultSeed(QStringLiteral("fault-seed"), QStringLiteral("Seed of the fault chances."), QStringLiteral("n"),
                                       QStringLiteral("1"));
    const QCommandLineOption verbose({QStringLiteral("v"), QStringLiteral("verbose")}, QStringLiteral("Print every request."));
    parser.addOptions({bus, name, seed, latency, interval, busy, busyChance, busyForever, corruptChance, corruptEvery, noRepeat,
                       dropChance, dropEvery, unknownKind, zeroReports, silence, disconnect, ident, faultSeed, verbose});
    parser.process(app);

    DevSim::ServerOptions options;
    options.directory = parser.isSet(bus) ? parser.value(bus) : qEnvironmentVariable("QUORVEL_HID_BUS");
    options.name = parser.value(name);
    options.modelSeed = parser.value(seed).toUInt();
    if (options.directory.isEmpty()) {
        std::fprintf(stderr, "quorvel-devsim: no bus directory: use --bus or set QUORVEL_HID_BUS\n");
        return 2;
    }
    if (!QRegExp(QStringLiteral("[A-Za-z0-9_-]+")).exactMatch(options.name)) {
        std::fprintf(stderr, "quorvel-devsim: a device name is made of letters, digits, _ and -\n");
        return 2;
    }

    DevSim::Faults faults;
    faults.latencyMs = parser.value(latency).toInt();
    faults.reportIntervalUs = parser.value(interval).toInt();
    faults.busyCount = parser.value(busy).toInt();
    faults.busyProbability = parser.value(busyChance).toDouble();
    faults.busyForever = parser.isSet(busyForever);
    faults.corruptProbability = parser.value(corruptChance).toDouble();
    faults.corruptEvery = parser.value(corruptEvery).toInt();
    faults.repeatAfterCorrupt = !parser.isSet(noRepeat);
    faults.dropProbability = parser.value(dropChance).toDouble();
    faults.dropEvery = parser.value(dropEvery).toInt();
    faults.unknownKindEvery = parser.value(unknownKind).toInt();
    faults.zeroReports = parser.value(zeroReports).toInt();
    faults.silenceAfter = parser.value(silence).toInt();
    faults.disconnectAfter = parser.value(disconnect).toInt();
    faults.identification = parser.value(ident);
    faults.seed = parser.value(faultSeed).toUInt();

    // Stop cleanly on Ctrl+C or a termination request, removing the socket file.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    sigaddset(&stopSignals, SIGHUP);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    DevSim::Server server(options);
    server.setFaults(faults);
    if (parser.isSet(verbose)) {
        server.setObserver([](const DevSim::Received &r) {
            out() << QDateTime::currentDateTime().toString(QStringLiteral("hh:mm:ss.zzz ")) << describe(r) << Qt::endl;
        });
    }
    QString error;
    if (!server.start(&error)) {
        std::fprintf(stderr, "quorvel-devsim: %s\n", qPrintable(error));
        return 1;
    }
    out() << "serving " << server.socketPath() << Qt::endl;
    int received = 0;
    sigwait(&stopSignals, &received);
    server.stop();
    return 0;
}
