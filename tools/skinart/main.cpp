// Draws every skin picture from the areas' tables and writes the resource tree:
//   <out>/Theme/<skin>/<key>.png        the pictures (PngFile.h says how they are written)
//   <out>/Theme/<skin>/MainStyle.qss    the style sheet, assembled from <qss>/<skin>/*.qss in name order
//   <out>/quorvel_skin.qrc              the resource list (pictures, style sheets, the English catalogue)
//   <out>/skinart_keys.txt              "<skin> <key> <width> <height>" per picture, for the tests
//
// Usage: quorvel_skinart --out DIR --qss DIR [--qm FILE]

#include "PngFile.h"
#include "SkinArtRegistry.h"

#include <QCommandLineParser>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QSet>
#include <QTextStream>

#include <cstdio>

namespace {

bool fail(const QString &message)
{
    std::fprintf(stderr, "quorvel_skinart: %s\n", qPrintable(message));
    return false;
}

// Writes only when the content differs, so unchanged files keep their time stamps.
bool writeIfChanged(const QString &path, const QByteArray &data)
{
    QFile existing(path);
    if (existing.open(QIODevice::ReadOnly) && existing.readAll() == data)
        return true;
    existing.close();
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile out(path);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate) || out.write(data) != data.size())
        return fail(QStringLiteral("cannot write %1").arg(path));
    return true;
}

// Concatenates the fragments of one skin; the style sheet is read as Latin-1, so only ASCII is allowed.
bool assembleStyleSheet(const QString &fragmentDir, QByteArray &sheet)
{
    const QFileInfoList parts = QDir(fragmentDir).entryInfoList({QStringLiteral("*.qss")}, QDir::Files, QDir::Name);
    for (const QFileInfo &part : parts) {
        QFile f(part.absoluteFilePath());
        if (!f.open(QIODevice::ReadOnly))
            return fail(QStringLiteral("cannot read %1").arg(part.absoluteFilePath()));
        const QByteArray bytes = f.readAll();
        for (int i = 0; i < bytes.size(); ++i) {
            const unsigned char c = static_cast<unsigned char>(bytes[i]);
            if (c == 0 || c > 0x7e || (c < 0x20 && c != '\n' && c != '\r' && c != '\t')) {
                const int line = bytes.left(i).count('\n') + 1;
                return fail(QStringLiteral("%1:%2: style sheets must be plain ASCII").arg(part.absoluteFilePath()).arg(line));
            }
        }
        sheet += "/* " + part.fileName().toLatin1() + " */\n" + bytes;
        if (!sheet.endsWith('\n'))
            sheet += '\n';
    }
    return true;
}

} // namespace

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);

    QCommandLineParser parser;
    parser.addOption({QStringLiteral("out"), QStringLiteral("Output folder."), QStringLiteral("dir")});
    parser.addOption({QStringLiteral("qss"), QStringLiteral("Style sheet fragments folder."), QStringLiteral("dir")});
    parser.addOption({QStringLiteral("qm"), QStringLiteral("Compiled English catalogue."), QStringLiteral("file")});
    parser.process(app);
    const QString outDir = QDir(parser.value(QStringLiteral("out"))).absolutePath();
    const QString qssDir = parser.value(QStringLiteral("qss"));
    if (parser.value(QStringLiteral("out")).isEmpty() || qssDir.isEmpty()) {
        fail(QStringLiteral("--out and --qss are required"));
        return 2;
    }

    const QVector<SkinArt::Entry> &entries = SkinArt::collectEntries();
    QSet<QString> seen;
    QSet<QString> skins;
    QStringList qrcFiles;
    QByteArray keyList;
    for (const SkinArt::Entry &e : entries) {
        const QString id = e.skin + QLatin1Char('/') + e.key;
        if (seen.contains(id)) {
            fail(QStringLiteral("picture %1 is drawn twice").arg(id));
            return 1;
        }
        if (e.size.isEmpty() || e.key.isEmpty() || e.key.contains(QLatin1Char(' ')) || e.key.endsWith(QLatin1String(".png"))) {
            fail(QStringLiteral("picture %1 has an invalid key or size").arg(id));
            return 1;
        }
        seen.insert(id);
        skins.insert(e.skin);

        QImage image(e.size, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        {
            QPainter p(&image);
            p.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing | QPainter::SmoothPixmapTransform);
            e.draw(p, QRectF(QPointF(0, 0), QSizeF(e.size)));
        }
        const QString rel = QStringLiteral("Theme/%1.png").arg(id);
        if (!writeIfChanged(outDir + QLatin1Char('/') + rel, SkinArt::pngFile(image)))
            return 1;
        qrcFiles << rel;
        keyList += QStringLiteral("%1 %2 %3 %4\n").arg(e.skin, e.key).arg(e.size.width()).arg(e.size.height()).toUtf8();
    }

    // Every skin folder with fragments gets a style sheet, even one without pictures.
    for (const QString &skin : QDir(qssDir).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name))
        skins.insert(skin);
    QStringList skinNames = skins.values();
    skinNames.sort();
    for (const QString &skin : skinNames) {
        QByteArray sheet;
        if (!assembleStyleSheet(qssDir + QLatin1Char('/') + skin, sheet))
            return 1;
        const QString rel = QStringLiteral("Theme/%1/MainStyle.qss").arg(skin);
        if (!writeIfChanged(outDir + QLatin1Char('/') + rel, sheet))
            return 1;
        qrcFiles << rel;
    }

    const QString qm = parser.value(QStringLiteral("qm"));
    QString qmEntry;
    if (!qm.isEmpty()) {
        if (!QFileInfo::exists(qm)) {
            fail(QStringLiteral("catalogue %1 not found").arg(qm));
            return 1;
        }
        qmEntry = QStringLiteral("    <file alias=\"Language/QT_English.qm\">%1</file>\n").arg(QFileInfo(qm).absoluteFilePath());
    }

    QString qrc;
    QTextStream ts(&qrc);
    ts << "<!DOCTYPE RCC><RCC version=\"1.0\">\n  <qresource prefix=\"/\">\n";
    for (const QString &f : qAsConst(qrcFiles))
        ts << "    <file>" << f << "</file>\n";
    ts << qmEntry << "  </qresource>\n</RCC>\n";
    ts.flush();

    // The resource list is always rewritten: it is what the resource compiler's rule depends on.
    QFile qrcFile(outDir + QStringLiteral("/quorvel_skin.qrc"));
    if (!qrcFile.open(QIODevice::WriteOnly | QIODevice::Truncate) || qrcFile.write(qrc.toUtf8()) < 0) {
        fail(QStringLiteral("cannot write the resource list"));
        return 1;
    }
    qrcFile.close();
    if (!writeIfChanged(outDir + QStringLiteral("/skinart_keys.txt"), keyList))
        return 1;
    return 0;
}
