// The change detector: which difference is served first, what is copied into the sent
// copies, which changes make the program the custom one, and the bulk-request branch.

#include "tst_protocol_fixture.h"
#include "tests/support/TestIsolation.h"

#include <QtTest>

#include <functional>

using namespace ProtocolFixture;

using Edit = std::function<void()>;
// Registers the function type with Qt's meta-type system, which addColumn and QFETCH need for
// their columns.
Q_DECLARE_METATYPE(Edit)

// Records every request signal of a detector as a short text.
class Recorder : public QObject
{
public:
    // Passing this as context ends the connections with the Recorder, which matters in drain,
    // where the detector outlives it. Both live in one thread, so the log is filled by the time
    // checkChanges returns.
    explicit Recorder(BufDataProce &d)
    {
        connect(&d, &BufDataProce::sendSYSData, this, [this](int id) { log << (id == 3 ? QStringLiteral("meter") : QStringLiteral("sys %1").arg(id)); });
        connect(&d, &BufDataProce::delPGGroup, this, [this](int g) { log << QStringLiteral("delete %1").arg(g); });
        connect(&d, &BufDataProce::sendMusicData, this, [this](int c, int id) { log << QStringLiteral("in %1 %2").arg(c).arg(id); });
        connect(&d, &BufDataProce::sendOutputData, this, [this](int c, int id) { log << QStringLiteral("out %1 %2").arg(c).arg(id); });
        connect(&d, &BufDataProce::sendPresetFile, this, [this] { log << QStringLiteral("preset file"); });
        connect(&d, &BufDataProce::getAllUserProgrom, this, [this] { log << QStringLiteral("all programs"); });
        connect(&d, &BufDataProce::setDownMCUPreset, this, [this] { log << QStringLiteral("store"); });
        connect(&d, &BufDataProce::setUpMCUPreset, this, [this] { log << QStringLiteral("recall"); });
    }
    QStringList log;
};

class TestDetector : public QObject
{
    Q_OBJECT

private:
    // Passes until the detector has nothing left but the meter poll (at most 50).
    static QStringList drain(BufDataProce &detector)
    {
        Recorder r(detector);
        // The meter entry stands for a pass that found no difference left. The passes share one
        // log, so it shows the order of requests but not where a pass ended. A detector that never
        // settles stops after 50 passes without meter and so fails a comparison with an expected
        // list.
        for (int i = 0; i < 50 && !r.log.contains(QStringLiteral("meter")); ++i)
            detector.checkChanges();
        return r.log;
    }

    // Compares just the ranges that are sent: bytes 72 to 79 of the system area, its info part,
    // and the image's name and reserved bytes are left out, as they may differ for good.
    static bool imagesAgree()
    {
        QMutexLocker lock(&dataLock);
        return std::memcmp(editImage.inputs, sentImage.inputs, sizeof editImage.inputs) == 0
            && std::memcmp(editImage.outputs, sentImage.outputs, sizeof editImage.outputs) == 0
            && std::memcmp(&SystemArea, &sentSystemArea, 72) == 0
            && std::memcmp(&SystemArea.state, &sentSystemArea.state, sizeof(ProgramState)) == 0;
    }

private slots:
    // QtTest calls this before each data row, so the edits of one row do not carry over to the
    // next.
    void init() { resetModel(); }

    void nothingChanged()
    {
        BufDataProce detector;
        Recorder r(detector);
        detector.checkChanges();
        detector.checkChanges();
        QCOMPARE(r.log, QStringList({"meter", "meter"}));
    }

    void order_data()
    {
        // Edits are stored as functions because the rows are built before init resets the model;
        // an edit made here directly would be lost.
        QTest::addColumn<Edit>("edit");
        QTest::addColumn<QStringList>("expected");

        // Band ids equal the band index, and the bands of all inputs are scanned first. So input 5
        // with id 3 comes before input 0 with id 10, though its channel number is higher.
        QTest::newRow("every input's bands before any input's id 10, outputs after") << Edit([] {
            editImage.inputs[0].chGain = 500;
            editImage.inputs[5].bands[3].gain = 650;
            editImage.outputs[2].bands[0].gain = 610;
        }) << QStringList{"in 5 3", "in 0 10", "out 2 0", "meter"};

        // The edits are made in the reverse of the expected order, so the result can only come
        // from the detector's own scan. Id 52 is served ahead of id 10.
        QTest::newRow("system ids 2, 5, 6, 52, 10, then channels") << Edit([] {
            editImage.inputs[0].bands[0].gain = 601;
            SystemBlock.sigGenType = 3;
            SystemArea.state.currentProgram = 4;
            SystemBlock.outputPositions[15] = 0;
            SystemBlock.masterVolume = 30;
            SystemBlock.mainSource = 1;
        }) << QStringList{"sys 2", "sys 5", "sys 6", "sys 52", "sys 10", "in 0 0", "meter"};

        // Both bytes belong to id 52, yet a pass takes over one changed byte, so the id is
        // requested twice.
        QTest::newRow("program state one byte per pass") << Edit([] {
            SystemArea.state.currentProgram = 1;
            SystemArea.state.reserved[2] = 9;
        }) << QStringList{"sys 52", "sys 52", "meter"};

        // Here a pass takes over the whole range: both position lists belong to id 6 and need a
        // single request.
        QTest::newRow("several bytes of one system range in one pass") << Edit([] {
            SystemBlock.inputPositions[0] = 5;
            SystemBlock.outputPositions[9] = 6;
        }) << QStringList{"sys 6", "meter"};

        QTest::newRow("input ids 10..13 channel by channel") << Edit([] {
            editImage.inputs[4].label[2] = 'A';
            editImage.inputs[4].crossover.hpFreq = 80;
            editImage.inputs[2].sensitivity = 2;
        }) << QStringList{"in 2 12", "in 4 11", "in 4 13", "meter"};

        QTest::newRow("mix level and label at byte 0") << Edit([] {
            editImage.outputs[4].mixLevels[0] = 50;
            editImage.outputs[4].label[0] = 'L';
        }) << QStringList{"out 4 33", "out 4 36", "meter"};

        // The scan steps through byte positions outside and ids inside. Byte 0 finds mixLevels[8]
        // (id 34, 8 - 8 = 0) and the label; byte 1 finds mixLevels[1] (id 33) and mixLevels[17]
        // (id 35, 17 - 16 = 1).
        QTest::newRow("ids 33..36 interleaved byte by byte") << Edit([] {
            editImage.outputs[1].mixLevels[1] = 7;  // id 33 byte 1
            editImage.outputs[1].mixLevels[8] = 55; // id 34 byte 0
            editImage.outputs[1].mixLevels[17] = 9; // id 35 byte 1
            editImage.outputs[1].label[0] = 'x';    // id 36 byte 0
        }) << QStringList{"out 1 34", "out 1 36", "out 1 33", "out 1 35", "meter"};

        QTest::newRow("output ids output by output, bands of all outputs first") << Edit([] {
            editImage.outputs[3].crossover.lpFreq = 3000;
            editImage.outputs[2].mixLevels[0] = 1;
            editImage.outputs[2].delay = 10;
            editImage.outputs[15].bands[30].freq = 40;
        }) << QStringList{"out 15 30", "out 2 31", "out 2 33", "out 3 32", "meter"};

        QTest::newRow("three label bytes in three passes") << Edit([] {
            editImage.outputs[7].label[1] = 'a';
            editImage.outputs[7].label[2] = 'b';
            editImage.outputs[7].label[7] = 'c';
        }) << QStringList{"out 7 36", "out 7 36", "out 7 36", "meter"};

        QTest::newRow("last id of the last output") << Edit([] { editImage.outputs[15].label[7] = 1; })
                                                      << QStringList{"out 15 36", "meter"};

        QTest::newRow("bytes that are never sent are not compared") << Edit([] {
            SystemArea.info.text[0] = 'S';
            SystemBlock.reserved72[3] = 1;
            editImage.groupName[0] = 'N';
            editImage.reserved[10] = 1;
        }) << QStringList{"meter"};
    }
    void order()
    {
        QFETCH(Edit, edit);
        QFETCH(QStringList, expected);
        edit();
        BufDataProce detector;
        QCOMPARE(drain(detector), expected);
        // Besides the order, the sent copies must now equal the edited data, or later passes would
        // send the same change again.
        QVERIFY(imagesAgree());
    }

    void programModified_data()
    {
        QTest::addColumn<Edit>("edit");
        QTest::addColumn<bool>("modified");
        QTest::newRow("input gain") << Edit([] { editImage.inputs[3].chGain = 550; }) << false;
        QTest::newRow("input mute and phase") << Edit([] { editImage.inputs[3].channelOn = 0; editImage.inputs[3].phase = 1; }) << false;
        QTest::newRow("input label") << Edit([] { editImage.inputs[3].label[0] = 'q'; }) << false;
        QTest::newRow("output gain and delay") << Edit([] { editImage.outputs[0].chGain = 500; editImage.outputs[0].delay = 3; }) << false;
        QTest::newRow("output label") << Edit([] { editImage.outputs[0].label[4] = 'q'; }) << false;
        QTest::newRow("system area") << Edit([] { SystemBlock.masterVolume = 10; SystemArea.state.currentProgram = 2; }) << false;
        QTest::newRow("input band") << Edit([] { editImage.inputs[18].bands[9].bwIndex = 20; }) << true;
        QTest::newRow("input crossover") << Edit([] { editImage.inputs[0].crossover.lpSlope = 8; }) << true;
        QTest::newRow("input sensitivity") << Edit([] { editImage.inputs[7].sensitivity = 1; }) << true;
        // A reserved byte inside a band counts as well, since the band is compared with all its
        // bytes.
        QTest::newRow("output band reserved byte") << Edit([] { editImage.outputs[5].bands[2].reserved = 1; }) << true;
        QTest::newRow("output crossover") << Edit([] { editImage.outputs[5].crossover.hpType = 2; }) << true;
        QTest::newRow("mix level") << Edit([] { editImage.outputs[5].mixLevels[23] = 40; }) << true;
    }
    void programModified()
    {
        QFETCH(Edit, edit);
        QFETCH(bool, modified);
        edit();
        BufDataProce detector;
        drain(detector);
        QCOMPARE(bool(RequestFlags.programModified), modified);
    }

    void bulkRequests_data()
    {
        QTest::addColumn<Edit>("flags");
        QTest::addColumn<QStringList>("expected");
        QTest::addColumn<QList<int>>("after"); // pending, all, whole, store, recall
        QTest::newRow("store and recall with the meter poll") << Edit([] {
            RequestFlags.storeProgram = RequestFlags.recallProgram = 1;
        }) << QStringList{"store", "recall", "meter"} << QList<int>{0, 0, 0, 0, 0};
        QTest::newRow("recall alone") << Edit([] { RequestFlags.recallProgram = 1; })
                                      << QStringList{"recall", "meter"} << QList<int>{0, 0, 0, 0, 0};
        // The write flag stays at 1 because the detector only announces the write; the transfer
        // takes the flag later, as sceneWriteBeforeAnythingElse plays through. The pending flag is
        // cleared at once.
        QTest::newRow("whole machine keeps its flag") << Edit([] { RequestFlags.writeWholeMachine = 1; })
                                                      << QStringList{"preset file"} << QList<int>{0, 0, 1, 0, 0};
        // The write ends the pass, so neither the store request nor the meter poll follows, and
        // storeProgram stays 1 for a later one.
        QTest::newRow("write all on its own, store waits") << Edit([] {
            RequestFlags.writeAllChannels = RequestFlags.storeProgram = 1;
        }) << QStringList{"preset file"} << QList<int>{0, 1, 0, 1, 0};
        // With no request bit set the pending flag survives, so a bit set after it can still be
        // picked up by a later pass.
        QTest::newRow("nothing set yet: meters only, still pending") << Edit([] {})
                                                                     << QStringList{"meter"} << QList<int>{1, 0, 0, 0, 0};
    }
    void bulkRequests()
    {
        QFETCH(Edit, flags);
        QFETCH(QStringList, expected);
        QFETCH(QList<int>, after);
        // A pending request compares nothing, even with edits waiting.
        editImage.inputs[1].bands[1].gain = 700;
        // Set to show that it is left alone: outside the bulk branch a pass would serve and clear
        // it, as in flagsBeforeComparing.
        RequestFlags.readAllPrograms = 1;
        RequestFlags.requestPending = 1;
        flags();
        BufDataProce detector;
        Recorder r(detector);
        detector.checkChanges();
        QCOMPARE(r.log, expected);
        QCOMPARE((QList<int>{RequestFlags.requestPending, RequestFlags.writeAllChannels, RequestFlags.writeWholeMachine,
                             RequestFlags.storeProgram, RequestFlags.recallProgram}),
                 after);
        // An edit copied here would count as sent and never go out.
        QVERIFY(sentImage.inputs[1].bands[1].gain != 700);
        QCOMPARE(RequestFlags.readAllPrograms, uint8_t(1));
    }

    void flagsBeforeComparing()
    {
        editImage.outputs[0].bands[0].gain = 590;
        SystemBlock.masterVolume = 1;
        RequestFlags.readAllPrograms = 1;
        RequestFlags.deleteProgram = 3;
        RequestFlags.writeProgramName = 1;
        BufDataProce detector;
        // Flags come first: all programs, the delete with its program number 3, then the name as
        // sys 0. The differences follow, system area before channels.
        QCOMPARE(drain(detector), (QStringList{"all programs", "delete 3", "sys 0", "sys 5", "out 0 0", "meter"}));
        QCOMPARE(RequestFlags.deleteProgram, 0);
        QCOMPARE(RequestFlags.readAllPrograms, uint8_t(0));
        QCOMPARE(RequestFlags.writeProgramName, uint8_t(0));
    }

    // Between the scene request and its queueing, the next pass finds the program name the
    // load set; it must wait so the name follows the records.
    void sceneWriteBeforeAnythingElse_data()
    {
        QTest::addColumn<bool>("wholeMachine");
        QTest::newRow("single scene") << false;
        QTest::newRow("whole machine") << true;
    }
    void sceneWriteBeforeAnythingElse()
    {
        QFETCH(bool, wholeMachine);
        RequestFlags.requestPending = 1;
        (wholeMachine ? RequestFlags.writeWholeMachine : RequestFlags.writeAllChannels) = 1;
        RequestFlags.writeProgramName = 1;
        SystemBlock.masterVolume = 3;
        BufDataProce detector;
        Recorder r(detector);
        detector.checkChanges();
        // The second pass must add nothing, not even the meter poll, because the write flag is
        // still set although the first pass has cleared the pending one.
        detector.checkChanges();
        QCOMPARE(r.log, QStringList{"preset file"});
        QCOMPARE(RequestFlags.writeProgramName, uint8_t(1));
        // Once the transfer has taken its flag, the name goes.
        RequestFlags.writeAllChannels = RequestFlags.writeWholeMachine = 0;
        // The waiting name goes out ahead of the masterVolume change, which would be sys 5 and is
        // left for a later pass.
        detector.checkChanges();
        QCOMPARE(r.log, (QStringList{"preset file", "sys 0"}));
    }

    void nothingBeforeTheConnectRead()
    {
        // This gate closes the whole detector: neither the edits, the pending write nor the meter
        // poll gets through.
        connectReadDone = false;
        editImage.inputs[0].chGain = 1;
        SystemBlock.mainSource = 2;
        RequestFlags.requestPending = RequestFlags.writeAllChannels = 1;
        BufDataProce detector;
        Recorder r(detector);
        detector.checkChanges();
        QVERIFY(r.log.isEmpty());
        // The sent copies must stay untouched, or these edits would look as if they had been sent
        // once the gate opens.
        QVERIFY(sentImage.inputs[0].chGain != 1);
        QVERIFY(sentSystemArea.block.mainSource != 2);
        // The request is kept, not dropped, so a pass after the connect read can still serve it.
        QCOMPARE(RequestFlags.requestPending, uint8_t(1));
    }
};

QUORVEL_GUILESS_TEST_MAIN(TestDetector)
#include "tst_detector.moc"
