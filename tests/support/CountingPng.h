#pragma once

// Counts the PNG pictures a test program decodes, by file: a reader that stands in front of the
// toolkit's own and hands each read on to it. The picture table's thread decodes pictures ahead
// too, so the counts are kept under a lock. A test lists this header among its sources (so that it is compiled
// into the test, with the plugin's metadata) and imports the plugin:
//     Q_IMPORT_PLUGIN(CountingPngPlugin)

#define QT_STATICPLUGIN

#include "base/Pictures.h"

#include <QFile>
#include <QHash>
#include <QImageIOHandler>
#include <QImageIOPlugin>
#include <QImageReader>
#include <QMutex>
#include <QMutexLocker>
#include <QSemaphore>
#include <QTemporaryDir>
#include <QTest>
#include <QtPlugin>

#include <chrono>

namespace CountingPng {

struct Counts
{
    QHash<QString, int> decodes;
    QHash<QString, std::chrono::steady_clock::time_point> firstDecoded; // when each began
};

inline QMutex lock;
inline Counts counts;
inline thread_local bool decoding = false; // the counter's own inner read goes to the toolkit's reader

// A file whose decoding waits until let go, so that a test can keep the thread decoding it busy:
// the reader releases begun once it has started on the file, then takes go.
struct Hold
{
    QString file;
    QSemaphore begun;
    QSemaphore go;
};
inline Hold *hold = nullptr; // under lock

// Holds the decoding of h->file from now on (none with nullptr). The hold outlives its decode.
inline void setHold(Hold *h)
{
    QMutexLocker locked(&lock);
    hold = h;
}

// What was decoded so far.
inline Counts taken()
{
    QMutexLocker locked(&lock);
    // A copy of its own: a shared one would be read here while a decode writes to it.
    Counts copy = counts;
    copy.decodes.detach();
    copy.firstDecoded.detach();
    return copy;
}

inline void clear()
{
    QMutexLocker locked(&lock);
    counts = Counts();
}

// Returns once the pictures asked for ahead so far are decoded, true unless that took seconds: the
// thread that decodes them takes them in the order asked, so a picture asked for after them is
// decoded after them.
inline bool prefetchedSoFar()
{
    static QTemporaryDir dir;
    static int markers = 0;
    const QString file = dir.filePath(QStringLiteral("marker%1.png").arg(++markers));
    QImage marker(1, 1, QImage::Format_RGB32);
    marker.fill(Qt::black);
    if (!marker.save(file))
        return false;
    Pictures::prefetch({file});
    return QTest::qWaitFor([&] { return taken().decodes.value(file) == 1; });
}

class Handler : public QImageIOHandler
{
public:
    bool canRead() const override
    {
        setFormat("png");
        return true;
    }
    bool read(QImage *image) override
    {
        const auto *file = qobject_cast<QFile *>(device());
        Hold *held = nullptr;
        {
            QMutexLocker locked(&lock);
            const QString name = file ? file->fileName() : QStringLiteral("(not a file)");
            if (++counts.decodes[name] == 1)
                counts.firstDecoded[name] = std::chrono::steady_clock::now();
            if (hold && hold->file == name)
                held = hold;
        }
        if (held) {
            held->begun.release();
            held->go.acquire();
        }
        decoding = true;
        QImageReader inner(device(), "png");
        const bool ok = inner.read(image);
        decoding = false;
        return ok;
    }
};

} // namespace CountingPng

class CountingPngPlugin : public QImageIOPlugin
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID QImageIOHandlerFactoryInterface_iid FILE "countingpng.json")

public:
    Capabilities capabilities(QIODevice *device, const QByteArray &format) const override
    {
        if (CountingPng::decoding)
            return {};
        if (format == "png" || (format.isEmpty() && device && device->peek(8) == "\x89PNG\r\n\x1a\n"))
            return CanRead;
        return {};
    }
    QImageIOHandler *create(QIODevice *device, const QByteArray &format) const override
    {
        auto *handler = new CountingPng::Handler;
        handler->setDevice(device);
        handler->setFormat(format);
        return handler;
    }
};
