// Renders the output EQ dialog (also with the range warning of an out-of-range value over it,
// with that warning over the about window opened after it, and with a band stored above the
// frequency axis), the output crossover dialog and the delay dialog with a plausible tuning, in
// Chinese and English, to PNG files in the given folder. Runs headless.

#include "base/SetLanguage.h"
#include "base/ThemeLoader.h"
#include "controls/DelayUnit.h"
#include "controls/NumSpin.h"
#include "device/DataModel.h"
#include "device/LinkedEdits.h"
#include "device/SpeakerPositions.h"
#include "mainwindow/AboutDlg.h"
#include "outputs/DelayDlg.h"
#include "outputs/OutputEQDlg.h"
#include "outputs/Output_HLPFDlg.h"
#include "tools/screenshots/ShotSupport.h"

#include <QApplication>
#include <QMutexLocker>
#include <QPainter>

#include <memory>

using Shots::save;

namespace {

// A car tuned the way an installer would leave it: shaped bands, a few delays, one muted
// output, two outputs sharing a position and a linked pair.
void tune()
{
    QMutexLocker lock(&dataLock);
    OutputChannel &o = editImage.outputs[2];
    const int gains[OutputBandCount] = {600, 620, 640, 650, 630, 600, 580, 560, 570, 590, 600, 610, 620, 600, 580,
                                        560, 550, 570, 600, 620, 640, 630, 610, 600, 590, 600, 620, 640, 650, 630, 600};
    for (int b = 0; b < OutputBandCount; ++b)
        o.bands[b].gain = uint16_t(gains[b]);
    o.bands[7].bwIndex = 60;
    o.crossover.hpFreq = 80;
    o.crossover.hpSlope = 3;
    o.crossover.lpFreq = 12000;
    o.crossover.lpSlope = 0;
    const int delays[OutputCount] = {412, 412, 236, 236, 180, 180, 95, 95, 0, 0, 60, 60, 520, 520, 0, 0};
    for (int n = 0; n < OutputCount; ++n)
        editImage.outputs[n].delay = uint16_t(delays[n]);
    editImage.outputs[9].channelOn = 0;
    SystemBlock.outputPositions[14] = SystemBlock.outputPositions[12];
    LinkTables.outputGroup[0] = LinkTables.outputGroup[1] = 1;
    LinkTables.outputOptions[LinkDelay] = 1;
}

// A band's stored frequency set for one shot, and put back once the shot's dialog is gone.
class BandFrequencyForShot
{
public:
    BandFrequencyForShot(int ch, int band, uint16_t freq)
        : ch(ch), band(band)
    {
        QMutexLocker lock(&dataLock);
        kept = editImage.outputs[ch].bands[band].freq;
        editImage.outputs[ch].bands[band].freq = freq;
    }
    ~BandFrequencyForShot()
    {
        QMutexLocker lock(&dataLock);
        editImage.outputs[ch].bands[band].freq = kept;
    }
    BandFrequencyForShot(const BandFrequencyForShot &) = delete;
    BandFrequencyForShot &operator=(const BandFrequencyForShot &) = delete;

private:
    int ch;
    int band;
    uint16_t kept;
};

// An output EQ dialog whose first refresh finds a frequency beyond the range, with the range
// warning where it stands over the dialog. With overAbout the user then opens the about window
// over the dialog, and the warning, left standing, moves over that modal window, where it can
// be answered.
void saveWithRangeWarning(int ch, const QString &dir, const QString &name, bool overAbout = false)
{
    const BandFrequencyForShot outOfRange(ch, 4, 30000);
    OutputEQDlg eq;
    eq.SetChannel(ch);
    eq.show();
    Shots::settle(100);
    std::unique_ptr<AboutDlg> about;
    if (overAbout) {
        about = std::make_unique<AboutDlg>();
        about->setWindowModality(Qt::ApplicationModal);
        about->show();
        about->move(eq.geometry().center() - about->rect().center());
        Shots::settle(100);
    }
    QImage picture = eq.grab().toImage();
    {
        QPainter painter(&picture);
        if (about)
            painter.drawPixmap(about->geometry().topLeft() - eq.geometry().topLeft(), about->grab());
        if (QWidget *warning = NumSpin::rangeWarning()) {
            painter.drawPixmap(warning->geometry().topLeft() - eq.geometry().topLeft(), warning->grab());
            warning->close();
        }
    }
    picture.save(dir + QLatin1Char('/') + name + QStringLiteral(".png"));
}

// An output EQ dialog with its last band stored at 24000 Hz, as a device may hold it, selected:
// its marker stands at the plot's right edge.
void saveWithBandAboveAxis(int ch, const QString &dir, const QString &name)
{
    const BandFrequencyForShot aboveAxis(ch, 30, 24000);
    OutputEQDlg eq;
    eq.SetChannel(ch);
    eq.SLOT_UpdateEQData(30);
    save(eq, dir, name, 100);
    if (QWidget *warning = NumSpin::rangeWarning())
        warning->close();
}

} // namespace

int main(int argc, char *argv[])
{
    Shots::useOffscreenUnlessSet();
    InitDataModel();
    QApplication app(argc, argv);
    const QString dir = Shots::outputFolder(argc, argv);
    int skin = 0;
    ThemeLoader::loadTheme(skin);
    tune();

    for (int lang : {2, 1}) {
        SetLanguage::instance()->setLanguage(lang);
        currentLanguage = lang;
        const QString tag = lang == 1 ? QStringLiteral("en") : QStringLiteral("zh");
        for (int n = 0; n < OutputCount; ++n)
            outputNames[n] = QCoreApplication::translate("Marlune", "输出") + QString::number(n + 1);

        OutputEQDlg eq;
        eq.SetChannel(2);
        eq.SLOT_UpdateEQData(7);
        save(eq, dir, QStringLiteral("outputeq_%1").arg(tag));
        saveWithRangeWarning(3, dir, QStringLiteral("outputeq_warning_%1").arg(tag));
        saveWithRangeWarning(3, dir, QStringLiteral("outputeq_warning_about_%1").arg(tag), true);
        saveWithBandAboveAxis(2, dir, QStringLiteral("outputeq_24k_%1").arg(tag));

        Output_HLPFDlg crossover;
        crossover.SetChannel(2);
        crossover.UpdateFromData(Output_HLPFDlg::BothFilters);
        save(crossover, dir, QStringLiteral("crossover_%1").arg(tag));

        delayUnit = lang == 1 ? DelayUnitInch : DelayUnitMs; // a new dialog starts in the unit in use
        auto *delay = new DelayDlg;
        delay->SelectChannel(0);
        save(*delay, dir, QStringLiteral("delay_%1").arg(tag));
        delete delay;
    }
    return 0;
}
