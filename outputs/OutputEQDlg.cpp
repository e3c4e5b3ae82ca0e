/*
 * Builds the equaliser window of one output on top of EqEditor. The constructor makes a column for
 * each band and hands them, with the form's widgets, to the editor; SetChannel then points the
 * editor at an output, renews the captions and registers the keys.
 */
#include "outputs/OutputEQDlg.h"

#include "controls/GuiTimings.h"

#include "controls/FramelessWindow.h"
#include "device/DataModel.h"
#include "services/KeyNavigation.h"
#include "outputs/OutEQControls.h"

OutputEQDlg::OutputEQDlg()
    : EqEditor(OutputSide, nullptr)
{
    ui.setupUi(this);
    FramelessWindow::install(this); // dragged by the top 24 px; not resizable
    setMouseTracking(true);

    QVector<EqBandColumn *> bandColumns;
    for (int i = 0; i < BandCount; ++i) {
        auto *column = new OutEQControls(this);
        column->SetBand(i);
        // Columns are 35 px wide and 36 apart: band 0 starts at x = 37, band 30 at 37 + 36 * 30 =
        // 1117.
        column->setGeometry(37 + 36 * i, 355, 35, 200);
        columns[size_t(i)] = column;
        bandColumns << column;
    }
    setUpEditor(widgetsOf(ui.QOutputEQ_Map, ui), bandColumns);
}

OutputEQDlg::~OutputEQDlg() = default;

void OutputEQDlg::setChannelTexts()
{
    ui.Qlabel_EQ_CHType_Name->setText(outputNames[Channel()]);
    setWindowTitle(tr("输出EQ:") + outputNames[Channel()]);
}

void OutputEQDlg::SetChannel(int ch)
{
    // Set first, because the captions and the key rank below read the channel back through
    // Channel().
    setEditorChannel(ch);
    setChannelTexts();

    // Keys: bandwidth, gain and frequency of each band.
    registerKeys(KeyNavigation::RankOutputEQ + Channel(), {BandField::Bandwidth, BandField::Gain, BandField::Freq},
                 false);
}

void OutputEQDlg::Retranslate()
{
    retranslateEditor(guiTimings.outputEqBusyMs);
    ui.retranslateUi(this);
    setChannelTexts();
    crossover()->restoreAfterRetranslate();
}
