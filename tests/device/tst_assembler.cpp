// The receive side: finding answer frames in a stream of reports, checking them, storing
// their payloads and popping the request they answer.

#include "tst_protocol_fixture.h"
#include "device/FirmwareUpgrade.h"
#include "tests/support/TestIsolation.h"

#include <QSignalSpy>
#include <QtTest>

using namespace ProtocolFixture;

// Feeds hand-built frames to a DataCommunication in the test's own thread; the link's thread is
// not started. A typical test queues placeholder requests, feeds reports, then checks the feed's
// result (whether a request counts as answered), the number of requests still queued and what
// changed in the shared model. These outcomes are separate: a busy answer neither answers nor
// pops, while a data answer of unknown type answers without popping. Images, queues and flags are
// globals, so the tests rely on init() to reset them.
class TestAssembler : public QObject
{
    Q_OBJECT

private:
    // Built anew for every test function and data row, so a partly assembled frame or a waiting
    // progress count cannot reach the next one.
    std::unique_ptr<DataCommunication> link;

    // Queues n dummy requests with the given sequence numbers so answers have a head to pop.
    static void queueRequests(const QList<int> &numbers)
    {
        QMutexLocker lock(&dataLock);
        // The two queues run in parallel: entry i of one belongs to entry i of the other, so both
        // must grow together.
        for (int n : numbers) {
            // An answer pops the head without comparing itself with it, so placeholder text is
            // enough here.
            PacketQueue.append(QByteArray("request"));
            SequenceQueue.append(n);
        }
    }
    // Test bytes that differ from their neighbours, so a payload stored at a wrong offset shows
    // up. With seed 3 they run 3, 34, 65; as 31 is odd, no value repeats within 256 bytes.
    static QByteArray pattern(int n, int seed)
    {
        QByteArray p(n, '\0');
        for (int i = 0; i < n; ++i)
            p[i] = char((i * 31 + seed) & 0xFF);
        return p;
    }

private slots:
    // Qt Test calls this before each data row as well as before each plain test function.
    void init()
    {
        resetModel();
        link = std::make_unique<DataCommunication>();
    }
    void cleanup() { link.reset(); }

    void syncHunt_data()
    {
        QTest::addColumn<QByteArray>("prefix");
        QTest::addColumn<bool>("starts");
        QTest::newRow("frame at the start of the report") << bytes("") << true;
        QTest::newRow("noise before") << bytes("00 11 EE AA") << true;
        // Four sync bytes then stand before the EE. Only a run of exactly three starts a frame, so
        // a longer run is refused rather than shortened.
        QTest::newRow("a fourth sync byte") << bytes("72") << false;
        // The early EE ends a run of two and is dropped with it; the count starts again and the
        // real frame's three sync bytes are found.
        QTest::newRow("EE after two sync bytes, then a frame") << bytes("72 72 EE") << true;
        QTest::newRow("EE after five sync bytes") << bytes("72 72") << false;
    }
    void syncHunt()
    {
        QFETCH(QByteArray, prefix);
        QFETCH(bool, starts);
        queueRequests({0});
        const QByteArray frame = answerFrame(AckAnswer, 0, 9, 2, 0, QByteArray());
        QCOMPARE(feedReport(*link, prefix + frame), starts);
        // The queue confirms the result: a frame that was found pops the single request, a missed
        // one leaves it.
        QCOMPARE(queued(), starts ? 0 : 1);
        QVERIFY(!link->assemblerInFrame());
    }

    void syncAcrossReports()
    {
        queueRequests({0});
        const QByteArray frame = answerFrame(AckAnswer, 0, 9, 2, 0, QByteArray());
        // The three sync bytes end one report, the EE begins the next.
        QByteArray first(61, '\x01');
        // 61 filler bytes and 3 sync bytes fill the 64-byte report exactly, so the run is cut
        // right before its EE.
        first += frame.left(3);
        QVERIFY(!feedReport(*link, first));
        QVERIFY(feedReport(*link, frame.mid(3)));
        QCOMPARE(queued(), 0);
        // A sync run that another byte interrupts starts nothing, across reports too.
        queueRequests({0});
        QVERIFY(!feedReport(*link, QByteArray(63, '\x01') + frame.left(1)));
        // One sync byte ended the previous report and two follow the 05. If the 05 did not reset
        // the count, they would add up to three and start a frame.
        QVERIFY(!feedReport(*link, bytes("05") + frame.mid(1)));
        QCOMPARE(queued(), 1);
    }

    void splitFrameAndDiscardedTail()
    {
        queueRequests({0, 0});
        const QByteArray payload = pattern(112, 3);
        // Data type 3 with group 0 and id 119 is an input record for the live images, here channel
        // 6. A frame adds 14 bytes before the payload and 2 after it, so 112 becomes 128.
        const QByteArray frame = answerFrame(DataAnswer, 0, 3, 6, 119, payload);
        const QByteArray second = answerFrame(AckAnswer, 0, 9, 2, 0, QByteArray());
        // 128 bytes: two reports; a second frame directly behind the first is discarded.
        QVERIFY(!feedReport(*link, frame.left(64)));
        QVERIFY(feedReport(*link, frame.mid(64) + second));
        QCOMPARE(queued(), 1);
        QCOMPARE(QByteArray(reinterpret_cast<const char *>(&editImage.inputs[6]), 112), payload);
        // A record read from the device goes into both live images, so the edited and the sent
        // state agree afterwards.
        QCOMPARE(QByteArray(reinterpret_cast<const char *>(&sentImage.inputs[6]), 112), payload);
        QVERIFY(!link->assemblerInFrame());
    }

    // Answered and popped are separate columns because they can differ: the caller may stop
    // waiting for an answer although its request stays at the head.
    void answerKinds_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("dataType");
        QTest::addColumn<bool>("answered");
        QTest::addColumn<bool>("popped");
        // A busy answer is a well-formed frame, yet the request still counts as unanswered and
        // stays queued.
        QTest::newRow("busy") << int(BusyAnswer) << 9 << false << false;
        QTest::newRow("ack") << int(AckAnswer) << 9 << true << true;
        QTest::newRow("data, type 5") << int(DataAnswer) << 5 << true << false;
        QTest::newRow("unknown kind") << 0x41 << 9 << true << false;
        // Id 53 is popped like other system answers, but nothing is stored for it and no lamp
        // signal follows.
        QTest::newRow("data, system id 53") << int(DataAnswer) << 9 << true << true;
    }
    void answerKinds()
    {
        QFETCH(int, kind);
        QFETCH(int, dataType);
        QFETCH(bool, answered);
        QFETCH(bool, popped);
        // Two requests, so that popping one can be told from clearing the queue.
        queueRequests({0, 0});
        const SystemAreaData systemBefore = SystemArea;
        const QByteArray frame = answerFrame(uint8_t(kind), 0, dataType, 53, 0, pattern(8, 1));
        QSignalSpy lamps(link.get(), &DataCommunication::reLampDataOver);
        QCOMPARE(feedReport(*link, frame), answered);
        QCOMPARE(queued(), popped ? 1 : 2);
        QCOMPARE(std::memcmp(&systemBefore, &SystemArea, sizeof SystemArea), 0);
        QCOMPARE(lamps.count(), 0);
        // The header is kept for every kind in the table, including those that pop nothing.
        QCOMPARE(int(link->lastAnswerHeader().kind), kind);
        QCOMPARE(int(link->lastAnswerHeader().channel), 53);
        // Whatever the kind, the next report is hunted afresh.
        QVERIFY(!link->assemblerInFrame());
        QVERIFY(feedReport(*link, answerFrame(AckAnswer, 0, 9, 2, 0, QByteArray())));
    }

    void badFramesAreDropped_data()
    {
        QTest::addColumn<int>("corruptAt"); // offset from the end of the frame
        QTest::newRow("end byte") << 1;
        QTest::newRow("check byte") << 2;
        QTest::newRow("payload") << 5;
    }
    void badFramesAreDropped()
    {
        QFETCH(int, corruptAt);
        queueRequests({7});
        QSignalSpy progress(link.get(), &DataCommunication::submitPersent);
        QByteArray frame = answerFrame(DataAnswer, 0, 9, 3, 0, pattern(20, 9));
        // Flipping one bit is enough. Offset 1 is the last byte of the frame, 2 the check byte
        // before it, and 5 falls inside the 20 payload bytes.
        frame[frame.size() - corruptAt] = char(frame[frame.size() - corruptAt] ^ 0x10);
        QVERIFY(!feedReport(*link, frame));
        QCOMPARE(queued(), 1);
        QTest::qWait(30); // progress travels to the GUI thread as an event
        QCOMPARE(progress.count(), 0);
        // The payload starts with 9, so a zero here shows that nothing was stored before the check
        // failed.
        QCOMPARE(MeterData[0], 0);
        // The same frame undamaged is accepted, so the dropped one left neither the assembler nor
        // the queue in a bad state.
        QVERIFY(feedReport(*link, answerFrame(DataAnswer, 0, 9, 3, 0, pattern(20, 9))));
        QTRY_COMPARE(progress.count(), 1);
        QCOMPARE(progress.at(0).at(0).toInt(), 7);
    }

    void oversizedAnnouncementIsDropped()
    {
        queueRequests({0});
        // L = 388 announces 401 bytes: more than the buffer holds.
        QByteArray header = bytes("72 72 72 EE 53 01 00 04 00 77 00 00 84 01");
        // The length is sent low byte first: 84 01 is 0x0184, or 388. The 14 header bytes and 50
        // more fill one report, so the frame is refused on its announcement, long before its end
        // could arrive.
        QVERIFY(!feedReport(*link, header + QByteArray(50, '\x55')));
        QVERIFY(!link->assemblerInFrame());
        QCOMPARE(link->assemblerFill(), 0);
        // L = 387 fits exactly and is taken (as an answer of an unknown data type).
        const QByteArray largest = answerFrame(DataAnswer, 0, 8, 0, 0, pattern(387, 4));
        // 387 payload bytes and 16 around them. The announced count leaves out three of these: 388
        // gives 401, so 387 gives 400.
        QCOMPARE(largest.size(), 403);
        QCOMPARE(feedStream(*link, largest), 1);
        // An unknown data type counts as answered but leaves its request at the head.
        QCOMPARE(queued(), 1);
    }

    void progressOnlyForNumberedRequests()
    {
        queueRequests({0, 12});
        QSignalSpy progress(link.get(), &DataCommunication::submitPersent);
        QVERIFY(feedReport(*link, answerFrame(AckAnswer, 0, 9, 2, 0, QByteArray())));
        // The first answer popped number 0, so 12 is now the head. The busy answer leaves it
        // there, and the acknowledgement that follows meets the same number again.
        QVERIFY(!feedReport(*link, answerFrame(BusyAnswer, 0, 9, 2, 0, QByteArray())));
        QVERIFY(feedReport(*link, answerFrame(AckAnswer, 0, 9, 2, 0, QByteArray())));
        // Every checked frame reports the head's number, a busy answer too; frames that come
        // within one display frame reach the GUI thread as one update.
        QTRY_VERIFY(!progress.isEmpty());
        // Leaves time for a second update to arrive, which the count below would then catch.
        QTest::qWait(40);
        QCOMPARE(progress.count(), 1);
        QCOMPARE(progress.at(0).at(0).toInt(), 12);
    }

    // The data id and the group together choose the target. With id 119, group 0 means the live
    // images and groups 1 to 6 the stored programs; with id 0 the group names the recalled
    // program, but the record still goes to the live images.
    void channelAnswers_data()
    {
        QTest::addColumn<int>("dataType");
        QTest::addColumn<int>("channel");
        QTest::addColumn<int>("dataId");
        QTest::addColumn<int>("group");
        QTest::addColumn<int>("target"); // -1 nothing, 0 live images, n program n
        QTest::addColumn<QString>("signal");
        QTest::newRow("input, connect read") << 3 << 18 << 119 << 0 << 0 << "";
        QTest::newRow("input of program 2") << 3 << 0 << 119 << 2 << 2 << "";
        QTest::newRow("input recall (id 0, group 4)") << 3 << 5 << 0 << 4 << 0 << "";
        // Valid input channels end at 18 and output channels at 15. Answers beyond them, or for a
        // group above 6, are popped but stored nowhere.
        QTest::newRow("input 19 ignored") << 3 << 19 << 119 << 0 << -1 << "";
        QTest::newRow("group 7 ignored") << 3 << 1 << 119 << 7 << -1 << "";
        // Output 15 is the last record of a read, so it carries the completion signal: reDataOver
        // for the live images, readOutAllData only for program 6, the last one.
        QTest::newRow("output 15, connect read") << 4 << 15 << 119 << 0 << 0 << "reDataOver";
        QTest::newRow("output 15 of program 6") << 4 << 15 << 119 << 6 << 6 << "readOutAllData";
        QTest::newRow("output 15 of program 3") << 4 << 15 << 119 << 3 << 3 << "";
        QTest::newRow("output 15 recall") << 4 << 15 << 0 << 5 << 0 << "reDataOver";
        QTest::newRow("output 14") << 4 << 14 << 119 << 0 << 0 << "";
        QTest::newRow("output 16 ignored") << 4 << 16 << 119 << 0 << -1 << "";
        QTest::newRow("output 15 of group 9 ignored") << 4 << 15 << 119 << 9 << -1 << "";
    }
    void channelAnswers()
    {
        QFETCH(int, dataType);
        QFETCH(int, channel);
        QFETCH(int, dataId);
        QFETCH(int, group);
        QFETCH(int, target);
        QFETCH(QString, signal);
        const int size = dataType == 3 ? 112 : 296;
        // A payload longer than the record: the rest is ignored.
        const QByteArray payload = pattern(size + 40, channel + 1);
        const DeviceImage editBefore = editImage;
        // Groups 0, 7 and 9 have no program of their own; clamping the index to 0..5 watches a
        // neighbouring program instead, which must stay unchanged.
        const DeviceImage presetBefore = presetImages[qBound(0, group - 1, 5)];
        queueRequests({0, 0});
        QSignalSpy dataOver(link.get(), &DataCommunication::reDataOver);
        QSignalSpy allData(link.get(), &DataCommunication::readOutAllData);
        connectReadDone = false;

        QCOMPARE(feedStream(*link, answerFrame(DataAnswer, group, dataType, channel, dataId, payload)), 1);
        // One request is popped in every row, the ignored ones included, so an answer that cannot
        // be stored does not block the queue.
        QCOMPARE(queued(), 1);

        // Called only when the target is 0 or more, so the rows with channel 19 or 16 never index
        // past the arrays.
        auto record = [&](DeviceImage &image) -> const char * {
            return dataType == 3 ? reinterpret_cast<const char *>(&image.inputs[channel])
                                 : reinterpret_cast<const char *>(&image.outputs[channel]);
        };
        if (target == 0) {
            QCOMPARE(QByteArray(record(editImage), size), payload.left(size));
            QCOMPARE(QByteArray(record(sentImage), size), payload.left(size));
        } else {
            QCOMPARE(std::memcmp(&editBefore, &editImage, sizeof editImage), 0);
        }
        if (target > 0)
            QCOMPARE(QByteArray(record(presetImages[target - 1]), size), payload.left(size));
        else
            QCOMPARE(std::memcmp(&presetBefore, &presetImages[qBound(0, group - 1, 5)], sizeof presetBefore), 0);
        QCOMPARE(dataOver.count(), signal == "reDataOver" ? 1 : 0);
        QCOMPARE(allData.count(), signal == "readOutAllData" ? 1 : 0);
        // The flag follows reDataOver, for a recall too; completing a program read does not set
        // it.
        QCOMPARE(connectReadDone, signal == "reDataOver");
    }

    void shortChannelAnswerKeepsTheRest()
    {
        queueRequests({0});
        const OutputChannel before = editImage.outputs[3];
        // Eight bytes for a 296-byte output record: only as much as the answer carries may be
        // copied.
        QVERIFY(feedReport(*link, answerFrame(DataAnswer, 0, 4, 3, 2, bytes("11 22 33 44 55 66 77 88"))));
        QCOMPARE(QByteArray(reinterpret_cast<const char *>(&editImage.outputs[3]), 8), bytes("11 22 33 44 55 66 77 88"));
        QCOMPARE(std::memcmp(reinterpret_cast<const char *>(&editImage.outputs[3]) + 8,
                             reinterpret_cast<const char *>(&before) + 8, sizeof before - 8), 0);
    }

    void meterAnswers_data()
    {
        QTest::addColumn<int>("length");
        QTest::newRow("53 values") << 53;
        QTest::newRow("90 values") << 90;
        QTest::newRow("100 values") << 100;
        QTest::newRow("120 values") << 120;
    }
    void meterAnswers()
    {
        QFETCH(int, length);
        // No unsigned byte can be -1, so it marks the values an answer did not reach.
        MeterData.fill(-1);
        queueRequests({0});
        QSignalSpy lamps(link.get(), &DataCommunication::reLampDataOver);
        QByteArray payload = pattern(length, 200); // bytes above 127 read as unsigned
        QCOMPARE(feedStream(*link, answerFrame(DataAnswer, 0, 9, 3, 0, payload)), 1);
        // The loop stops at MeterValueCount, so a longer answer is cut there. The first byte, 200,
        // must read as 200 and not as -56.
        for (int i = 0; i < MeterValueCount; ++i)
            QCOMPARE(MeterData[size_t(i)], i < length ? int(uint8_t(payload[i])) : -1);
        QCOMPARE(lamps.count(), 1);
        QCOMPARE(queued(), 0);
    }

    void programNameAnswers()
    {
        queueRequests({0, 0, 0});
        // The filler shows which of the 16 bytes an answer touches: at most 13 are copied, bytes
        // 13 and 14 are set to zero, and byte 15 stays as it was.
        std::memset(presetImages[1].groupName, 'z', 16);
        QVERIFY(feedReport(*link, answerFrame(DataAnswer, 2, 9, 0, 0, QByteArray("ABCDEFGHIJKLMNOP"))));
        QCOMPARE(QByteArray(reinterpret_cast<const char *>(presetImages[1].groupName), 16),
                 QByteArray("ABCDEFGHIJKLM\0\0z", 16));
        // A short name answer copies what it carries.
        std::memset(editImage.groupName, 'y', 16);
        // Group 0 addresses the live image. The two zeros are written at their fixed places, not
        // behind the short name, so old characters remain after "Hi".
        QVERIFY(feedReport(*link, answerFrame(DataAnswer, 0, 9, 0, 0, QByteArray("Hi"))));
        QCOMPARE(QByteArray(reinterpret_cast<const char *>(editImage.groupName), 16),
                 QByteArray("Hiyyyyyyyyyyy\0\0y", 16));
        // Group 7 has no name to fill.
        const DeviceImage before = editImage;
        QVERIFY(feedReport(*link, answerFrame(DataAnswer, 7, 9, 0, 0, QByteArray("Nope"))));
        QCOMPARE(std::memcmp(&before, &editImage, sizeof before), 0);
        QCOMPARE(queued(), 0);
    }

    void systemBlockAnswers()
    {
        queueRequests({1, 2, 3});
        QSignalSpy sysOver(link.get(), &DataCommunication::readSysDataOver);
        // Cleared first, so that the comparison below can only hold if the answer also updated the
        // sent copy.
        std::memset(&sentSystemArea, 0, sizeof sentSystemArea);
        const QByteArray block = pattern(90, 5); // ten bytes more than the block
        QVERIFY(feedStream(*link, answerFrame(DataAnswer, 0, 9, 7, 0, block)));
        QCOMPARE(QByteArray(reinterpret_cast<const char *>(&SystemArea.block), 80), block.left(80));
        QCOMPARE(std::memcmp(&SystemArea, &sentSystemArea, sizeof SystemArea), 0);

        // The program state lands in the area only; the device information then copies it all.
        QVERIFY(feedReport(*link, answerFrame(DataAnswer, 0, 9, 52, 0, bytes("03 09 09 09 09 09 09 09"))));
        QCOMPARE(SystemArea.state.currentProgram, uint8_t(3));
        // Until the device information arrives, the two areas differ in the current program, 3
        // against 0.
        QCOMPARE(sentSystemArea.state.currentProgram, uint8_t(0));
        QCOMPARE(sysOver.count(), 0);
        const QByteArray info = pattern(48, 77);
        // 48 bytes and the 16 around them fill exactly one report. This answer alone raises
        // readSysDataOver, so it has to come last.
        QVERIFY(feedReport(*link, answerFrame(DataAnswer, 0, 9, 18, 0, info)));
        QCOMPARE(QByteArray(reinterpret_cast<const char *>(&SystemArea.info), 48), info);
        QCOMPARE(std::memcmp(&SystemArea, &sentSystemArea, sizeof SystemArea), 0);
        QCOMPARE(sysOver.count(), 1);
        QCOMPARE(queued(), 0);
    }

    // The first nine characters decide acceptance and the last two may vary. The stored version
    // ends at a zero byte or after eleven characters.
    void identification_data()
    {
        QTest::addColumn<QByteArray>("payload");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<QString>("version");
        QTest::newRow("exact tag") << QByteArray("MPQZ-PV1.00") << true << "MPQZ-PV1.00";
        QTest::newRow("last two characters differ") << QByteArray("MPQZ-PV1.37") << true << "MPQZ-PV1.37";
        QTest::newRow("zero-terminated after nine") << QByteArray("MPQZ-PV1.\0xy", 12) << true << "MPQZ-PV1.";
        QTest::newRow("longer answer cut to eleven") << QByteArray("MPQZ-PV1.00-extra") << true << "MPQZ-PV1.00";
        QTest::newRow("eighth character differs") << QByteArray("MPQZ-PV2.00") << false << "";
        QTest::newRow("too short") << QByteArray("MPQZ-PV1") << false << "";
        QTest::newRow("empty") << QByteArray() << false << "";
    }
    void identification()
    {
        QFETCH(QByteArray, payload);
        QFETCH(bool, accepted);
        QFETCH(QString, version);
        // A known old value makes it visible when the version is replaced, and that a refusal
        // leaves it alone.
        deviceVersion = QStringLiteral("old");
        connectReadDone = false;
        // Queues the identification read that the answer below belongs to.
        link->StartConnect();
        QSignalSpy bar(link.get(), &DataCommunication::showProcessBar);
        QSignalSpy closed(link.get(), &DataCommunication::USB_Closed);
        QVERIFY(feedReport(*link, answerFrame(DataAnswer, 0, 9, 4, 0, payload)));
        QCOMPARE(bar.count(), accepted ? 1 : 0);
        QCOMPARE(closed.count(), accepted ? 0 : 1);
        // Accepted: the identification read is gone and the 45 reads of the bulk read wait.
        QCOMPARE(queued(), accepted ? 45 : 0);
        QCOMPARE(link->SequenceCount(), accepted ? 45 : 0);
        // The version is the device's only with the rest of its settings: a refused device, or
        // one whose read has not completed, leaves the one shown before.
        QCOMPARE(deviceVersion, QStringLiteral("old"));
        if (!accepted)
            return;
        // Plays the device for the whole bulk read. Each answer is built from the header of the
        // request at the head, so the loop does not depend on the order of the reads, only on each
        // answer popping one.
        for (int n = 0; n < 45; ++n) {
            QByteArray head;
            {
                // The head is copied in a scope of its own, so the lock is free again before the
                // answer is fed and handled.
                QMutexLocker lock(&dataLock);
                head = PacketQueue.first();
            }
            const int type = uint8_t(head[OffDataType]);
            // Channel records are answered at full size; eight zero bytes do for the other reads.
            const int size = type == DataInput ? int(sizeof(InputChannel)) : type == DataOutput ? int(sizeof(OutputChannel)) : 8;
            feedStream(*link, answerFrame(DataAnswer, uint8_t(head[OffGroup]), type, uint8_t(head[OffChannel]),
                                          uint8_t(head[OffDataId]), QByteArray(size, '\0')));
        }
        QCOMPARE(queued(), 0);
        QVERIFY(connectReadDone);
        QCOMPARE(deviceVersion, version);
    }

    // The upgrade's last answer: the progress dialog must end on the full count, and the end
    // signal must come after it, however the earlier counts were coalesced. The answers are fed
    // from this thread, so the order of the events is fixed, not left to a thread's timing.
    void upgradeEndsOnTheFullCount_data()
    {
        QTest::addColumn<int>("intervalMs");    // coalescing interval
        QTest::addColumn<bool>("firstDelivered"); // one data answer reaches the GUI before the rest
        QTest::addColumn<QStringList>("expected");
        // All three answers are handled before the event loop runs, so counts 1 and 2 are replaced
        // by 50 before anything is delivered.
        QTest::newRow("data and end answers in one round")
            << 16 << false << QStringList{"50", "close"};
        // Count 1 is delivered and starts the interval, so count 2 has to wait. The end answer
        // arrives within those 300 ms and replaces it with 50, so 2 is never shown.
        QTest::newRow("end while a count waits for its display frame")
            << 300 << true << QStringList{"1", "50", "close"};
    }
    void upgradeEndsOnTheFullCount()
    {
        QFETCH(int, intervalMs);
        QFETCH(bool, firstDelivered);
        QFETCH(QStringList, expected);
        LinkTimings timings;
        timings.progressIntervalMs = intervalMs;
        link->setTimings(timings);
        {
            QMutexLocker lock(&dataLock);
            RequestFlags.upgradeMode = 1;
            UpgradeState = UpgradeStateData();
            // Only two data packets are acknowledged, so a 50 can come only from the end answer,
            // not from counting.
            UpgradeState.packetTotal = 50;
            // In upgrade mode the command queue runs beside the packet queue: 56 counts a data
            // packet, 57 ends the transfer.
            for (int command : {56, 56, 57}) {
                PacketQueue.append(QByteArray("request"));
                CommandQueue.append(command);
            }
        }
        QStringList seen;
        connect(link.get(), &DataCommunication::submitPersent, link.get(), [&](int v) { seen << QString::number(v); });
        connect(link.get(), &DataCommunication::closeUpDateHex, link.get(), [&] { seen << "close"; });

        QVERIFY(feedReport(*link, answerFrame(AckAnswer, 0, 9, 56, 0, QByteArray())));
        if (firstDelivered)
            QTRY_COMPARE(seen, QStringList{"1"});
        QVERIFY(feedReport(*link, answerFrame(AckAnswer, 0, 9, 56, 0, QByteArray())));
        QVERIFY(feedReport(*link, answerFrame(AckAnswer, 0, 9, 57, 0, QByteArray())));
        QTRY_COMPARE(seen, expected);
        // Nothing is left to arrive after the end.
        QTest::qWait(2 * intervalMs);
        QCOMPARE(seen, expected);
        QCOMPARE(queued(), 0);
    }

    void noHandleCountsAsAnswered()
    {
        RequestFlags.ioEnabled = 0;
        queueRequests({0});
        std::memset(inReport, 0x72, sizeof inReport);
        // With I/O disabled the call reports an answer at once, so a caller does not wait for a
        // device that is not there. Neither the report nor the queue is touched.
        QVERIFY(link->TakeReport());
        QCOMPARE(queued(), 1);
        QCOMPARE(inReport[5], uint8_t(0x72)); // not taken
        RequestFlags.ioEnabled = 1;
        // The same report is now consumed. It holds sync bytes without an EE, so no frame starts
        // and nothing is answered; the buffer is cleared except for byte 0.
        QVERIFY(!link->TakeReport());
        QCOMPARE(inReport[5], uint8_t(0)); // taken and cleared
        QCOMPARE(inReport[0], uint8_t(0x72));
    }
};

// The include below brings in the meta-object code that moc generates; a Q_OBJECT class defined in
// a .cpp file does not link without it.
QUORVEL_GUILESS_TEST_MAIN(TestAssembler)
#include "tst_assembler.moc"
