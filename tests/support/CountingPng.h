#pragma once

// Counts the PNG pictures a test program decodes, by file: a reader that stands in front of the
// toolkit's own and hands each read on to it. Workers decode pictures ahead too, so the counts
// are kept under a lock. A test lists this header among its sources (so that it is compiled
// into the test, with the plugin's metadata) and imports the plugin:
//     Q_IMPORT_PLUGIN(CountingPngPlugin)

#define QT_STATICPLUGIN

#include <QFile>
#include <QHash>
#include <QImageIOHandler>
#include <QImageIOPlugin>
#include <QImageReader>
#include <QMutex>
#include <QMutexLocker>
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

// What was decoded so far.
inline Counts taken()
{
    QMutexLocker locked(&lock);
    return counts;
}

inline void clear()
{
    QMutexLocker locked(&lock);
    counts = Counts();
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
        {
            QMutexLocker locked(&lock);
            const QString name = file ? file->fileName() : QStringLiteral("(not a file)");
            if (++counts.decodes[name] == 1)
                counts.firstDecoded[name] = std::chrono::steady_clock::now();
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
