#pragma once

// A named pipe that nobody writes to, for the tests that offer one where a file is expected.
// A reader that opens it anyway blocks until a writer comes; so that such a test ends (and
// fails on its time limit) instead of hanging, a writer opens and closes it after two seconds
// whenever a reader waits.

#include <QFile>
#include <QString>

#include <atomic>
#include <chrono>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

class NamedPipe
{
public:
    explicit NamedPipe(const QString &path)
        : created(::mkfifo(QFile::encodeName(path).constData(), 0600) == 0)
    {
        const QByteArray name = QFile::encodeName(path);
        rescuer = std::thread([this, name] {
            const auto start = std::chrono::steady_clock::now();
            while (!done) {
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
                if (std::chrono::steady_clock::now() - start < std::chrono::seconds(2))
                    continue;
                const int fd = ::open(name.constData(), O_WRONLY | O_NONBLOCK);
                if (fd >= 0)
                    ::close(fd); // a reader was waiting: it reads the end of the file
            }
        });
    }
    ~NamedPipe()
    {
        done = true;
        rescuer.join();
    }
    NamedPipe(const NamedPipe &) = delete;
    NamedPipe &operator=(const NamedPipe &) = delete;

    bool isValid() const { return created; }

private:
    bool created;
    std::atomic<bool> done{false};
    std::thread rescuer;
};
