#pragma once

// What the screenshot programs share: a headless start, the folder the pictures go to, settings
// kept away from the user's, and a short pause that lets a window lay itself out before it is
// grabbed.

#include <QColor>
#include <QDir>
#include <QEventLoop>
#include <QImage>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>

namespace Shots {

// Before the application object: render offscreen unless a platform was chosen.
inline void useOffscreenUnlessSet()
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
}

// The folder named on the command line (default: the current one), created when missing.
inline QString outputFolder(int argc, char *argv[])
{
    const QString dir = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::currentPath();
    QDir().mkpath(dir);
    return dir;
}

// Windows that read and write the settings (the main window does) use a throwaway folder for
// as long as this lives, so a picture run never changes the user's own settings.
class PrivateSettings
{
public:
    PrivateSettings()
    {
        for (QSettings::Format format : {QSettings::NativeFormat, QSettings::IniFormat})
            QSettings::setPath(format, QSettings::UserScope, folder.path());
    }

private:
    QTemporaryDir folder;
};

inline void settle(int ms = 40)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// Shows the widget, lets it settle for ms and saves it as dir/name.png.
inline void save(QWidget &w, const QString &dir, const QString &name, int ms = 40)
{
    w.show();
    settle(ms);
    w.grab().save(dir + QLatin1Char('/') + name + QStringLiteral(".png"));
}

// Renders the widget without showing it, `scale` times enlarged over a dark ground (small
// controls are judged up close), and saves it as dir/name.png.
inline void saveEnlarged(QWidget &w, const QString &dir, const QString &name, int scale = 2)
{
    QImage image(w.size() * scale, QImage::Format_ARGB32);
    image.setDevicePixelRatio(scale);
    image.fill(QColor(0x20, 0x20, 0x20));
    w.render(&image);
    image.save(dir + QLatin1Char('/') + name + QStringLiteral(".png"));
}

} // namespace Shots
