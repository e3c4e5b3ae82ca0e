#include "base/Pictures.h"

#include <QFile>
#include <QHash>
#include <QImageReader>
#include <QRegularExpression>

namespace {

// The file the image reader would open for path: the path itself, or else the first of the
// readable formats' suffixes that names an existing file.
QString resolvedFile(const QString &path)
{
    if (path.isEmpty() || QFile::exists(path))
        return path;
    const QList<QByteArray> formats = QImageReader::supportedImageFormats();
    for (const QByteArray &format : formats) {
        const QString candidate = path + QLatin1Char('.') + QLatin1String(format);
        if (QFile::exists(candidate))
            return candidate;
    }
    return path;
}

} // namespace

QString Pictures::fileOf(const QString &path)
{
    static QHash<QString, QString> files;
    const auto found = files.constFind(path);
    if (found != files.cend())
        return *found;
    const QString file = resolvedFile(path);
    files.insert(path, file);
    return file;
}

QString Pictures::withPictureFiles(const QString &styleSheet)
{
    static const QRegularExpression url(QStringLiteral("url\\(\\s*([^)\\s]+)\\s*\\)"));
    QString out;
    out.reserve(styleSheet.size() + styleSheet.size() / 16);
    int done = 0;
    QRegularExpressionMatchIterator it = url.globalMatch(styleSheet);
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        out += styleSheet.midRef(done, m.capturedStart(1) - done);
        out += fileOf(m.captured(1));
        done = m.capturedEnd(1);
    }
    out += styleSheet.midRef(done);
    return out;
}

QPixmap Pictures::get(const QString &path)
{
    static QHash<QString, QPixmap> table;
    const auto found = table.constFind(path);
    if (found != table.cend())
        return *found;
    const QPixmap picture(fileOf(path));
    table.insert(path, picture);
    return picture;
}
