#include "base/Pictures.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QImageReader>
#include <QMutex>
#include <QQueue>
#include <QRegularExpression>
#include <QSet>
#include <QThreadPool>

#include <atomic>
#include <future>
#include <memory>

#ifdef Q_OS_LINUX
#include <sched.h>
#endif

namespace {

// The names in a folder of the program's resources, listed once: they do not change while the
// program runs, and one listing answers for every picture in the folder, where looking up each
// readable format's suffix for each picture took thousands of resource lookups at start-up.
QSet<QString> resourceNames(const QString &folder)
{
    // Workers resolve files too.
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

// A picture handed to a worker: whichever of the worker and get() claims it first decodes it.
// The worker also finds its file (the suffix search reads the file system), and sets that
// before the picture.
struct Pending
{
    QString path;
    QString file;
    std::atomic_flag claimed = ATOMIC_FLAG_INIT;
    std::promise<QImage> decoded;
    std::future<QImage> result = decoded.get_future();
};

QHash<QString, std::shared_ptr<Pending>> &pending()
{
    static QHash<QString, std::shared_ptr<Pending>> table;
    return table;
}

// The pictures handed to workers, decoded one after another in the order asked for by a single
// worker at a time: a second one would take the GUI thread's core on a two-core machine, where
// the GUI thread building the window is what the user waits for.
struct Queue
{
    QMutex lock;
    QQueue<std::shared_ptr<Pending>> jobs;
    bool decoding = false; // a worker runs the queue
    int guiCpu = -1;       // where the GUI thread ran when it started the worker
};

Queue &queue()
{
    static Queue q;
    return q;
}

// Moves the calling worker off the GUI thread's core when the process may run on another.
// Woken by the GUI thread, the worker is put on its core, where on some machines (virtual ones
// that report no shared cache) it stays and takes turns with the window being built while the
// other core idles. Moved once, it keeps its core; its affinity is the process's again at once,
// so a busy core never holds it.
void leaveCore(int guiCpu)
{
#ifdef Q_OS_LINUX
    cpu_set_t allowed;
    if (guiCpu < 0 || guiCpu >= CPU_SETSIZE || sched_getaffinity(0, sizeof allowed, &allowed) != 0)
        return;
    if (sched_getcpu() != guiCpu || !CPU_ISSET(guiCpu, &allowed) || CPU_COUNT(&allowed) < 2)
        return;
    cpu_set_t others = allowed;
    CPU_CLR(guiCpu, &others);
    if (sched_setaffinity(0, sizeof others, &others) == 0)
        sched_setaffinity(0, sizeof allowed, &allowed);
#else
    Q_UNUSED(guiCpu)
#endif
}

void decodeQueued()
{
    Queue &q = queue();
    int guiCpu;
    {
        QMutexLocker locked(&q.lock);
        guiCpu = q.guiCpu;
    }
    leaveCore(guiCpu);
    for (;;) {
        std::shared_ptr<Pending> job;
        {
            QMutexLocker locked(&q.lock);
            if (q.jobs.isEmpty()) {
                q.decoding = false;
                return;
            }
            job = q.jobs.dequeue();
        }
        if (job->claimed.test_and_set())
            continue;
        if (job->file.isEmpty())
            job->file = resolvedFile(job->path);
        job->decoded.set_value(QImage(job->file));
    }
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
    const std::shared_ptr<Pending> started = pending().take(path);
    if (started && started->claimed.test_and_set()) {
        // The worker has it: the same decode as below. The pixmap takes the decoded image over
        // in place, as the loader does with its own; a copy of a window-sized picture costs the
        // GUI thread as much as a good part of its decode.
        picture = QPixmap::fromImage(started->result.get());
        files().insert(path, started->file);
    } else {
        picture = QPixmap(fileOf(path));
    }
    table().insert(path, picture);
    return picture;
}

void Pictures::prefetch(const QStringList &paths)
{
    for (const QString &path : paths) {
        if (path.isEmpty() || table().contains(path) || pending().contains(path))
            continue;
        auto job = std::make_shared<Pending>();
        job->path = path;
        const auto known = files().constFind(path);
        if (known != files().cend())
            job->file = *known;
        pending().insert(path, job);
        QMutexLocker locked(&queue().lock);
        queue().jobs.enqueue(job);
        if (!queue().decoding) {
            queue().decoding = true;
#ifdef Q_OS_LINUX
            queue().guiCpu = sched_getcpu();
#endif
            QThreadPool::globalInstance()->start(decodeQueued);
        }
    }
}
