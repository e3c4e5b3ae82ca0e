// The detector, the slots and the assembler across two threads, as on a live link: a worker
// thread plays the I/O loop (detector pass when the queue is empty, otherwise the head frame
// to a simulated device and its answer back through the assembler) while the test thread
// edits the model and runs the queued slots. Every edit must reach the device.

#include "tst_protocol_fixture.h"
#include "tests/support/TestIsolation.h"

#include <QThread>
#include <QtTest>

#include <atomic>
#include <random>
#include <thread>

using namespace ProtocolFixture;

namespace {

// Applies writes the way the device stores them and answers reads from its own copy.
class SimulatedDevice
{
public:
    SimulatedDevice()
    {
        QMutexLocker lock(&dataLock);
        image = editImage;
        system = SystemArea;
    }

    QByteArray answer(const QByteArray &frame)
    {
        const auto *f = reinterpret_cast<const uint8_t *>(frame.constData());
        const int group = f[6], type = f[7], channel = f[8], id = f[9];
        const int length = f[12] | f[13] << 8;
        const uint8_t *payload = f + 14;
        QMutexLocker lock(&imageLock);
        if (f[4] == ReadFrame) {
            if (type == DataSystem && channel == SysMeters)
                return answerFrame(DataAnswer, 0, 9, 3, 0, QByteArray(90, '\x10'));
            return answerFrame(AckAnswer, group, type, channel, id, QByteArray());
        }
        if (group == 0) {
            if (type == DataInput && channel < InputCount) {
                uint8_t *record = bytesOf(image.inputs[channel]);
                std::memcpy(length == 8 ? record + id * 8 : record, payload, size_t(length));
            } else if (type == DataOutput && channel < OutputCount) {
                uint8_t *record = bytesOf(image.outputs[channel]);
                std::memcpy(length == 8 ? record + id * 8 : record, payload, size_t(length));
            } else if (type == DataSystem) {
                uint8_t *area = bytesOf(system);
                switch (channel) {
                case SysProgramName: std::memcpy(image.groupName, payload, 15); break;
                case SysSources: std::memcpy(area, payload, 8); break;
                case SysMaster: std::memcpy(area + 8, payload, 8); break;
                case SysLayout: std::memcpy(area + 16, payload, 48); break;
                case SysSignal: std::memcpy(area + 64, payload, 8); break;
                case SysProgramState: std::memcpy(area + 128, payload, 8); break;
                default: break;
                }
            }
        }
        return answerFrame(AckAnswer, group, type, channel, id, QByteArray());
    }

    // The test thread compares the image while the loop thread writes it.
    QMutex imageLock;
    DeviceImage image;
    SystemAreaData system;
};

class LoopThread : public QThread
{
public:
    LoopThread(DataCommunication &l, SimulatedDevice &d) : link(l), device(d) {}
    QThread *handBackTo = nullptr; // the link object is returned to this thread at the end
    std::atomic<bool> stop{false};
    std::atomic<int> passes{0};

protected:
    void run() override
    {
        while (!stop.load()) {
            QByteArray head;
            {
                QMutexLocker lock(&dataLock);
                if (!PacketQueue.isEmpty())
                    head = PacketQueue.first();
            }
            if (head.isEmpty()) {
                link.packetProcessor()->checkChanges();
                ++passes;
                QThread::usleep(100);
                continue;
            }
            const QByteArray answer = device.answer(head);
            bool answered = false;
            for (int at = 0; at < answer.size() && !answered; at += ReportDataSize)
                answered = feedReport(link, answer.mid(at, ReportDataSize));
        }
        if (handBackTo)
            link.moveToThread(handBackTo);
    }

private:
    DataCommunication &link;
    SimulatedDevice &device;
};

} // namespace

class TestProtocolThreads : public QObject
{
    Q_OBJECT

private slots:
    void init() { resetModel(); }

    void editsReachTheDevice_data()
    {
        QTest::addColumn<bool>("slotsInLoopThread");
        QTest::newRow("request slots in the GUI thread") << false;
        QTest::newRow("request slots in the loop thread") << true;
    }
    void editsReachTheDevice()
    {
        QFETCH(bool, slotsInLoopThread);
#ifdef QUORVEL_TSAN_BUILD
        // Qt's own event queue synchronises through its uninstrumented mutexes, which the
        // sanitizer cannot see; the other row runs the same sections without it.
        if (!slotsInLoopThread)
            QSKIP("queued delivery is opaque to ThreadSanitizer");
#endif
        const quint32 seed = TestSupport::testSeed(77);
        std::mt19937 rng(seed);
        DataCommunication link;
        SimulatedDevice device;
        LoopThread loop(link, device);
        if (slotsInLoopThread) {
            link.moveToThread(&loop);
            loop.handBackTo = QThread::currentThread();
        }
        loop.start();
        auto stopLoop = qScopeGuard([&] {
            loop.stop = true;
            loop.wait();
        });

        QElapsedTimer timer;
        timer.start();
        int edits = 0;
        while (timer.elapsed() < 300) {
            {
                QMutexLocker lock(&dataLock);
                for (int k = 0; k < 4; ++k, ++edits) {
                    switch (rng() % 6) {
                    case 0: editImage.inputs[rng() % 19].bands[rng() % 10].gain = uint16_t(480 + rng() % 240); break;
                    case 1: editImage.outputs[rng() % 16].bands[rng() % 31].freq = uint16_t(20 + rng() % 19980); break;
                    case 2: editImage.outputs[rng() % 16].mixLevels[rng() % 24] = uint8_t(rng() % 101); break;
                    case 3: editImage.inputs[rng() % 19].chGain = uint16_t(rng() % 661); break;
                    case 4: SystemBlock.masterVolume = uint16_t(rng() % 67); break;
                    default: editImage.outputs[rng() % 16].label[rng() % 8] = uint8_t('a' + rng() % 26); break;
                    }
                }
            }
            QCoreApplication::processEvents(); // the queued request slots run here
            QThread::usleep(200);
        }

        // Settled: the device holds every edit (meter polls keep going meanwhile).
        auto settled = [&] {
            QCoreApplication::processEvents();
            QMutexLocker lock(&dataLock);
            QMutexLocker deviceLock(&device.imageLock);
            return std::memcmp(&device.image.inputs, &editImage.inputs, sizeof editImage.inputs) == 0
                && std::memcmp(&device.image.outputs, &editImage.outputs, sizeof editImage.outputs) == 0
                && std::memcmp(&device.system, &SystemArea, 72) == 0
                && std::memcmp(&device.system.state, &SystemArea.state, sizeof(ProgramState)) == 0
                && std::memcmp(device.image.groupName, editImage.groupName, 15) == 0;
        };
        QTRY_VERIFY2_WITH_TIMEOUT(settled(), qPrintable(QStringLiteral("seed %1").arg(seed)), 10000);
        stopLoop.dismiss();
        loop.stop = true;
        loop.wait();
        QVERIFY(edits > 100);
        QVERIFY(loop.passes.load() > 10);
        QCOMPARE(QByteArray(reinterpret_cast<const char *>(editImage.groupName), 6), QByteArray("Custom"));
    }

    // The identification answer queues the bulk read in the loop thread. A stop at that very
    // moment must still leave the queues empty: nothing may be queued once the link is stopped.
    void stopDuringIdentificationLeavesQueuesEmpty()
    {
        const QByteArray identification = answerFrame(DataAnswer, 0, DataSystem, SysIdentify, 0, QByteArray("MPQZ-PV1.00"));
        std::mt19937 rng(TestSupport::testSeed(5));
        int leftOver = 0;
        int rounds = 0;
        QElapsedTimer timer;
        timer.start();
        // The window is narrow: many rounds, bounded in time for the slower sanitizer builds.
        for (; rounds < 20000 && timer.elapsed() < 1500; ++rounds) {
            resetModel();
            DataCommunication link;
            link.StartConnect();
            std::atomic<bool> go{false};
            std::thread loop([&] {
                while (!go.load()) {
                }
                feedReport(link, identification);
            });
            // Stops spread over the time the answer takes to be parsed and acted on.
            const int delay = int(rng() % 4000);
            go = true;
            for (volatile int i = 0; i < delay; ++i) {
            }
            link.Stop();
            loop.join();
            if (queued() != 0)
                ++leftOver;
        }
        QVERIFY2(leftOver == 0, qPrintable(QStringLiteral("%1 of %2 stops left frames queued").arg(leftOver).arg(rounds)));
    }
};

QUORVEL_GUILESS_TEST_MAIN(TestProtocolThreads)
#include "tst_protocol_threads.moc"
