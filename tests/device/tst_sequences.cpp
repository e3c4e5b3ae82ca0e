// Request sequences: the frames and sequence numbers of each bulk transfer, the masterOn
// bracket, the custom program after an edit, and the link-session rules, driven through the
// change detector and the slots in the test thread.

#include "tst_protocol_fixture.h"
#include "tests/support/TestIsolation.h"

#include <QSignalSpy>
#include <QElapsedTimer>
#include <QtTest>

#include <functional>

using namespace ProtocolFixture;

using Edit = std::function<void()>;
// QTest::addColumn and QFETCH keep a row's value in a QVariant, so the std::function type has to
// be known to Qt's metatype system. The macro has to stand at global scope, ahead of the templates
// that use the type.
Q_DECLARE_METATYPE(Edit)

namespace {

// Read access to a raw frame by byte offset: kind at 4, group at 6, data type at 7, channel at 8,
// data id at 9, payload length at 12 and 13, payload from 14. Nothing checks the size, so a frame
// needs at least its 14 leading bytes before the accessors are called.
struct Frame
{
    explicit Frame(const QByteArray &f) : bytes(f) {}
    // The cast keeps bytes above 0x7F positive where char is signed; without it a length byte such
    // as 0x80 would spoil the result of length().
    int at(int i) const { return uint8_t(bytes[i]); }
    int kind() const { return at(4); }
    int group() const { return at(6); }
    int dataType() const { return at(7); }
    int channel() const { return at(8); }
    int dataId() const { return at(9); }
    // Low byte first: an output record of 296 bytes has 0x28 and 0x01 here, 40 | 1 << 8 = 296. The
    // shift binds tighter than the OR.
    int length() const { return at(12) | at(13) << 8; }
    // mid() stops at the end of the data, so a frame shorter than its stated length gives a short
    // payload and fails the comparison instead of reading past the buffer.
    QByteArray payload() const { return bytes.mid(14, length()); }
    QByteArray bytes;
};

// What a device answers to a request: acknowledgements for writes, data for reads.
QByteArray deviceAnswer(const Frame &request)
{
    if (request.kind() == WriteFrame)
        return answerFrame(AckAnswer, request.group(), request.dataType(), request.channel(), request.dataId(), QByteArray());
    // The data type has to be tested before the channel, because the channel number alone is
    // ambiguous: 5 is an input, an output or a system block depending on the type.
    QByteArray payload;
    // Records are filled with a byte made from the channel number, so a test can tell which answer
    // landed where: output 15 arrives as 0x50 + 15 = 0x5F, the value readAllPrograms looks for in
    // the last preset.
    if (request.dataType() == DataInput)
        payload = QByteArray(112, char(0x30 + request.channel()));
    else if (request.dataType() == DataOutput)
        payload = QByteArray(296, char(0x50 + request.channel()));
    else if (request.channel() == SysIdentify)
        payload = QByteArray("MPQZ-PV1.00");
    else if (request.channel() == SysBlock)
        payload = QByteArray(80, '\x02');
    else if (request.channel() == SysDeviceInfo)
        payload = QByteArray(48, 'i');
    else if (request.channel() == SysProgramName)
        payload = QByteArray("Program").leftJustified(16, '\0');
    else
        payload = QByteArray(8, '\0');
    return answerFrame(DataAnswer, request.group(), request.dataType(), request.channel(), request.dataId(), payload);
}

} // namespace

// No second thread runs here: pass() takes the part of the I/O loop and serveQueue() that of the
// device, both called from the test. What is queued after a given number of passes is therefore
// exact, and the tests can compare frame counts and positions.
class TestSequences : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<DataCommunication> link;

    // One detector pass. The edit tests below rely on a pass queuing one changed item, and on a
    // pass that finds no difference queuing a meter poll, which is how they recognise that nothing
    // is left to send.
    void pass() { link->packetProcessor()->checkChanges(); }

    // Answers every queued request in order as the device would; returns the numbers the
    // answered requests carried for the progress display, and checks that the display gets
    // the last of them (coalesced on its way to the GUI thread).
    QList<int> serveQueue()
    {
        // The spy has to exist before the first answer is fed, or the progress numbers sent
        // meanwhile would be missed.
        QSignalSpy progress(link.get(), &DataCommunication::submitPersent);
        QList<int> values;
        // The bound ends the loop if an answer fails to take its request off the queue. It lies
        // well above the longest transfer served here, 210 frames.
        for (int guard = 0; queued() > 0 && guard < 1000; ++guard) {
            QByteArray head;
            int number;
            {
                // Frame and number are copied under one lock so that they belong to the same
                // request. The block ends before the answer is fed: QMutex is not recursive by
                // default, so handling that takes dataLock in this thread would hang.
                QMutexLocker lock(&dataLock);
                head = PacketQueue.first();
                number = SequenceQueue.first();
            }
            // One answer has to be recognised per request. The -1 here and the -2 below cannot
            // occur in an expected list, so a failed QCOMPARE also tells which of the two checks
            // gave up.
            if (feedStream(*link, deviceAnswer(Frame(head))) != 1)
                return {-1};
            // Number 0 marks a request outside the progress count, such as the identification or a
            // meter poll; it is answered but not listed.
            if (number > 0)
                values << number;
        }
        if (!values.isEmpty()) {
            QElapsedTimer clock;
            clock.start();
            // The last number may still be waiting for the event loop, so events are processed in
            // slices of up to 5 ms until it shows up or two seconds have passed.
            while ((progress.isEmpty() || progress.last().at(0).toInt() != values.last()) && clock.elapsed() < 2000)
                QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            // Fewer signals than numbers are accepted, since values may be merged on the way. More
            // signals than answered requests, or a last signal with another value, are not.
            if (progress.isEmpty() || progress.last().at(0).toInt() != values.last() || progress.count() > values.count())
                return {-2};
        }
        return values;
    }

    // Both ends are included: numbers(38, 73) has 36 entries. A start above the end gives an empty
    // list.
    static QList<int> numbers(int from, int to)
    {
        QList<int> n;
        for (int i = from; i <= to; ++i)
            n << i;
        return n;
    }

private slots:
    void init()
    {
        // The model is global and outlives a test, so it is reset before the new link is built on
        // it. Qt calls init() before each data row too, after the _data function has run.
        resetModel();
        link = std::make_unique<DataCommunication>();
    }
    void cleanup() { link.reset(); }

    // Follows a connection from the identification request to the first meter poll. The 45 reads
    // are 3 system blocks, 7 program names, 19 inputs and 16 outputs, and the indexes below follow
    // from that order: names from 3, inputs from 10, outputs from 29 to 44.
    void connectRead()
    {
        editImage.inputs[4].chGain = 123; // an edit made before the link: the device's value wins
        // Starting queues just the identification; the bulk read waits for its answer.
        link->StartConnect();
        QVERIFY(!connectReadDone);
        QCOMPARE(queued(), 1);
        QCOMPARE(Frame(lastFrame()).channel(), int(SysIdentify));

        QSignalSpy dataOver(link.get(), &DataCommunication::reDataOver);
        QSignalSpy sysOver(link.get(), &DataCommunication::readSysDataOver);
        // Identification: no number, then 45 numbered reads.
        QCOMPARE(feedStream(*link, deviceAnswer(Frame(PacketQueue.first()))), 1);
        QCOMPARE(queued(), 45);
        QCOMPARE(sequenceNumbers(), numbers(1, 45));
        QCOMPARE(link->SequenceCount(), 45);

        // A copy of the list, because serveQueue() below empties the queue itself.
        const QList<QByteArray> frames = PacketQueue;
        QCOMPARE(Frame(frames[0]).channel(), int(SysBlock));
        QCOMPARE(Frame(frames[1]).channel(), int(SysProgramState));
        QCOMPARE(Frame(frames[2]).channel(), int(SysDeviceInfo));
        for (int g = 0; g <= 6; ++g) {
            QCOMPARE(Frame(frames[3 + g]).channel(), int(SysProgramName));
            QCOMPARE(Frame(frames[3 + g]).group(), g);
        }
        QCOMPARE(Frame(frames[10]).dataType(), int(DataInput));
        QCOMPARE(Frame(frames[28]).channel(), 18);
        QCOMPARE(Frame(frames[29]).dataType(), int(DataOutput));
        QCOMPARE(Frame(frames[44]).channel(), 15);
        for (const QByteArray &f : frames) {
            QCOMPARE(Frame(f).kind(), int(ReadFrame));
            if (Frame(f).dataType() != DataSystem)
                QCOMPARE(Frame(f).dataId(), int(WholeRecordId));
        }

        // Nothing is compared while the read runs.
        QCOMPARE(serveQueue(), numbers(1, 45));
        QVERIFY(connectReadDone);
        QCOMPARE(dataOver.count(), 1);
        QCOMPARE(sysOver.count(), 1);
        // The edited and the sent copy have to agree after the read, or the next pass would take
        // the difference for a user edit and write it back to the device.
        QCOMPARE(editImage.inputs[4].chGain, sentImage.inputs[4].chGain);
        QCOMPARE(std::memcmp(&SystemArea, &sentSystemArea, sizeof SystemArea), 0);
        // Presets are indexed from 0 while groups count from 1, so presetImages[5] holds the name
        // read for group 6.
        QCOMPARE(QByteArray(reinterpret_cast<const char *>(presetImages[5].groupName), 7), QByteArray("Program"));
        pass();
        QCOMPARE(Frame(lastFrame()).channel(), int(SysMeters));
        QCOMPARE(queued(), 1);
    }

    // A row holds a function rather than flag values because init() resets the model after this
    // table is built; flags set here directly would be gone when the test starts.
    void bulkTransfers_data()
    {
        QTest::addColumn<Edit>("request");
        QTest::addColumn<int>("frames");
        QTest::addColumn<bool>("bracket");
        QTest::addColumn<int>("doneSignal"); // sendDownPresetFile: -1 none, 0 false, 1 true
        QTest::addColumn<int>("processBar");
        // 37 frames: masterOn off, 19 input and 16 output records, masterOn on.
        QTest::newRow("write all channels") << Edit([] { RequestFlags.writeAllChannels = 1; }) << 37 << true << 1 << 0;
        // 257 frames: the two bracket frames, 4 system frames, 35 live records, and 6 programs of
        // 36 frames, a name and 35 records. 2 + 4 + 35 + 216 = 257.
        QTest::newRow("write whole machine") << Edit([] { RequestFlags.writeWholeMachine = 1; }) << 257 << true << 1 << 0;
        // Two names and 35 records make 37; storing has no bracket.
        QTest::newRow("store program 3") << Edit([] { RequestFlags.storeProgram = 1; RequestFlags.programSlot = 3; })
                                         << 37 << false << -1 << 1;
        // The bracket's 2 frames, 35 record reads and the write of the live name make 38.
        QTest::newRow("recall program 5") << Edit([] { RequestFlags.recallProgram = 1; RequestFlags.programSlot = 5; })
                                          << 38 << true << -1 << 1;
    }
    void bulkTransfers()
    {
        QFETCH(Edit, request);
        QFETCH(int, frames);
        QFETCH(bool, bracket);
        QFETCH(int, doneSignal);
        QFETCH(int, processBar);
        RequestFlags.requestPending = 1;
        request();
        // Both signals are emitted while the pass runs and no event loop turns before they are
        // counted, so the spies have to be in place first.
        QSignalSpy done(link.get(), &DataCommunication::sendDownPresetFile);
        QSignalSpy bar(link.get(), &DataCommunication::showProcessBar);
        pass();
        QList<QByteArray> all = takeFrames();
        // Store and recall are followed by the pass's meter poll, which carries no number;
        // the writes end the pass on their own.
        const Frame tail(all.last());
        QCOMPARE(tail.dataType() == DataSystem && tail.channel() == SysMeters, processBar == 1);
        if (processBar == 1)
            all.removeLast();
        QCOMPARE(all.size(), frames);
        QCOMPARE(link->SequenceCount(), frames);
        QCOMPARE(done.count(), doneSignal < 0 ? 0 : 1);
        if (doneSignal >= 0)
            QCOMPARE(done.at(0).at(0).toBool(), bool(doneSignal));
        QCOMPARE(bar.count(), processBar);
        const Frame first(all.first());
        const Frame last(all.last());
        const bool firstIsBracket = first.dataType() == DataSystem && first.channel() == SysMaster;
        const bool lastIsBracket = last.dataType() == DataSystem && last.channel() == SysMaster;
        QCOMPARE(firstIsBracket, bracket);
        QCOMPARE(lastIsBracket, bracket);
        if (bracket) {
            QCOMPARE(first.payload().at(6), '\0'); // masterOn, SystemBlock byte 14
            QCOMPARE(last.payload().at(6), '\1');
            QCOMPARE(sentSystemArea.block.masterOn, uint8_t(1));
        }
        // The OR is 0 just when each flag is 0. A request flag left set would start the same
        // transfer again on the next pass.
        QCOMPARE(RequestFlags.writeAllChannels | RequestFlags.writeWholeMachine | RequestFlags.storeProgram
                     | RequestFlags.recallProgram | RequestFlags.requestPending,
                 0);
    }

    // Pins the order inside the 257 frames: opening bracket at 0, system frames at 1 to 4, live
    // records at 5 to 39, programs from 40, closing bracket at 256.
    void wholeMachineLayout()
    {
        RequestFlags.requestPending = RequestFlags.writeWholeMachine = 1;
        std::memcpy(presetImages[1].groupName, "Second", 6);
        pass();
        const QList<QByteArray> all = takeFrames();
        QCOMPARE(all.size(), 257);
        for (int i = 1; i <= 4; ++i)
            QCOMPARE(Frame(all[i]).channel(), QList<int>({2, 5, 6, 10})[i - 1]);
        QCOMPARE(Frame(all[5]).length(), 112);
        QCOMPARE(Frame(all[39]).length(), 296);
        for (int g = 1; g <= 6; ++g) {
            // A program takes 36 frames, its name and then 35 records. Group 6 starts at 40 + 5 *
            // 36 = 220 and its last output is at 255, just before the closing bracket.
            const Frame name(all[40 + (g - 1) * 36]);
            QCOMPARE(name.channel(), int(SysProgramName));
            QCOMPARE(name.group(), g);
            const Frame lastRecord(all[40 + (g - 1) * 36 + 35]);
            QCOMPARE(lastRecord.group(), g);
            QCOMPARE(lastRecord.payload(), QByteArray(reinterpret_cast<const char *>(&presetImages[g - 1].outputs[15]), 296));
        }
        QCOMPARE(Frame(all[76]).payload().left(6), QByteArray("Second"));
    }

    // Calls the two slots directly, without a pass, so no meter poll follows the frames. Program 4
    // is group 4 on the wire and presetImages[3] in memory.
    void storeAndRecallFrames()
    {
        RequestFlags.programSlot = 4;
        link->DownMCUPreset();
        QList<QByteArray> all = takeFrames();
        QCOMPARE(Frame(all[0]).group(), 4);
        QCOMPARE(Frame(all[0]).channel(), int(SysProgramName));
        QCOMPARE(Frame(all[1]).group(), 0);
        QCOMPARE(Frame(all[1]).channel(), int(SysProgramName));
        QCOMPARE(Frame(all[2]).group(), 4);
        QCOMPARE(Frame(all[2]).payload(), QByteArray(reinterpret_cast<const char *>(&presetImages[3].inputs[0]), 112));

        link->UpMCUPreset();
        all = takeFrames();
        // Index 0 is left out because a recall opens with the bracket frame; the 35 reads follow
        // it.
        for (int i = 1; i <= 35; ++i) {
            QCOMPARE(Frame(all[i]).kind(), int(ReadFrame));
            QCOMPARE(Frame(all[i]).group(), 4);
            QCOMPARE(Frame(all[i]).dataId(), 0); // answers land in the live images
        }
        QCOMPARE(Frame(all[36]).kind(), int(WriteFrame));
        QCOMPARE(Frame(all[36]).channel(), int(SysProgramName));
        QCOMPARE(Frame(all[36]).group(), 0);
    }

    // A recall of an empty program is split in two under one bracket and one numbering: 37 frames
    // from the recall, then 36 from the write that follows, 73 together. The total is announced at
    // the start so that progress runs through both halves.
    void recallOfAnEmptyProgram()
    {
        RequestFlags.programSlot = 2;
        RequestFlags.emptyProgramRecalled = 1;
        QSignalSpy done(link.get(), &DataCommunication::sendDownPresetFile);
        link->UpMCUPreset();
        // One less than an ordinary recall, as the closing bracket is held back; the sent masterOn
        // therefore stays 0 until the second half.
        QCOMPARE(queued(), 37);
        QCOMPARE(link->SequenceCount(), 73);
        QCOMPARE(sentSystemArea.block.masterOn, uint8_t(0));

        // The main window answers the recall's end by asking for a write of all channels,
        // which continues the numbering and closes the bracket.
        QList<int> progress = serveQueue();
        QCOMPARE(progress, numbers(1, 37));
        RequestFlags.requestPending = RequestFlags.writeAllChannels = 1;
        pass();
        // The write leaves out its own opening bracket, since masterOn is already off: 35 records
        // and the closing frame.
        QCOMPARE(queued(), 36);
        QCOMPARE(sequenceNumbers(), numbers(38, 73));
        const Frame last(lastFrame());
        QCOMPARE(last.channel(), int(SysMaster));
        QCOMPARE(last.payload().at(6), '\1');
        QCOMPARE(RequestFlags.emptyProgramRecalled, uint8_t(0));
        // Neither half reports through this signal, whereas an ordinary write of all channels
        // emits it once with true.
        QCOMPARE(done.count(), 0);
        QCOMPARE(serveQueue(), numbers(38, 73));
    }

    // Six programs of 35 records give 210 reads, with no names among them and no meter poll behind
    // them. The answers have to land in the presets and leave the live image alone.
    void readAllPrograms()
    {
        RequestFlags.readAllPrograms = 1;
        QSignalSpy done(link.get(), &DataCommunication::sendDownPresetFile);
        QSignalSpy allData(link.get(), &DataCommunication::readOutAllData);
        QSignalSpy dataOver(link.get(), &DataCommunication::reDataOver);
        pass();
        QCOMPARE(queued(), 210);
        QCOMPARE(link->SequenceCount(), 210);
        QCOMPARE(done.count(), 1);
        QCOMPARE(done.at(0).at(0).toBool(), false);
        QCOMPARE(serveQueue(), numbers(1, 210));
        // The end of this read has its own signal; reDataOver, which ends the connect read, must
        // stay silent.
        QCOMPARE(allData.count(), 1);
        QCOMPARE(dataOver.count(), 0);
        QCOMPARE(presetImages[5].outputs[15].channelOn, uint8_t(0x5F));
        QCOMPARE(editImage.outputs[15].channelOn, uint8_t(1));
    }

    void masterSwitchedOffBeforeTheWrite()
    {
        // Both copies start at 0, so there is no difference to send before the transfer and the
        // later frame can come just from the bracket.
        SystemBlock.masterOn = 0;
        sentSystemArea.block.masterOn = 0;
        RequestFlags.requestPending = RequestFlags.writeAllChannels = 1;
        pass();
        takeFrames();
        // The bracket leaves 1 in the sent copy; the user's 0 is written again.
        pass();
        const Frame f(lastFrame());
        QCOMPARE(f.channel(), int(SysMaster));
        QCOMPARE(f.payload().at(6), '\0');
    }

    // A band edit leads to three frames over three passes: the band itself, the new name, then the
    // program state with program 0. The fourth pass finds nothing and polls the meters.
    void bandEditMakesTheProgramCustom()
    {
        SystemArea.state.currentProgram = 2;
        sentSystemArea.state.currentProgram = 2;
        std::memcpy(editImage.groupName, "Stored", 7);
        editImage.inputs[8].bands[4].gain = 640;
        QSignalSpy effName(link.get(), &DataCommunication::updateEffName);
        pass();
        QCOMPARE(Frame(lastFrame()).dataType(), int(DataInput));
        QCOMPARE(Frame(lastFrame()).dataId(), 4);
        QCOMPARE(effName.count(), 1);
        // Seven bytes are compared so that the terminator is covered as well.
        QCOMPARE(QByteArray(reinterpret_cast<const char *>(editImage.groupName), 7), QByteArray("Custom\0", 7));
        QCOMPARE(RequestFlags.programModified, uint8_t(0));
        pass();
        QCOMPARE(Frame(lastFrame()).channel(), int(SysProgramName));
        QCOMPARE(Frame(lastFrame()).payload().left(7), QByteArray("Custom\0", 7));
        pass();
        QCOMPARE(Frame(lastFrame()).channel(), int(SysProgramState));
        QCOMPARE(Frame(lastFrame()).payload().at(0), '\0');
        pass();
        QCOMPARE(Frame(lastFrame()).channel(), int(SysMeters));
        QCOMPARE(queued(), 4);
    }

    // The counterpart of the band edit: switching an output off is sent, but name and program
    // number stay, so the second pass already reaches the meter poll.
    void muteLeavesTheProgram()
    {
        SystemArea.state.currentProgram = 2;
        sentSystemArea.state.currentProgram = 2;
        editImage.outputs[3].channelOn = 0;
        QSignalSpy effName(link.get(), &DataCommunication::updateEffName);
        pass();
        pass();
        QCOMPARE(queued(), 2);
        QCOMPARE(Frame(lastFrame()).channel(), int(SysMeters));
        QCOMPARE(effName.count(), 0);
        QCOMPARE(SystemArea.state.currentProgram, uint8_t(2));
    }

    void deleteProgram_data()
    {
        QTest::addColumn<int>("current");
        QTest::addColumn<bool>("custom");
        QTest::newRow("the current program") << 3 << true;
        QTest::newRow("another program") << 5 << false;
    }
    void deleteProgram()
    {
        QFETCH(int, current);
        QFETCH(bool, custom);
        SystemArea.state.currentProgram = uint8_t(current);
        sentSystemArea.state.currentProgram = uint8_t(current);
        std::memset(presetImages[2].groupName, 0, 16);
        // This field holds a program number rather than a yes or no; 3 stands for presetImages[2],
        // whose name was cleared above and is what the frame carries.
        RequestFlags.deleteProgram = 3;
        QSignalSpy effName(link.get(), &DataCommunication::updateEffName);
        pass();
        QCOMPARE(queued(), 1);
        const Frame f(lastFrame());
        QCOMPARE(f.channel(), int(SysProgramName));
        QCOMPARE(f.group(), 3);
        QCOMPARE(f.payload(), QByteArray(16, '\0'));
        QCOMPARE(effName.count(), custom ? 1 : 0);
        QCOMPARE(int(SystemArea.state.currentProgram), custom ? 0 : current);
        // Deleting the current program makes the live one custom, but its new name is left for a
        // later pass; here the flag is set and just the deletion is queued.
        QCOMPARE(bool(RequestFlags.writeProgramName), custom);
    }

    // The label goes out one changed character per pass, with the whole 8 bytes as the device will
    // then hold them. The blanks between b and x already match, so three passes are enough and the
    // fourth polls the meters.
    void labelSentAsUpdatedSoFar()
    {
        std::memcpy(editImage.inputs[11].label, "ab   x ", 8);
        pass();
        pass();
        pass();
        pass();
        const QList<QByteArray> all = takeFrames();
        QCOMPARE(all.size(), 4);
        QCOMPARE(Frame(all[0]).payload(), QByteArray("a      \0", 8));
        QCOMPARE(Frame(all[1]).payload(), QByteArray("ab     \0", 8));
        QCOMPARE(Frame(all[2]).payload(), QByteArray("ab   x \0", 8));
        QCOMPARE(Frame(all[3]).channel(), int(SysMeters));
    }

    // Nothing is answered between the passes and a waiting poll does not hold back the next, so
    // ten passes leave ten equal frames.
    void meterPollsPileUpWhileUnserved()
    {
        for (int i = 0; i < 10; ++i)
            pass();
        const QList<QByteArray> all = takeFrames();
        QCOMPARE(all.size(), 10);
        for (const QByteArray &f : all)
            QCOMPARE(f, all.first());
    }

    void linkSessionFlags()
    {
        RequestFlags.emptyProgramRecalled = 1;
        sceneWriteBusy = 1;
        {
            // The two queues run in parallel, so a frame and its number go in together.
            // StartConnect has to drop this pair, which is why one entry numbered 0 is left.
            QMutexLocker lock(&dataLock);
            PacketQueue.append(QByteArray("stale"));
            SequenceQueue.append(9);
        }
        link->StartConnect();
        QCOMPARE(RequestFlags.emptyProgramRecalled, uint8_t(0));
        QCOMPARE(sceneWriteBusy, 0);
        QVERIFY(!connectReadDone);
        QCOMPARE(queued(), 1);
        QCOMPARE(sequenceNumbers(), QList<int>{0});

        // The same state is set up again to check that ResetLinkSession clears it without a new
        // connection.
        connectReadDone = true;
        RequestFlags.emptyProgramRecalled = 1;
        sceneWriteBusy = 1;
        ResetLinkSession(); // what the end of a link calls
        QCOMPARE(RequestFlags.emptyProgramRecalled, uint8_t(0));
        QCOMPARE(sceneWriteBusy, 0);
        QVERIFY(!connectReadDone);
    }

    // The requests are called one after another and checked once at the end: a frame from any of
    // them would remain in the queue and show.
    void stoppedLinkQueuesNothing()
    {
        link->Stop();
        RequestFlags.programSlot = 1;
        RequestFlags.deleteProgram = 0;
        link->SendSYSID(3);
        link->SendMusicDataID(0, 1);
        link->DownPresetFile();
        link->GetAllUserProgroms();
        link->DownMCUPreset();
        link->UpMCUPreset();
        link->DelPGGroupID(1);
        QCOMPARE(queued(), 0);
    }
};

QUORVEL_GUILESS_TEST_MAIN(TestSequences)
#include "tst_sequences.moc"
