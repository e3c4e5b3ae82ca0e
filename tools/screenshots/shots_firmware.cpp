// Renders the firmware upgrade dialog and its progress dialog, in Chinese and English, to PNG
// files in the given folder (default: the current folder). Runs headless.

#include "base/SetLanguage.h"
#include "base/ThemeLoader.h"
#include "device/DataCommunication.h"
#include "device/DataModel.h"
#include "device/DeviceLink.h"
#include "device/FirmwareUpgrade.h"
#include "mainwindow/UpgradeDlg.h"
#include "mainwindow/UpgradeProcessDlg.h"

#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QMutexLocker>
#include <QPainter>
#include <QTimer>

namespace {

// Grabbed over the main window's dark background, as the translucent progress dialog is seen.
void save(QWidget &w, const QString &dir, const QString &name)
{
    // Shows the dialog and runs the event loop for 30 ms, so that pending layout and paint events
    // are handled before the picture is taken.
    w.show();
    QEventLoop loop;
    QTimer::singleShot(30, &loop, &QEventLoop::quit);
    loop.exec();
    QImage image(w.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(QColor(0x1b, 0x1d, 0x21));
    QPainter p(&image);
    // DrawChildren without DrawWindowBackground: the dark fill stays visible wherever the dialog
    // is translucent.
    w.render(&p, QPoint(), QRegion(), QWidget::DrawChildren);
    p.end();
    image.save(dir + QLatin1Char('/') + name + QStringLiteral(".png"));
}

} // namespace

int main(int argc, char *argv[])
{
    // Set only if the caller has not chosen a platform, and before QApplication, which reads it on
    // construction.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QString dir = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::currentPath();
    QDir().mkpath(dir);
    int skin = 0;
    ThemeLoader::loadTheme(skin);
    InitDataModel();
    {
        // The inner scope releases the lock before any dialog is built. The total is the scale for
        // the SetPercent() calls below.
        QMutexLocker lock(&dataLock);
        UpgradeState.packetTotal = 5963;
    }

    for (int lang : {2, 1}) {
        SetLanguage::instance()->setLanguage(lang);
        const QString tag = lang == 1 ? QStringLiteral("en") : QStringLiteral("zh");

        // Cleared in both passes, since the second still holds the path set by the first.
        firmwareFilePath.clear();
        {
            UpgradeDlg empty;
            save(empty, dir, QStringLiteral("upgrade_%1_empty").arg(tag));
        }
        // Only a text to display; this program does not create the file. The folder name tests
        // non-ASCII characters as well.
        firmwareFilePath = QStringLiteral("/home/installer/固件/DSP_V2.3.bin");
        {
            UpgradeDlg chosen;
            save(chosen, dir, QStringLiteral("upgrade_%1_file").arg(tag));
        }

        {
            // Saved as constructed, with no progress reported yet.
            UpgradeProcessDlg starting;
            save(starting, dir, QStringLiteral("upgrade_progress_%1_start").arg(tag));
        }
        {
            UpgradeProcessDlg erasing;
            erasing.SetPercent(1);
            erasing.SetStatusText(lang == 1 ? QStringLiteral("Erase...") : QStringLiteral("擦除中..."));
            save(erasing, dir, QStringLiteral("upgrade_progress_%1_erase").arg(tag));
        }
        {
            UpgradeProcessDlg running;
            // Progress is fed in rising order, as in a running upgrade. The numbers are counts,
            // not percentages: 2236 of 5963 is about 37.5 percent.
            running.SetPercent(2);
            running.SetPercent(3);
            running.SetPercent(2236);
            save(running, dir, QStringLiteral("upgrade_progress_%1_running").arg(tag));
        }
        {
            UpgradeProcessDlg finished;
            finished.SetPercent(2);
            finished.SetPercent(3);
            // Equal to packetTotal, so this is the completed state.
            finished.SetPercent(5963);
            save(finished, dir, QStringLiteral("upgrade_progress_%1_done").arg(tag));
        }
    }
    return 0;
}
