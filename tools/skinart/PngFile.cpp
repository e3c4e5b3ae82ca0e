/*
 * Turns a QImage into the bytes of a complete PNG file, held in memory and returned to the caller.
 * The picture is brought to 32-bit ARGB first, because the opacity test and the row loop both read
 * pixels as QRgb. The test's result then fixes the bytes per pixel and the colour type in the
 * header, which must agree. The chunks follow the signature in the order the format asks for, each
 * framed with its length and checksum by one helper.
 */
#include "PngFile.h"

#include <QImage>

#include <array>

namespace {

// The CRC-32 that PNG uses: the register starts with all bits set and is inverted at the end, so
// empty data gives 0.
quint32 crc32(const QByteArray &data)
{
    // Built once, on the first call, and shared by later ones.
    static const std::array<quint32, 256> table = [] {
        std::array<quint32, 256> t{};
        for (quint32 n = 0; n < 256; ++n) {
            quint32 c = n;
            // Works off the entry's eight bits, lowest first. For n = 128, seven shifts leave 1,
            // and the eighth step gives 0xedb88320.
            for (int k = 0; k < 8; ++k)
                c = (c & 1) ? 0xedb88320u ^ (c >> 1) : c >> 1;
            t[n] = c;
        }
        return t;
    }();
    quint32 c = 0xffffffffu;
    for (const char byte : data)
        c = table[(c ^ quint8(byte)) & 0xff] ^ (c >> 8);
    return c ^ 0xffffffffu;
}

// Writes four bytes, highest first, whatever the machine's own order: 960 becomes 00 00 03 C0.
void appendBigEndian(QByteArray &out, quint32 value)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        out.append(char((value >> shift) & 0xff));
}

void appendChunk(QByteArray &file, const char *type, const QByteArray &body)
{
    // The length counts the body alone, while the checksum covers the type and the body. The type
    // must have four characters.
    appendBigEndian(file, quint32(body.size()));
    const QByteArray typed = QByteArray(type, 4) + body;
    file += typed;
    appendBigEndian(file, crc32(typed));
}

// Expects 32-bit pixels and stops at the first one that isn't fully opaque.
bool isOpaque(const QImage &image)
{
    for (int y = 0; y < image.height(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(line[x]) != 255)
                return false;
    }
    return true;
}

} // namespace

QByteArray SkinArt::pngFile(const QImage &picture)
{
    // Straight colours, as the toolkit's writer stores a premultiplied picture.
    const QImage image = picture.convertToFormat(QImage::Format_ARGB32);
    const bool opaque = isOpaque(image);

    QByteArray rows;
    // One filter byte per row plus the pixels: an opaque 2 by 2 picture takes 2 * (1 + 2 * 3) = 14
    // bytes.
    rows.reserve(image.height() * (1 + image.width() * (opaque ? 3 : 4)));
    for (int y = 0; y < image.height(); ++y) {
        rows.append('\0'); // the row's filter: none
        const auto *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            rows.append(char(qRed(line[x])));
            rows.append(char(qGreen(line[x])));
            rows.append(char(qBlue(line[x])));
            if (!opaque)
                rows.append(char(qAlpha(line[x])));
        }
    }

    // The fields must add up to 13 bytes: 4 + 4 + 1 + 1 + 3.
    QByteArray header;
    appendBigEndian(header, quint32(image.width()));
    appendBigEndian(header, quint32(image.height()));
    header.append(char(8));              // bits per channel
    header.append(char(opaque ? 2 : 6)); // RGB or RGBA
    header.append(3, '\0');              // deflate, adaptive filtering, no interlace

    QByteArray file("\x89PNG\r\n\x1a\n", 8);
    appendChunk(file, "IHDR", header);
    // Left out unless both resolutions are positive.
    if (image.dotsPerMeterX() > 0 && image.dotsPerMeterY() > 0) {
        // The resolution the toolkit's writer records too.
        QByteArray resolution;
        appendBigEndian(resolution, quint32(image.dotsPerMeterX()));
        appendBigEndian(resolution, quint32(image.dotsPerMeterY()));
        resolution.append(char(1)); // per metre
        appendChunk(file, "pHYs", resolution);
    }
    // qCompress gives the zlib stream the image data is, after four bytes of its own.
    appendChunk(file, "IDAT", qCompress(rows, 9).mid(4));
    appendChunk(file, "IEND", QByteArray());
    return file;
}
