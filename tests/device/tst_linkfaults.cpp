// Hostile and failing devices against the I/O loop: each ends as a link must (the link ended
// within its time limits, or completed), never a link that looks connected with nothing
// flowing, a blocked thread or a flooded GUI thread. The simulator plays each device; the
// times are measured and shortened through the injectable limits where the case allows.

#include "device/DataCommunication.h"
#include "tests/device/LinkHarness.h"

#include <QtTest>

#include <ctime>

namespace {

using Clock = std::chrono::steady_clock;

// Everything a connect read sets, as one comparable value.
QByteArray linkModelBytes()
{
    const auto bytes = [](const void *p, size_t n) { return QByteArray(static_cast<const char *>(p), int(n)); };
    QMutexLocker lock(&dataLock);
    QByteArray all = bytes(&editImage, sizeof editImage) + bytes(&sentImage, sizeof sentImage)
        + bytes(&SystemArea, sizeof SystemArea) + bytes(&sentSystemArea, sizeof sentSystemArea);
    for (const DeviceImage &program : presetImages)
        all += bytes(&program, sizeof program);
    return all + deviceVersion.toUtf8();
}

qint64 msSince(Clock::time_point from, Clock::time_point to)
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(to - from).count();
}

double processCpuSeconds()
{
    timespec ts;
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) / 1e9;
}

} // namespace

class TestLinkFaults : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<LinkHarness> link;

private slots:
    void init()
    {
        LinkHarness::resetModel();
        link = std::make_unique<LinkHarness>();
    }

    void cleanup() { link.reset(); }

    // An answer without the data asked for, to the identification or to a read of the bulk
    // read, fails that request: the step reads on, and with nothing else coming the read wait
    // ends the link. Nothing is popped and nothing else is sent meanwhile.
    void answerWithoutTheDataEndsTheConnectRead_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<int>("atRequest");
        QTest::addColumn<int>("readWaitMs");
        QTest::newRow("identification acknowledged") << "ack" << 1 << 300;
        QTest::newRow("bulk read acknowledged") << "ack" << 12 << 300;
        QTest::newRow("identification, data of another type") << "type" << 1 << 300;
        QTest::newRow("last bulk read, data of another type") << "type" << 46 << 300;
        QTest::newRow("identification acknowledged, real read wait") << "ack" << 1 << 3000;
    }
    void answerWithoutTheDataEndsTheConnectRead()
    {
        QFETCH(QString, fault);
        QFETCH(int, atRequest);
        QFETCH(int, readWaitMs);
        DevSim::Faults faults;
        if (fault == "ack")
            faults.ackReadsFrom = atRequest;
        else
            faults.otherTypeReadsFrom = atRequest;
        QVERIFY(link->startSim(faults));
        LinkTimings timings;
        timings.readWaitMs = readWaitMs;
        QVERIFY(link->connect(timings));
        QVERIFY(link->waitUntil([&] { return link->closed > 0; }, readWaitMs + 3000));
        QCOMPARE(link->requestsAtClose.load(), atRequest); // the failed request was the last one sent
        const QList<DevSim::Received> got = link->sim->received();
        // Timed where the link reports it, not where a busy GUI thread gets round to the notice.
        const qint64 took = msSince(got[atRequest - 1].firstReport, link->closeReportedAt);
        qInfo("%s: link ended %lld ms after the request", QTest::currentDataTag(), took);
        QVERIFY2(took >= readWaitMs - 20 && took < readWaitMs + 400, qPrintable(QString::number(took)));
        // Taken as the link reports its failure: the loop goes on re-sending until its owner
        // ends the link, and a later answer may complete what failed here. The two notices
        // reach this thread in the order they were sent, so a completion can only follow.
        QCOMPARE(link->queuedAtClose.load(), atRequest == 1 ? 1 : 46 - atRequest + 1);
        QVERIFY(!link->connectReadDoneAtClose.load());
        QVERIFY(link->dataOver == 0 || link->dataOverAt >= link->closedAt);
    }

    // A device read in full, then another one with other settings whose connect read ends
    // partway, after its first inputs (the 20th request asks for input 8), however it ends:
    // the model, its sent copies, the program names and the version are exactly what the first
    // device's read left, and the cut-off read reports no completion.
    void cutOffConnectReadLeavesTheModelAsItWas_data()
    {
        QTest::addColumn<QString>("ending");
        QTest::newRow("answer budget spent") << "budget";
        QTest::newRow("no answer within the read wait") << "silent";
        QTest::newRow("device stops taking reports") << "deaf";
        QTest::newRow("device dies") << "dies";
        QTest::newRow("identification refused") << "refused";
    }
    void cutOffConnectReadLeavesTheModelAsItWas()
    {
        QFETCH(QString, ending);
        QVERIFY(link->startSim(DevSim::Faults(), 7));
        QVERIFY(link->connect());
        QVERIFY(link->waitUntil([&] { return link->dataOver > 0; }, 8000));
        QCOMPARE(link->liveDifference(), QString());
        link->stopLink();
        const QByteArray before = linkModelBytes();

        constexpr int cutAt = 20;
        DevSim::Faults faults;
        LinkTimings timings;
        if (ending == "budget") {
            faults.busyFloodFrom = cutAt;
            faults.busyFloodMs = 30000;
            timings.answerBudgetMs = 400;
        } else if (ending == "silent") {
            faults.silenceAfter = cutAt - 1;
            timings.readWaitMs = 400;
        } else if (ending == "deaf") {
            faults.stopReadingAfter = cutAt - 1;
            timings.writeLimitMs = 400;
        } else if (ending == "dies") {
            faults.dieAfter = cutAt - 1;
        } else {
            faults.identification = QStringLiteral("MPQZ-PX2.00");
        }
        QVERIFY(link->startSim(faults, 8));
        QVERIFY(!link->liveDifference().isEmpty()); // another device: a value of it would show
        const int closedBefore = link->closed;
        QVERIFY(link->connect(timings));
        QVERIFY(link->waitUntil([&] { return link->closed > closedBefore; }, 8000));
        QVERIFY(link->sim->requestCount() >= (ending == "refused" ? 1 : cutAt - 1)); // its first inputs were read
        link->stopLink();
        QCOMPARE(link->dataOver, 1); // the first device's read only
        QVERIFY(linkModelBytes() == before);
    }

    // A connect read that keeps receiving reports but never its answer (a slow stream of busy
    // reports, none of them waiting when its read began) ends when its answer budget is spent.
    void connectReadThatCannotCompleteEnds()
    {
        DevSim::Faults faults;
        faults.busyCount = 100;
        faults.reportIntervalUs = 50000; // one busy report every 50 ms
        QVERIFY(link->startSim(faults));
        LinkTimings timings;
        timings.answerBudgetMs = 600;
        const Clock::time_point beforeConnect = Clock::now();
        QVERIFY(link->connect(timings));
        QVERIFY(link->waitUntil([&] { return link->closed > 0; }, 5000));
        // Not before the budget: counted from before the link could start it, as the device may
        // take the request late on a loaded machine.
        const qint64 budget = msSince(beforeConnect, link->closeReportedAt);
        QVERIFY2(budget >= 590, qPrintable(QString::number(budget)));
        const qint64 took = msSince(link->sim->received().first().firstReport, link->closeReportedAt);
        qInfo("slow busy stream: link ended %lld ms after the identification request", took);
        // Before the busy stream would have ended (100 reports, 50 ms apart).
        QVERIFY2(took < 4500, qPrintable(QString::number(took)));
        // One identification request, sent again at most once on a slow (sanitizer) build.
        QVERIFY2(link->sim->requestCount() >= 1 && link->sim->requestCount() <= 2,
                 qPrintable(QString::number(link->sim->requestCount())));
    }

    // A connect read whose requests are gone (here: none was ever queued) cannot complete; the
    // change detector stays idle meanwhile, so the link ends after the answer budget.
    void connectReadWithNothingLeftEnds()
    {
        QVERIFY(link->startSim());
        QVERIFY(link->openDevice());
        {
            QMutexLocker lock(&dataLock);
            RequestFlags.linked = 1;
        }
        link->comm = new DataCommunication;
        LinkTimings timings;
        timings.answerBudgetMs = 300;
        link->comm->setTimings(timings);
        int closed = 0;
        QObject::connect(link->comm, &DataCommunication::USB_Closed, &link->context, [&] { ++closed; });
        const Clock::time_point start = Clock::now();
        link->comm->start();
        QVERIFY(link->waitUntil([&] { return closed > 0; }, 3000));
        const qint64 took = msSince(start, Clock::now());
        QVERIFY2(took >= 290 && took < 2000, qPrintable(QString::number(took)));
        QCOMPARE(link->sim->requestCount(), 0);
    }

    // A device that stops taking reports (while its send side still acknowledges) leaves the
    // loop's write pending: the write limit ends the link as a silent device would.
    void deviceThatStopsReadingEndsTheLink()
    {
        DevSim::Faults faults;
        faults.stopReadingAfter = 60; // after the connect read and a few meter polls
        QVERIFY(link->startSim(faults));
        QVERIFY(link->connect());
        QVERIFY(link->waitUntil([&] { return link->closed > 0; }, 8000));
        QCOMPARE(link->dataOver, 1);
        const QList<DevSim::Received> got = link->sim->received();
        QCOMPARE(got.size(), 60);
        const qint64 took = msSince(got.last().firstReport, link->closedAt);
        qInfo("device stopped reading: link ended %lld ms after the last report it took", took);
        // The write limit (3000 ms), not the write limit and a read wait after it (6000 ms).
        QVERIFY2(took >= 2950 && took < 5000, qPrintable(QString::number(took)));
        // The loop is not blocked: the stop returns well before another write limit.
        QVERIFY(link->stopLink() < 1500);
    }

    // A shorter write limit is honoured the same way (the limit is the loop's, not the bus's).
    void writeLimitIsInjectable()
    {
        DevSim::Faults faults;
        faults.stopReadingAfter = 50;
        QVERIFY(link->startSim(faults));
        LinkTimings timings;
        timings.writeLimitMs = 250;
        QVERIFY(link->connect(timings));
        QVERIFY(link->waitUntil([&] { return link->closed > 0; }, 5000));
        const qint64 took = msSince(link->sim->received().last().firstReport, link->closedAt);
        // Far below the default limit of 3000 ms.
        QVERIFY2(took >= 240 && took < 2000, qPrintable(QString::number(took)));
    }

    // Four seconds of busy reports at the endpoint's full pace during the connect read: the
    // progress reaches the GUI thread about once per display frame with its exact last value,
    // the process stays well under one core, and the read then completes.
    void busyFloodIsCoalesced()
    {
        DevSim::Faults faults;
        faults.busyFloodFrom = 5;
        faults.busyFloodMs = 4000;
        QVERIFY(link->startSim(faults));
        int updates = 0;
        int last = 0;
        const double cpuBefore = processCpuSeconds();
        const Clock::time_point start = Clock::now();
        QVERIFY(link->openDevice());
        link->startLink();
        QObject::connect(link->comm, &DataCommunication::submitPersent, &link->context, [&](int value) {
            ++updates;
            last = value;
        });
        QVERIFY(link->waitUntil([&] { return link->dataOver > 0 || link->closed > 0; }, 10000));
        const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
        const double cpu = processCpuSeconds() - cpuBefore;
        QCOMPARE(link->closed, 0);
        QVERIFY(link->waitUntil([&] { return last == 45; }, 1000));
        qInfo("busy flood: %.2f s, %d progress updates, %.0f %% of one core for the whole process (simulator included)",
              seconds, updates, 100.0 * cpu / seconds);
        QVERIFY(seconds >= 3.9);
        // At most one update per 16 ms (with a margin for the last one of each burst).
        QVERIFY2(updates <= int(seconds * 1000 / 16) + 5, qPrintable(QString::number(updates)));
#ifndef QUORVEL_TSAN_BUILD
        QVERIFY2(cpu / seconds < 0.5, qPrintable(QString::number(cpu / seconds)));
#endif
    }
};

QTEST_GUILESS_MAIN(TestLinkFaults)
#include "tst_linkfaults.moc"
