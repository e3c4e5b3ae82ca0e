// The generated skin resources as every program sees them: pictures at their sizes, style
// sheets whose pictures all exist, and a complete English catalogue; and the generator's own
// PNG files, which must read back as the toolkit's writer would have stored the pictures.

#include "tests/support/GuiTest.h"
#include "tools/skinart/PngFile.h"

#include <QBuffer>
#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QImageReader>
#include <QPainter>
#include <QPixmap>
#include <QRegularExpression>
#include <QTranslator>
#include <QXmlStreamReader>
#include <QtTest>

// Qt Test runs the private slots in the order declared. A slot ending in _data fills a table for
// the slot of the same name, which then runs once per row and fetches its columns by name, so the
// names in addColumn and QFETCH must agree. The class has no fields, so the tests do not depend on
// one another.
class TestSkinArt : public QObject
{
    Q_OBJECT

private slots:
    void pngFileReadsBackAsTheToolkitsOwn_data();
    void pngFileReadsBackAsTheToolkitsOwn();
    void generatedPictures_data();
    void generatedPictures();
    void picturesNamedByCode_data();
    void picturesNamedByCode();
    void picturesNamedInSources();
    void styleSheetPictures_data();
    void styleSheetPictures();
    void styleSheetFragmentsAreAscii();
    void catalogueComplete();
    void catalogueTranslates();
};

namespace {

// Decodes the whole picture instead of asking for the size in its header, so a damaged file counts
// as missing too. Failure gives an invalid size, for which isEmpty() is true; callers use this
// both to compare sizes and to test for existence.
QSize pictureSize(const QString &path)
{
    // Paths are written without suffix; the reader must find the file by itself.
    QImageReader reader(path);
    const QImage image = reader.read();
    return image.isNull() ? QSize() : image.size();
}

} // namespace

void TestSkinArt::pngFileReadsBackAsTheToolkitsOwn_data()
{
    QTest::addColumn<QImage>("picture");
    QTest::addColumn<bool>("opaque");

    // Drawn as the generator draws: antialiased on a clear premultiplied picture.
    const auto drawn = [](QSize size, const QColor &ground) {
        QImage image(size, QImage::Format_ARGB32_Premultiplied);
        image.fill(ground);
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(QColor(250, 120, 30, 200), 2.5));
        p.setBrush(QColor(20, 200, 90, 90));
        // The shape scales with the picture: 61 by 37 gives an ellipse of 42.7 by 25.9. At one
        // pixel wide the ellipse starts at x = 1.5, outside the picture, but half the 2.5 pen
        // reaches back to 0.25, so the single column is still painted.
        p.drawEllipse(QRectF(QPointF(1.5, 2), QSizeF(size) * 0.7));
        return image;
    };
    QTest::newRow("see-through shapes") << drawn({61, 37}, Qt::transparent) << false;
    QTest::newRow("on an opaque ground") << drawn({61, 37}, QColor(30, 32, 36)) << true;
    QTest::newRow("one pixel wide") << drawn({1, 9}, QColor(30, 32, 36)) << true;
    QImage clear(5, 3, QImage::Format_ARGB32_Premultiplied);
    clear.fill(Qt::transparent);
    QTest::newRow("all clear") << clear << false;

    // Every channel value in every place, alpha included.
    QImage ramp(256, 3, QImage::Format_ARGB32);
    // Row 0 is opaque, row 1 runs alpha upwards under changing colours, and row 2 fades white out.
    // The blue of row 0 wraps, for example x = 37 gives 259 & 255 = 3; as 7 is odd, all 256 values
    // occur once. The format is not premultiplied, so colours under a low alpha keep their full
    // values.
    for (int x = 0; x < 256; ++x) {
        ramp.setPixel(x, 0, qRgba(x, 255 - x, (x * 7) & 255, 255));
        ramp.setPixel(x, 1, qRgba(x, x / 2, 255 - x, x));
        ramp.setPixel(x, 2, qRgba(255, 255, 255, 255 - x));
    }
    QTest::newRow("every value") << ramp << false;
    // Just the first row, whose alpha is 255 throughout. The image format still has an alpha
    // channel, so the expected result depends on the pixels and not on the format.
    QTest::newRow("every value, opaque") << ramp.copy(0, 0, 256, 1) << true;

    // Opaque but for the very last pixel.
    QImage last = drawn({17, 11}, QColor(30, 32, 36));
    // (16, 10) is the last pixel of a 17 by 11 picture, and 254 is the smallest step away from
    // opaque; a scan for transparency that stops early or rounds would miss it.
    last.setPixelColor(16, 10, QColor(1, 2, 3, 254));
    QTest::newRow("last pixel see-through") << last << false;
}

// Sends one picture through two writers, the toolkit's and SkinArt::pngFile(), and decodes both
// with the same reader. Differences therefore come from the written files and not from the
// reading.
void TestSkinArt::pngFileReadsBackAsTheToolkitsOwn()
{
    QFETCH(QImage, picture);
    QFETCH(bool, opaque);

    QByteArray toolkitFile;
    QBuffer buffer(&toolkitFile);
    QVERIFY(buffer.open(QIODevice::WriteOnly));
    QVERIFY(picture.save(&buffer, "PNG"));
    const QImage expected = QImage::fromData(toolkitFile, "PNG");
    QVERIFY(!expected.isNull());

    const QImage got = QImage::fromData(SkinArt::pngFile(picture), "PNG");
    QVERIFY(!got.isNull());
    QCOMPARE(got.size(), picture.size());
    // An opaque picture must be stored without an alpha channel, although the source formats used
    // here have one.
    QCOMPARE(got.hasAlphaChannel(), !opaque);
    // Image equality also compares the pixel format, and the two files may decode to different
    // ones, so both are brought to one format first.
    QCOMPARE(got.convertToFormat(QImage::Format_ARGB32), expected.convertToFormat(QImage::Format_ARGB32));
    // And a pixmap of it is the pixmap of the toolkit's file.
    QCOMPARE(QPixmap::fromImage(got).toImage(), QPixmap::fromImage(expected).toImage());
}

// Makes a row from each line of the key list, which holds skin, name, width and height. A line
// "Default ThumbPic 160 100" would become the path ":/Theme/Default/ThumbPic" with the size 160 by
// 100.
void TestSkinArt::generatedPictures_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QSize>("size");
    QFile list(QStringLiteral(QUORVEL_SKIN_KEYS));
    QVERIFY2(list.open(QIODevice::ReadOnly | QIODevice::Text), QUORVEL_SKIN_KEYS);
    int rows = 0;
    while (!list.atEnd()) {
        const QStringList f = QString::fromUtf8(list.readLine()).trimmed().split(QLatin1Char(' '));
        // Blank lines and lines with another number of fields are skipped, so a name containing a
        // blank would not be tested.
        if (f.size() != 4)
            continue;
        const QString path = QStringLiteral(":/Theme/%1/%2").arg(f[0], f[1]);
        QTest::newRow(qPrintable(path)) << path << QSize(f[2].toInt(), f[3].toInt());
        ++rows;
    }
    // A list without a single usable line fails here instead of leaving nothing to check.
    QVERIFY(rows > 0);
}

void TestSkinArt::generatedPictures()
{
    QFETCH(QString, path);
    QFETCH(QSize, size);
    QCOMPARE(pictureSize(path), size);
}

void TestSkinArt::picturesNamedByCode_data()
{
    // Pictures whose size the windows rely on.
    QTest::addColumn<QString>("path");
    QTest::addColumn<QSize>("size");
    const QString d = QStringLiteral(":/Theme/Default/");
    QTest::newRow("message box background") << d + "MsgBox/MsgBox_BG" << QSize(318, 204);
    QTest::newRow("message box button") << d + "MsgBox/Btn_Normal" << QSize(75, 26);
    QTest::newRow("message box button hover") << d + "MsgBox/Btn_Focus" << QSize(75, 26);
    // Resource paths are case-sensitive, so the odd capitals are part of the name.
    QTest::newRow("message box close") << d + "Public/MsgCLose" << QSize(16, 16);
    for (const char *icon : {"Warn_ico", "Info_ico", "Error_ico", "Upgrade_fail", "Upgrade_success", "CloseUSB"})
        QTest::newRow(icon) << d + "MsgBox/" + icon << QSize(48, 48);
    QTest::newRow("progress back") << d + "Processbar/progress_back.png" << QSize(200, 200);
    QTest::newRow("progress front") << d + "Processbar/progress_front.png" << QSize(200, 200);
    QTest::newRow("thumbnail") << d + "ThumbPic" << QSize(160, 100);
}

void TestSkinArt::picturesNamedByCode()
{
    QFETCH(QString, path);
    QFETCH(QSize, size);
    QCOMPARE(pictureSize(path), size);
}

void TestSkinArt::picturesNamedInSources()
{
    // Every complete picture path the program's sources spell out must exist in the default
    // skin: root + "name" with nothing appended, literal ":/Theme/..." paths, and paths in forms.
    const QString base = QStringLiteral(":/Theme/Default/");
    // The keys must match the alternatives in the pattern below: value() returns an empty string
    // for an unknown root, which would turn the path into a bare name.
    const QHash<QString, QString> roots{{QStringLiteral("skinRoot"), base},
                                        {QStringLiteral("publicRoot"), base + "Public/"},
                                        {QStringLiteral("outputRoot"), base + "Output/"},
                                        {QStringLiteral("inputRoot"), base + "InputMusic/"}};
    // The closing [,;)] is what proves that nothing is appended. publicRoot + "MsgCLose") matches
    // and gives ":/Theme/Default/Public/MsgCLose", while publicRoot + "Btn_" + state does not
    // match, as its name is complete only at run time.
    static const QRegularExpression rooted(QStringLiteral(
        "\\b(skinRoot|publicRoot|outputRoot|inputRoot)\\s*\\+\\s*(?:QStringLiteral\\(|QLatin1String\\()?\"([^\"]*)\"\\)?\\s*[,;)]"));
    // The colon stays outside the capture, here and in the form pattern, and is put back when
    // check() is called.
    static const QRegularExpression literal(QStringLiteral("\":(/Theme/[^\"]*)\"\\)?\\s*[,;)]"));
    static const QRegularExpression inForm(QStringLiteral(":(/Theme/[^<\"')\\s;]+)"));

    QStringList missing;
    auto check = [&](const QString &path, const QString &where) {
        // A trailing slash marks a folder and a percent sign a template still to be filled in;
        // neither names a finished path.
        if (path.endsWith(QLatin1Char('/')) || path.contains(QLatin1Char('%')))
            return;
        // A path can also name something that is no picture, such as a style sheet; for those it
        // is enough that the file exists.
        if (pictureSize(path).isEmpty() && !QFile::exists(path))
            missing << QStringLiteral("%1 (%2)").arg(path, where);
    };
    QDir root(QStringLiteral(QUORVEL_SOURCE_DIR));
    const QStringList folders{QStringLiteral("app"), QStringLiteral("base"), QStringLiteral("controls"),
                              QStringLiteral("services"), QStringLiteral("mainwindow"), QStringLiteral("inputs"),
                              QStringLiteral("outputs"), QStringLiteral("scenes"), QStringLiteral("analysis"),
                              QStringLiteral("printing")};
    for (const QString &folder : folders) {
        QDirIterator it(root.filePath(folder), {QStringLiteral("*.cpp"), QStringLiteral("*.h"), QStringLiteral("*.ui")},
                        QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString file = it.next();
            QFile f(file);
            QVERIFY(f.open(QIODevice::ReadOnly));
            const QString source = QString::fromUtf8(f.readAll());
            const QString where = root.relativeFilePath(file);
            // Forms are XML, where paths stand in element text or style sheets without C++
            // quoting, so they get their own pattern and skip the two for source code.
            if (file.endsWith(QLatin1String(".ui"))) {
                for (auto m = inForm.globalMatch(source); m.hasNext();)
                    check(QLatin1Char(':') + m.next().captured(1), where);
                continue;
            }
            for (auto m = rooted.globalMatch(source); m.hasNext();) {
                const auto hit = m.next();
                check(roots.value(hit.captured(1)) + hit.captured(2), where);
            }
            for (auto m = literal.globalMatch(source); m.hasNext();)
                check(QLatin1Char(':') + m.next().captured(1), where);
        }
    }
    // Entries include the file name, so repeats within one file collapse while a picture missing
    // from two files is listed for both.
    missing.removeDuplicates();
    QVERIFY2(missing.isEmpty(), qPrintable(QStringLiteral("pictures named in code but not drawn:\n  ") + missing.join(QStringLiteral("\n  "))));
}

void TestSkinArt::styleSheetPictures_data()
{
    QTest::addColumn<QString>("skin");
    QTest::newRow("Default") << QStringLiteral("Default");
    QTest::newRow("JQ") << QStringLiteral("JQ");
}

void TestSkinArt::styleSheetPictures()
{
    QFETCH(QString, skin);
    QFile file(QStringLiteral(":/Theme/%1/MainStyle.qss").arg(skin));
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QString sheet = QString::fromLatin1(file.readAll());
    QVERIFY(sheet.contains(QLatin1String("QWidget:focus{outline: none;}")));
    QVERIFY(sheet.contains(QLatin1String("*{font-family:")));

    // Accepts the address with or without quotes. Blanks before the closing bracket fall into the
    // capture, which is why it is trimmed below.
    static const QRegularExpression url(QStringLiteral("url\\(\\s*\"?([^\")]+)\"?\\s*\\)"));
    QStringList missing;
    auto it = url.globalMatch(sheet);
    while (it.hasNext()) {
        const QString path = it.next().captured(1).trimmed();
        // Stricter than the check on the sources: whatever a url() names has to decode as a
        // picture.
        if (pictureSize(path).isEmpty())
            missing << path;
    }
    missing.removeDuplicates();
    QVERIFY2(missing.isEmpty(), qPrintable(QStringLiteral("missing pictures: ") + missing.join(QLatin1String(", "))));

    // A sheet the style engine cannot parse is dropped as a whole with only a warning.
    static QStringList warnings;
    // The list is static because a handler must be a plain function, so its lambda cannot capture;
    // it therefore still holds the messages of the previous row.
    warnings.clear();
    // No QVERIFY may stand between here and the restoring call: it returns on failure and would
    // leave this handler installed for the tests that follow.
    const QtMessageHandler previous = qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &m) {
        warnings << m;
    });
    qApp->setStyleSheet(sheet);
    // Setting the sheet need not parse it yet. Polishing a widget makes the style engine look up
    // its rules, and that brings out the warning.
    QWidget probe;
    probe.ensurePolished();
    // The application outlives this row, so the sheet is taken off again before the next skin or
    // test runs.
    qApp->setStyleSheet(QString());
    qInstallMessageHandler(previous);
    QVERIFY2(warnings.filter(QStringLiteral("parse")).isEmpty(), qPrintable(warnings.join(QLatin1Char('\n'))));
}

void TestSkinArt::styleSheetFragmentsAreAscii()
{
    // The generator refuses other bytes, so a built sheet proves it; check the sources too,
    // to name the fragment at fault.
    QDir root(QStringLiteral(QUORVEL_QSS_DIR));
    // The folders are listed instead of named, so a new skin is covered at once; the two checks
    // below make sure the listing found the known ones.
    const QStringList skins = root.entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    QVERIFY(skins.contains(QStringLiteral("Default")));
    QVERIFY(skins.contains(QStringLiteral("JQ")));
    for (const QString &skin : skins) {
        for (const QFileInfo &fi : QDir(root.filePath(skin)).entryInfoList({QStringLiteral("*.qss")}, QDir::Files)) {
            QFile f(fi.absoluteFilePath());
            QVERIFY(f.open(QIODevice::ReadOnly));
            const QByteArray bytes = f.readAll();
            // Where char is signed, a byte such as 0xC3 is -61 and would pass a plain comparison
            // with 0x80, hence the cast. Zero bytes are refused as well.
            for (char c : bytes)
                QVERIFY2(static_cast<unsigned char>(c) < 0x80 && c != 0, qPrintable(fi.fileName()));
        }
    }
}

void TestSkinArt::catalogueComplete()
{
    QDir dir(QStringLiteral(QUORVEL_LANG_DIR));
    const QFileInfoList files = dir.entryInfoList({QStringLiteral("*.ts")}, QDir::Files, QDir::Name);
    QVERIFY(!files.isEmpty());
    QHash<QString, QString> seen; // context + source -> translation, across all files
    QStringList faults;
    for (const QFileInfo &fi : files) {
        QFile f(fi.absoluteFilePath());
        QVERIFY(f.open(QIODevice::ReadOnly));
        QXmlStreamReader xml(&f);
        // Both keep their values from one element to the next. A translation follows its source,
        // and messages follow the name of their context, so at each translation these hold what it
        // belongs to.
        QString context, source;
        while (!xml.atEnd()) {
            xml.readNext();
            if (!xml.isStartElement())
                continue;
            // Taken before readElementText() moves the reader past the element, so that it points
            // at the start of the entry.
            const QString where = QStringLiteral("%1:%2").arg(fi.fileName()).arg(xml.lineNumber());
            if (xml.name() == QLatin1String("name")) {
                context = xml.readElementText();
            } else if (xml.name() == QLatin1String("source")) {
                source = xml.readElementText();
            } else if (xml.name() == QLatin1String("translation")) {
                const QString type = xml.attributes().value(QLatin1String("type")).toString();
                // Plural forms are child elements; without this flag the reader would raise an
                // error on them.
                const QString text = xml.readElementText(QXmlStreamReader::IncludeChildElements);
                // A finished entry carries no type attribute, so any value, be it unfinished or
                // obsolete, counts as a fault.
                if (!type.isEmpty() || text.trimmed().isEmpty())
                    faults << QStringLiteral("%1 unfinished \"%2\"").arg(where, source);
                // The separator keeps pairs apart that would otherwise join to the same text, such
                // as "ab" + "c" and "a" + "bc".
                const QString key = context + QLatin1Char('\x1f') + source;
                // The same text may occur repeatedly in a context, even in different files, as
                // long as its translations agree.
                if (seen.contains(key) && seen.value(key) != text)
                    faults << QStringLiteral("%1 \"%2\" in %3 translated twice differently").arg(where, source, context);
                seen.insert(key, text);
            }
        }
        // Malformed XML also ends the loop, so without this check the rest of such a file would go
        // unread and unnoticed.
        if (xml.hasError())
            faults << QStringLiteral("%1: %2").arg(fi.fileName(), xml.errorString());
    }
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
}

void TestSkinArt::catalogueTranslates()
{
    QTranslator translator;
    QVERIFY(translator.load(QStringLiteral(":/Language/QT_English.qm")));
    // The translator is asked directly: a missing entry gives an empty string, where tr() would
    // fall back to the source text. The keys are UTF-8, so this file must stay in that encoding.
    QCOMPARE(translator.translate("QMsgBox", "警告"), QStringLiteral("Warning"));
    QCOMPARE(translator.translate("LoadDisplayDlg", "数据加载中"), QStringLiteral("Data processing"));
}

QUORVEL_TEST_MAIN(TestSkinArt)
#include "tst_skinart.moc"
