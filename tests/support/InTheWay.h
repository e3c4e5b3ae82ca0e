#pragma once

// A named pipe or a folder where the program expects a file, and a time limit for each step
// that meets it. A program that blocked on it would hang the whole suite, so a step still
// running when its limit passes is freed: a reader waiting on the pipe is let go and the thing
// is removed, so that whoever waits on it gets on. The step then counts as blocked.

#include <QDir>
#include <QFile>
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
    enum Kind { Pipe, Folder };

    InTheWay(const QString &path, Kind kind)
        : path(path)
        , name(QFile::encodeName(path))
        , kind(kind)
    {
        created = kind == Pipe ? ::mkfifo(name.constData(), 0600) == 0 : QDir().mkdir(path);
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

    // Still what it was, and nothing was written into it.
    bool untouched() const
    {
        struct stat st;
        if (::lstat(name.constData(), &st) != 0)
            return false;
        if (kind == Folder)
            return S_ISDIR(st.st_mode)
                && QDir(path).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
        return S_ISFIFO(st.st_mode);
    }

private:
    void release()
    {
        if (kind == Pipe) {
            const int fd = ::open(name.constData(), O_WRONLY | O_NONBLOCK);
            if (fd >= 0)
                ::close(fd); // a waiting reader reads the end of the file
            ::unlink(name.constData());
        } else {
            QDir(path).removeRecursively();
        }
    }

    QString path;
    QByteArray name;
    Kind kind;
    bool created = false;
};
