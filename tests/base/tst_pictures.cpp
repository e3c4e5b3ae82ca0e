// Pictures decoded ahead on workers are the very pictures get() decodes itself, whether a worker
// or get() ends up decoding them. A path without a suffix names the file the toolkit's image
// reader opens for it, in the program's resources as on disk.

#include "base/Pictures.h"

#include <QFile>
#include <QImageReader>
#include <QImage>
#include <QSemaphore>
#include <QTemporaryDir>
#include <QThreadPool>
#include <QtTest>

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
    QTest::addColumn<bool>("workerFirst"); // false: every worker is busy, get() decodes it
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
        QTest::addRow("%s, decoded by a worker", f.name) << int(f.format) << f.seeThrough << true;
        QTest::addRow("%s, decoded by get()", f.name) << int(f.format) << f.seeThrough << false;
    }
}

void TestPictures::sameAsDecodedInPlace()
{
    QFETCH(int, format);
    QFETCH(bool, seeThrough);
    QFETCH(bool, workerFirst);
    const QString name = QStringLiteral("%1_%2_%3").arg(format).arg(seeThrough).arg(workerFirst);
    const QString path = picture(name, QImage::Format(format), seeThrough);
    QVERIFY(!path.isEmpty());
    const QImage expected = QPixmap(path + QStringLiteral(".png")).toImage();
    QVERIFY(!expected.isNull());

    QThreadPool *pool = QThreadPool::globalInstance();
    QSemaphore release;
    QSemaphore busy;
    const int workers = pool->maxThreadCount();
    if (!workerFirst) {
        for (int i = 0; i < workers; ++i)
            pool->start([&] {
                busy.release();
                release.acquire();
            });
        busy.acquire(workers);
    }
    Pictures::prefetch({path});
    if (workerFirst) {
        pool->waitForDone();
        // Decoded already: the file is no longer needed.
        QVERIFY(QFile::remove(path + QStringLiteral(".png")));
    }
    const QPixmap got = Pictures::get(path);
    release.release(workerFirst ? 0 : workers);
    pool->waitForDone();

    QCOMPARE(got.size(), expected.size());
    QCOMPARE(got.hasAlphaChannel(), expected.hasAlphaChannel());
    QCOMPARE(got.toImage(), expected);
    // And the table keeps it: a second prefetch and get give the same picture.
    Pictures::prefetch({path});
    QCOMPARE(Pictures::get(path).cacheKey(), got.cacheKey());
}

void TestPictures::missingFileGivesNoPicture()
{
    const QString path = dir.filePath(QStringLiteral("nothing_here"));
    Pictures::prefetch({path});
    QThreadPool::globalInstance()->waitForDone();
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
