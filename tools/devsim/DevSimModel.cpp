#include "tools/devsim/DevSimModel.h"

#include <QList>

#include <cmath>

namespace DevSim {

namespace {

const char SyncBytes[4] = {0x72, 0x72, 0x72, char(0xEE)};
constexpr int HeaderSize = 14;
constexpr uint8_t EndByte = 0xAA;

void put16(QByteArray &bytes, int at, int value)
{
    bytes[at] = char(value & 0xFF);
    bytes[at + 1] = char((value >> 8) & 0xFF);
}

int get16(const QByteArray &bytes, int at)
{
    return uint8_t(bytes[at]) | (uint8_t(bytes[at + 1]) << 8);
}

// A small deterministic generator: the model's settings depend on the seed alone.
struct Lcg
{
    quint32 state;
    int next(int range) // 0 .. range-1
    {
        state = state * 1664525u + 1013904223u;
        return int((state >> 8) % quint32(range));
    }
};

QByteArray band(int freq, int gain, int bw, int type = 0)
{
    QByteArray b(8, '\0');
    put16(b, 0, freq);
    put16(b, 2, gain);
    put16(b, 4, bw);
    b[7] = char(type);
    return b;
}

QByteArray crossover(int hp, int hpType, int hpSlope, int lp, int lpType, int lpSlope)
{
    QByteArray x(8, '\0');
    put16(x, 0, hp);
    x[2] = char(hpType);
    x[3] = char(hpSlope);
    put16(x, 4, lp);
    x[6] = char(lpType);
    x[7] = char(lpSlope);
    return x;
}

const int InputFreqs[10] = {31, 65, 125, 250, 500, 1000, 2000, 4000, 8000, 16000};

QByteArray makeInput(Lcg &rng, int channel)
{
    QByteArray r;
    for (int k = 0; k < 10; ++k)
        r += band(InputFreqs[k], 560 + rng.next(81), 100 + rng.next(60));
    QByteArray id10(8, '\0');
    id10[0] = char(rng.next(5) ? 1 : 0);
    id10[1] = char(rng.next(2));
    put16(id10, 2, 500 + rng.next(161));
    r += id10;
    r += crossover(20 + 10 * rng.next(10), rng.next(3), rng.next(9), 20000 - 1000 * rng.next(10), rng.next(3), rng.next(9));
    QByteArray id12(8, '\0');
    id12[1] = char(channel >= 3 ? rng.next(4) : 0);
    r += id12;
    r += QByteArray("       ", 7) + QByteArray(1, '\0');
    return r;
}

QByteArray makeOutput(Lcg &rng)
{
    QByteArray r;
    for (int k = 0; k < 31; ++k) {
        const int freq = int(std::lround(20.0 * std::pow(1000.0, k / 30.0)));
        r += band(freq, 560 + rng.next(81), 100 + rng.next(60));
    }
    QByteArray id31(8, '\0');
    id31[0] = char(rng.next(5) ? 1 : 0);
    id31[1] = char(rng.next(2));
    put16(id31, 2, 500 + rng.next(161));
    put16(id31, 4, rng.next(1921));
    r += id31;
    r += crossover(20 + 50 * rng.next(20), rng.next(3), rng.next(9), 20000 - 1000 * rng.next(15), rng.next(3), rng.next(9));
    QByteArray mix(24, '\0');
    for (int k = 0; k < 24; ++k)
        mix[k] = char(k == 6 || k == 7 ? 0 : (rng.next(3) ? 0 : rng.next(101)));
    r += mix;
    r += QByteArray("       ", 7) + QByteArray(1, '\0');
    return r;
}

QByteArray fixedName(const char *text)
{
    QByteArray n(text);
    n = n.left(NameSize - 1);
    n.append(QByteArray(NameSize - n.size(), '\0'));
    return n;
}

} // namespace

QByteArray Frame::encode() const
{
    QByteArray bytes(SyncBytes, 4);
    bytes.append(char(kind));
    bytes.append(char(address));
    bytes.append(char(group));
    bytes.append(char(dataType));
    bytes.append(char(channel));
    bytes.append(char(dataId));
    bytes.append(2, '\0');
    bytes.append(char(payload.size() & 0xFF));
    bytes.append(char((payload.size() >> 8) & 0xFF));
    bytes.append(payload);
    uint8_t check = 0;
    for (int i = 4; i < bytes.size(); ++i)
        check ^= uint8_t(bytes[i]);
    bytes.append(char(check));
    bytes.append(char(EndByte));
    return bytes;
}

bool Frame::decode(const QByteArray &bytes, Frame *frame)
{
    if (bytes.size() < HeaderSize + 2 || !bytes.startsWith(QByteArray(SyncBytes, 4)))
        return false;
    const int length = get16(bytes, 12);
    if (bytes.size() < HeaderSize + length + 2)
        return false;
    uint8_t check = 0;
    for (int i = 4; i < HeaderSize + length; ++i)
        check ^= uint8_t(bytes[i]);
    if (uint8_t(bytes[HeaderSize + length]) != check || uint8_t(bytes[HeaderSize + length + 1]) != EndByte)
        return false;
    frame->kind = uint8_t(bytes[4]);
    frame->address = uint8_t(bytes[5]);
    frame->group = uint8_t(bytes[6]);
    frame->dataType = uint8_t(bytes[7]);
    frame->channel = uint8_t(bytes[8]);
    frame->dataId = uint8_t(bytes[9]);
    frame->payload = bytes.mid(HeaderSize, length);
    return true;
}

QList<QByteArray> Frame::reports() const
{
    const QByteArray bytes = encode();
    QList<QByteArray> out;
    for (int at = 0; at < bytes.size(); at += ReportData) {
        QByteArray report(ReportSize, '\0');
        const QByteArray slice = bytes.mid(at, ReportData);
        report.replace(1, slice.size(), slice);
        out.append(report);
    }
    return out;
}

Model::Model(quint32 seed)
{
    Lcg rng{seed * 2654435761u + 12345u};
    for (int g = 0; g <= Programs; ++g) {
        for (int c = 0; c < InputChannels; ++c)
            inputs[g][c] = makeInput(rng, c);
        for (int c = 0; c < OutputChannels; ++c)
            outputs[g][c] = makeOutput(rng);
    }
    names[0] = fixedName("Live");
    for (int g = 1; g <= Programs; ++g)
        names[g] = fixedName(g <= 3 ? QByteArray("Program ").append(char('0' + g)).constData() : "");

    block = QByteArray(SystemBlockSize, '\0');
    block[0] = char(rng.next(5));      // main source
    block[1] = char(255);              // auxiliary source off
    for (int i = 2; i <= 6; ++i)
        block[i] = 1;
    put16(block, 8, 40 + rng.next(27)); // master volume
    block[13] = char(rng.next(101));
    block[14] = 1;                      // master on
    block[17] = 16;
    block[18] = 16;
    block[19] = char(rng.next(16));
    for (int i = 24; i < 32; ++i)
        block[i] = 1;
    const int positions[16] = {1, 7, 2, 8, 3, 9, 13, 16, 25, 26, 14, 17, 19, 20, 22, 23};
    for (int i = 0; i < 16; ++i) {
        block[32 + i] = char(positions[i]);
        block[48 + i] = char(positions[(i + rng.next(2)) % 16]);
    }
    block[65] = char(rng.next(61));
    put16(block, 66, 1000);

    info = QByteArray(DeviceInfoSize, '\0');
    const QByteArray text = QByteArray("DSP16 S/N QZ") + QByteArray::number(20260000 + int(seed % 10000));
    info.replace(8, text.size(), text);
    state = QByteArray(ProgramStateSize, '\0');
    ident = QStringLiteral("MPQZ-PV1.00");
}

QByteArray Model::input(int group, int channel) const { return inputs[group][channel]; }
QByteArray Model::output(int group, int channel) const { return outputs[group][channel]; }
QByteArray Model::name(int group) const { return names[group]; }
void Model::setInput(int group, int channel, const QByteArray &record) { inputs[group][channel] = record.left(InputRecordSize); }
void Model::setOutput(int group, int channel, const QByteArray &record) { outputs[group][channel] = record.left(OutputRecordSize); }
void Model::setName(int group, const QByteArray &n) { names[group] = n.left(NameSize).leftJustified(NameSize, '\0'); }
void Model::setSystemBlock(const QByteArray &bytes) { block = bytes.left(SystemBlockSize).leftJustified(SystemBlockSize, '\0'); }

QByteArray Model::meter(qint64 msec) const
{
    QByteArray m(MeterSize, '\0');
    const double t = double(msec) / 1000.0;
    for (int b = 0; b < 31; ++b)
        m[b] = char(int(50 + 40 * std::sin(t * 3.0 + b * 0.45)) & 0xFF);
    for (int i = 31; i <= 50; ++i)
        m[i] = char(int(30 + 30 * std::sin(t * 1.7 + i)) & 0xFF);
    m[51] = block[0];
    m[52] = char(40 + int(3 * std::sin(t / 20.0)));
    return m;
}

bool Model::answer(const Frame &request, Frame *reply)
{
    *reply = Frame();
    reply->kind = Data;
    reply->address = request.address;
    reply->group = request.group;
    reply->dataType = request.dataType;
    reply->channel = request.channel;
    reply->dataId = request.dataId;
    const int group = request.group;
    const bool groupOk = group <= Programs;
    const QByteArray &p = request.payload;

    if (request.kind == Read) {
        switch (request.dataType) {
        case InputData:
        case OutputData: {
            const bool in = request.dataType == InputData;
            if (!groupOk || request.channel >= (in ? InputChannels : OutputChannels))
                return false;
            QByteArray &live = in ? inputs[0][request.channel] : outputs[0][request.channel];
            const QByteArray &stored = in ? inputs[group][request.channel] : outputs[group][request.channel];
            if (request.dataId == 0 && group > 0) {
                // Recall: the stored program's record becomes the live one.
                live = stored;
                state[0] = char(group);
            }
            reply->payload = stored;
            return true;
        }
        case SystemData:
            switch (request.channel) {
            case 0:
                if (!groupOk)
                    return false;
                reply->payload = names[group];
                return true;
            case 3:
                return false; // served by the server, which knows the time
            case 4:
                reply->payload = ident.toUtf8().left(11).leftJustified(11, '\0');
                return true;
            case 7:
                reply->payload = block;
                return true;
            case 18:
                reply->payload = info;
                return true;
            case 52:
                reply->payload = state;
                return true;
            default:
                reply->payload = QByteArray(8, '\0');
                return true;
            }
        default:
            return false;
        }
    }

    if (request.kind != Write)
        return false;
    reply->kind = Ack;
    switch (request.dataType) {
    case InputData:
    case OutputData: {
        const bool in = request.dataType == InputData;
        const int size = in ? InputRecordSize : OutputRecordSize;
        const int ids = size / 8;
        if (!groupOk || request.channel >= (in ? InputChannels : OutputChannels))
            return false;
        QByteArray &record = in ? inputs[group][request.channel] : outputs[group][request.channel];
        if (p.size() == size)
            record = p;
        else if (group == 0 && p.size() == 8 && request.dataId < ids)
            record.replace(request.dataId * 8, 8, p);
        return true;
    }
    case SystemData:
        switch (request.channel) {
        case 0:
            if (!groupOk)
                return false;
            names[group] = p.left(15).leftJustified(15, '\0') + QByteArray(1, '\0');
            return true;
        case 2:
            block.replace(0, 8, p.left(8).leftJustified(8, '\0'));
            return true;
        case 5:
            block.replace(8, 8, p.left(8).leftJustified(8, '\0'));
            return true;
        case 6:
            block.replace(16, 48, p.left(48).leftJustified(48, '\0'));
            return true;
        case 10:
            block.replace(64, 8, p.left(8).leftJustified(8, '\0'));
            return true;
        case 52:
            state = p.left(8).leftJustified(8, '\0');
            return true;
        default:
            // Firmware commands (54..59) and anything else are acknowledged; a loader mode
            // that takes the images is not modelled yet.
            return true;
        }
    default:
        return true;
    }
}

} // namespace DevSim
