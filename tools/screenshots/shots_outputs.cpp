// Renders the main window with sixteen and with eight output strips, and every dialog of the
// output side, in Chinese and English, to PNG files in the given folder. Runs headless.

#include "base/SetLanguage.h"
#include "base/SharedGlobals.h"
#include "base/ThemeLoader.h"
#include "device/DataModel.h"
#include "device/LinkedEdits.h"
#include "device/SpeakerPositions.h"
#include "mainwindow/Marlune.h"
#include "outputs/CH_OutRoute.h"
#include "outputs/Msg_LinkCH_Dlg.h"
#include "outputs/OutputDlg.h"
#include "outputs/OutputTitleDlg.h"
#include "outputs/SetLinkDlg.h"
#include "outputs/SetPhaseDlg.h"
#include "tools/screenshots/ShotSupport.h"

#include <QApplication>
#include <QMutexLocker>

using Shots::save;

namespace {

// A believable tuning: default positions, a few gains, a muted and an inverted output,
// two link groups and the pair 12/13 bridged.
void sampleSettings(int outputCount)
{
    // The sample values go in after this call, so that nothing it initialises can overwrite them.
    InitDataModel();
    // Held until the function returns, so another thread that takes the same lock sees the whole
    // tuning or none of it.
    QMutexLocker lock(&dataLock);
    for (int n = 0; n < OutputCount; ++n)
        SetSpeakerPosition(OutputSide, n, defaultSpeakerPositions[n]);
    // Has to follow the loop, which would otherwise put the default position back.
    SystemBlock.outputPositions[11] = 0; // one output without a speaker: its strip is greyed
    // The count is the only value that differs between the two sizes. With 8, the settings for
    // indexes 11 and 12 are still written but lie beyond the count.
    SystemBlock.outputCount = uint8_t(outputCount);
    editImage.outputs[0].chGain = 620;
    editImage.outputs[1].chGain = 620;
    editImage.outputs[4].chGain = 540;
    editImage.outputs[3].channelOn = 0;
    editImage.outputs[2].phase = 1;
    editImage.outputs[5].delay = 480;
    editImage.outputs[0].bands[3].gain = 660;
    editImage.outputs[1].bands[3].gain = 660;
    // Outputs 0 and 1 share a group and were given the same channel gain, 620, and the same gain
    // in band 3, 660, so the group looks as linked edits would leave it.
    for (int n : {0, 1})
        editImage.outputs[n].linkGroup = 1;
    for (int n : {6, 7})
        editImage.outputs[n].linkGroup = 2;
    // The index is zero-based and names the first output of the pair. The pair is marked as
    // bridged first and synchronised afterwards, both with dataLock held.
    SetOutputBridged(12, true);
    SyncBridgedOutput(12);
    currentOutputChannel = 4;
}

} // namespace

// The pictures share one global data model, so the order counts: each main window gets a fresh
// tuning, and the dialogs then build on one more, with link options and a phase filter added step
// by step.
int main(int argc, char *argv[])
{
    Shots::useOffscreenUnlessSet();
    QApplication app(argc, argv);
    // Declared outside the loop, so it outlives each main window, including what a window may
    // store while it is being destroyed.
    const Shots::PrivateSettings settings; // the main window reads and writes its settings
    const QString dir = Shots::outputFolder(argc, argv);
    int skin = 0;
    ThemeLoader::loadTheme(skin);

    for (int lang : {2, 1}) {
        SetLanguage::instance()->setLanguage(lang);
        currentLanguage = lang;
        const QString tag = lang == 1 ? QStringLiteral("en") : QStringLiteral("zh");

        for (int count : {16, 8}) {
            sampleSettings(count);
            Marlune window;
            window.resize(count == 16 ? QSize(1600, 1180) : QSize(1280, 720));
            window.RefreshAll();
            save(window, dir, QStringLiteral("outputs_%1_main_%2").arg(tag).arg(count), 400);
        }

        // The loop above ended with eight outputs; the dialogs are shown with sixteen and with the
        // tuning laid afresh.
        sampleSettings(16);
        {
            // The block ends before a dialog is built, so dialog code runs without dataLock held
            // and is free to take it.
            QMutexLocker lock(&dataLock);
            // Cleared first, so exactly the three options set below are on for the outputs, while
            // the inputs get every option.
            std::fill(std::begin(LinkTables.outputOptions), std::end(LinkTables.outputOptions), uint8_t(0));
            LinkTables.outputOptions[LinkEq] = LinkTables.outputOptions[LinkCrossover] = 1;
            LinkTables.outputOptions[LinkGain] = 1;
            std::fill(std::begin(LinkTables.inputOptions), std::end(LinkTables.inputOptions), uint8_t(1));
        }
        for (int mode : {4, 3}) {
            SetLinkDlg link;
            link.SetMode(mode);
            save(link, dir, QStringLiteral("outputs_%1_setlink_mode%2").arg(tag).arg(mode));
        }

        {
            SetPhaseDlg phase;
            phase.SetChannel(4, 0);
            save(phase, dir, QStringLiteral("outputs_%1_phase_normal").arg(tag));
        }
        {
            // Output 2 already has phase 1 from sampleSettings; with an all-pass at 110 in its
            // bass phase band, the next dialog has both settings to show.
            QMutexLocker lock(&dataLock);
            editImage.outputs[2].bands[BassPhaseBand].bandType = BandAllPass;
            editImage.outputs[2].bands[BassPhaseBand].freq = 110;
        }
        {
            SetPhaseDlg phase;
            phase.SetChannel(4, 2);
            save(phase, dir, QStringLiteral("outputs_%1_phase_inverted_180").arg(tag));
        }

        {
            Msg_LinkCH_Dlg question;
            save(question, dir, QStringLiteral("outputs_%1_link_question").arg(tag));
        }
        {
            QWidget back;
            back.setStyleSheet(QStringLiteral("background:#5f5d5e;"));
            back.resize(140, 180);
            // The strip belongs to back and is deleted with it. The picture is taken of back, so
            // the strip is seen on that background colour.
            auto *route = new CH_OutRoute(&back);
            route->SetChannel(2);
            route->Refresh();
            save(back, dir, QStringLiteral("outputs_%1_compact_strip").arg(tag));
        }
    }
    return 0;
}
