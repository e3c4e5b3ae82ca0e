// Frames as they go on the wire: header, payload sources, check byte, end byte, and their
// slicing into 65-byte reports.

#include "tst_protocol_fixture.h"
#include "tests/support/TestIsolation.h"

#include <QtTest>

using namespace ProtocolFixture;

// Checks the frames that the link queues and the reports they are cut into. Each test sets up the
// global model, asks the link or a frame builder for one frame, and compares its bytes with
// literals or with the model memory the payload should come from. The slicing tests then load a
// frame into the packet processor and call nextReport until it returns false, reading the shared
// outReport after each call. Model, queues and frame header are globals, so the model and queues
// are reset before every test.
class TestProtocol : public QObject
{
    Q_OBJECT

private:
    // Rebuilt for every test and every data row, because init and cleanup run around each row.
    std::unique_ptr<DataCommunication> link;

private slots:
    void init()
    {
        resetModel();
        link = std::make_unique<DataCommunication>();
    }
    void cleanup() { link.reset(); }

    // The check byte is the XOR of everything from byte 4 up to the payload's end. For the
    // identification, A2^01^00^09^04^00^08 gives A6.
    void readFrames_data()
    {
        QTest::addColumn<int>("dataType");
        QTest::addColumn<int>("channel");
        QTest::addColumn<int>("dataId");
        QTest::addColumn<int>("group");
        QTest::addColumn<QByteArray>("expected");
        QTest::newRow("identification") << 9 << 4 << 0 << 0
            << bytes("72 72 72 EE A2 01 00 09 04 00 00 00 08 00 0000000000000000 A6 AA");
        QTest::newRow("meter poll") << 9 << 3 << 0 << 0
            << bytes("72 72 72 EE A2 01 00 09 03 00 00 00 08 00 0000000000000000 A1 AA");
        QTest::newRow("input 3 whole record") << 3 << 3 << 119 << 0
            << bytes("72 72 72 EE A2 01 00 03 03 77 00 00 08 00 0000000000000000 DC AA");
        QTest::newRow("output 15 of program 6") << 4 << 15 << 119 << 6
            << bytes("72 72 72 EE A2 01 06 04 0F 77 00 00 08 00 0000000000000000 D1 AA");
    }
    void readFrames()
    {
        QFETCH(int, dataType);
        QFETCH(int, channel);
        QFETCH(int, dataId);
        QFETCH(int, group);
        QFETCH(QByteArray, expected);
        // Reads carry eight zero bytes whatever the model holds.
        std::memset(&sentImage, 0x5A, sizeof sentImage);
        // The header order differs from the argument order: group goes in byte 6, ahead of type,
        // channel and id in bytes 7 to 9. Output 15 of program 6 therefore reads 06 04 0F 77, 77
        // being 119.
        link->QueueRead(dataType, channel, dataId, group, 0);
        QCOMPARE(TestSupport::hex(lastFrame()), TestSupport::hex(expected));
    }

    // A 24-byte read frame fits in one report: byte 0 is zero, the frame fills bytes 1 to 24, and
    // bytes 25 to 64 must be zero.
    void readFrameReport()
    {
        link->QueueRead(3, 3, 119, 0, 0);
        BufDataProce &slicer = *link->packetProcessor();
        slicer.loadPacket(lastFrame());
        QVERIFY(slicer.nextReport());
        QCOMPARE(outReport[0], uint8_t(0));
        QCOMPARE(QByteArray(reinterpret_cast<const char *>(outReport + 1), 24), lastFrame());
        for (int i = 25; i < ReportSize; ++i)
            QCOMPARE(outReport[i], uint8_t(0));
        QVERIFY(!slicer.nextReport());
    }

    // Payload length is 16 (10 00). Filling the old name with x first shows that the shorter name
    // leaves no tail of the longer one behind.
    void customNameWrite()
    {
        std::memset(editImage.groupName, 'x', 14); // a longer name before
        link->UpdateProgramName(true);
        QVERIFY(RequestFlags.writeProgramName);
        link->SendSYSID(0);
        // "Custom", zeros to byte 14, and the sixteenth payload byte always zero.
        QCOMPARE(TestSupport::hex(lastFrame()),
                 TestSupport::hex(bytes("72 72 72 EE A1 01 00 09 00 00 00 00 10 00 43 75 73 74 6F 6D"
                                        "00000000000000000000 8A AA")));
    }

    void programStateWrite()
    {
        SystemArea.state.currentProgram = 2;
        sentSystemArea.state.currentProgram = 2;
        SystemArea.state.reserved[6] = 0x40; // not yet sent: the payload is the sent copy
        link->SendSYSID(52);
        QCOMPARE(TestSupport::hex(lastFrame()),
                 TestSupport::hex(bytes("72 72 72 EE A1 01 00 09 34 00 00 00 08 00 02 00 00 00 00 00 00 00 97 AA")));
    }

    // Each system id selects a slice of sentSystemArea, given here as byte offset and length.
    void systemWriteLengths_data()
    {
        QTest::addColumn<int>("id");
        QTest::addColumn<int>("offset");
        QTest::addColumn<int>("length");
        QTest::newRow("sources") << 2 << 0 << 8;
        QTest::newRow("master") << 5 << 8 << 8;
        QTest::newRow("layout") << 6 << 16 << 48;
        QTest::newRow("signal generator") << 10 << 64 << 8;
        QTest::newRow("program state") << 52 << 128 << 8;
    }
    void systemWriteLengths()
    {
        QFETCH(int, id);
        QFETCH(int, offset);
        QFETCH(int, length);
        uint8_t *sent = bytesOf(sentSystemArea);
        // Multiplying by 7 gives distinct values over any 256 consecutive bytes, so a slice taken
        // from a wrong offset cannot match. The slice at offset 8, for example, starts with 57.
        for (int i = 0; i < int(sizeof sentSystemArea); ++i)
            sent[i] = uint8_t(i * 7 + 1);
        link->SendSYSID(id);
        const QByteArray frame = lastFrame();
        // Fourteen header bytes, the check byte and the end byte make 16 around the payload. This
        // comparison comes first because it leaves the test on failure, before an empty frame
        // could be indexed.
        QCOMPARE(frame.size(), 16 + length);
        QCOMPARE(uint8_t(frame[8]), uint8_t(id));
        QCOMPARE(int(uint8_t(frame[12]) | uint8_t(frame[13]) << 8), length);
        QCOMPARE(frame.mid(14, length), QByteArray(reinterpret_cast<const char *>(sent + offset), length));
    }

    void channelPayloadSources()
    {
        // A single id comes from sentImage, a whole record from editImage, a program's record
        // from presetImages.
        editImage.outputs[2].bands[5].freq = 1111;
        sentImage.outputs[2].bands[5].freq = 2222;
        presetImages[3].inputs[7].chGain = 333;

        // The frame must hold 2222 from sentImage and not the 1111 set in editImage. lastFrame
        // returns the newest queued frame, so earlier ones can stay in the queue.
        link->SendOutDataID(2, 5);
        QByteArray f = lastFrame();
        QCOMPARE(f.size(), 24);
        QCOMPARE(getLe16(reinterpret_cast<const uint8_t *>(f.constData()) + 14), uint16_t(2222));

        link->QueueWrite(4, 2, 0, 0, true, 0);
        f = lastFrame();
        QCOMPARE(f.size(), 312);
        QCOMPARE(f.mid(14, 296), QByteArray(reinterpret_cast<const char *>(&editImage.outputs[2]), 296));

        // Group 0 above selected editImage; groups from 1 select a stored program, so group 4 is
        // presetImages[3].
        link->QueueWrite(3, 7, 0, 4, true, 0);
        f = lastFrame();
        QCOMPARE(f.size(), 128);
        QCOMPARE(uint8_t(f[6]), uint8_t(4));
        QCOMPARE(f.mid(14, 112), QByteArray(reinterpret_cast<const char *>(&presetImages[3].inputs[7]), 112));

        // A name goes out as 16 bytes: 15 from the program's groupName, then a zero.
        link->QueueWrite(9, 0, 0, 5, false, 0);
        f = lastFrame();
        QCOMPARE(f.mid(14, 16), QByteArray(reinterpret_cast<const char *>(presetImages[4].groupName), 15) + '\0');
    }

    void firmwarePayloadFromItsSource()
    {
        // Writes the shared FrameHeader directly, since buildFrame takes the command and payload
        // length from there when nothing goes through the queue.
        auto header = [](int command, int length) {
            FrameHeader[OffKind] = WriteFrame;
            FrameHeader[OffAddress] = deviceAddress;
            FrameHeader[OffGroup] = 0;
            FrameHeader[OffDataType] = DataSystem;
            FrameHeader[OffChannel] = uint8_t(command);
            FrameHeader[OffDataId] = 0;
            putLe16(FrameHeader + OffLength, uint16_t(length));
        };
        BufDataProce builder;
        header(59, 48);
        // With no source installed, the 48 payload bytes are zero.
        QCOMPARE(builder.buildFrame(true, 5).mid(14, 48), QByteArray(48, '\0'));

        firmwarePayloadSource = [](uint8_t *payload, int length, int command, bool last, int count) {
            payload[0] = uint8_t(command);
            payload[1] = last ? 1 : 0;
            payload[2] = uint8_t(count);
            payload[length - 1] = 0xFF;
        };
        const QByteArray frame = builder.buildFrame(true, 5);
        header(4, 8); // an ordinary system id never asks the source
        // Built while the source is still installed: had it been called, the payload would start
        // with 04 and end with FF instead of being all zero.
        const QByteArray identification = builder.buildFrame(true, 5);
        // Cleared before the comparisons, because a failing QCOMPARE returns at once and would
        // leave the global source installed for later tests.
        firmwarePayloadSource = nullptr;
        QCOMPARE(TestSupport::hex(frame.mid(14, 3)), QStringLiteral("3B 01 05"));
        QCOMPARE(uint8_t(frame[14 + 47]), uint8_t(0xFF));
        uint8_t check = 0;
        // The check byte must cover what the source wrote, so the payload has to be filled before
        // the check is computed.
        for (int i = 4; i < 14 + 48; ++i)
            check ^= uint8_t(frame[i]);
        QCOMPARE(uint8_t(frame[14 + 48]), check);
        QCOMPARE(identification.mid(14, 8), QByteArray(8, '\0'));
    }

    // The 296-byte record makes a 312-byte frame. Five reports carry 320 data bytes, so the last
    // one ends in 8 bytes of padding.
    void wholeOutputInFiveReports()
    {
        uint8_t *record = bytesOf(editImage.outputs[9]);
        for (int i = 0; i < 296; ++i)
            record[i] = uint8_t(0x80 | (i & 0x7F)); // no zero bytes, so padding shows
        link->QueueWrite(4, 9, 0, 0, true, 0);
        const QByteArray frame = lastFrame();
        QCOMPARE(frame.size(), 312);
        QCOMPARE(uint8_t(frame[311]), uint8_t(0xAA));

        BufDataProce &slicer = *link->packetProcessor();
        slicer.loadPacket(frame);
        QByteArray sent;
        int reports = 0;
        while (slicer.nextReport()) {
            ++reports;
            QCOMPARE(outReport[0], uint8_t(0));
            // Copied out on each pass because the next nextReport call reuses outReport.
            sent.append(reinterpret_cast<const char *>(outReport + 1), ReportDataSize);
        }
        QCOMPARE(reports, 5);
        QCOMPARE(sent.left(312), frame);
        QCOMPARE(sent.mid(312), QByteArray(8, '\0'));
    }

    // The count is the length divided by 64, rounded up: 416 bytes need 7 reports. 500 bytes would
    // need 8, but an oversized frame is cut off at 7.
    void sliceBoundaries_data()
    {
        QTest::addColumn<int>("length");
        QTest::addColumn<int>("reports");
        QTest::newRow("empty") << 0 << 0;
        QTest::newRow("one byte") << 1 << 1;
        QTest::newRow("64 bytes") << 64 << 1;
        QTest::newRow("65 bytes") << 65 << 2;
        QTest::newRow("416 bytes") << 416 << 7;
        QTest::newRow("more than the buffer") << 500 << 7;
    }
    void sliceBoundaries()
    {
        QFETCH(int, length);
        QFETCH(int, reports);
        QByteArray frame(length, '\0');
        for (int i = 0; i < length; ++i)
            frame[i] = char(i % 251 + 1);
        BufDataProce slicer;
        slicer.loadPacket(frame);
        int n = 0;
        QByteArray last;
        while (slicer.nextReport()) {
            ++n;
            last = QByteArray(reinterpret_cast<const char *>(outReport + 1), ReportDataSize);
        }
        QCOMPARE(n, reports);
        // Byte 65 travels alone in the second report, followed by 63 zeros.
        if (length == 65) {
            QCOMPARE(uint8_t(last[0]), uint8_t(frame[64]));
            QCOMPARE(last.mid(1), QByteArray(63, '\0'));
        }
        // Once the frame is used up, further calls keep returning false.
        QVERIFY(!slicer.nextReport());
    }
};

QUORVEL_GUILESS_TEST_MAIN(TestProtocol)
#include "tst_protocol.moc"
