// The firmware transfer of the I/O thread against the simulator's loader, without a window
// (run under ThreadSanitizer with the other link tests): the re-open after the restart, the
// end, and a device lost in the middle.

#include "tests/device/UpgradeHarness.h"
#include "tests/support/TestIsolation.h"
#include "tests/support/TestSupport.h"

#include <QRandomGenerator>
#include <QSignalSpy>
#include <QtTest>

namespace {

using TestSupport::randomBytes;

UpgradeTimings quick()
{
    UpgradeTimings t;
    t.burstMs = 30;
    t.answerStepMs = 100;
    t.restartPauseMs = 100;
    t.idlePauseMs = 5;
    return t;
}

void load(const QByteArray &dsp, const QByteArray &mcu)
{
    QMutexLocker lock(&dataLock);
    UpgradeState = UpgradeStateData();
    UpgradeState.connectBurst = true;
    UpgradeState.dspImage = dsp;
    UpgradeState.mcuImage = mcu;
    UpgradeState.imageChecksum = FirmwareImageChecksum(mcu);
    UpgradeState.packetTotal = 50;
}

} // namespace

class TestUpgradeLink : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        InitDataModel();
        UpgradeHarness::resetFlags();
        devicePath.clear();
    }

    // A short DSP part and an MCU part: two restarts into the loader, each followed by a
    // re-open of the same socket, and the end answered.
    void dspAndMcuThroughTwoRestarts()
    {
        UpgradeHarness run;
        QVERIFY(run.startSim());
        const QByteArray dsp = randomBytes(44 * 5 + 9, 1);
        const QByteArray mcu = randomBytes(150, 2);
        load(dsp, mcu);
        run.sim->setReportLogging(true);
        QVERIFY(run.start(quick()));
        QVERIFY(run.waitUntil([&] { return run.finished(); }, 15000));
        QVERIFY(run.completed);
        QCOMPARE(run.failures, 0);
        QCOMPARE(run.reopens, 2);
        QCOMPARE(run.lastProgress, 50);
        const DevSim::LoaderState s = run.sim->loaderState();
        QVERIFY2(s.errors.isEmpty(), qPrintable(s.errors.join(QLatin1Char('\n'))));
        QCOMPARE(s.dsp.left(dsp.size()), dsp);
        QCOMPARE(s.mcuHeader, mcu.left(4));
        QCOMPARE(s.mcu.left(146), mcu.mid(4));
        QVERIFY(s.endByteOk);
        QCOMPARE(devicePath, run.sim->socketPath());

        // The burst comes first, for its time, and nothing is read meanwhile: every report the
        // device took before the start command is the burst's pattern.
        const auto burst = std::chrono::duration_cast<std::chrono::milliseconds>(s.commands.first().at - run.startedAt);
        QVERIFY2(burst.count() >= quick().burstMs, qPrintable(QString::number(burst.count())));
        QByteArray pattern(1, '\0');
        for (int i = 0; i < 32; ++i)
            pattern += QByteArray("\x43\x11", 2);
        // How many burst reports fit into its time depends on the machine's load, not on the
        // program: only that there is one, and that the first other report is the start command.
        int burstReports = 0;
        QByteArray afterBurst;
        for (const DevSim::RawReport &r : run.sim->reportLog()) {
            if (!r.fromHost)
                QVERIFY(r.at > s.commands.first().at); // no answer before the start command
            if (!r.fromHost || r.at >= s.commands.first().at)
                continue;
            if (r.bytes != pattern) {
                afterBurst = r.bytes;
                break;
            }
            ++burstReports;
        }
        QVERIFY(burstReports >= 1);
        QVERIFY(afterBurst.size() > 9);
        QCOMPARE(int(uint8_t(afterBurst[9])), 54);
        QVERIFY(run.waitUntil([&] { return run.sim->mode() == DevSim::Mode::Application && run.sim->isPlugged(); }, 3000));
    }

    // An all-zero report where an answer is due is judged only after a further wait (stretched
    // here, so that it shows against the simulator's clock on any machine), and then fails the
    // transfer as any report without the answer does.
    void allZeroReportIsJudgedAfterAWait()
    {
        UpgradeHarness run;
        DevSim::LoaderFaults faults;
        faults.zeroReportCommand = 3; // the first MCU data frame, after 54 and 55
        QVERIFY(run.startSim(DevSim::Faults(), faults));
        load(QByteArray(), randomBytes(400, 5));
        UpgradeTimings t = quick();
        t.zeroReportWaitMs = 300;
        QVERIFY(run.start(t));
        QVERIFY(run.waitUntil([&] { return run.finished(); }, 15000));
        QVERIFY(!run.completed);
        QCOMPARE(run.failures, 1);
        const DevSim::LoaderState s = run.sim->loaderState();
        QCOMPARE(s.commands.size(), 3);
        QCOMPARE(s.commands[2].command, 56);
        const auto judged = std::chrono::duration_cast<std::chrono::milliseconds>(run.endedAt - s.commands[2].at);
        QVERIFY2(judged.count() >= t.zeroReportWaitMs, qPrintable(QString::number(judged.count())));
    }

    // Unplugged during the data frames: one failure, reported once, and the thread gone.
    void deviceLostDuringData()
    {
        UpgradeHarness run;
        DevSim::LoaderFaults faults;
        faults.unplugAtData = 3;
        QVERIFY(run.startSim(DevSim::Faults(), faults));
        load(QByteArray(), randomBytes(400, 3));
        QVERIFY(run.start(quick()));
        QVERIFY(run.waitUntil([&] { return run.finished(); }, 15000));
        QVERIFY(!run.completed);
        QCOMPARE(run.failures, 1);
        QVERIFY(run.waitUntil([&] { return !run.link.comm(); }, 3000));
        QTest::qWait(100);
        QCOMPARE(run.failures, 1);
    }

    // Stopping the link while the thread waits in the restart pause ends it at once (long
    // before the pause would), and no re-open is asked for afterwards.
    void stopDuringRestartPause()
    {
        UpgradeHarness run;
        DevSim::LoaderFaults slow;
        slow.restartMs = 2000;
        QVERIFY(run.startSim(DevSim::Faults(), slow));
        load(QByteArray(), randomBytes(100, 4));
        UpgradeTimings t = quick();
        t.restartPauseMs = 30000;
        QVERIFY(run.start(t));
        QVERIFY(run.waitUntil([&] { return !run.sim->isPlugged(); }, 5000)); // restarting
        QTest::qWait(50);
        QElapsedTimer clock;
        clock.start();
        QVERIFY(run.link.EndLink());
        QVERIFY2(clock.elapsed() < t.restartPauseMs / 2, qPrintable(QString::number(clock.elapsed())));
        QTest::qWait(100);
        QCOMPARE(run.reopens, 0);
    }

    // The command sent last decides what a removal means only during an upgrade: the start
    // command's restart only clears ioEnabled, the burst and the end command (whose answer
    // wait decides) change nothing, anything else (and every removal in normal mode, whatever
    // an earlier upgrade left) ends the link.
    void removalByCommandSentLast_data()
    {
        QTest::addColumn<int>("upgradeMode");
        QTest::addColumn<int>("command");
        QTest::addColumn<bool>("reported");
        QTest::addColumn<bool>("ioEnabled");
        QTest::newRow("upgrade, start command") << 1 << 54 << false << false;
        QTest::newRow("upgrade, connect burst") << 1 << 255 << false << true;
        QTest::newRow("upgrade, data") << 1 << 59 << true << true;
        QTest::newRow("upgrade, end command") << 1 << 57 << false << true;
        QTest::newRow("normal, 57 left from an upgrade") << 0 << 57 << true << true;
        QTest::newRow("normal, 54 left from an upgrade") << 0 << 54 << true << true;
        QTest::newRow("normal, 255 left from an upgrade") << 0 << 255 << true << true;
    }

    void removalByCommandSentLast()
    {
        QFETCH(int, upgradeMode);
        QFETCH(int, command);
        QFETCH(bool, reported);
        QFETCH(bool, ioEnabled);
        UpgradeHarness run;
        QVERIFY(run.startSim());
        devicePath = run.sim->socketPath();
        {
            QMutexLocker lock(&dataLock);
            RequestFlags.linked = 1;
            RequestFlags.ioEnabled = 1;
            RequestFlags.upgradeMode = upgradeMode;
            UpgradeState.currentCommand = command;
            UpgradeState.endAnswered = false;
        }
        QSignalSpy removed(&run.link, &DeviceLink::linkedDeviceRemoved);
        run.link.onDeviceRemoved(devicePath);
        QCOMPARE(removed.size(), reported ? 1 : 0);
        QMutexLocker lock(&dataLock);
        QCOMPARE(RequestFlags.ioEnabled != 0, ioEnabled);
        RequestFlags = RequestFlagData{};
    }
};

QUORVEL_GUILESS_TEST_MAIN(TestUpgradeLink)
#include "tst_upgradelink.moc"
