// The device link end to end: the I/O thread, the protocol and the HID layer against the
// simulated device on the virtual bus, with the time limits shortened where a test waits
// for them.

#include "LinkHarness.h"

#include "tests/support/TestSupport.h"
#include "device/HidNotifier.h"
#include "tests/support/TestIsolation.h"

#include <QSignalSpy>
#include <QtTest>

#include <sys/resource.h>

namespace {

LinkTimings shortLimits()
{
    LinkTimings t;
    t.readWaitMs = 300;
    t.answerBudgetMs = 300;
    return t;
}

qint64 msSince(std::chrono::steady_clock::time_point from, std::chrono::steady_clock::time_point to)
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(to - from).count();
}

bool isMeterPoll(const DevSim::Frame &f)
{
    return f.kind == DevSim::Read && f.dataType == DevSim::SystemData && f.channel == 3;
}

double cpuSeconds()
{
    rusage usage;
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) + double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// Applies one edit to editImage: `offset` bytes into the record of `channel` on one side.
void editRecord(bool input, int channel, int offset, const QByteArray &bytes)
{
    QMutexLocker lock(&dataLock);
    uint8_t *record = input ? bytesOf(editImage.inputs[channel]) : bytesOf(editImage.outputs[channel]);
    std::memcpy(record + offset, bytes.constData(), size_t(bytes.size()));
}

} // namespace

class TestLink : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<LinkHarness> link;

    // A link whose connect read has completed.
    bool connected(const LinkTimings &timings = LinkTimings(), const DevSim::Faults &faults = DevSim::Faults())
    {
        if (!link->startSim(faults) || !link->connect(timings))
            return false;
        return link->waitUntil([this] { return link->dataOver > 0 || link->closed > 0; }, 10000) && link->dataOver == 1;
    }

private slots:
    void init()
    {
        LinkHarness::resetModel();
        link = std::make_unique<LinkHarness>();
    }

    void cleanup() { link.reset(); }

    void connectReadsAllSettings_data()
    {
        QTest::addColumn<int>("latencyMs");
        QTest::addColumn<int>("intervalUs");
        QTest::addColumn<int>("busyCount");
        QTest::newRow("prompt device") << 0 << 1000 << 0;
        QTest::newRow("slow device, busy before every answer") << 3 << 1500 << 2;
    }

    // Identification, then the 45 reads of the bulk read in order, nothing written, and the
    // live images equal to the device's settings.
    void connectReadsAllSettings()
    {
        QFETCH(int, latencyMs);
        QFETCH(int, intervalUs);
        QFETCH(int, busyCount);
        DevSim::Faults faults;
        faults.latencyMs = latencyMs;
        faults.reportIntervalUs = intervalUs;
        faults.busyCount = busyCount;
        QVERIFY(connected(LinkTimings(), faults));
        const QList<DevSim::Received> got = link->sim->received();
        QVERIFY(got.size() >= 46);
        const DevSim::Frame &ident = got[0].frame;
        QCOMPARE(int(ident.kind), int(DevSim::Read));
        QCOMPARE(int(ident.dataType), 9);
        QCOMPARE(int(ident.channel), 4);
        QList<QString> bulk;
        for (int i = 1; i <= 45; ++i) {
            const DevSim::Frame &f = got[i].frame;
            QCOMPARE(int(f.kind), int(DevSim::Read));
            bulk.append(QStringLiteral("%1/%2/%3/%4").arg(f.dataType).arg(f.channel).arg(f.dataId).arg(f.group));
        }
        QStringList expected{"9/7/0/0", "9/52/0/0", "9/18/0/0"};
        for (int g = 0; g <= 6; ++g)
            expected.append(QStringLiteral("9/0/0/%1").arg(g));
        for (int c = 0; c < InputCount; ++c)
            expected.append(QStringLiteral("3/%1/119/0").arg(c));
        for (int c = 0; c < OutputCount; ++c)
            expected.append(QStringLiteral("4/%1/119/0").arg(c));
        QCOMPARE(QStringList(bulk), expected);
        QVERIFY(link->writes().isEmpty());

        QCOMPARE(link->liveDifference(), QString());
        const DevSim::Model model = link->sim->snapshot();
        {
            QMutexLocker lock(&dataLock);
            QVERIFY(std::memcmp(editImage.inputs, sentImage.inputs, sizeof editImage.inputs) == 0);
            QVERIFY(std::memcmp(editImage.outputs, sentImage.outputs, sizeof editImage.outputs) == 0);
            QCOMPARE(QByteArray(reinterpret_cast<const char *>(editImage.groupName), 13), model.name(0).left(13));
            QCOMPARE(QByteArray(reinterpret_cast<const char *>(&SystemArea.info), 48), model.deviceInfo());
            QVERIFY(std::memcmp(&SystemArea, &sentSystemArea, sizeof SystemArea) == 0);
            QCOMPARE(QByteArray(reinterpret_cast<const char *>(presetImages[0].groupName), 13), model.name(1).left(13));
            QCOMPARE(deviceVersion, QStringLiteral("MPQZ-PV1.00"));
        }
        QTest::qWait(30);
        QCOMPARE(link->dataOver, 1);
        QCOMPARE(link->closed, 0);
    }

    void identification_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("exact") << "MPQZ-PV1.00" << true;
        QTest::newRow("other revision") << "MPQZ-PV1.07" << true;
        QTest::newRow("ninth character differs") << "MPQZ-PV2.00" << false;
        QTest::newRow("short") << "MPQZ" << false;
        QTest::newRow("empty") << "" << false;
    }

    // A device whose identification does not match ends the link before anything is read.
    void identification()
    {
        QFETCH(QString, text);
        QFETCH(bool, accepted);
        DevSim::Faults faults;
        faults.identification = text;
        QVERIFY(link->startSim(faults));
        QVERIFY(link->connect(shortLimits()));
        QVERIFY(link->waitUntil([this] { return link->dataOver > 0 || link->closed > 0; }, 5000));
        QCOMPARE(link->dataOver, accepted ? 1 : 0);
        QCOMPARE(link->closed, accepted ? 0 : 1);
        if (!accepted) {
            QTest::qWait(50);
            QCOMPARE(link->sim->requestCount(), 1);
        }
    }

    void editIsWrittenOnce_data()
    {
        QTest::addColumn<bool>("input");
        QTest::addColumn<int>("channel");
        QTest::addColumn<int>("offset"); // into the record
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("id");
        QTest::addColumn<bool>("custom"); // the program becomes the custom one
        QTest::newRow("input gain") << true << 4 << 82 << QByteArray("\x10\x02", 2) << 10 << false;
        QTest::newRow("input mute") << true << 18 << 80 << QByteArray(1, '\0') << 10 << false;
        QTest::newRow("input crossover") << true << 0 << 88 << QByteArray("\xF4\x01", 2) << 11 << true;
        QTest::newRow("output band") << false << 3 << 7 * 8 + 2 << QByteArray("\x58\x02", 2) << 7 << true;
        QTest::newRow("output delay") << false << 15 << 252 << QByteArray("\x80\x07", 2) << 31 << false;
        QTest::newRow("output mix level") << false << 9 << 264 + 17 << QByteArray("\x33", 1) << 35 << true;
    }

    // One edit of editImage reaches the device as exactly one single-id write carrying the
    // edited id, and the link then only polls (plus the custom program's name where the edit
    // makes the program custom).
    void editIsWrittenOnce()
    {
        QFETCH(bool, input);
        QFETCH(int, channel);
        QFETCH(int, offset);
        QFETCH(QByteArray, bytes);
        QFETCH(int, id);
        QFETCH(bool, custom);
        QVERIFY(connected());
        // Make sure the edit really changes something.
        {
            QMutexLocker lock(&dataLock);
            const uint8_t *record = input ? bytesOf(editImage.inputs[channel]) : bytesOf(editImage.outputs[channel]);
            if (std::memcmp(record + offset, bytes.constData(), size_t(bytes.size())) == 0)
                bytes[0] = char(bytes[0] ^ 1);
        }
        link->sim->clearReceived();
        editRecord(input, channel, offset, bytes);
        const int type = input ? 3 : 4;
        QTRY_COMPARE_WITH_TIMEOUT(link->writes(type).size(), 1, 3000);
        QTest::qWait(100); // many idle steps
        const QList<DevSim::Received> channelWrites = link->writes(type);
        QCOMPARE(channelWrites.size(), 1);
        const DevSim::Frame &f = channelWrites[0].frame;
        QCOMPARE(int(f.channel), channel);
        QCOMPARE(int(f.dataId), id);
        QCOMPARE(int(f.group), 0);
        QCOMPARE(f.payload.size(), 8);
        QCOMPARE(link->liveDifference(), QString());

        const QList<DevSim::Received> system = link->writes(9);
        if (custom) {
            QCOMPARE(system.size(), 1);
            QCOMPARE(int(system[0].frame.channel), 0);
            QCOMPARE(system[0].frame.payload.left(7), QByteArray("Custom\0", 7));
        } else {
            QCOMPARE(system.size(), 0);
        }
        for (const DevSim::Received &r : link->sim->received()) {
            if (r.frame.kind == DevSim::Read)
                QVERIFY2(isMeterPoll(r.frame), "only meter polls are read on an idle link");
        }
        QCOMPARE(link->closed, 0);
    }

    void systemEditIsWrittenOnce()
    {
        QVERIFY(connected());
        link->sim->clearReceived();
        {
            QMutexLocker lock(&dataLock);
            SystemBlock.masterVolume = uint16_t(SystemBlock.masterVolume == 66 ? 65 : 66);
        }
        QTRY_COMPARE_WITH_TIMEOUT(link->writes().size(), 1, 3000);
        QTest::qWait(100);
        QCOMPARE(link->writes().size(), 1);
        QCOMPARE(int(link->writes()[0].frame.channel), 5);
        QCOMPARE(link->liveDifference(), QString());
    }

    // With nothing to send the link polls the meters and stores their values.
    void idleLinkPollsMeters()
    {
        QVERIFY(connected());
        const int lampsBefore = link->lamps;
        QTRY_VERIFY_WITH_TIMEOUT(link->lamps >= lampsBefore + 5, 3000);
        const DevSim::Model model = link->sim->snapshot();
        QMutexLocker lock(&dataLock);
        QCOMPARE(MeterData[MeterMainSource], int(uint8_t(model.systemBlock()[0])));
        QVERIFY(MeterData[MeterTemperature] >= 37 && MeterData[MeterTemperature] <= 43);
    }

    // The GUI thread queues what the link's detector finds. While it is busy the detector
    // finds nothing more: once it is back, one meter poll is queued rather than one per pass of
    // the link, an edit made meanwhile is sent right behind it, and polling goes on.
    void busyGuiThreadGetsOneRequest()
    {
        QVERIFY(connected());
        const int lampsBefore = link->lamps;
        QTRY_VERIFY_WITH_TIMEOUT(link->lamps >= lampsBefore + 2, 3000);
        QThread::msleep(150); // the link's passes go on meanwhile, 3 ms apart
        editRecord(false, 3, 7 * 8 + 2, QByteArray("\x58\x02", 2));
        link->sim->clearReceived();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
        {
            // One poll, and the edit if the detector found it before the window was back.
            QMutexLocker lock(&dataLock);
            int polls = 0;
            for (const QByteArray &frame : PacketQueue)
                polls += uint8_t(frame.at(OffKind)) == ReadFrame && frame.at(OffChannel) == SysMeters;
            QVERIFY2(polls <= 1 && PacketQueue.size() <= 2, qPrintable(QStringLiteral("%1 polls of %2").arg(polls).arg(PacketQueue.size())));
        }
        QTRY_COMPARE_WITH_TIMEOUT(link->writes(4).size(), 1, 3000);
        int pollsBefore = 0;
        for (const DevSim::Received &r : link->sim->received()) {
            if (r.frame.kind == DevSim::Write)
                break;
            pollsBefore += isMeterPoll(r.frame);
        }
        QVERIFY2(pollsBefore <= 1, qPrintable(QString::number(pollsBefore)));
        const int lampsAfter = link->lamps;
        QTRY_VERIFY_WITH_TIMEOUT(link->lamps >= lampsAfter + 3, 3000);
        QCOMPARE(link->closed, 0);
    }

    void noBusySpin_data()
    {
        QTest::addColumn<bool>("linkedFlag");
        QTest::newRow("idle link") << true;
        QTest::newRow("link flag clear") << false;
    }

    // Neither an idle link nor a thread with its link flag clear keeps a core busy.
    void noBusySpin()
    {
        QFETCH(bool, linkedFlag);
        QVERIFY(connected());
        if (!linkedFlag) {
            QMutexLocker lock(&dataLock);
            RequestFlags.linked = 0;
        }
        QTest::qWait(50);
        const double cpuBefore = cpuSeconds();
        QElapsedTimer wall;
        wall.start();
        QTest::qWait(400);
        const double share = (cpuSeconds() - cpuBefore) / (double(wall.elapsed()) / 1000.0);
        QVERIFY2(share < 0.6, qPrintable(QString::number(share)));
    }

    void silentDeviceEndsLink_data()
    {
        QTest::addColumn<int>("readWaitMs");
        QTest::newRow("shortened read wait") << 250;
        QTest::newRow("3000 ms read wait") << 3000;
    }

    // A device that stops answering ends the link one read wait after the request it left
    // unanswered.
    void silentDeviceEndsLink()
    {
        QFETCH(int, readWaitMs);
        LinkTimings timings;
        timings.readWaitMs = readWaitMs;
        QVERIFY(connected(timings));
        DevSim::Faults faults;
        faults.silenceAfter = link->sim->requestCount() + 1;
        link->sim->setFaults(faults);
        QVERIFY(link->waitUntil([this] { return link->closed > 0; }, readWaitMs + 3000));
        const QList<DevSim::Received> got = link->sim->received();
        const auto unanswered = got[faults.silenceAfter].firstReport; // request number silenceAfter + 1
        const qint64 took = msSince(unanswered, link->closedAt);
        QVERIFY2(took >= readWaitMs - 5 && took < readWaitMs + 400, qPrintable(QString::number(took)));
        QCOMPARE(link->closed, 1);
    }

    // Busy reports that keep arriving, already waiting when each read begins, end the link
    // once the answer budget since the start of the step has passed.
    void busyReportsEndLinkAtBudget()
    {
        LinkTimings timings;
        timings.answerBudgetMs = 400;
        QVERIFY(connected(timings));
        DevSim::Faults faults;
        faults.busyForever = true;
        link->sim->setFaults(faults);
        const int before = link->sim->requestCount();
        QVERIFY(link->waitUntil([this] { return link->closed > 0; }, 5000));
        const QList<DevSim::Received> got = link->sim->received();
        QVERIFY(got.size() > before);
        const qint64 took = msSince(got[before].firstReport, link->closedAt);
        QVERIFY2(took >= 395 && took < 1200, qPrintable(QString::number(took)));
    }

    void badFrames_data()
    {
        QTest::addColumn<bool>("repeated");
        QTest::newRow("good answer follows") << true;
        QTest::newRow("nothing follows") << false;
    }

    // A corrupted answer is dropped and the read goes on: the good answer after it completes
    // the request; without one, the read wait ends the link.
    void badFrames()
    {
        QFETCH(bool, repeated);
        DevSim::Faults faults;
        faults.corruptEvery = 5;
        faults.repeatAfterCorrupt = repeated;
        QVERIFY(link->startSim(faults));
        // The answer budget stays well above the read wait, so that on a loaded machine the
        // read wait, not the budget's re-send, is what ends the link.
        LinkTimings limits = shortLimits();
        limits.answerBudgetMs = 2000;
        QVERIFY(link->connect(limits));
        QVERIFY(link->waitUntil([this] { return link->dataOver > 0 || link->closed > 0; }, 10000));
        QCOMPARE(link->dataOver, repeated ? 1 : 0);
        QCOMPARE(link->closed, repeated ? 0 : 1);
        if (repeated)
            QCOMPARE(link->liveDifference(), QString());
        else
            QCOMPARE(link->requestsAtClose.load(), 5);
    }

    // Once linked, an answer of a kind the program does not know ends the step without
    // popping the request: the same request is sent again.
    void unknownAnswerKindResendsRequest()
    {
        QVERIFY(connected());
        link->sim->clearReceived();
        const int before = link->sim->requestCount();
        DevSim::Faults faults;
        faults.unknownKindEvery = 4;
        link->sim->setFaults(faults);
        QVERIFY(link->waitUntil([&] { return link->sim->received().size() >= 30; }, 5000));
        const QList<DevSim::Received> got = link->sim->received();
        int resent = 0;
        for (int i = 0; i + 1 < got.size(); ++i) {
            if (got[i].number % 4 != 0)
                continue;
            QCOMPARE(got[i + 1].frame.encode(), got[i].frame.encode());
            ++resent;
        }
        QVERIFY(resent >= 6);
        QCOMPARE(link->closed, 0);
        QVERIFY(link->sim->requestCount() > before);
    }

    // Reports of nothing but zeros cost the extra wait each while no data has come, and are
    // no answer.
    void zeroReportsCostExtraWait()
    {
        DevSim::Faults faults;
        faults.zeroReports = 2;
        LinkTimings timings;
        timings.zeroReportWaitMs = 15;
        QVERIFY(connected(timings, faults));
        const QList<DevSim::Received> got = link->sim->received();
        const qint64 gap = msSince(got[0].firstReport, got[1].firstReport);
        QVERIFY2(gap >= 2 * 15 + 3, qPrintable(QString::number(gap)));
        QCOMPARE(link->liveDifference(), QString());
    }

    // Stop ends a read that waits for a silent device at once; the queues are empty and
    // nothing more is written.
    void stopEndsBlockedRead()
    {
        QVERIFY(connected());
        DevSim::Faults faults;
        faults.silenceAfter = link->sim->requestCount();
        link->sim->setFaults(faults);
        QTRY_VERIFY_WITH_TIMEOUT(link->sim->requestCount() > faults.silenceAfter, 2000);
        QVERIFY(link->waitUntil([] { return LinkHarness::ioThreadWaiting(); }, 2000)); // in its 3000 ms read
        const qint64 took = link->stopLink();
        QVERIFY2(took < 1000, qPrintable(QString::number(took))); // room for a loaded machine
        {
            QMutexLocker lock(&dataLock);
            QVERIFY(PacketQueue.isEmpty());
            QVERIFY(SequenceQueue.isEmpty());
        }
        const int requests = link->sim->requestCount();
        QTest::qWait(50);
        QCOMPARE(link->sim->requestCount(), requests);
        QCOMPARE(link->closed, 0); // a stop is no link failure
    }

    // Stop right after start, before any step, also ends the thread at once.
    void stopBeforeFirstStep()
    {
        QVERIFY(link->startSim());
        QVERIFY(link->connect());
        const qint64 took = link->stopLink();
        QVERIFY2(took < 1000, qPrintable(QString::number(took)));
    }

    void unplugEndsLink_data()
    {
        QTest::addColumn<bool>("byDevice");
        QTest::newRow("unplugged") << false;
        QTest::newRow("device disconnects after an answer") << true;
    }

    // Unplugging the device fails the waiting read: the link ends at once, and the removal
    // is announced.
    void unplugEndsLink()
    {
        QFETCH(bool, byDevice);
        QVERIFY(connected());
        HidNotifier notifier;
        QVERIFY(notifier.start());
        QSignalSpy removed(&notifier, &HidNotifier::deviceRemoved);
        const auto before = std::chrono::steady_clock::now();
        if (byDevice) {
            DevSim::Faults faults;
            faults.disconnectAfter = link->sim->requestCount() + 3;
            link->sim->setFaults(faults);
        } else {
            link->sim->unplug();
        }
        QVERIFY(link->waitUntil([this] { return link->closed > 0; }, 2000));
        QVERIFY2(msSince(before, link->closedAt) < LinkTimings().readWaitMs / 2, "well before the read wait");
        QTRY_COMPARE(removed.size(), 1);
        QCOMPARE(removed[0][0].toString(), link->sim->socketPath());
    }

    // The device held by a link cannot be opened by a second client.
    void secondClientCannotOpen()
    {
        QVERIFY(connected());
        QString error;
        QVERIFY(!Hid::open(link->sim->socketPath(), &error));
        QVERIFY(!error.isEmpty());
        const int lamps = link->lamps;
        QTRY_VERIFY(link->lamps > lamps + 2); // the first link goes on
        QCOMPARE(link->closed, 0);
        link->stopLink();
        QTRY_VERIFY(!link->sim->isConnected());
        QVERIFY(Hid::open(link->sim->socketPath()));
    }

    // Storing, recalling and deleting device programs through the request flags: the device
    // ends up with the stored records, a recall brings a program's records into the live
    // images (and the device's live settings), a delete writes the cleared name.
    void programStoreRecallDelete()
    {
        QVERIFY(connected());
        {
            QMutexLocker lock(&dataLock);
            std::memcpy(presetImages[1].inputs, editImage.inputs, sizeof editImage.inputs);
            std::memcpy(presetImages[1].outputs, editImage.outputs, sizeof editImage.outputs);
            std::memcpy(presetImages[1].groupName, "Stored\0", 7);
            RequestFlags.programSlot = 2;
            RequestFlags.storeProgram = 1;
            RequestFlags.requestPending = 1;
        }
        const auto storedEqual = [this] {
            const DevSim::Model model = link->sim->snapshot();
            QMutexLocker lock(&dataLock);
            for (int c = 0; c < InputCount; ++c) {
                if (model.input(2, c) != QByteArray(reinterpret_cast<const char *>(&presetImages[1].inputs[c]), sizeof(InputChannel)))
                    return false;
            }
            for (int c = 0; c < OutputCount; ++c) {
                if (model.output(2, c) != QByteArray(reinterpret_cast<const char *>(&presetImages[1].outputs[c]), sizeof(OutputChannel)))
                    return false;
            }
            return model.name(2).startsWith(QByteArray("Stored\0", 7));
        };
        QTRY_VERIFY_WITH_TIMEOUT(storedEqual(), 5000);

        const DevSim::Model before = link->sim->snapshot();
        {
            QMutexLocker lock(&dataLock);
            RequestFlags.programSlot = 3;
            RequestFlags.recallProgram = 1;
            RequestFlags.requestPending = 1;
        }
        QVERIFY(link->waitUntil([this] { return link->dataOver == 2 || link->closed > 0; }, 5000));
        QCOMPARE(link->dataOver, 2);
        QTRY_COMPARE(link->liveDifference(), QString());
        {
            QMutexLocker lock(&dataLock);
            for (int c = 0; c < OutputCount; ++c) {
                QCOMPARE(QByteArray(reinterpret_cast<const char *>(&editImage.outputs[c]), sizeof(OutputChannel)), before.output(3, c));
            }
        }

        {
            QMutexLocker lock(&dataLock);
            std::memset(presetImages[0].groupName, 0, 16);
            RequestFlags.deleteProgram = 1;
        }
        QTRY_COMPARE_WITH_TIMEOUT(link->sim->snapshot().name(1), QByteArray(16, '\0'), 3000);
        QCOMPARE(link->closed, 0);
    }

    // Thousands of random edits of channel values against a device that answers busy now and
    // then and sometimes corrupts its answers: nothing is lost, the link never fails, and the
    // device ends up holding exactly editImage.
    void soakRandomEdits()
    {
        DevSim::Faults faults;
        faults.reportIntervalUs = 100;
        faults.busyProbability = 0.05;
        faults.busyBurst = 2;
        faults.corruptProbability = 0.03;
        faults.seed = TestSupport::testSeed(20261217);
        LinkTimings timings;
        timings.pauseMs = 1;
        QVERIFY(connected(timings, faults));

        std::mt19937 rng(TestSupport::testSeed(4242));
        const int edits = 3000;
        QElapsedTimer clock;
        clock.start();
        for (int i = 0; i < edits; ++i) {
            const bool input = rng() % 3 == 0;
            const int channel = int(rng() % (input ? InputCount : OutputCount));
            const int size = input ? int(sizeof(InputChannel)) : int(sizeof(OutputChannel));
            const int offset = int(rng() % quint32(size));
            editRecord(input, channel, offset, QByteArray(1, char(rng() & 0xFF)));
            if (i % 4 == 0) {
                QCoreApplication::processEvents();
                QThread::usleep(300);
            }
        }
        // Everything reaches the device: it ends up holding exactly editImage.
        QVERIFY(link->waitUntil([this] { return link->liveDifference().isEmpty(); }, 40000));
        QTest::qWait(50);
        QCOMPARE(link->liveDifference(), QString());
        {
            QMutexLocker lock(&dataLock);
            QVERIFY(std::memcmp(editImage.inputs, sentImage.inputs, sizeof editImage.inputs) == 0);
            QVERIFY(std::memcmp(editImage.outputs, sentImage.outputs, sizeof editImage.outputs) == 0);
        }
        QCOMPARE(link->closed, 0);
        qInfo("soak: %d edits, %d requests, %lld ms", edits, link->sim->requestCount(), clock.elapsed());
    }
};

QUORVEL_GUILESS_TEST_MAIN(TestLink)
#include "tst_link.moc"
