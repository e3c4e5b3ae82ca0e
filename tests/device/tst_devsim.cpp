// The simulator's test abilities: meter pins, raw settings (hostile values included), the
// state dump, the endpoint's pace with the raw report log, and the command line that offers
// the same. The in-process cases go through the program's own link where the program's view
// matters, and through a bare HID handle where the wire does.

#include "device/DataModel.h"
#include "device/HidDevice.h"
#include "device/HidNotifier.h"
#include "device/ValueHelpers.h"
#include "tests/device/LinkHarness.h"
#include "tools/devsim/DevSimCommandLine.h"
#include "tools/devsim/DevSimServer.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QTextCodec>
#include <QtTest>

#include <chrono>
#include <csignal>
#include <cstring>

namespace {

using Clock = std::chrono::steady_clock;

DevSim::Frame readFrame(int dataType, int channel, int dataId = 0, int group = 0)
{
    DevSim::Frame f;
    f.kind = DevSim::Read;
    f.address = 1;
    f.group = uint8_t(group);
    f.dataType = uint8_t(dataType);
    f.channel = uint8_t(channel);
    f.dataId = uint8_t(dataId);
    f.payload = QByteArray(8, '\0');
    return f;
}

// Sends a request over a bare handle and collects its answer frame (busy answers skipped).
bool ask(HidDevice &device, const DevSim::Frame &request, DevSim::Frame *answer, int timeoutMs = 2000)
{
    for (const QByteArray &report : request.reports()) {
        if (device.write(reinterpret_cast<const uint8_t *>(report.constData())) != HidDevice::Ok)
            return false;
    }
    QByteArray stream;
    uint8_t report[HidReportSize];
    while (device.read(report, timeoutMs) == HidDevice::Ok) {
        stream += QByteArray(reinterpret_cast<const char *>(report + 1), HidReportDataSize);
        const int at = stream.indexOf(QByteArray("\x72\x72\x72\xEE", 4));
        if (at < 0 || stream.size() - at < 14)
            continue;
        const int length = uint8_t(stream[at + 12]) | (uint8_t(stream[at + 13]) << 8);
        if (stream.size() - at < 16 + length)
            continue;
        if (!DevSim::Frame::decode(stream.mid(at, 16 + length), answer))
            return false;
        if (answer->kind != DevSim::Busy)
            return true;
        stream.clear();
    }
    return false;
}

QByteArray meterOver(HidDevice &device)
{
    DevSim::Frame answer;
    if (!ask(device, readFrame(DevSim::SystemData, 3), &answer))
        return QByteArray();
    return answer.payload;
}

QByteArray modelBytes(const void *data, int size)
{
    return QByteArray(reinterpret_cast<const char *>(data), size);
}

} // namespace

class TestDevSim : public QObject
{
    Q_OBJECT

private slots:
    void init() { LinkHarness::resetModel(); }

    // Pinned values reach the program's MeterData through its own link; the main source
    // reported differs from the one written to the device.
    void pinnedMetersReachTheProgram()
    {
        LinkHarness link;
        QVERIFY(link.startSim());
        link.sim->withModel([](DevSim::Model &m) {
            m.setSystemAreaByte(0, 1); // written main source: coaxial
            m.pinBand(0, 17);
            m.pinBand(30, 255);
            m.pinInputLevel(0, 71);  // optical and coaxial share 31/32
            m.pinInputLevel(2, 72);  // Bluetooth 33/34
            m.pinInputLevel(18, 73); // analog 16: value 50
            m.pinMainSource(4);
            m.pinTemperature(91);
        });
        QVERIFY(link.connect());
        QVERIFY(link.waitUntil([&] { return link.dataOver > 0 && link.lamps > 0; }, 10000));
        QMutexLocker lock(&dataLock);
        QCOMPARE(int(SystemArea.block.mainSource), 1);
        QCOMPARE(MeterData[0], 17);
        QCOMPARE(MeterData[30], 255);
        QCOMPARE(MeterData[31], 71);
        QCOMPARE(MeterData[32], 71);
        QCOMPARE(MeterData[33], 72);
        QCOMPARE(MeterData[34], 72);
        QCOMPARE(MeterData[50], 73);
        QCOMPARE(MeterData[51], 4);
        QCOMPARE(MeterData[52], 91);
    }

    // Unpinned analyser bands move, gently: every band changes over a few seconds, none
    // jumps far between two polls 50 ms apart, and all stay where the analyser shows them.
    void unpinnedBandsMoveLikeMusic()
    {
        DevSim::Model model;
        model.pinBand(7, 99);
        QByteArray previous = model.meter(0);
        int minimum = 255, maximum = 0, largestStep = 0;
        QVector<int> low(DevSim::MeterBands, 255), high(DevSim::MeterBands, 0);
        for (qint64 ms = 50; ms <= 8000; ms += 50) {
            const QByteArray m = model.meter(ms);
            for (int b = 0; b < DevSim::MeterBands; ++b) {
                const int v = uint8_t(m[b]);
                minimum = qMin(minimum, v);
                maximum = qMax(maximum, v);
                low[b] = qMin(low[b], v);
                high[b] = qMax(high[b], v);
                if (b != 7)
                    largestStep = qMax(largestStep, qAbs(v - int(uint8_t(previous[b]))));
            }
            previous = m;
        }
        for (int b = 0; b < DevSim::MeterBands; ++b) {
            if (b == 7) {
                QCOMPARE(low[b], 99);
                QCOMPARE(high[b], 99);
            } else {
                QVERIFY2(high[b] - low[b] >= 8, qPrintable(QStringLiteral("band %1 barely moves").arg(b)));
            }
        }
        // Shown by the analyser at its middle gain (level + 30 - 87 within its 0..60 range).
        QVERIFY(minimum >= 57);
        QVERIFY(maximum <= 117);
        QVERIFY2(largestStep <= 15, qPrintable(QString::number(largestStep)));
    }

    // Raw settings are stored and served as given; the program stores what it receives
    // within its own bounds (a name keeps bytes 0..12, the device text has no terminator).
    void hostileSettingsReachTheProgram()
    {
        LinkHarness link;
        QVERIFY(link.startSim());
        const QByteArray text(40, 'Z'); // no terminator within the 40 bytes
        const QByteArray name("ABCDEFGHIJKLMNOP"); // 16 bytes, no terminator
        link.sim->withModel([&](DevSim::Model &m) {
            m.setDeviceText(text);
            m.setName(3, name);
            m.setSystemAreaByte(18, 200);  // an output count far beyond 16
            m.setSystemAreaByte(135, 0xEE); // last program-state byte
            m.setProgramState(QByteArray(1, char(9)));
            m.setRecordByte(DevSim::OutputData, 0, 2, 4, 0xFF); // band 0 bandwidth index 0xFFFF
            m.setRecordByte(DevSim::OutputData, 0, 2, 5, 0xFF);
            m.setRecordByte(DevSim::InputData, 0, 18, 111, 0x80);
        });
        const DevSim::Model model = link.sim->snapshot();
        QCOMPARE(model.systemArea().size(), DevSim::SystemAreaSize);
        QCOMPARE(uint8_t(model.systemArea()[135]), uint8_t(0)); // setProgramState replaced all 8 bytes
        QCOMPARE(uint8_t(model.programState()[0]), uint8_t(9));

        QVERIFY(link.connect());
        QVERIFY(link.waitUntil([&] { return link.dataOver > 0; }, 10000));
        // Read under the model's lock, as the program reads it.
        QMutexLocker lock(&dataLock);
        QCOMPARE(DeviceInfoText(), QString(40, QLatin1Char('Z')));
        QCOMPARE(int(SystemArea.block.outputCount), 200);
        QCOMPARE(int(SystemArea.state.currentProgram), 9);
        QCOMPARE(uint16_t(editImage.outputs[2].bands[0].bwIndex), uint16_t(0xFFFF));
        QCOMPARE(uint8_t(modelBytes(&editImage.inputs[18], sizeof(InputChannel))[111]), uint8_t(0x80));
        QCOMPARE(modelBytes(presetImages[2].groupName, 16), name.left(13) + QByteArray(3, '\0'));
    }

    // One output report is taken per report interval, the rest wait in the connection:
    // the host's writes return at once, the device's log shows them spaced by the interval.
    void reportsAreTakenAtTheEndpointsPace()
    {
        QTemporaryDir bus;
        qputenv("QUORVEL_HID_BUS", QFile::encodeName(bus.path()));
        DevSim::ServerOptions options;
        options.directory = bus.path();
        DevSim::Server sim(options);
        DevSim::Faults faults;
        // Long enough that five buffered writes take far less than four of them on a loaded machine.
        const int intervalMs = 300;
        faults.reportIntervalUs = intervalMs * 1000;
        sim.setFaults(faults);
        sim.setReportLogging(true);
        QVERIFY(sim.start());
        auto device = Hid::open(sim.socketPath());
        QVERIFY(device);

        // A whole output record write: 312 bytes in five reports.
        DevSim::Frame write;
        write.kind = DevSim::Write;
        write.address = 1;
        write.dataType = DevSim::OutputData;
        write.channel = 4;
        write.payload = QByteArray(DevSim::OutputRecordSize, '\x11');
        const QList<QByteArray> reports = write.reports();
        QCOMPARE(reports.size(), 5);
        const Clock::time_point before = Clock::now();
        for (const QByteArray &report : reports)
            QCOMPARE(device->write(reinterpret_cast<const uint8_t *>(report.constData())), HidDevice::Ok);
        // Writes that waited for the endpoint would take four intervals at least.
        QVERIFY(Clock::now() - before < std::chrono::milliseconds(4 * intervalMs));

        uint8_t answer[HidReportSize];
        QCOMPARE(device->read(answer, 10000), HidDevice::Ok);
        QCOMPARE(answer[5], uint8_t(DevSim::Ack));
        QTRY_COMPARE(sim.reportLog().size(), 6);
        const QList<DevSim::RawReport> log = sim.reportLog();
        for (int i = 0; i < 5; ++i) {
            QVERIFY(log[i].fromHost);
            QCOMPARE(log[i].bytes, reports[i]);
            if (i > 0)
                QVERIFY2(log[i].at - log[i - 1].at >= std::chrono::microseconds(intervalMs * 1000 - 1000),
                         qPrintable(QString::number(std::chrono::duration_cast<std::chrono::microseconds>(log[i].at - log[i - 1].at).count())));
        }
        QVERIFY(!log[5].fromHost);
        QCOMPARE(log[5].bytes, QByteArray(reinterpret_cast<const char *>(answer), HidReportSize));
        QCOMPARE(sim.snapshot().output(0, 4), write.payload);
        sim.clearReportLog();
        QVERIFY(sim.reportLog().isEmpty());
    }

    // The endpoint's slots keep their pace however late the simulator's thread wakes: a long
    // burst of waiting reports is taken one per interval from the first, each no later than
    // when it was written or one interval after the previous one, with no wake-up delay added
    // per report.
    void reportSlotsDoNotDrift()
    {
        QTemporaryDir bus;
        qputenv("QUORVEL_HID_BUS", QFile::encodeName(bus.path()));
        DevSim::ServerOptions options;
        options.directory = bus.path();
        DevSim::Server sim(options);
        DevSim::Faults faults;
        const auto interval = std::chrono::microseconds(1000);
        faults.reportIntervalUs = int(interval.count());
        sim.setFaults(faults);
        sim.setReportLogging(true);
        QVERIFY(sim.start());
        auto device = Hid::open(sim.socketPath());
        QVERIFY(device);

        // Reports without a frame: the device takes them and answers nothing.
        const int count = 100;
        QByteArray report(DevSim::ReportSize, '\0');
        QVector<Clock::time_point> written;
        for (int i = 0; i < count; ++i) {
            report[1] = char(i);
            QCOMPARE(device->write(reinterpret_cast<const uint8_t *>(report.constData())), HidDevice::Ok);
            written << Clock::now();
        }
        QTRY_COMPARE(sim.reportLog().size(), count);
        const QList<DevSim::RawReport> log = sim.reportLog();
        Clock::time_point latest = log[0].at;
        for (int i = 1; i < count; ++i) {
            QCOMPARE(uint8_t(log[i].bytes[1]), uint8_t(i));
            QVERIFY(log[i].at - log[i - 1].at >= interval);
            latest = std::max(written[i], latest + interval);
        }
        // Within a fraction of one interval of the latest the slots allow, over 99 slots.
        const auto late = std::chrono::duration_cast<std::chrono::microseconds>(log[count - 1].at - latest);
        QVERIFY2(late < interval / 4, qPrintable(QStringLiteral("%1 us late").arg(late.count())));
    }

    // Seeded settings stay within what the device offers: an input's sensitivity (byte 97 of
    // its record) indexes a list of three entries, so 3 would show an empty choice.
    void seededSensitivitiesAreChoices()
    {
        for (quint32 seed : {0u, 1u, 3u, 7u, 12345u}) {
            const DevSim::Model model(seed);
            for (int group = 0; group <= DevSim::Programs; ++group) {
                for (int ch = 0; ch < DevSim::InputChannels; ++ch) {
                    const int sensitivity = uint8_t(model.input(group, ch).at(97));
                    QVERIFY2(sensitivity <= 2, qPrintable(QStringLiteral("seed %1 group %2 input %3: %4")
                                                              .arg(seed).arg(group).arg(ch).arg(sensitivity)));
                }
            }
        }
    }

    void dumpShowsTheWholeState()
    {
        DevSim::Model model(3);
        model.setProgramState(QByteArray(1, char(4)));
        QTextCodec *gbk = QTextCodec::codecForName("GBK");
        QVERIFY(gbk);
        model.setName(5, gbk->fromUnicode(QStringLiteral("低音")));
        model.setSystemAreaByte(20, 0xAB);
        model.setRecordByte(DevSim::OutputData, 6, 15, 295, 0xCD);
        const QString dump = model.dump();
        QVERIFY(dump.contains(QStringLiteral("live program: 4\n")));
        QVERIFY(dump.contains(QStringLiteral("name 5: \"低音\"")));
        QVERIFY(dump.contains(QRegularExpression(QStringLiteral("system 016: (\\S\\S ){4}ab"))));
        QVERIFY(dump.contains(QRegularExpression(QStringLiteral("group 6 output 15: [^\\n]*cd\\n"))));
        QCOMPARE(dump.count(QRegularExpression(QStringLiteral("^group \\d (input|output) \\d+: "), QRegularExpression::MultilineOption)),
                 7 * (DevSim::InputChannels + DevSim::OutputChannels));
    }

    // --- the command line ---

    void helpDocumentsEveryOption()
    {
        QProcess sim;
        sim.start(QStringLiteral(QUORVEL_DEVSIM_PATH), {QStringLiteral("--help")});
        QVERIFY(sim.waitForFinished(10000));
        QCOMPARE(sim.exitStatus(), QProcess::NormalExit);
        QCOMPARE(sim.exitCode(), 0);
        const QString help = QString::fromUtf8(sim.readAllStandardOutput());
        for (const char *option : {"--pin-band", "--pin-input", "--pin-meter", "--pin-source", "--pin-temperature", "--set-system",
                                   "--program-state", "--device-text", "--program-name", "--set-input", "--set-output", "--dump",
                                   "--report-log", "--interval", "--ack-reads", "--other-type-reads", "--stop-reading-after",
                                   "--busy-flood", "--die-after", "--revive-after", "--flap"})
            QVERIFY2(help.contains(QLatin1String(option)), option);
    }

    void commandLineSetsPinsAndState()
    {
        QTemporaryDir bus;
        qputenv("QUORVEL_HID_BUS", QFile::encodeName(bus.path()));
        const QString logPath = bus.filePath(QStringLiteral("reports.log"));
        QProcess sim;
        sim.start(QStringLiteral(QUORVEL_DEVSIM_PATH),
                  {QStringLiteral("--bus"), bus.path(), QStringLiteral("--name"), QStringLiteral("cli"),
                   QStringLiteral("--pin-band"), QStringLiteral("3=201"), QStringLiteral("--pin-band"), QStringLiteral("4=0x10"),
                   QStringLiteral("--pin-input"), QStringLiteral("5=77"), QStringLiteral("--pin-meter"), QStringLiteral("60=9"),
                   QStringLiteral("--pin-source"), QStringLiteral("4"), QStringLiteral("--pin-temperature"), QStringLiteral("99"),
                   QStringLiteral("--set-system"), QStringLiteral("17=250"), QStringLiteral("--program-state"), QStringLiteral("5"),
                   QStringLiteral("--device-text"), QStringLiteral("hex:41ff43"), QStringLiteral("--program-name"),
                   QStringLiteral("2=测试"), QStringLiteral("--set-input"), QStringLiteral("0:4:80=0"),
                   QStringLiteral("--set-output"), QStringLiteral("3:15:295=255"), QStringLiteral("--dump"),
                   QStringLiteral("--report-log"), logPath});
        QVERIFY(sim.waitForStarted(5000));
        const QString socket = bus.filePath(QStringLiteral("0483-5750-0200-cli.sock"));
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(socket), 5000);

        auto device = Hid::open(socket);
        QVERIFY(device);
        const QByteArray meter = meterOver(*device);
        QCOMPARE(meter.size(), DevSim::MeterSize);
        QCOMPARE(uint8_t(meter[3]), uint8_t(201));
        QCOMPARE(uint8_t(meter[4]), uint8_t(16));
        QCOMPARE(uint8_t(meter[37]), uint8_t(77)); // input channel 5 = analog input 3
        QCOMPARE(uint8_t(meter[60]), uint8_t(9));
        QCOMPARE(uint8_t(meter[51]), uint8_t(4));
        QCOMPARE(uint8_t(meter[52]), uint8_t(99));

        DevSim::Frame answer;
        QVERIFY(ask(*device, readFrame(DevSim::SystemData, 7), &answer));
        QCOMPARE(uint8_t(answer.payload[17]), uint8_t(250));
        QVERIFY(ask(*device, readFrame(DevSim::SystemData, 18), &answer));
        QCOMPARE(answer.payload.mid(8, 4), QByteArray("A\xff" "C\0", 4));
        QVERIFY(ask(*device, readFrame(DevSim::SystemData, 52), &answer));
        QCOMPARE(int(answer.payload[0]), 5);
        QVERIFY(ask(*device, readFrame(DevSim::SystemData, 0, 0, 2), &answer));
        QCOMPARE(answer.payload.left(5), QTextCodec::codecForName("GBK")->fromUnicode(QStringLiteral("测试")) + QByteArray(1, '\0'));
        QVERIFY(ask(*device, readFrame(DevSim::InputData, 4, 0x77), &answer));
        QCOMPARE(int(answer.payload[80]), 0);
        QVERIFY(ask(*device, readFrame(DevSim::OutputData, 15, 0x77, 3), &answer));
        QCOMPARE(uint8_t(answer.payload[295]), uint8_t(255));
        device.reset();

        ::kill(pid_t(sim.processId()), SIGTERM);
        QVERIFY(sim.waitForFinished(5000));
        QCOMPARE(sim.exitCode(), 0);
        QVERIFY(!QFileInfo::exists(socket));
        const QString dump = QString::fromUtf8(sim.readAllStandardOutput());
        QVERIFY2(dump.contains(QStringLiteral("live program: 5\n")), qPrintable(dump.left(400)));
        QVERIFY(dump.contains(QStringLiteral("name 2: \"测试\"")));
        QVERIFY(dump.contains(QRegularExpression(QStringLiteral("system 016: \\S\\S fa"))));

        QFile log(logPath);
        QVERIFY(log.open(QIODevice::ReadOnly));
        const QList<QByteArray> lines = log.readAll().split('\n');
        int taken = 0, sent = 0;
        for (const QByteArray &line : lines) {
            if (line.contains(" > "))
                ++taken;
            else if (line.contains(" < "))
                ++sent;
        }
        QCOMPARE(taken, 7); // seven one-report requests
        QVERIFY(sent >= 7);
        QVERIFY(lines.first().endsWith(readFrame(DevSim::SystemData, 3).reports().front().toHex()));
    }

    // The request log (written as requests arrive) and the dump (written on the signal) share
    // standard output: dumps asked for again and again while a program's link keeps the log
    // busy must all come out whole, and the simulator must end normally.
    void dumpsWhileTheLogRuns()
    {
        LinkHarness link;
        QProcess sim;
        sim.start(QStringLiteral(QUORVEL_DEVSIM_PATH), {QStringLiteral("--bus"), link.bus.path(), QStringLiteral("--name"),
                                                        QStringLiteral("busy"), QStringLiteral("--verbose"), QStringLiteral("--dump")});
        QVERIFY(sim.waitForStarted(5000));
        const QString socket = link.bus.path() + QStringLiteral("/0483-5750-0200-busy.sock");
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(socket), 5000);
        std::unique_ptr<HidDevice> device = Hid::open(socket);
        QVERIFY(device);
        device->purge();
        Hid::setDeviceHandle(std::move(device));
        {
            QMutexLocker lock(&dataLock);
            RequestFlags.ioEnabled = 1;
        }
        link.startLink();

        QByteArray output;
        const QByteArray dumpMark("live program: ");
        const QByteArray requestMark(" read group ");
        const int dumps = 12;
        for (int n = 1; n <= dumps; ++n) {
            // A request logged since the last dump: the log is running when the signal comes.
            const int from = output.size();
            QVERIFY2(link.waitUntil([&] {
                         output += sim.readAllStandardOutput();
                         return output.indexOf(requestMark, from) >= 0;
                     }, 10000),
                     qPrintable(QStringLiteral("no request logged before dump %1").arg(n)));
            ::kill(pid_t(sim.processId()), SIGUSR1);
            QVERIFY2(link.waitUntil([&] {
                         output += sim.readAllStandardOutput();
                         return output.count(dumpMark) >= n || sim.state() == QProcess::NotRunning;
                     }, 10000),
                     qPrintable(QStringLiteral("dump %1 missing").arg(n)));
            QVERIFY2(sim.state() == QProcess::Running, qPrintable(QStringLiteral("simulator ended at dump %1").arg(n)));
        }
        link.stopLink();
        ::kill(pid_t(sim.processId()), SIGTERM);
        QVERIFY(sim.waitForFinished(5000));
        output += sim.readAllStandardOutput();
        QCOMPARE(sim.exitStatus(), QProcess::NormalExit);
        QCOMPARE(sim.exitCode(), 0);
        QCOMPARE(output.count(dumpMark), dumps + 1); // and the one at the end
        // Every line is whole: a log line never breaks into a dump's line or another log line.
        const QRegularExpression logLine(QStringLiteral("^\\d\\d:\\d\\d:\\d\\d\\.\\d{3} #\\d+ \\S+ group \\d+ type \\d+ channel \\d+ id \\d+ length \\d+$"));
        for (const QByteArray &line : output.split('\n')) {
            if (line.contains(" #"))
                QVERIFY2(logLine.match(QString::fromUtf8(line)).hasMatch(), line.constData());
        }
    }

    // The hostile devices, each as the command line sets it up, seen from a bare handle
    // (the server in-process: the command line's reading is what is checked here).
    void commandLineFaults_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::newRow("ack-reads") << QStringList{QStringLiteral("--ack-reads"), QStringLiteral("2:1")};
        QTest::newRow("other-type-reads") << QStringList{QStringLiteral("--other-type-reads"), QStringLiteral("2")};
        QTest::newRow("stop-reading-after") << QStringList{QStringLiteral("--stop-reading-after"), QStringLiteral("1")};
        QTest::newRow("busy-flood") << QStringList{QStringLiteral("--busy-flood"), QStringLiteral("2:150")};
        // Back a second later: the refused open below, which retries a little, ends well before.
        QTest::newRow("die-after, revive-after") << QStringList{QStringLiteral("--die-after"), QStringLiteral("1"),
                                                                QStringLiteral("--revive-after"), QStringLiteral("1000")};
        QTest::newRow("flap") << QStringList{QStringLiteral("--flap"), QStringLiteral("300:200")};
    }
    void commandLineFaults()
    {
        QFETCH(QStringList, arguments);
        const QString fault = QString::fromLatin1(QTest::currentDataTag());
        QTemporaryDir bus;
        qputenv("QUORVEL_HID_BUS", QFile::encodeName(bus.path()));
        DevSim::CommandLine line;
        QString error;
        QVERIFY2(DevSim::parseCommandLine(QStringList{QStringLiteral("quorvel-devsim"), QStringLiteral("--bus"), bus.path()} + arguments,
                                          &line, &error),
                 qPrintable(error));
        // Arrivals and removals as the program sees them, from before the device appears: a
        // short absence is seen however late this thread looks.
        HidNotifier notifier;
        QStringList events;
        QObject::connect(&notifier, &HidNotifier::deviceArrived, [&events] { events << QStringLiteral("arrived"); });
        QObject::connect(&notifier, &HidNotifier::deviceRemoved, [&events] { events << QStringLiteral("removed"); });
        QVERIFY(notifier.start());
        DevSim::Server sim(line.options);
        sim.setFaults(line.faults);
        QVERIFY(sim.start());
        const QString socket = bus.filePath(QStringLiteral("0483-5750-0200-sim1.sock"));
        QCOMPARE(sim.socketPath(), socket);
        auto device = Hid::open(socket);
        QVERIFY(device);
        DevSim::Frame answer;
        QVERIFY(ask(*device, readFrame(DevSim::SystemData, 4), &answer)); // request 1 is answered in every case
        QCOMPARE(answer.payload.left(11), QByteArray("MPQZ-PV1.00"));

        if (fault == "ack-reads" || fault == "other-type-reads") {
            QVERIFY(ask(*device, readFrame(DevSim::SystemData, 7), &answer));
            if (fault == "ack-reads")
                QCOMPARE(int(answer.kind), int(DevSim::Ack));
            else
                QCOMPARE(int(answer.dataType), 5);
            QVERIFY(ask(*device, readFrame(DevSim::SystemData, 7), &answer)); // only one of them
            QCOMPARE(int(answer.kind), int(DevSim::Data));
            QCOMPARE(int(answer.dataType), int(DevSim::SystemData));
        } else if (fault == "stop-reading-after") {
            // Nothing more is taken, yet acknowledgements keep coming.
            uint8_t report[HidReportSize];
            int acks = 0;
            while (acks < 5 && device->read(report, 500) == HidDevice::Ok)
                acks += report[5] == DevSim::Ack ? 1 : 0;
            QCOMPARE(acks, 5);
            int written = 0;
            const QByteArray request = readFrame(DevSim::SystemData, 3).reports().front();
            while (written < 100 && device->write(reinterpret_cast<const uint8_t *>(request.constData()), 20, 100) == HidDevice::Ok)
                ++written;
            QVERIFY2(written < 100, "the device takes reports again");
        } else if (fault == "busy-flood") {
            QElapsedTimer clock;
            clock.start();
            QVERIFY(ask(*device, readFrame(DevSim::SystemData, 7), &answer, 1000)); // busy reports skipped
            QCOMPARE(int(answer.kind), int(DevSim::Data));
            QVERIFY2(clock.elapsed() >= 140, qPrintable(QString::number(clock.elapsed())));
        } else if (fault == "die-after, revive-after") {
            uint8_t report[HidReportSize];
            QCOMPARE(device->read(report, 1000), HidDevice::Failed); // the connection closed
            QVERIFY(QFileInfo::exists(socket));                      // the file stays
            QVERIFY(!Hid::open(socket));                             // nobody listens
            // Back under the same name: it arrives again, without a removal before.
            QTRY_COMPARE_WITH_TIMEOUT(events, (QStringList{QStringLiteral("arrived"), QStringLiteral("arrived")}), 10000);
            QVERIFY(Hid::open(socket));
        } else if (fault == "flap") {
            QTRY_VERIFY_WITH_TIMEOUT(events.size() >= 3, 10000);
            QCOMPARE(events.mid(0, 3), (QStringList{QStringLiteral("arrived"), QStringLiteral("removed"), QStringLiteral("arrived")}));
        }
    }

    void commandLineRefusesBadValues_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("blamed"); // how the message starts
        QTest::newRow("band 31") << QStringList{QStringLiteral("--pin-band"), QStringLiteral("31=1")} << QStringLiteral("--pin-band");
        QTest::newRow("level 256") << QStringList{QStringLiteral("--pin-input"), QStringLiteral("3=256")} << QStringLiteral("--pin-input");
        QTest::newRow("input 19") << QStringList{QStringLiteral("--pin-input"), QStringLiteral("19=1")} << QStringLiteral("--pin-input");
        QTest::newRow("meter 90") << QStringList{QStringLiteral("--pin-meter"), QStringLiteral("90=1")} << QStringLiteral("--pin-meter");
        QTest::newRow("source text") << QStringList{QStringLiteral("--pin-source"), QStringLiteral("aux")} << QStringLiteral("--pin-source");
        QTest::newRow("temperature -1") << QStringList{QStringLiteral("--pin-temperature"), QStringLiteral("-1")} << QStringLiteral("--pin-temperature");
        QTest::newRow("system 136") << QStringList{QStringLiteral("--set-system"), QStringLiteral("136=0")} << QStringLiteral("--set-system");
        QTest::newRow("program state 300") << QStringList{QStringLiteral("--program-state"), QStringLiteral("300")} << QStringLiteral("--program-state");
        QTest::newRow("name group 7") << QStringList{QStringLiteral("--program-name"), QStringLiteral("7=x")} << QStringLiteral("--program-name");
        QTest::newRow("input offset 112") << QStringList{QStringLiteral("--set-input"), QStringLiteral("0:0:112=1")} << QStringLiteral("--set-input");
        QTest::newRow("output 16") << QStringList{QStringLiteral("--set-output"), QStringLiteral("0:16:0=1")} << QStringLiteral("--set-output");
        QTest::newRow("output missing part") << QStringList{QStringLiteral("--set-output"), QStringLiteral("0:0=1")} << QStringLiteral("--set-output");
        QTest::newRow("ack reads from 0") << QStringList{QStringLiteral("--ack-reads"), QStringLiteral("0")} << QStringLiteral("--ack-reads");
        QTest::newRow("other type reads text") << QStringList{QStringLiteral("--other-type-reads"), QStringLiteral("x:1")} << QStringLiteral("--other-type-reads");
        QTest::newRow("stop reading -1") << QStringList{QStringLiteral("--stop-reading-after"), QStringLiteral("-1")} << QStringLiteral("--stop-reading-after");
        QTest::newRow("flood without length") << QStringList{QStringLiteral("--busy-flood"), QStringLiteral("3")} << QStringLiteral("--busy-flood");
        QTest::newRow("die after 0") << QStringList{QStringLiteral("--die-after"), QStringLiteral("0")} << QStringLiteral("--die-after");
        QTest::newRow("revive -5") << QStringList{QStringLiteral("--revive-after"), QStringLiteral("-5")} << QStringLiteral("--revive-after");
        QTest::newRow("flap 0") << QStringList{QStringLiteral("--flap"), QStringLiteral("0:100")} << QStringLiteral("--flap");
        QTest::newRow("name with a dot") << QStringList{QStringLiteral("--name"), QStringLiteral("a.b")} << QStringLiteral("a device name");
        QTest::newRow("unknown option") << QStringList{QStringLiteral("--pin-everything")} << QStringLiteral("Unknown option");
        QTest::newRow("value missing") << QStringList{QStringLiteral("--flap")} << QStringLiteral("Missing value");
    }

    // Refused before any device exists; the program ends on it with exit code 2 (or 1 for
    // what the parser itself refuses), see badCommandLineEndsTheProgram.
    void commandLineRefusesBadValues()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, blamed);
        DevSim::CommandLine line;
        QString error;
        QVERIFY(!DevSim::parseCommandLine(QStringList{QStringLiteral("quorvel-devsim"), QStringLiteral("--bus"), QStringLiteral("/nonexistent")}
                                              + arguments,
                                          &line, &error));
        QVERIFY2(error.startsWith(blamed), qPrintable(error));
    }

    void commandLineWithoutBus()
    {
        const QByteArray kept = qgetenv("QUORVEL_HID_BUS");
        qunsetenv("QUORVEL_HID_BUS");
        DevSim::CommandLine line;
        QString error;
        const bool parsed = DevSim::parseCommandLine({QStringLiteral("quorvel-devsim")}, &line, &error);
        qputenv("QUORVEL_HID_BUS", kept);
        QVERIFY(!parsed);
        QVERIFY2(error.startsWith(QLatin1String("no bus directory")), qPrintable(error));
    }

    // The program ends at once on a refused command line, with its exit code, and no device
    // appears on the bus.
    void badCommandLineEndsTheProgram_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("exitCode");
        QTest::newRow("value out of range") << QStringList{QStringLiteral("--pin-band"), QStringLiteral("31=1")} << 2;
        QTest::newRow("unknown option") << QStringList{QStringLiteral("--pin-everything")} << 1;
    }
    void badCommandLineEndsTheProgram()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, exitCode);
        QTemporaryDir bus;
        QProcess sim;
        sim.start(QStringLiteral(QUORVEL_DEVSIM_PATH), QStringList{QStringLiteral("--bus"), bus.path()} + arguments);
        QVERIFY(sim.waitForFinished(10000));
        QCOMPARE(sim.exitStatus(), QProcess::NormalExit);
        QCOMPARE(sim.exitCode(), exitCode);
        QVERIFY(!sim.readAllStandardError().isEmpty());
        QVERIFY(QDir(bus.path()).entryList(QDir::System | QDir::Files).isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestDevSim)
#include "tst_devsim.moc"
