#pragma once

// A named pipe that nobody writes to, for the tests that offer one where a file is expected.
// A reader that opens it anyway blocks until a writer comes. So that such a test ends instead
// of hanging, a writer opens and closes it whenever a reader waits, once the reader has had
// far longer than any refusal takes on a loaded machine; releasedReader() then tells the test.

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
                if (std::chrono::steady_clock::now() - start < std::chrono::seconds(20))
                    continue;
                const int fd = ::open(name.constData(), O_WRONLY | O_NONBLOCK);
                if (fd >= 0) {
                    released = true;
                    ::close(fd); // a reader was waiting: it reads the end of the file
                }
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
    // A reader was still waiting on the pipe when the rescue came: it blocked.
    bool releasedReader() const { return released; }

private:
    bool created;
    std::atomic<bool> done{false};
    std::atomic<bool> released{false};
    std::thread rescuer;
};
