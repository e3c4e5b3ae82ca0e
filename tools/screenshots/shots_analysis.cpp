// Renders the analyser (embedded in the main window and in its own large window) with moving
// bars, and the signal generator, in Chinese and English, to PNG files in the given folder
// (default: the current folder). Runs headless.

#include "analysis/AnalysisState.h"
#include "analysis/RTADlg.h"
#include "analysis/SignalGenDlg.h"
#include "base/SetLanguage.h"
#include "base/ThemeLoader.h"
#include "device/DataModel.h"
#include "mainwindow/Marlune.h"
#include "tools/screenshots/ShotSupport.h"

#include <QApplication>
#include <QMutexLocker>

#include <cmath>

namespace {

// A music-like spectrum at time t: more energy in the bass, a few moving peaks.
void feedMeters(double t)
{
    QMutexLocker lock(&dataLock);
    for (int b = 0; b < RTADlg::BandCount; ++b) {
        const double slope = 100 - b * 0.8;
        const double wobble = 9 * std::sin(t * 2.1 + b * 0.55) + 6 * std::sin(t * 5.3 + b * 1.7);
        MeterData[size_t(b)] = qBound(0, int(slope + wobble), 255);
    }
}

void animate(RTADlg *rta, int frames)
{
    for (int i = 0; i < frames; ++i) {
        feedMeters(i * 0.05);
        rta->UpdateBars();
        Shots::settle(25);
    }
}

void save(QWidget *w, const QString &dir, const QString &name)
{
    w->grab().save(dir + QLatin1Char('/') + name + QStringLiteral(".png"));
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

    for (int lang : {2, 1}) {
        SetLanguage::instance()->setLanguage(lang);
        currentLanguage = lang;
        const QString tag = lang == 1 ? QStringLiteral("en") : QStringLiteral("zh");
        rtaBigWindow = false;
        rtaResponseMode = 1;
        {
            QMutexLocker lock(&dataLock);
            SystemBlock.rtaChannel = 2;
        }

        Marlune window;
        window.SLOT_ResetOutCtrl_Postion();
        window.Retranslate();
        window.show();
        Shots::settle(120); // the analyser is built 50 ms after the window
        RTADlg *small = window.analyserWindow();
        small->Retranslate();
        animate(small, 30);
        save(&window, dir, QStringLiteral("analyser_%1_mainwindow").arg(tag));
        save(small, dir, QStringLiteral("analyser_%1_embedded").arg(tag));

        rtaBigWindow = true;
        window.SLOT_Build_RTA_Windows();
        RTADlg *big = window.analyserWindow();
        big->resize(900, 380);
        Shots::settle(80);
        animate(big, 30);
        save(big, dir, QStringLiteral("analyser_%1_large").arg(tag));
        rtaBigWindow = false;

        {
            QMutexLocker lock(&dataLock);
            SystemBlock.sigGenType = 3;
            SystemBlock.sigGenLevel = 36;
            SystemBlock.sigGenFreq = 1100;
            SystemBlock.sigGenChannels = 0x0F3F;
            editImage.outputs[4].channelOn = 0;
            editImage.outputs[9].channelOn = 0;
        }
        window.SLOT_Show_SignalGenDlg();
        SignalGenDlg *gen = window.signalGenerator();
        Shots::settle(60);
        save(gen, dir, QStringLiteral("signalgen_%1").arg(tag));
        gen->on_QB_CloseDlg_clicked();
        window.hide();
        Shots::settle(20);
    }
    return 0;
}
