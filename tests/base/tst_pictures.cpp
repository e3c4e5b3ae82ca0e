// Pictures asked for ahead are the very pictures get() decodes itself, decoded once, whether get()
// asks while the picture is queued, being decoded or decoded already. A path without a suffix
// names the file the toolkit's image reader opens for it, in the program's resources as on disk.

#include "base/Pictures.h"
#include "tests/support/CountingPng.h"

#include <QFile>
#include <QImageReader>
#include <QImage>
#include <QPixmapCache>
#include <QSemaphore>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

#include <atomic>
#include <thread>

Q_IMPORT_PLUGIN(CountingPngPlugin)

namespace {

// Where the picture asked for ahead is when get() asks for it.
enum When { Queued, Decoding, Decoded };

} // namespace

class TestPictures : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void sameAsDecodedInPlace_data();
    void sameAsDecodedInPlace();
    void missingFileGivesNoPicture();
    void fileIsTheReadersFile_data();
    void fileIsTheReadersFile();

private:
    QString picture(const QString &name, QImage::Format format, bool seeThrough);
    QTemporaryDir dir;
};

void TestPictures::initTestCase()
{
    QVERIFY(dir.isValid());
}

// A picture whose pixels all differ, with see-through ones when asked for and the format has
// them, so that another colour conversion or premultiplication shows.
QString TestPictures::picture(const QString &name, QImage::Format format, bool seeThrough)
{
    QImage image(53, 31, QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, qRgba((x * 37 + y * 11) & 255, (x * 5 + y * 53) & 255, (x * y) & 255,
                                       seeThrough ? (x * 29 + y * 7) & 255 : 255));
    const QString path = dir.filePath(name);
    if (!image.convertToFormat(format).save(path + QStringLiteral(".png")))
        return QString();
    return path;
}

void TestPictures::sameAsDecodedInPlace_data()
{
    QTest::addColumn<int>("format");
    QTest::addColumn<bool>("seeThrough");
    QTest::addColumn<int>("when");
    const struct
    {
        const char *name;
        QImage::Format format;
        bool seeThrough;
    } formats[] = {{"alpha", QImage::Format_ARGB32, true},
                   // an alpha channel with no see-through pixel: the pixmap drops the channel
                   {"opaque with alpha", QImage::Format_ARGB32, false},
                   {"opaque", QImage::Format_RGB32, false},
                   {"palette", QImage::Format_Indexed8, true},
                   {"grey", QImage::Format_Grayscale8, false}};
    for (const auto &f : formats) {
        QTest::addRow("%s, queued behind another", f.name) << int(f.format) << f.seeThrough << int(Queued);
        QTest::addRow("%s, being decoded", f.name) << int(f.format) << f.seeThrough << int(Decoding);
        QTest::addRow("%s, decoded ahead", f.name) << int(f.format) << f.seeThrough << int(Decoded);
    }
}

void TestPictures::sameAsDecodedInPlace()
{
    QFETCH(int, format);
    QFETCH(bool, seeThrough);
    QFETCH(int, when);
    const QString name = QStringLiteral("%1_%2_%3").arg(format).arg(seeThrough).arg(when);
    const QString path = picture(name, QImage::Format(format), seeThrough);
    QVERIFY(!path.isEmpty());
    const QString file = path + QStringLiteral(".png");
    const QImage expected = QPixmap(file).toImage();
    QVERIFY(!expected.isNull());
    QPixmapCache::clear(); // get() decodes it again, unless a decode ahead serves it
    CountingPng::clear();

    // The decoding of one picture held, so that the thread decoding ahead stays busy with it.
    CountingPng::Hold hold;
    QSemaphore gotten;
    std::atomic<bool> gaveUp{false};
    std::thread letGo;
    const auto cleanup = qScopeGuard([&] {
        gotten.release();
        if (letGo.joinable())
            letGo.join();
        hold.go.release(); // a failed check left it held
        QVERIFY(CountingPng::prefetchedSoFar());
        CountingPng::setHold(nullptr);
    });
    if (when == Queued) {
        const QString ahead = picture(name + QStringLiteral("_ahead"), QImage::Format_RGB32, false);
        QVERIFY(!ahead.isEmpty());
        hold.file = ahead + QStringLiteral(".png");
        CountingPng::setHold(&hold);
        Pictures::prefetch({ahead, path});
        QVERIFY(hold.begun.tryAcquire(1, 30000));
        // get() does not wait for the picture ahead: it is let go only once get() returns, or
        // after a long while so that a get() that waits fails instead of hanging.
        letGo = std::thread([&] {
            gaveUp = !gotten.tryAcquire(1, 20000);
            hold.go.release();
        });
    } else if (when == Decoding) {
        hold.file = file;
        CountingPng::setHold(&hold);
        Pictures::prefetch({path});
        QVERIFY(hold.begun.tryAcquire(1, 30000));
        // get() below finds it being decoded, or just decoded.
        letGo = std::thread([&] {
            QThread::msleep(50);
            hold.go.release();
        });
    } else {
        Pictures::prefetch({path});
        QVERIFY(CountingPng::prefetchedSoFar());
        // Decoded already: the file is no longer needed.
        QVERIFY(QFile::remove(file));
    }
    const QPixmap got = Pictures::get(path);
    gotten.release();
    if (letGo.joinable())
        letGo.join();
    QVERIFY2(!gaveUp, "get() waited for the picture queued ahead of its own");
    QVERIFY(CountingPng::prefetchedSoFar());

    QCOMPARE(got.size(), expected.size());
    QCOMPARE(got.hasAlphaChannel(), expected.hasAlphaChannel());
    QCOMPARE(got.toImage(), expected);
    QCOMPARE(CountingPng::taken().decodes.value(file), 1);
    // And the table keeps it: a second prefetch and get give the same picture.
    Pictures::prefetch({path});
    QCOMPARE(Pictures::get(path).cacheKey(), got.cacheKey());
    QVERIFY(CountingPng::prefetchedSoFar());
    QCOMPARE(CountingPng::taken().decodes.value(file), 1);
}

void TestPictures::missingFileGivesNoPicture()
{
    const QString path = dir.filePath(QStringLiteral("nothing_here"));
    Pictures::prefetch({path});
    QVERIFY(CountingPng::prefetchedSoFar());
    QVERIFY(Pictures::get(path).isNull());
}

void TestPictures::fileIsTheReadersFile_data()
{
    QTest::addColumn<QString>("path");
    const QString sound = QStringLiteral(":/Theme/Default/Sound/");
    QVERIFY(QFile::exists(sound + QStringLiteral("DelayDlg_BG.png"))); // the program's resources are here
    QTest::newRow("resource without suffix") << sound + QStringLiteral("DelayDlg_BG");
    QTest::newRow("resource with its suffix") << sound + QStringLiteral("DelayDlg_BG.png");
    QTest::newRow("resource missing") << sound + QStringLiteral("Nothing_Here");
    QTest::newRow("start of a resource's name") << sound + QStringLiteral("DelayDlg");
    QTest::newRow("resource folder missing") << QStringLiteral(":/Theme/Nowhere/DelayDlg_BG");

    // On disk, one name in two formats: the reader takes the first format it knows of both.
    QImage image(4, 3, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    QVERIFY(image.save(dir.filePath(QStringLiteral("twice.png"))));
    QVERIFY(image.save(dir.filePath(QStringLiteral("twice.bmp"))));
    QVERIFY(image.save(dir.filePath(QStringLiteral("once.png"))));
    QTest::newRow("disk, two formats") << dir.filePath(QStringLiteral("twice"));
    QTest::newRow("disk, one format") << dir.filePath(QStringLiteral("once"));
    QTest::newRow("disk, missing") << dir.filePath(QStringLiteral("never"));
}

void TestPictures::fileIsTheReadersFile()
{
    QFETCH(QString, path);
    QImageReader reader(path);
    reader.canRead(); // opens the file it finds, or keeps the name it was given
    const auto *file = qobject_cast<const QFile *>(reader.device());
    QVERIFY(file);
    QCOMPARE(Pictures::fileOf(path), file->fileName());
}

QTEST_MAIN(TestPictures)
#include "tst_pictures.moc"
