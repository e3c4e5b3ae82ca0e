/*
 * Holds the settings of a simulated audio device as raw byte records, fills them from a seed, and
 * answers read and write frames from them. A request arrives as report bytes, is checked and split
 * by `Frame::decode`, and goes to `answer`, which reads or changes the records and fills a reply
 * that `reports` cuts up for sending. Group 0 is the live program and the higher groups are stored
 * ones; a read can copy a stored record into the live one. Meter values are computed from the time
 * passed in, with pinned values laid over them.
 */
#include "tools/devsim/DevSimModel.h"

#include <QList>
#include <QTextCodec>

#include <QtGlobal>

#include <cmath>

namespace DevSim {

namespace {

const char SyncBytes[4] = {0x72, 0x72, 0x72, char(0xEE)};
// Four sync bytes, six one-byte fields from kind to data id, two zero bytes and a two-byte payload
// length. `encode` and `decode` both rely on these positions.
constexpr int HeaderSize = 14;
constexpr uint8_t EndByte = 0xAA;

// Low byte first: 1000 is stored as E8 03. The array must already reach past `at + 1`.
void put16(QByteArray &bytes, int at, int value)
{
    bytes[at] = char(value & 0xFF);
    bytes[at + 1] = char((value >> 8) & 0xFF);
}

// The casts keep bytes above 0x7F from turning negative: E8 03 reads as 232 + 768 = 1000.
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
        // The product wraps at 32 bits, which is part of the sequence. The shift drops the low
        // eight bits, which repeat after short periods in a generator of this kind. `range` must
        // be above zero.
        state = state * 1664525u + 1013904223u;
        return int((state >> 8) % quint32(range));
    }
};

// Eight bytes, the unit in which records are addressed: frequency, gain and width take two bytes
// each, byte 6 stays zero and byte 7 is the type.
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

// Builds 14 units of eight bytes, 112 in all: ten bands at 0..79, then id 10 at 80, the crossover
// at 88, id 12 at 96 and the name at 104. A unit's id times eight is its offset, which single-unit
// writes in `answer` depend on. All draws come from one shared sequence, so an added or removed
// draw changes every later record of the model.
QByteArray makeInput(Lcg &rng, int channel)
{
    QByteArray r;
    for (int k = 0; k < 10; ++k)
        r += band(InputFreqs[k], 560 + rng.next(81), 100 + rng.next(60));
    QByteArray id10(8, '\0');
    // Four draws in five give 1.
    id10[0] = char(rng.next(5) ? 1 : 0);
    id10[1] = char(rng.next(2));
    put16(id10, 2, 500 + rng.next(161));
    r += id10;
    r += crossover(20 + 10 * rng.next(10), rng.next(3), rng.next(9), 20000 - 1000 * rng.next(10), rng.next(3), rng.next(9));
    QByteArray id12(8, '\0');
    // Channels 0 to 2 take no draw here, so the channel number also affects where the sequence
    // stands afterwards.
    id12[1] = char(channel >= 3 ? rng.next(3) : 0); // the sensitivity list has three entries
    r += id12;
    r += QByteArray("       ", 7) + QByteArray(1, '\0');
    return r;
}

// Builds 37 units, 296 bytes: 31 bands, id 31 at 248, the crossover at 256, three units of mix at
// 264 and the name at 288.
QByteArray makeOutput(Lcg &rng)
{
    QByteArray r;
    for (int k = 0; k < 31; ++k) {
        // Spaces the bands evenly on a logarithmic scale over three decades: k = 0 gives 20, k = 1
        // gives 25, k = 10 gives 200 and k = 30 gives 20000.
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
    // Entries 6 and 7 are zero without a draw. Of the others about two in three are zero, and the
    // rest lie in 0..100.
    for (int k = 0; k < 24; ++k)
        mix[k] = char(k == 6 || k == 7 ? 0 : (rng.next(3) ? 0 : rng.next(101)));
    r += mix;
    r += QByteArray("       ", 7) + QByteArray(1, '\0');
    return r;
}

// Cutting to one byte less than the field leaves room for at least one closing zero; an empty text
// gives a field of zeros.
QByteArray fixedName(const char *text)
{
    QByteArray n(text);
    n = n.left(NameSize - 1);
    n.append(QByteArray(NameSize - n.size(), '\0'));
    return n;
}

} // namespace

// The length goes in low byte first and has 16 bits. The check is the XOR of everything from the
// kind to the end of the payload, so it leaves out the sync bytes and must be computed before it
// is appended itself. A payload of 8 bytes makes a frame of 14 + 8 + 2 = 24.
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

// The size is tested twice: first for the smallest frame, 16 bytes, so that the length field can
// be read, then for the length it states. Bytes after the end byte are ignored, which lets the
// zero padding of the last report through. On false, `frame` is left untouched.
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
        // Byte 0 of each report stays zero and the frame's bytes start at 1. The last report keeps
        // zeros after its slice.
        QByteArray report(ReportSize, '\0');
        const QByteArray slice = bytes.mid(at, ReportData);
        report.replace(1, slice.size(), slice);
        out.append(report);
    }
    return out;
}

// The same seed builds the same settings again. The order of the draws matters here: all groups
// first, inputs before outputs in each, then the system block.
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
    // The temporary array behind `constData()` lives until the call ends, and `fixedName` copies
    // the text before that. Groups above 3 get empty names.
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
        // Takes the entry at the same place or the one after it, with the last wrapping round to
        // the first, so a position can occur twice in this second table.
        block[48 + i] = char(positions[(i + rng.next(2)) % 16]);
    }
    block[65] = char(rng.next(61));
    put16(block, 66, 1000);

    info = QByteArray(DeviceInfoSize, '\0');
    // Only the last four digits follow the seed, so seeds 10000 apart share the same text.
    const QByteArray text = QByteArray("DSP16 S/N QZ") + QByteArray::number(20260000 + int(seed % 10000));
    info.replace(8, text.size(), text);
    state = QByteArray(ProgramStateSize, '\0');
    ident = QStringLiteral("MPQZ-PV1.00");
    // -1 marks a meter byte as not pinned; a pinned one holds 0..255.
    for (int &pin : pins)
        pin = -1;
}

// These accessors index directly, so the caller must pass a group in 0..Programs and an existing
// channel.
QByteArray Model::input(int group, int channel) const { return inputs[group][channel]; }
QByteArray Model::output(int group, int channel) const { return outputs[group][channel]; }
QByteArray Model::name(int group) const { return names[group]; }
void Model::setInput(int group, int channel, const QByteArray &record) { inputs[group][channel] = record.left(InputRecordSize); }
void Model::setOutput(int group, int channel, const QByteArray &record) { outputs[group][channel] = record.left(OutputRecordSize); }
// A name that fills the whole field is kept without a closing zero, which `dump` allows for.
void Model::setName(int group, const QByteArray &n) { names[group] = n.left(NameSize).leftJustified(NameSize, '\0'); }
void Model::setSystemBlock(const QByteArray &bytes) { block = bytes.left(SystemBlockSize).leftJustified(SystemBlockSize, '\0'); }

// The order of the three parts must match the offsets that `setSystemAreaByte` takes apart.
QByteArray Model::systemArea() const
{
    return block + info + state;
}

void Model::setSystemAreaByte(int offset, uint8_t value)
{
    if (offset < 0 || offset >= SystemAreaSize)
        return;
    if (offset < SystemBlockSize)
        block[offset] = char(value);
    else if (offset < SystemBlockSize + DeviceInfoSize)
        info[offset - SystemBlockSize] = char(value);
    else
        state[offset - SystemBlockSize - DeviceInfoSize] = char(value);
}

void Model::setProgramState(const QByteArray &bytes)
{
    state = bytes.left(ProgramStateSize).leftJustified(ProgramStateSize, '\0');
}

void Model::setDeviceText(const QByteArray &bytes)
{
    // Padding to the full field makes the replacement as long as what it replaces, so `info` keeps
    // its size and a shorter text leaves nothing of the old one.
    info.replace(DeviceTextOffset, DeviceTextSize, bytes.left(DeviceTextSize).leftJustified(DeviceTextSize, '\0'));
}

// Anything out of range, or a data type other than input and output, is ignored without notice.
void Model::setRecordByte(int dataType, int group, int channel, int offset, uint8_t value)
{
    if (group < 0 || group > Programs || channel < 0 || offset < 0)
        return;
    if (dataType == InputData && channel < InputChannels && offset < InputRecordSize)
        inputs[group][channel][offset] = char(value);
    else if (dataType == OutputData && channel < OutputChannels && offset < OutputRecordSize)
        outputs[group][channel][offset] = char(value);
}

void Model::pinMeter(int index, int value)
{
    if (index >= 0 && index < MeterSize)
        pins[index] = value & 0xFF;
}

void Model::unpinMeter(int index)
{
    if (index >= 0 && index < MeterSize)
        pins[index] = -1;
}

void Model::unpinMeters()
{
    for (int &pin : pins)
        pin = -1;
}

bool Model::isMeterPinned(int index) const
{
    return index >= 0 && index < MeterSize && pins[index] >= 0;
}

// Channels 0 and 1 share the first pair of level bytes, so pinning either sets both, and channel 2
// has the second pair. From channel 3 on there is one byte each: channel 3 uses byte 35.
void Model::pinInputLevel(int channel, int level)
{
    if (channel == 0 || channel == 1) {
        pinMeter(MeterInputLevels, level);
        pinMeter(MeterInputLevels + 1, level);
    } else if (channel == 2) {
        pinMeter(MeterInputLevels + 2, level);
        pinMeter(MeterInputLevels + 3, level);
    } else if (channel >= 3 && channel < InputChannels) {
        pinMeter(32 + channel, level);
    }
}

namespace {

// One analyser band as music would drive it: a falling spectrum, a slow swell, a kick on
// every beat in the bass, a snare on the off-beat in the mids, a hi-hat in the treble, and a
// small drift of each band of its own. Deterministic in time; stays within about 60..115, so
// the analyser's default gain shows every band moving without pinning any at the top.
int musicBand(int band, double t)
{
    const double beat = t * 2.0; // 120 beats a minute
    const double phase = beat - std::floor(beat);
    // Runs half a beat behind `phase`: at t = 0.75 the beat is 1.5, `phase` is 0.5 and `offPhase`
    // is 0, where the snare is loudest.
    const double offPhase = phase < 0.5 ? phase + 0.5 : phase - 0.5;
    double level = 96.0 - 0.55 * band;
    level += 5.0 * std::sin(t * 2.0 * M_PI / 16.0);                      // phrase swell
    level += 5.0 * std::sin(t * (0.9 + 0.07 * band) + band * 1.7);       // each band's own drift
    level += 3.0 * std::sin(t * (2.3 + 0.05 * band) + band * 0.6);
    if (band <= 8)
        level += 12.0 * std::exp(-7.0 * phase) * (1.0 - band / 10.0);    // kick
    if (band >= 10 && band <= 20)
        level += 8.0 * std::exp(-9.0 * offPhase);                         // snare
    if (band >= 22) {
        // Restarts eight times a second, which is four times a beat.
        const double hat = t * 8.0 - std::floor(t * 8.0);
        level += 5.0 * std::exp(-14.0 * hat);                              // hi-hat
    }
    return qBound(0, int(std::lround(level)), 255);
}

} // namespace

// A function of the time, the pins and the main source in the system block, so a write that
// changes the source shows in the next reading.
QByteArray Model::meter(qint64 msec) const
{
    QByteArray m(MeterSize, '\0');
    const double t = double(msec) / 1000.0;
    for (int b = 0; b < MeterBands; ++b)
        m[b] = char(musicBand(b, t));
    for (int i = MeterInputLevels; i <= 50; ++i)
        m[i] = char(int(30 + 30 * std::sin(t * 1.7 + i)) & 0xFF);
    m[MeterMainSource] = block[0];
    m[MeterTemperature] = char(40 + int(3 * std::sin(t / 20.0)));
    // Pins go in last so that they win over every computed value, the source and temperature
    // included.
    for (int i = 0; i < MeterSize; ++i) {
        if (pins[i] >= 0)
            m[i] = char(pins[i]);
    }
    return m;
}

namespace {

QString gbkText(const QByteArray &bytes)
{
    QTextCodec *codec = QTextCodec::codecForName("GBK");
    // Without the GBK codec the bytes are shown as Latin-1, so the dump still has some text for
    // the name.
    return codec ? codec->toUnicode(bytes) : QString::fromLatin1(bytes);
}

} // namespace

QString Model::dump() const
{
    auto hex = [](const QByteArray &bytes) { return QString::fromLatin1(bytes.toHex(' ')); };
    QString out;
    out += QStringLiteral("live program: %1\n").arg(uint8_t(state[0]));
    out += QStringLiteral("program state: %1\n").arg(hex(state));
    for (int g = 0; g <= Programs; ++g) {
        const QByteArray text = names[g].left(names[g].indexOf('\0') < 0 ? NameSize : names[g].indexOf('\0'));
        // The two strings go in with one `arg` call, so a name that itself contains "%3" is not
        // taken for a placeholder.
        out += QStringLiteral("name %1: \"%2\" [%3]\n").arg(g).arg(gbkText(text), hex(names[g]));
    }
    out += QStringLiteral("identification: %1\n").arg(ident);
    const QByteArray area = systemArea();
    for (int at = 0; at < area.size(); at += 16)
        out += QStringLiteral("system %1: %2\n").arg(at, 3, 10, QLatin1Char('0')).arg(hex(area.mid(at, 16)));
    for (int g = 0; g <= Programs; ++g) {
        for (int c = 0; c < InputChannels; ++c)
            out += QStringLiteral("group %1 input %2: %3\n").arg(g).arg(c).arg(hex(inputs[g][c]));
        for (int c = 0; c < OutputChannels; ++c)
            out += QStringLiteral("group %1 output %2: %3\n").arg(g).arg(c).arg(hex(outputs[g][c]));
    }
    return out;
}

// False means that the model has no reply to give, though `reply` has been overwritten by then.
// The reply repeats the request's address fields so that the sender can match the two. `request`
// and `reply` must be different frames, since the reply is cleared first.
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
            // Only the requested channel is copied, so recalling a whole program takes such a read
            // for each input and output. Reading group 2 with data id 0 also sets the live program
            // number to 2; with another data id the same record is returned and nothing changes.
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
                // Channels not listed above read as eight zero bytes instead of going unanswered.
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
        // A whole record is accepted for any group, a single unit only for the live one: data id
        // 10 replaces bytes 80..87. Other sizes change nothing but are still acknowledged, so an
        // Ack does not prove that the data was stored.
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
            // At most 15 bytes are taken, so a name written over the bus always ends in a zero.
            names[group] = p.left(15).leftJustified(15, '\0') + QByteArray(1, '\0');
            return true;
        case 2:
            // Channels 2, 5, 6 and 10 cover bytes 0..7, 8..15, 16..63 and 64..71 of the block.
            // Each payload is cut or padded to its range, which keeps the neighbouring ranges in
            // place; a short one zeroes the rest of its own range.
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
            // This sets the live program number without copying any record, unlike a recall by
            // reading.
            state = p.left(8).leftJustified(8, '\0');
            return true;
        default:
            // Firmware commands (54..59) and anything else are acknowledged; a loader mode
            // that takes the images is not modelled yet.
            return true;
        }
    // Writes of an unknown data type are acknowledged, while reads of one are refused.
    default:
        return true;
    }
}

} // namespace DevSim
