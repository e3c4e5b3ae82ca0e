// Renders the master panel (alone and in the main window), the main source dialog, the first-run
// guide, the auxiliary source dialog and the mix matrix, in Chinese and English, to PNG files
// in the given folder (default: the current folder). Runs headless.

#include "base/SetLanguage.h"
#include "base/SharedGlobals.h"
#include "base/ThemeLoader.h"
#include "controls/NumSpin.h"
#include "device/DataModel.h"
#include "device/SpeakerPositions.h"
#include "inputs/AudioMix.h"
#include "inputs/AudioSetDlg.h"
#include "inputs/MainGain_Dlg.h"
#include "inputs/MixInputDlg.h"
#include "mainwindow/Marlune.h"

#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QMutexLocker>
#include <QTimer>

namespace {

// Spins a nested event loop for the given time. Dialogs get the default 60 ms; the main window is
// given 900 ms when it opens and 300 ms after being resized.
void settle(int ms = 60)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

void save(QWidget &w, const QString &dir, const QString &name)
{
    w.show();
    settle();
    w.grab().save(dir + QLatin1Char('/') + name + QStringLiteral(".png"));
}

// Writes the shared data only; a widget that already exists must be told to read it again. The
// sources are narrowed to one byte and the volume to two, so they must fit 0 to 255 and 0 to
// 65535. Don't call it with dataLock held, since it takes the lock itself.
void setSystem(int main, int aux, int volume, bool on, bool highLevelPair)
{
    QMutexLocker lock(&dataLock);
    SystemBlock.mainSource = uint8_t(main);
    SystemBlock.auxSource = uint8_t(aux);
    SystemBlock.masterVolume = uint16_t(volume);
    SystemBlock.masterOn = on ? 1 : 0;
    SystemBlock.mainSourceLevel = 70;
    // Only this pair's flag follows the argument; the flags of the other pairs stay as they were.
    SystemBlock.inputPairFlags[7] = highLevelPair ? 1 : 0;
    for (uint8_t &e : SystemBlock.sourceEnabled)
        e = 1;
}

} // namespace

// The data is initialised once, not per language, so whatever a scene changes stays until a later
// step sets it again. That is why each scene starts with setSystem and the bridge and the selected
// row are undone at the end of a pass.
int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    InitDataModel();
    QApplication app(argc, argv);
    const QString dir = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::currentPath();
    QDir().mkpath(dir);
    int skin = 0;
    ThemeLoader::loadTheme(skin);
    // Range warnings go to this empty handler, so none is put up by it among the pictures.
    NumSpin::setRangeWarningHandler([](const QString &, const QString &) {});

    for (int lang : {2, 1}) {
        SetLanguage::instance()->setLanguage(lang);
        currentLanguage = lang;
        const QString tag = lang == 1 ? QStringLiteral("en") : QStringLiteral("zh");

        setSystem(0, 2, 60, true, true);
        {
            // This window stays alive, and hears of data changes if it listens for them, until the
            // language pass ends; the panel and dialogs below are separate windows without a
            // parent.
            Marlune window;
            window.resize(1600, 1000);
            window.RefreshAll();
            window.show();
            settle(900);
            window.grab().save(dir + QStringLiteral("/sources_mainwindow_%1.png").arg(tag));
            window.resize(1280, 720); // the smallest window: the panel must still fit
            settle(300);
            window.grab().save(dir + QStringLiteral("/sources_mainwindow_small_%1.png").arg(tag));

            {
                MainGain_Dlg panel;
                panel.resize(230, 637);
                save(panel, dir, QStringLiteral("sources_master_%1").arg(tag));
                // Main and auxiliary source are both 3, the volume is 0 and the master is off. The
                // panel is already built, so it needs UpdateFromData to take this over.
                setSystem(3, 3, 0, false, true);
                panel.UpdateFromData();
                save(panel, dir, QStringLiteral("sources_master_muted_same_%1").arg(tag));
            }

            setSystem(2, 255, 66, true, true);
            // A global separate from SystemBlock.mainSource; it is set to the same source before
            // the dialog is built, so the two agree.
            displayedMainSource = 2;
            {
                AudioSetDlg dialog;
                dialog.Retranslate();
                save(dialog, dir, QStringLiteral("sources_mainsource_%1").arg(tag));
            }
            {
                AudioSetDlg guide;
                guide.SetGuideMode(true);
                guide.CheckSourceButton(0);
                save(guide, dir, QStringLiteral("sources_guide_%1").arg(tag));
            }

            // The auxiliary source is the same as the main source here, and the flag of pair 7 is
            // now cleared.
            setSystem(0, 0, 60, true, false);
            displayedMainSource = 0;
            {
                AudioMix dialog;
                save(dialog, dir, QStringLiteral("sources_aux_%1").arg(tag));
            }

            setSystem(0, 2, 60, true, false);
            {
                QMutexLocker lock(&dataLock);
                SetOutputBridged(12, true);
                SyncBridgedOutput(12);
            }
            // Set before the mixer exists; HighlightRow is then called to show the row.
            selectedMixRow = 4;
            {
                MixInputDlg mixer;
                mixer.HighlightRow();
                save(mixer, dir, QStringLiteral("sources_mixer_%1").arg(tag));
            }
            // The row is global, so it is put back to -1 or the next language pass would start
            // with row 4 still selected.
            selectedMixRow = -1;
            {
                QMutexLocker lock(&dataLock);
                // Without this the next pass would open its main window with output 12 still
                // bridged.
                SetOutputBridged(12, false);
            }
        }
    }
    return 0;
}
