// Renders the main window with its 19 input strips, the input title bar and an open input EQ
// dialog, in Chinese and English, to PNG files in the given folder (default: the current
// folder). Runs headless, with settings kept in a temporary folder.

#include "base/SetLanguage.h"
#include "base/ThemeLoader.h"
#include "device/DataModel.h"
#include "inputs/InputDlg.h"
#include "inputs/InputEQDlg.h"
#include "mainwindow/Marlune.h"
#include "tools/screenshots/ShotSupport.h"

#include <QApplication>
#include <QMutexLocker>
#include <QPainter>

using Shots::save;
using Shots::settle;

namespace {

// A few settings that make the strips and the graph show something.
void sampleSettings()
{
    QMutexLocker lock(&dataLock);
    InputChannel &in1 = editImage.inputs[3];
    in1.bands[1].gain = 660;
    in1.bands[4].gain = 540;
    in1.bands[7].gain = 630;
    in1.crossover.hpFreq = 60;
    in1.crossover.hpSlope = 3;
    in1.crossover.lpSlope = 0;
    editImage.inputs[4].chGain = 540;
    editImage.inputs[5].channelOn = 0;
    editImage.inputs[6].phase = 1;
    editImage.inputs[3].linkGroup = 1;
    editImage.inputs[4].linkGroup = 1;
    editImage.inputs[7].sensitivity = 2;
    SystemBlock.inputPositions[14] = 0; // input 15 without a speaker: its controls are disabled
    MeterData[MeterAnalog + 0] = 90;
    MeterData[MeterBluetooth] = 90;
}

} // namespace

int main(int argc, char *argv[])
{
    Shots::useOffscreenUnlessSet();
    InitDataModel();
    QApplication app(argc, argv);
    const Shots::PrivateSettings settings; // the main window reads and writes its settings
    const QString dir = Shots::outputFolder(argc, argv);
    int skin = 0;
    ThemeLoader::loadTheme(skin);
    sampleSettings();

    for (int lang : {2, 1}) {
        SetLanguage::instance()->setLanguage(lang);
        currentLanguage = lang;
        const QString tag = lang == 1 ? QStringLiteral("en") : QStringLiteral("zh");

        Marlune window;
        window.resize(1280, 1060); // tall enough for all 19 strips
        window.RefreshAll();
        window.show();
        window.SLOT_ReLampDataOver();
        save(window, dir, QStringLiteral("inputs_main_") + tag, 950); // strips laid out 800 ms after construction

        // The name and lamp corner of a few strips, three times enlarged: the lamp must not
        // cover the end of a name.
        const int names[] = {2, 3, 12, 17};
        QImage corners(3 * 150, 3 * 50 * 4, QImage::Format_RGB32);
        {
            QPainter p(&corners);
            int y = 0;
            for (int ch : names) {
                const QPixmap corner = window.inputStrip(ch)->grab(QRect(0, 0, 150, 50));
                p.drawPixmap(QRect(0, y, 3 * 150, 3 * 50), corner);
                y += 3 * 50;
            }
        }
        corners.save(dir + QStringLiteral("/inputs_names_%1.png").arg(tag));

        window.ShowInputEQDlg(3);
        save(*window.inputEQDialog(3), dir, QStringLiteral("inputs_eq_") + tag, 60);
        window.ShowInputEQDlg(18);
        save(*window.inputEQDialog(18), dir, QStringLiteral("inputs_eq_aux_") + tag, 60);
        window.CloseChannelDialogs();
        settle(20);

        // A band stored at 24000 Hz, as a device may hold it: its marker at the plot's right edge.
        {
            QMutexLocker lock(&dataLock);
            editImage.inputs[3].bands[9].freq = 24000;
        }
        window.ShowInputEQDlg(3);
        window.inputEQDialog(3)->SLOT_UpdateEQData(9);
        save(*window.inputEQDialog(3), dir, QStringLiteral("inputs_eq_24k_") + tag, 60);
        window.CloseChannelDialogs();
        settle(20);
        {
            QMutexLocker lock(&dataLock);
            editImage.inputs[3].bands[9].freq = defaultsImage.inputs[3].bands[9].freq;
        }
    }
    return 0;
}
