#pragma once

// A named pipe, a folder or a symlink that does not end at a regular file where the program
// expects a file, and a time limit for each step that meets it. A program that blocked on it
// would hang the whole suite, so a step still running when its limit passes is freed: a reader
// waiting on the pipe is let go and the thing is removed, so that whoever waits on it gets on.
// The step then counts as blocked.

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMetaType>
#include <QString>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

class InTheWay
{
public:
    // The links: to a name that does not exist, to itself, to a pipe or a folder beside it.
    enum Kind { Pipe, Folder, DanglingLink, LinkLoop, LinkToPipe, LinkToFolder };

    InTheWay(const QString &path, Kind kind)
        : path(path)
        , name(QFile::encodeName(path))
        , thingIsPipe(kind == Pipe || kind == LinkToPipe)
    {
        switch (kind) {
        case Pipe:
        case Folder:
            thing = path;
            break;
        case LinkToPipe:
        case LinkToFolder:
            thing = path + QStringLiteral(".target");
            target = QFile::encodeName(thing);
            break;
        case DanglingLink:
            target = QFile::encodeName(path + QStringLiteral(".gone"));
            break;
        case LinkLoop:
            target = QFile::encodeName(QFileInfo(path).fileName());
            break;
        }
        const QByteArray made = QFile::encodeName(thing);
        created = (thing.isEmpty() || (thingIsPipe ? ::mkfifo(made.constData(), 0600) == 0 : QDir().mkdir(thing)))
            && (target.isEmpty() || ::symlink(target.constData(), name.constData()) == 0);
    }
    // Gone with the test, so that the next one finds the file's place free.
    ~InTheWay()
    {
        if (created)
            release();
    }
    InTheWay(const InTheWay &) = delete;
    InTheWay &operator=(const InTheWay &) = delete;

    bool isValid() const { return created; }

    // Runs the step; false when it was still running after the limit and had to be freed.
    template <class Step>
    bool completes(Step step, std::chrono::milliseconds limit = std::chrono::seconds(20))
    {
        std::mutex m;
        std::condition_variable cv;
        bool done = false;
        std::atomic<bool> freed{false};
        std::thread watch([&] {
            std::unique_lock<std::mutex> lock(m);
            if (cv.wait_for(lock, limit, [&] { return done; }))
                return;
            freed = true;
            while (!done) {
                lock.unlock();
                release();
                lock.lock();
                cv.wait_for(lock, std::chrono::milliseconds(20), [&] { return done; });
            }
        });
        step();
        {
            std::lock_guard<std::mutex> lock(m);
            done = true;
        }
        cv.notify_all();
        watch.join();
        return !freed;
    }

    // Still what it was, and nothing was written into it: a link still names what it named,
    // and a dangling one still ends nowhere.
    bool untouched() const
    {
        struct stat st;
        if (!target.isEmpty()) {
            char named[4096];
            const ssize_t size = ::readlink(name.constData(), named, sizeof named);
            if (size < 0 || QByteArray(named, int(size)) != target)
                return false;
            if (thing.isEmpty()) // dangling or a loop: nothing may be found behind it
                return ::stat(name.constData(), &st) != 0;
        }
        if (::lstat(QFile::encodeName(thing).constData(), &st) != 0)
            return false;
        if (thingIsPipe)
            return S_ISFIFO(st.st_mode);
        return S_ISDIR(st.st_mode)
            && QDir(thing).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    }

private:
    void release()
    {
        if (thingIsPipe) {
            const int fd = ::open(QFile::encodeName(thing).constData(), O_WRONLY | O_NONBLOCK);
            if (fd >= 0)
                ::close(fd); // a waiting reader reads the end of the file
            ::unlink(QFile::encodeName(thing).constData());
        } else if (!thing.isEmpty()) {
            QDir(thing).removeRecursively();
        }
        if (thing != path)
            ::unlink(name.constData());
        if (!target.isEmpty() && thing.isEmpty()) // what a write through a dangling link made
            ::unlink(QFile::encodeName(path + QStringLiteral(".gone")).constData());
    }

    QString path;
    QByteArray name;
    bool thingIsPipe;
    QString thing;     // the pipe or the folder, at the path or behind the link
    QByteArray target; // what the link names, empty when there is none
    bool created = false;
};

Q_DECLARE_METATYPE(InTheWay::Kind)
