#include "base/Pictures.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QImageReader>
#include <QCoreApplication>
#include <QMutex>
#include <QRegularExpression>
#include <QSet>
#include <QThreadPool>
#include <QWaitCondition>

#include <memory>

namespace {

// The names in a folder of the program's resources, listed once: they do not change while the
// program runs, and one listing answers for every picture in the folder, where looking up each
// readable format's suffix for each picture took thousands of resource lookups at start-up.
QSet<QString> resourceNames(const QString &folder)
{
    // The prefetching thread resolves files too.
    static QMutex lock;
    static QHash<QString, QSet<QString>> listed;
    QMutexLocker locked(&lock);
    auto found = listed.find(folder);
    if (found == listed.end()) {
        const QStringList names = QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                                                         QDir::Unsorted);
        found = listed.insert(folder, QSet<QString>(names.begin(), names.end()));
    }
    return *found;
}

const QList<QByteArray> &readableFormats()
{
    static const QList<QByteArray> formats = QImageReader::supportedImageFormats();
    return formats;
}

// The file the image reader would open for path: the path itself, or else the first of the
// readable formats' suffixes that names an existing file.
QString resolvedFile(const QString &path)
{
    if (path.isEmpty())
        return path;
    const int slash = path.lastIndexOf(QLatin1Char('/'));
    if (path.startsWith(QLatin1String(":/")) && slash > 0) {
        const QSet<QString> names = resourceNames(slash == 1 ? QStringLiteral(":/") : path.left(slash));
        const QString name = path.mid(slash + 1);
        if (names.contains(name))
            return path;
        for (const QByteArray &format : readableFormats()) {
            const QString candidate = name + QLatin1Char('.') + QLatin1String(format);
            if (names.contains(candidate))
                return path.left(slash + 1) + candidate;
        }
        return path;
    }
    if (QFile::exists(path))
        return path;
    for (const QByteArray &format : readableFormats()) {
        const QString candidate = path + QLatin1Char('.') + QLatin1String(format);
        if (QFile::exists(candidate))
            return candidate;
    }
    return path;
}

// A picture asked for ahead. The pool's thread decodes it, finding its file first if need be
// (the suffix search reads the file system), unless get() takes the job back before it starts.
// Both sides touch its fields under the table's prefetch lock only.
class Decode : public QRunnable
{
public:
    Decode() { setAutoDelete(false); } // the table owns its jobs, started or not
    void run() override;

    QString path;
    QString file;
    QImage image;
    bool done = false;
};

// The pictures being decoded ahead, on a thread of the table's own that takes them one at a time
// in the order asked: a second thread would take the GUI thread's core on a two-core machine,
// where the GUI thread building the window is what the user waits for.
class Prefetch
{
public:
    Prefetch()
    {
        pool.setMaxThreadCount(1);
        // No decode may outlive the application it loads its image readers from.
        qAddPostRoutine([] { instance().stop(); });
    }
    ~Prefetch() { stop(); }

    static Prefetch &instance()
    {
        static Prefetch ahead;
        return ahead;
    }

    // Drops the jobs not started, waits for the one that runs, and forgets them all.
    void stop()
    {
        pool.clear();
        pool.waitForDone();
        qDeleteAll(jobs);
        jobs.clear();
    }

    QMutex lock;
    QWaitCondition decoded;
    QHash<QString, Decode *> jobs; // GUI thread only
    QThreadPool pool;
};

void Decode::run()
{
    Prefetch &owner = Prefetch::instance();
    QString picture;
    QString found;
    {
        QMutexLocker locked(&owner.lock);
        picture = path;
        found = file;
    }
    if (found.isEmpty())
        found = resolvedFile(picture);
    QImage decodedImage(found);
    QMutexLocker locked(&owner.lock);
    file = found;
    image = std::move(decodedImage);
    done = true;
    owner.decoded.wakeAll();
}

QHash<QString, QPixmap> &table()
{
    static QHash<QString, QPixmap> pictures;
    return pictures;
}

QHash<QString, QString> &files()
{
    static QHash<QString, QString> resolved;
    return resolved;
}

} // namespace

QString Pictures::fileOf(const QString &path)
{
    const auto found = files().constFind(path);
    if (found != files().cend())
        return *found;
    const QString file = resolvedFile(path);
    files().insert(path, file);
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
    const auto found = table().constFind(path);
    if (found != table().cend())
        return *found;
    QPixmap picture;
    Prefetch &ahead = Prefetch::instance();
    const std::unique_ptr<Decode> job(ahead.jobs.take(path));
    if (job && !ahead.pool.tryTake(job.get())) {
        // The pool's thread has it: the same decode as below.
        QImage decoded;
        {
            QMutexLocker locked(&ahead.lock);
            while (!job->done)
                ahead.decoded.wait(&ahead.lock);
            decoded = std::move(job->image);
            files().insert(path, job->file);
        }
        // The pixmap takes the decoded image over in place, as the loader does with its own; a
        // copy of a window-sized picture costs the GUI thread as much as a good part of its decode.
        picture = QPixmap::fromImage(std::move(decoded));
    } else {
        picture = QPixmap(fileOf(path));
    }
    table().insert(path, picture);
    return picture;
}

void Pictures::prefetch(const QStringList &paths)
{
    Prefetch &ahead = Prefetch::instance();
    for (const QString &path : paths) {
        if (path.isEmpty() || table().contains(path) || ahead.jobs.contains(path))
            continue;
        auto *job = new Decode;
        {
            QMutexLocker locked(&ahead.lock);
            job->path = path;
            job->file = files().value(path);
        }
        ahead.jobs.insert(path, job);
        ahead.pool.start(job);
    }
}
