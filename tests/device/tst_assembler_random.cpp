// A million random and mutated reports through the answer assembler: it never holds more
// than a frame announces or its buffer takes, stores nothing out of bounds (the sanitizer
// build watches), and a clean frame after any of it is still found. Replay a failure with
// QUORVEL_TEST_SEED=<seed printed on failure>.

#include "tst_protocol_fixture.h"
#include "tests/support/TestIsolation.h"

#include <QtTest>

#include <random>

using namespace ProtocolFixture;

class TestAssemblerRandom : public QObject
{
    Q_OBJECT

private:
    std::mt19937_64 rng;

    uint32_t below(uint32_t n) { return uint32_t(rng() % n); }

    void randomBytes(QByteArray &out, int n)
    {
        const int start = out.size();
        out.resize(start + n);
        for (int i = 0; i < n; i += 8) {
            uint64_t r = rng();
            for (int k = 0; k < 8 && i + k < n; ++k, r >>= 8)
                out[start + i + k] = char(r & 0xFF);
        }
    }

    // Appends a frame with plausible and implausible fields, mostly with a correct check byte.
    void appendCandidateFrame(QByteArray &out)
    {
        static const int kinds[] = {AckAnswer, BusyAnswer, DataAnswer, DataAnswer, DataAnswer, 0x00, 0xA1};
        static const int types[] = {3, 4, 9, 9, 5, 0, 255};
        static const int systemIds[] = {0, 3, 4, 7, 18, 52, 53, 255};
        const int kind = kinds[below(7)];
        const int type = types[below(7)];
        const int channel = type == 9 ? systemIds[below(8)] : int(below(4) == 0 ? below(256) : below(20));
        const int group = below(4) == 0 ? int(below(256)) : int(below(8));
        const int dataId = below(2) ? 119 : int(below(256));
        int length;
        switch (below(6)) {
        case 0: length = int(below(16)); break;
        case 1: length = type == 4 ? 296 : 112; break;
        case 2: length = 380 + int(below(20)); break; // around the buffer's limit
        case 3: length = int(below(65536)); break;
        default: length = int(below(120)); break;
        }
        const int payloadSize = qMin(length, 420); // the announced length may lie about the payload
        const int start = out.size();
        const char header[] = {'\x72', '\x72', '\x72', '\xEE', char(kind), 1, char(group), char(type),
                               char(channel), char(dataId), 0, 0, char(length & 0xFF), char(length >> 8)};
        out.append(header, sizeof header);
        randomBytes(out, payloadSize);
        if (type == 9 && channel == 4 && below(2))
            std::memcpy(out.data() + start + 14, "MPQZ-PV1.00", size_t(qMin(payloadSize, 11)));
        uint8_t check = 0;
        for (int i = start + 4; i < out.size(); ++i)
            check ^= uint8_t(out[i]);
        out.append(char(check));
        out.append(char(0xAA));
        if (below(10) == 0)
            out[start + 4 + int(below(uint32_t(out.size() - start - 4)))] = char(rng());
    }

    bool consistent(const DataCommunication &link) const
    {
        const int fill = link.assemblerFill();
        const int expected = link.assemblerExpectedLength();
        if (!link.assemblerInFrame())
            return fill == 0 && expected == 0;
        if (expected == 0)
            return fill >= 0 && fill <= 11;
        return expected >= 13 && expected <= AnswerBufferSize && fill < expected;
    }

private slots:
    void initTestCase() { resetModel(); }

    void randomReports()
    {
        const quint32 seed = TestSupport::testSeed(0x5EED1234u);
        rng.seed(seed);
        const QByteArray seedText = QByteArray("seed ") + QByteArray::number(seed);

        DataCommunication link;
        constexpr int Reports = 1000000;
        int fed = 0;
        int cleanFound = 0;
        int answered = 0; // random frames that got through the check and were dispatched
        QByteArray stream;
        stream.reserve(4096);

        while (fed < Reports) {
            // A burst of junk, candidate frames and sync runs, cut into reports.
            stream.resize(0); // keeps the reserved capacity
            const int pieces = 1 + int(below(6));
            for (int p = 0; p < pieces; ++p) {
                switch (below(4)) {
                case 0: randomBytes(stream, int(below(128))); break;
                case 1: stream.append(QByteArray(int(below(6)), '\x72')).append(char(0xEE)); break;
                default: appendCandidateFrame(stream); break;
                }
            }
            for (int at = 0; at < stream.size() && fed < Reports; at += ReportDataSize) {
                answered += feedReport(link, stream.constData() + at, qMin(ReportDataSize, stream.size() - at)) ? 1 : 0;
                ++fed;
                if (!consistent(link))
                    QFAIL(seedText + " inconsistent assembler after report " + QByteArray::number(fed));
            }

            // Now and then: flush with zero reports, then a clean frame at a random offset
            // behind bytes that cannot sync must be answered exactly at its last report.
            if (below(64) == 0) {
                for (int i = 0; i < 8; ++i, ++fed)
                    feedReport(link, nullptr, 0);
                {
                    QMutexLocker lock(&dataLock);
                    ClearQueuesLocked();
                    PacketQueue.append(QByteArray("request"));
                    SequenceQueue.append(0);
                }
                QByteArray clean(int(below(200)), '\x01');
                clean.append(answerFrame(AckAnswer, 0, 9, 2, 0, QByteArray()));
                const int reports = (clean.size() + ReportDataSize - 1) / ReportDataSize;
                for (int r = 0; r < reports; ++r, ++fed) {
                    const bool answered = feedReport(link, clean.mid(r * ReportDataSize, ReportDataSize));
                    if (answered != (r == reports - 1))
                        QFAIL(seedText + " clean frame not found after report " + QByteArray::number(fed));
                }
                if (queued() != 0)
                    QFAIL(seedText + " clean answer did not pop its request");
                ++cleanFound;
            }

            QMutexLocker lock(&dataLock);
            if (PacketQueue.size() > 1000)
                ClearQueuesLocked();
        }

        for (int v : MeterData)
            QVERIFY2(v >= 0 && v <= 255, seedText.constData());
        QVERIFY2(deviceVersion.size() <= 11, seedText.constData());
        QVERIFY(cleanFound > 100);
        QVERIFY2(answered > 10000, seedText.constData());
    }
};

QUORVEL_GUILESS_TEST_MAIN(TestAssemblerRandom)
#include "tst_assembler_random.moc"
