// The firmware file check and the queueing of the firmware commands, without a device: what a
// file loads, which files are refused, and the frames each refill of the queue produces.

#include "device/DataCommunication.h"
#include "device/DataModel.h"
#include "device/FirmwareUpgrade.h"
#include "device/LinkQueues.h"
#include "tests/support/NamedPipe.h"
#include "tests/support/TestIsolation.h"
#include "tests/support/TestSupport.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QMutexLocker>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace {

using TestSupport::randomBytes;

// A file of `size` bytes starting with `tag`, with "WMCU" at 0x40004 when asked.
QByteArray firmwareBytes(const char *tag, int size, bool mcuTag = false)
{
    QByteArray bytes = randomBytes(size, quint32(size));
    // Replaces as many bytes as it takes from the tag, at most four, so the result keeps exactly
    // `size` bytes even when that is shorter than a tag.
    bytes.replace(0, qMin(4, size), QByteArray(tag).left(qMin(4, size)));
    // 0x40008 is 0x40004 plus the four tag bytes, so the tag is written only where it fits whole
    // and never lengthens the file; at 0x40007 `mcuTag` has no effect. Without `mcuTag`, random
    // bytes that happen to spell the tag are broken up, or a DSP-only row could load an MCU part
    // by chance.
    if (mcuTag && size >= 0x40008)
        bytes.replace(0x40004, 4, "WMCU");
    else if (size >= 0x40008 && bytes.mid(0x40004, 4) == "WMCU")
        bytes[0x40004] = 'x';
    return bytes;
}

// Takes `dataLock` itself, so the tests call it outside their own locked blocks. The -1 for an
// index past the end lets a test check where the queue stops.
int queuedCommand(int i)
{
    QMutexLocker lock(&dataLock);
    return CommandQueue.value(i, -1);
}

} // namespace

// Qt Test runs each private slot as a test, feeds it the rows of the slot with the same name plus
// `_data`, and calls `init()` before each row. The tests share the global upgrade state and
// queues, so they rely on that reset and not on their order.
class TestFirmware : public QObject
{
    Q_OBJECT

private slots:
    void init();

    void fileCheck_data();
    void fileCheck();
    void unreadableFiles_data();
    void unreadableFiles();
    void fileInChineseFolder();
    void nothingOfAnEarlierFileCarriesOver();
    void checkByte();

    void mcuImageInThreeRefills();
    void dspSequenceAndAddresses();
    void dspWithMcuStartsTheMcuPartAgain();

private:
    QString write(const QString &name, const QByteArray &bytes);
    // One folder for the whole run, deleted with the test object. Tests and rows that reuse a file
    // name overwrite the earlier file.
    QTemporaryDir dir;
};

void TestFirmware::init()
{
    InitDataModel();
    QMutexLocker lock(&dataLock);
    ClearQueuesLocked();
    UpgradeState = UpgradeStateData();
}

// `name` may contain folders, which are created first. The file is closed when the function
// returns, so a loader opening the path sees all the bytes. A failed write only warns, and the
// path is returned all the same.
QString TestFirmware::write(const QString &name, const QByteArray &bytes)
{
    const QString path = dir.filePath(name);
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qWarning("cannot write %s", qPrintable(path));
    return path;
}

void TestFirmware::fileCheck_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<int>("dspSize");
    QTest::addColumn<int>("mcuSize");
    QTest::addColumn<int>("packetTotal");

    // packetTotal: size / 48 + 6 for MCU only, (size - 5 - 0x3FFFF) / 48 + 5957 + 6 with a DSP part.
    QTest::newRow("MCU only, 100 bytes") << firmwareBytes("WMCU", 100) << true << 0 << 96 << 8;
    // The largest MCU file is the 4-byte tag plus 0x3FFFF image bytes, 262147 in all: 262147 / 48
    // = 5461, plus 6 gives 5467.
    QTest::newRow("MCU only, largest") << firmwareBytes("WMCU", 0x40003) << true << 0 << 0x3FFFF << 0x40003 / 48 + 6;
    QTest::newRow("MCU only, one image byte") << firmwareBytes("WMCU", 5) << true << 0 << 1 << 6;
    // The smallest DSP file accepted: tag, 0x3FFFF image bytes and one byte more. The size term is
    // then 0 / 48, which leaves 5957 + 6 = 5963.
    QTest::newRow("DSP only, 0x40004 bytes") << firmwareBytes("WDSP", 0x40004) << true << 0x3FFFF << 0 << 5963;
    QTest::newRow("DSP, MCU tag cut short") << firmwareBytes("WDSP", 0x40007, true) << true << 0x3FFFF << 0 << 5963;
    // The MCU image starts after its tag, at 0x40008, and runs to the end of the file. The size
    // term is 204 / 48 = 4, so the total is 5967.
    QTest::newRow("DSP and MCU, 200 MCU bytes") << firmwareBytes("WDSP", 0x40008 + 200, true) << true << 0x3FFFF << 200
                                              << (0x40008 + 200 - 5 - 0x3FFFF) / 48 + 5963;
    QTest::newRow("DSP and MCU, largest") << firmwareBytes("WDSP", 0x80007, true) << true << 0x3FFFF << 0x3FFFF
                                        << (0x80007 - 5 - 0x3FFFF) / 48 + 5963;
    // Bytes without the MCU tag load no MCU image, yet they still count in the total: 54 / 48 = 1
    // gives 5964.
    QTest::newRow("DSP part followed by other bytes") << firmwareBytes("WDSP", 0x40008 + 50) << true << 0x3FFFF << 0
                                                    << (0x40008 + 50 - 5 - 0x3FFFF) / 48 + 5963;

    QTest::newRow("oversize: one byte above the largest") << firmwareBytes("WDSP", 0x80008, true) << false << 0 << 0 << 0;
    // The size limit depends on the tag: 300000 is under the DSP limit of 0x80007 but over the MCU
    // limit of 0x40003.
    QTest::newRow("MCU tag on 300000 bytes") << firmwareBytes("WMCU", 300000) << false << 0 << 0 << 0;
    // Holds a complete 0x3FFFF-byte image after the tag, but is one byte below the smallest DSP
    // file accepted.
    QTest::newRow("DSP tag, short") << firmwareBytes("WDSP", 0x40003) << false << 0 << 0 << 0;
    QTest::newRow("MCU tag without an image") << firmwareBytes("WMCU", 4) << false << 0 << 0 << 0;
    QTest::newRow("three bytes") << QByteArray("WMC") << false << 0 << 0 << 0;
    QTest::newRow("empty") << QByteArray() << false << 0 << 0 << 0;
    // The explicit length keeps the zero byte and what follows; without it the array would end at
    // the zero and repeat the three-byte row.
    QTest::newRow("tag with a zero byte") << QByteArray("WMC\0" "abcdefgh", 12) << false << 0 << 0 << 0;
    QTest::newRow("lower-case tag") << firmwareBytes("wmcu", 100) << false << 0 << 0 << 0;
}

void TestFirmware::fileCheck()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, accepted);
    QFETCH(int, dspSize);
    QFETCH(int, mcuSize);
    QFETCH(int, packetTotal);

    const QString path = write(QStringLiteral("fw.bin"), bytes);
    const FirmwareFileCheck result = LoadFirmwareFile(path);
    QCOMPARE(result, accepted ? FirmwareFileCheck::Ok : FirmwareFileCheck::Invalid);
    QMutexLocker lock(&dataLock);
    // The sizes and the total are compared for refused files too, where all three must be 0; the
    // checks after the early return apply only to accepted ones.
    QCOMPARE(UpgradeState.dspImage.size(), dspSize);
    QCOMPARE(UpgradeState.mcuImage.size(), mcuSize);
    QCOMPARE(UpgradeState.packetTotal, packetTotal);
    if (!accepted)
        return;
    QVERIFY(UpgradeState.connectBurst);
    QCOMPARE(UpgradeState.dspStep, 0);
    QCOMPARE(UpgradeState.mcuStep, 0);
    QCOMPARE(UpgradeState.dspAddress, 0u);
    if (dspSize)
        QCOMPARE(UpgradeState.dspImage, bytes.mid(4, 0x3FFFF));
    if (mcuSize)
        QCOMPARE(UpgradeState.mcuImage, bytes.right(mcuSize));
}

void TestFirmware::unreadableFiles_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("a folder") << "folder";
    QTest::newRow("a path that vanished") << "vanished";
    QTest::newRow("no path") << "empty";
    QTest::newRow("a named pipe") << "pipe";
    QTest::newRow("a device") << "device";
}

// The tests run as root, so permissions cannot make a file unreadable: a folder and a path
// that is gone can. Only a regular file is read: a named pipe nobody writes to is refused at
// once instead of blocking the program, a device file too.
void TestFirmware::unreadableFiles()
{
    QFETCH(QString, kind);
    QString path;
    // Declared outside the branches so that the pipe still exists during the load and the check
    // after it. For the other kinds it stays null.
    std::unique_ptr<NamedPipe> pipe;
    if (kind == QLatin1String("pipe")) {
        path = dir.filePath(QStringLiteral("pipe.bin"));
        pipe = std::make_unique<NamedPipe>(path);
        QVERIFY(pipe->isValid());
    } else if (kind == QLatin1String("device")) {
        path = QStringLiteral("/dev/zero");
    } else if (kind == QLatin1String("folder")) {
        path = dir.filePath(QStringLiteral("folder.bin"));
        QVERIFY(QDir().mkpath(path));
    } else if (kind == QLatin1String("vanished")) {
        // The content would be accepted, so only the missing file can cause the refusal. The kind
        // "empty" matches no branch and leaves `path` empty.
        path = write(QStringLiteral("gone.bin"), firmwareBytes("WMCU", 100));
        QVERIFY(QFile::remove(path));
    }
    QCOMPARE(LoadFirmwareFile(path), FirmwareFileCheck::Unreadable);
    QVERIFY2(!pipe || !pipe->releasedReader(), "the read blocked on the pipe");
    QMutexLocker lock(&dataLock);
    QVERIFY(UpgradeState.mcuImage.isEmpty());
    QCOMPARE(UpgradeState.packetTotal, 0);
}

void TestFirmware::fileInChineseFolder()
{
    const QByteArray bytes = firmwareBytes("WMCU", 500);
    const QString path = write(QStringLiteral("固件/新版本 升级.bin"), bytes);
    QCOMPARE(LoadFirmwareFile(path), FirmwareFileCheck::Ok);
    QMutexLocker lock(&dataLock);
    // Everything after the 4-byte tag, 496 bytes here.
    QCOMPARE(UpgradeState.mcuImage, bytes.mid(4));
}

// A refused or DSP-only file after an MCU file: no image, step or check byte of the earlier
// file remains (the end command of a DSP-only file carries 0, not the earlier check byte).
void TestFirmware::nothingOfAnEarlierFileCarriesOver()
{
    QCOMPARE(LoadFirmwareFile(write(QStringLiteral("a.bin"), firmwareBytes("WMCU", 300))), FirmwareFileCheck::Ok);
    {
        QMutexLocker lock(&dataLock);
        // Puts the state partway through an upgrade, so the next loads have something to reset:
        // the step must return to 0 and the flag to true.
        UpgradeState.mcuStep = 2;
        UpgradeState.connectBurst = false;
    }
    QCOMPARE(LoadFirmwareFile(write(QStringLiteral("b.bin"), firmwareBytes("WDSP", 100))), FirmwareFileCheck::Invalid);
    {
        QMutexLocker lock(&dataLock);
        QVERIFY(UpgradeState.mcuImage.isEmpty());
        QCOMPARE(UpgradeState.mcuStep, 0);
    }
    QCOMPARE(LoadFirmwareFile(write(QStringLiteral("c.bin"), firmwareBytes("WDSP", 0x40004))), FirmwareFileCheck::Ok);
    QMutexLocker lock(&dataLock);
    // An empty image would give 0x12 from `FirmwareImageChecksum`, so 0 shows that the field was
    // reset and not computed over the missing MCU part.
    QCOMPARE(int(UpgradeState.imageChecksum), 0);
    QVERIFY(UpgradeState.mcuImage.isEmpty());
    QVERIFY(UpgradeState.connectBurst);
}

void TestFirmware::checkByte()
{
    QCOMPARE(int(FirmwareImageChecksum(QByteArray())), 0x12);
    // The first four bytes are left out of the XOR that starts at 0x12; counting them would give
    // 0x12 ^ 0x04 = 0x16.
    QCOMPARE(int(FirmwareImageChecksum(QByteArray("\x01\x02\x03\x04", 4))), 0x12);
    QCOMPARE(int(FirmwareImageChecksum(QByteArray("\xFF\xFF\xFF\xFF\x01\x10", 6))), 0x12 ^ 0x01 ^ 0x10);
}

// An MCU image of 104 bytes: 54, 55 and the first data frame; the second data frame; the
// last data frame (4 bytes, then 0xFF) and 57.
void TestFirmware::mcuImageInThreeRefills()
{
    // 104 = 4 + 48 + 48 + 4: command 55 carries the first four bytes, then three data frames carry
    // the rest.
    const QByteArray image = randomBytes(104, 7);
    {
        QMutexLocker lock(&dataLock);
        UpgradeState.mcuImage = image;
        // The state is filled by hand instead of by `LoadFirmwareFile`, so the check byte has to
        // be set here for the frame of command 57 to match.
        UpgradeState.imageChecksum = FirmwareImageChecksum(image);
        RequestFlags.upgradeMode = 1;
    }
    DataCommunication comm;
    comm.QueueMcuStep();
    QCOMPARE(queuedCommand(0), 54);
    QCOMPARE(queuedCommand(1), 55);
    QCOMPARE(queuedCommand(2), 56);
    QCOMPARE(queuedCommand(3), -1);
    QList<QByteArray> frames;
    {
        QMutexLocker lock(&dataLock);
        frames = PacketQueue;
        // Emptying the queues after each refill makes the next one start at index 0 again, while
        // `frames` keeps the whole sequence.
        ClearQueuesLocked();
    }
    comm.QueueMcuStep();
    QCOMPARE(queuedCommand(0), 56);
    QCOMPARE(queuedCommand(1), -1);
    {
        QMutexLocker lock(&dataLock);
        frames += PacketQueue;
        ClearQueuesLocked();
    }
    comm.QueueMcuStep();
    QCOMPARE(queuedCommand(0), 56);
    QCOMPARE(queuedCommand(1), 57);
    {
        QMutexLocker lock(&dataLock);
        frames += PacketQueue;
        ClearQueuesLocked();
        QCOMPARE(UpgradeState.mcuStep, 4);
        QVERIFY(UpgradeState.mcuImage.isEmpty());
        RequestFlags.upgradeMode = 0;
    }
    QCOMPARE(frames.size(), 6);
    // Frames as the wire format has them: 16 + L bytes, payload from byte 14.
    const int lengths[] = {16, 4, 48, 48, 48, 1};
    for (int i = 0; i < 6; ++i) {
        QCOMPARE(frames[i].size(), 16 + lengths[i]);
        QCOMPARE(uint8_t(frames[i][4]), uint8_t(0xA1));
        QCOMPARE(int(frames[i][7]), 9);
    }
    QCOMPARE(frames[0].mid(14, 16), QByteArray(16, '\0'));
    QCOMPARE(frames[1].mid(14, 4), image.left(4));
    QCOMPARE(frames[2].mid(14, 48), image.mid(4, 48));
    QCOMPARE(frames[3].mid(14, 48), image.mid(52, 48));
    QCOMPARE(frames[4].mid(14, 48), image.mid(100, 4) + QByteArray(44, char(0xFF)));
    QCOMPARE(uint8_t(frames[5][14]), FirmwareImageChecksum(image));
}

// A whole DSP image: 54 and 58 come with the first data frame, then one data frame per
// refill at addresses 0, 44, ... 0x3FFB0, the last one at 0x3FFDC with 35 bytes and zeros,
// then 57 in the same refill.
void TestFirmware::dspSequenceAndAddresses()
{
    // 0x3FFFF = 262143 = 5957 * 44 + 35, hence 5957 full data frames and a last one with 35 bytes.
    const QByteArray image = randomBytes(0x3FFFF, 11);
    {
        QMutexLocker lock(&dataLock);
        UpgradeState.dspImage = image;
        RequestFlags.upgradeMode = 1;
    }
    DataCommunication comm;
    QList<int> commands;
    QByteArray received;
    QList<uint32_t> addresses;
    QByteArray last;
    // The bound is just above the 5958 refills needed, so an image that is never emptied ends in
    // failed checks and not in an endless loop.
    for (int refill = 0; refill < 6000; ++refill) {
        bool more;
        {
            QMutexLocker lock(&dataLock);
            more = !UpgradeState.dspImage.isEmpty();
        }
        if (!more)
            break;
        comm.QueueDspStep();
        QMutexLocker lock(&dataLock);
        if (refill == 0)
            QCOMPARE(CommandQueue, (QList<int>{54, 58, 59}));
        for (int i = 0; i < CommandQueue.size(); ++i) {
            commands << CommandQueue[i];
            // Both queues are filled in step: the packet at an index belongs to the command at the
            // same index.
            const QByteArray &f = PacketQueue[i];
            if (CommandQueue[i] == 59) {
                const QByteArray p = f.mid(14, 48);
                // The address is little-endian: DC FF 03 00 reads as 0x3FFDC. The top byte is
                // widened to unsigned before the shift by 24, which could overflow an `int`.
                addresses << (uint8_t(p[0]) | uint8_t(p[1]) << 8 | uint8_t(p[2]) << 16 | uint32_t(uint8_t(p[3])) << 24);
                last = p;
                received += p.mid(4, 44);
            }
        }
        // Without this the next pass would collect the same frames again.
        ClearQueuesLocked();
    }
    {
        QMutexLocker lock(&dataLock);
        RequestFlags.upgradeMode = 0;
        QCOMPARE(UpgradeState.dspStep, 4);
    }
    QCOMPARE(addresses.size(), 5958);
    // The three extra commands are 54, 58 and 57, each sent once.
    QCOMPARE(commands.size(), 5958 + 3);
    QCOMPARE(commands.last(), 57);
    for (int i = 0; i < 5957; ++i)
        QCOMPARE(addresses[i], uint32_t(i * 44));
    QCOMPARE(addresses[5956], 0x3FFB0u);
    QCOMPARE(addresses.last(), 0x3FFDCu);
    QCOMPARE(last.mid(4, 35), image.right(35));
    // 4 address bytes and 35 image bytes come before offset 39, which leaves 9 bytes of padding,
    // zeros here but 0xFF in the MCU frames.
    QCOMPARE(last.mid(39), QByteArray(9, '\0'));
    // 5958 * 44 = 262152 bytes were collected; cutting at 0x3FFFF drops the 9 padding bytes.
    QCOMPARE(received.left(0x3FFFF), image);
}

// With an MCU part, the last DSP data frame leaves the end to the MCU part, which starts
// with its own start command.
void TestFirmware::dspWithMcuStartsTheMcuPartAgain()
{
    {
        QMutexLocker lock(&dataLock);
        // 50 bytes need two data frames, 44 + 6. The 10 MCU bytes split into 4 with command 55 and
        // 6 in a single data frame, so the whole MCU part fits in one refill.
        UpgradeState.dspImage = randomBytes(50, 3);
        UpgradeState.mcuImage = randomBytes(10, 4);
        RequestFlags.upgradeMode = 1;
    }
    DataCommunication comm;
    comm.QueueDspStep();
    QCOMPARE(queuedCommand(2), 59);
    comm.QueueDspStep();
    // The queues are not cleared between the calls, so the second refill adds at index 3. Nothing
    // at index 4 means that no 57 was queued.
    QCOMPARE(queuedCommand(3), 59);
    QCOMPARE(queuedCommand(4), -1);
    {
        QMutexLocker lock(&dataLock);
        // Step 3, where a DSP-only upgrade ends at 4 after queueing its own 57.
        QCOMPARE(UpgradeState.dspStep, 3);
        QVERIFY(UpgradeState.dspImage.isEmpty());
    }
    comm.QueueMcuStep();
    QMutexLocker lock(&dataLock);
    QCOMPARE(CommandQueue, (QList<int>{54, 58, 59, 59, 54, 55, 56, 57}));
    ClearQueuesLocked();
    RequestFlags.upgradeMode = 0;
}

QUORVEL_GUILESS_TEST_MAIN(TestFirmware)
#include "tst_firmware.moc"
