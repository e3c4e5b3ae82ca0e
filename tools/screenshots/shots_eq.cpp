// Renders the EQ graph and a few strip buttons into PNG files for a visual check:
//   quorvel_shots_eq <output folder>
// A factory output (with its crossover), an edited input selected on a band, and the same
// graph in GEQ mode, all with the default skin applied.

#include "base/ThemeLoader.h"
#include "controls/CCFStatic.h"
#include "controls/EQButton.h"
#include "controls/EQFilter.h"
#include "device/DataModel.h"
#include "tools/screenshots/ShotSupport.h"

#include <QApplication>

using Shots::saveEnlarged;

namespace {

void editInput(int ch)
{
    InputChannel &in = editImage.inputs[ch];
    const int gains[10] = {660, 640, 600, 560, 600, 620, 600, 540, 600, 650};
    for (int i = 0; i < 10; ++i)
        in.bands[i].gain = uint16_t(gains[i]);
    in.bands[3].bwIndex = 60;
    in.crossover.hpFreq = 60;
    in.crossover.hpType = 0;
    in.crossover.hpSlope = 3;
    in.crossover.lpFreq = 12000;
    in.crossover.lpType = 1;
    in.crossover.lpSlope = 1;
}

} // namespace

int main(int argc, char **argv)
{
    Shots::useOffscreenUnlessSet();
    InitDataModel();
    QApplication app(argc, argv);
    int skin = 0;
    ThemeLoader::loadTheme(skin);
    const QString dir = Shots::outputFolder(argc, argv);

    const QSize size(1161, 278);
    CCFStatic out;
    out.resize(size);
    out.initPlot(QRect(QPoint(0, 0), size), 4, 0);
    out.setGEQMode(false, false);
    out.setCurrentBand(-1);
    saveEnlarged(out, dir, QStringLiteral("eq_output_factory"));

    editInput(4);
    CCFStatic in;
    in.resize(size);
    in.initPlot(QRect(QPoint(0, 0), size), 3, 4);
    in.setGEQMode(false, false);
    in.setCurrentBand(3);
    saveEnlarged(in, dir, QStringLiteral("eq_input_edited"));
    in.setCurrentBand(10);
    saveEnlarged(in, dir, QStringLiteral("eq_input_hp_selected"));
    in.setGEQMode(true, false);
    in.setCurrentBand(5);
    saveEnlarged(in, dir, QStringLiteral("eq_input_geq"));

    QWidget strip;
    strip.setObjectName("EQStripSample");
    strip.resize(4 * 56, 32);
    strip.setStyleSheet("QWidget#EQStripSample{background:#262626;}");
    for (int i = 0; i < 4; ++i) {
        auto *b = new EQButton(&strip);
        b->setGeometry(5 + 56 * i, 5, 46, 22);
        b->setChannel(i < 2 ? 3 : 4, i == 0 ? 4 : i, 0);
        b->setEnabled(i != 3);
    }
    saveEnlarged(strip, dir, QStringLiteral("eq_buttons"));
    return 0;
}
