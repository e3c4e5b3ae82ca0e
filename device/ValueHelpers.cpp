/*
 * Converts between stored values, display units and plot pixels, and moves names and whole channel
 * records in and out of the data model. The tables are built or listed here in sorted order, which
 * the index searches depend on. Rounding for delays and numeric entry goes through one helper that
 * rounds the last digit of a scaled whole number, and device texts go through one codec. Copying
 * fills a clipboard per channel kind and pasting hands over to the linked-edit code. Functions
 * that read or change editImage, switchOffImage or LinkTables take no lock themselves.
 */
#include "device/ValueHelpers.h"

#include "device/LinkedEdits.h"

#include <QFileInfo>
#include <QTextCodec>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <limits>

namespace {

// Each entry is sqrt(p) / (p - 1) with p = 2 to the bandwidth in octaves, rounded to three
// decimals. Index 95 stands for (95 + 5) / 100 = 1 octave, so p = 2 and the entry is 1.414. The
// offset of 5 keeps p above 1 at index 0, where the divisor would otherwise be zero.
std::array<double, QTableSize> buildQTable()
{
    std::array<double, QTableSize> table{};
    for (int i = 0; i < QTableSize; ++i) {
        const double p = std::pow(2.0, (i + 5) / 100.0);
        const double q = std::sqrt(p) / (p - 1.0);
        table[i] = std::floor(q * 1000.0 + 0.5) / 1000.0;
    }
    return table;
}

// Converts toward zero without undefined behaviour: NaN gives 0, values beyond int are clamped.
int truncToInt(double v)
{
    if (std::isnan(v))
        return 0;
    if (v >= double(INT_MAX))
        return INT_MAX;
    if (v <= double(INT_MIN))
        return INT_MIN;
    return int(v);
}

// Narrows to float without undefined behaviour: values beyond float are clamped.
float toFloat(double v)
{
    if (std::isnan(v))
        return std::numeric_limits<float>::quiet_NaN();
    const double limit = std::numeric_limits<float>::max();
    return float(std::min(std::max(v, -limit), limit));
}

// Whole number of the step k with k mod 10 rounded half up (toward zero for negative k).
double roundLastDigit(double k)
{
    // fmod keeps the sign of k, so only positive values can round up: 127 leaves 7 and becomes
    // 130, while -127 leaves -7 and becomes -120.
    const double r = std::fmod(k, 10.0);
    k -= r;
    if (r >= 5.0)
        k += 10.0;
    return k;
}

// Device texts are GBK whatever the locale codec is, so file names are never affected.
QTextCodec *deviceCodec()
{
    // The codec is looked up once, on first use. Where Qt has no GBK codec, ISO-8859-1 takes its
    // place, so callers get a usable codec without testing for null.
    static QTextCodec *codec = [] {
        QTextCodec *c = QTextCodec::codecForName("GBK");
        return c ? c : QTextCodec::codecForName("ISO-8859-1");
    }();
    return codec;
}

bool validChannel(int kind, int channel)
{
    if (kind == KindInput)
        return channel >= 0 && channel < InputCount;
    if (kind == KindOutput)
        return channel >= 0 && channel < OutputCount;
    return false;
}

} // namespace

// Filled during static initialization, so an initializer in another source file may run earlier
// and must not rely on it.
const std::array<double, QTableSize> qTable = buildQTable();

// Copied as printed: two points (179 and 5000) sit off the regular 1/24-octave spacing.
const std::array<double, FreqGridSize> freqGrid = {
    19.7, 20.3, 20.9, 21.5, 22.1, 22.7, 23.4, 24.1, 24.8, 25.5, 26.3, 27, 27.8, 28.7, 29.5, 30.4, 31.3,
    32.2, 33.1, 34.1, 35.1, 36.1, 37.2, 38.3, 39.4, 40.5, 41.7, 42.9, 44.2, 45.5, 46.8, 48.2, 49.6,
    51.1, 52.6, 54.1, 55.7, 57.3, 59, 60.7, 62.5, 64.3, 66.2, 68.2, 70.2, 72.2, 74.3, 76.5, 78.7, 81.1,
    83.4, 85.9, 88.4, 91, 93.6, 96.4, 99.2, 102, 105, 108, 111, 115, 118, 121, 125, 129, 132, 136, 140,
    144, 149, 153, 158, 162, 167, 172, 179, 182, 187, 193, 198, 204, 210, 216, 223, 229, 236, 243, 250,
    257, 265, 273, 281, 289, 297, 306, 315, 324, 334, 344, 354, 364, 375, 386, 397, 409, 420, 433, 445,
    459, 472, 486, 500, 515, 530, 545, 561, 578, 595, 612, 630, 648, 667, 687, 707, 728, 749, 771, 794,
    817, 841, 866, 891, 917, 944, 972, 1000, 1030, 1060, 1090, 1123, 1155, 1190, 1224, 1260, 1297,
    1335, 1374, 1414, 1456, 1498, 1542, 1587, 1634, 1682, 1731, 1782, 1834, 1888, 1943, 2000, 2059,
    2119, 2181, 2245, 2311, 2378, 2448, 2520, 2594, 2670, 2748, 2828, 2911, 2997, 3084, 3175, 3268,
    3364, 3462, 3564, 3668, 3776, 3886, 4000, 4117, 4238, 4362, 4490, 4621, 4757, 4896, 5000, 5187,
    5339, 5496, 5657, 5823, 5993, 6169, 6350, 6536, 6727, 6924, 7127, 7336, 7551, 7772, 8000, 8234,
    8476, 8724, 8980, 9243, 9514, 9792, 10079, 10374, 10679, 10992, 11314, 11645, 11987, 12338, 12699,
    13071, 13454, 13849, 14254, 14672, 15102, 15545, 16000, 16469, 16951, 17448, 17959, 18486, 19027,
    19585, 20000
};

// Must stay in ascending order, because FreqToSigGenIndex finds its entry by binary search.
const std::array<int, SigGenFreqCount> sigGenFreqTable = {
    20, 23, 27, 32, 37, 42, 50, 55, 63, 71, 76, 80, 90, 100, 125, 140,
    160, 180, 200, 250, 289, 315, 375, 400, 450, 500, 550, 630, 710, 800, 900, 1000, 1250, 1600, 2000,
    2250, 2500, 3000, 3150, 3500, 4000, 4500, 5000, 5500, 6300, 7100, 8000, 9000, 10000, 12500, 13500,
    16000, 18000, 20000
};

InputChannel inputClipboard{};
OutputChannel outputClipboard{};

// ---- Conversions

double GainValueToDb(int v) { return (v - 600) / 10.0; }

// The plot spans +12 dB at the top to -12 dB at the bottom. With h = 240 each dB takes 10 pixels,
// so 0 dB lands on 120 and -12 dB on 240.
int GainToPixel(double dB, int h) { return truncToInt(h / 24.0 * (12.0 - dB) + 0.5); }

float GainToPixelF(double dB, int h) { return toFloat(h / 24.0 * (12.0 - dB)); }

double PixelToGain(int y, int h)
{
    const double g = 12.0 - y * 24.0 / std::max(h, 1);
    // The half added away from zero makes a later truncation to int round to the nearest whole dB:
    // with h = 240, y = 95 is 2.5 dB and gives 3.0, y = 100 is 2 dB and gives 2.5, which truncates
    // to 2.
    return g > 0 ? g + 0.5 : g - 0.5;
}

// Pixels per decade of the 20 Hz..20 kHz axis: the integer third of the width.
int FreqToPixel(double f, int w)
{
    // Written as a negated comparison so that NaN also takes this exit, not only zero and negative
    // frequencies.
    if (!(f > 0.0))
        return 0;
    return truncToInt(std::log10(f / 20.0) * std::max(w / 3, 0));
}

float FreqToPixelF(double f, int w)
{
    if (!(f > 0.0)) // no logarithm: drawn at the axis start
        return 0.0f;
    const int perDecade = std::max(w / 3, 0);
    return toFloat(std::log10(f / 20.0) * perDecade);
}

int PixelToFreq(int x, int w)
{
    // The same integer third as in FreqToPixel, so the two agree on the scale, but at least 1
    // because it divides here. With w = 300, x = 100 is one decade above 20 Hz, which is 200 Hz.
    const int perDecade = std::max(w / 3, 1);
    const double f = 20.0 * std::pow(10.0, double(x) / perDecade);
    // The limits are applied before the conversion to int, as the power can grow far beyond the
    // int range for a large x.
    if (f > 20000.0)
        return 20000;
    if (f < 20.0)
        return 20;
    return int(f);
}

// The table falls, so the first entry not above q is taken: a value between two entries gets the
// lower Q, and one above the first entry gets index 0. Anything below the second to last entry,
// and NaN, ends at index 295.
int QToIndex(double q)
{
    for (int i = 0; i < QTableSize - 1; ++i) {
        if (q >= qTable[i])
            return i;
    }
    return QTableSize - 1;
}

double QOfIndex(int bwIndex) { return qTable[bounded(bwIndex, 0, QTableSize - 1)]; }

int FreqToGridIndex(double f)
{
    if (std::isnan(f) || f <= freqGrid.front())
        return 0;
    if (f > freqGrid.back())
        return FreqGridSize - 1;
    // The early returns leave f above the first point and not above the last, so hi is between 1
    // and 240 and lo is a valid index. For 20.0 the neighbours 19.7 and 20.3 are equally far and
    // index 1 is returned.
    const auto upper = std::lower_bound(freqGrid.begin(), freqGrid.end(), f);
    const int hi = int(upper - freqGrid.begin());
    const int lo = hi - 1;
    // A tie goes to the upper point; the margin absorbs binary fractions such as 20.3 - 20.0.
    return (f - freqGrid[lo]) < (freqGrid[hi] - f) - 1e-9 ? lo : hi;
}

// Takes the first table entry not below f, not the nearest one: 56 gives the index of 63 although
// 55 is closer. Above 20000 the search would end one past the table, so that case is answered with
// index 0 beforehand.
int FreqToSigGenIndex(int f)
{
    if (f > 20000)
        return 0;
    const auto it = std::lower_bound(sigGenFreqTable.begin(), sigGenFreqTable.end(), f);
    return int(it - sigGenFreqTable.begin());
}

double DelayToUnit(int n, int unit)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    if (n < 0 || n >= OutputCount)
        return nan;
    const int v = editImage.outputs[n].delay;
    const double ms = v == MaxDelaySamples ? 20.0 : v / 96.0;
    switch (unit) {
    case DelayUnitMs:
        // Keeps four decimals, then rounds the fourth away: 100 samples are 1.04166 ms, which
        // becomes 10416, then 10420, then 1.042.
        return roundLastDigit(std::trunc(ms * 10000.0)) / 10000.0;
    case DelayUnitCm:
    case DelayUnitInch: {
        double x = unit == DelayUnitCm ? ms * SpeedOfSound * 100.0 : ms * SpeedOfSound * 3.2808 * 12.0;
        // At the maximum delay 272.4 inches would round to 272; the added half makes it 273.
        // Centimetres and inches both come out as whole numbers.
        if (unit == DelayUnitInch && v == MaxDelaySamples)
            x += 0.5; // the numeric entry shows the maximum the same way
        return roundLastDigit(std::trunc(x * 10.0)) / 10.0;
    }
    default:
        return nan;
    }
}

// Scales to one digit more than asked for, cuts the rest and rounds that digit: 0.125 with d = 2
// becomes 125, then 130, then 0.13. Negative ties go toward zero, so -0.125 gives -0.12.
double RoundHalfUp(double x, int d)
{
    if (!std::isfinite(x))
        return x;
    // A double holds about 16 decimal digits: more cannot change the value, and 10^m stays finite.
    const int m = std::min(std::max(d, 0), 15) + 1;
    const double scale = std::pow(10.0, m);
    const double y = x * scale;
    if (!(std::fabs(y) < 9007199254740992.0)) // 2^53: no fraction left to round
        return x;
    return roundLastDigit(std::trunc(y)) / scale;
}

// Everything but digits, points and minus signs is dropped before parsing, so "1,250 Hz" reads as
// 1250 and "1e3" as 13. What still is no number, such as "1-2", gives 0.
double ParseNumber(const QString &text)
{
    QString kept;
    for (const QChar c : text) {
        if ((c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char('.') || c == QLatin1Char('-'))
            kept.append(c);
    }
    if (kept.isEmpty())
        return 0.0;
    bool ok = false;
    const double v = kept.toDouble(&ok);
    return ok && std::isfinite(v) ? v : 0.0;
}

bool IsNaN(double x) { return std::isnan(x); }

bool IsInfinite(double x) { return std::isinf(x); }

// ---- Device texts

QString BytesToString(const uint8_t *bytes, int n)
{
    if (!bytes || n <= 0)
        return QString();
    QByteArray buf(reinterpret_cast<const char *>(bytes), n);
    // Overwriting the last byte of the copy guarantees a terminator, so the search below cannot
    // fail. A field of n bytes therefore yields at most n - 1 bytes of text.
    buf[n - 1] = '\0';
    const int end = buf.indexOf('\0');
    return deviceCodec()->toUnicode(buf.left(end)).trimmed();
}

bool StringToBytes(uint8_t *dest, int n, const QString &text)
{
    if (!dest || n <= 0)
        return false;
    const QByteArray encoded = deviceCodec()->fromUnicode(text);
    // One byte must remain for the terminator: a field of 16 takes 15 bytes. A longer text is
    // refused before dest is touched, not cut.
    if (encoded.size() >= n)
        return false;
    std::memcpy(dest, encoded.constData(), size_t(encoded.size()));
    // Clears the rest of the field, so no bytes of a longer earlier text stay behind the
    // terminator.
    std::memset(dest + encoded.size(), 0, size_t(n - encoded.size()));
    return true;
}

QString TruncateToDeviceBytes(const QString &text, int n)
{
    QTextCodec *codec = deviceCodec();
    // The limit counts text bytes without a terminator; for a field filled by StringToBytes pass
    // one less than its size.
    const int limit = std::max(n, 0);
    if (codec->fromUnicode(text).size() <= limit)
        return text;
    // Whole characters only: a two-byte character that does not fit is left out.
    QByteArray kept;
    for (int i = 0; i < text.size();) {
        // A surrogate pair is encoded as one unit, since its halves have no meaning alone.
        const int len = (text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) ? 2 : 1;
        const QByteArray bytes = codec->fromUnicode(text.mid(i, len));
        if (kept.size() + bytes.size() > limit)
            break;
        kept += bytes;
        i += len;
    }
    const int nul = kept.indexOf('\0');
    if (nul >= 0)
        kept.truncate(nul);
    return codec->toUnicode(kept);
}

QString DeviceInfoText()
{
    const uint8_t *text = SystemArea.info.text;
    const int size = int(sizeof SystemArea.info.text);
    // The search is limited to the field, which may be filled to its last byte without a NUL.
    const void *nul = std::memchr(text, 0, size_t(size));
    const int len = nul ? int(static_cast<const uint8_t *>(nul) - text) : size;
    return QString::fromUtf8(reinterpret_cast<const char *>(text), len).trimmed();
}

// ---- Files

bool PathExists(const QString &path) { return !path.isEmpty() && QFileInfo(path).isDir(); }

// ---- Channels and links

bool CopyChannel(int kind, int channel)
{
    if (!validChannel(kind, channel))
        return false;
    if (kind == KindInput)
        inputClipboard = editImage.inputs[channel];
    else
        outputClipboard = editImage.outputs[channel];
    return true;
}

bool PasteChannel(int kind, int channel, QList<int> *reached)
{
    if (!validChannel(kind, channel))
        return false;
    // The link handling decides which channels are written; on an invalid kind or channel reached
    // is left as it was.
    const TouchedChannels touched = PasteIntoChannel(ChannelSide(kind), channel);
    if (reached)
        *reached = touched;
    return true;
}

// Group membership is held twice, in the record and in LinkTables. Both are cleared together,
// since clearing one alone would leave them contradicting each other.
void ClearInputLinks()
{
    for (int c = 0; c < InputCount; ++c) {
        editImage.inputs[c].linkGroup = 0;
        LinkTables.inputGroup[c] = 0;
    }
}

void ClearOutputLinks()
{
    for (int c = 0; c < OutputCount; ++c) {
        editImage.outputs[c].linkGroup = 0;
        LinkTables.outputGroup[c] = 0;
    }
}

namespace {

// A stored gain of 600 is 0 dB, as in GainValueToDb, so one band with another value is enough for
// true. A channel out of range counts as having no gain.
bool anyGain(const DeviceImage &image, int channel, int kind)
{
    if (kind == KindOutput) {
        if (channel < 0 || channel >= OutputCount)
            return false;
        for (const EqBand &b : image.outputs[channel].bands)
            if (b.gain != 600)
                return true;
        return false;
    }
    if (channel < 0 || channel >= InputCount)
        return false;
    for (const EqBand &b : image.inputs[channel].bands)
        if (b.gain != 600)
            return true;
    return false;
}

} // namespace

bool HasEQGain(int channel, int kind) { return anyGain(editImage, channel, kind); }

bool HasEQGainBackup(int channel, int kind) { return anyGain(switchOffImage, channel, kind); }
