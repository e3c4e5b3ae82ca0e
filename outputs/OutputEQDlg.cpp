#include "outputs/OutputEQDlg.h"

#include "controls/FramelessWindow.h"
#include "device/DataModel.h"
#include "mainwindow/KeyNavigation.h"
#include "outputs/OutEQControls.h"

int OutputEQDlg::busyMs = 500;

OutputEQDlg::OutputEQDlg()
    : QDialog(nullptr)
{
    ui.setupUi(this);
    FramelessWindow::install(this); // dragged by the top 24 px; not resizable
    setMouseTracking(true);

    QVector<EqBandColumn *> bandColumns;
    for (int i = 0; i < BandCount; ++i) {
        auto *column = new OutEQControls(this);
        column->SetBand(i);
        column->setGeometry(37 + 36 * i, 355, 35, 200);
        connect(column, &OutEQControls::eqChanged, this, &OutputEQDlg::SLOT_EQ_Changed);
        connect(column, &OutEQControls::submit_DB_Changed, this, &OutputEQDlg::SLOT_CheckEQByPass);
        columns[size_t(i)] = column;
        bandColumns << column;
    }
    editor = new EqEditor(OutputSide, this, EqEditor::widgetsOf(ui.QOutputEQ_Map, ui), bandColumns);
    connect(editor, &EqEditor::channelEdited, this, &OutputEQDlg::UpdataEQButton);
    connect(editor, &EqEditor::modeChanged, this, &OutputEQDlg::UpdateMapBypass);
    connect(ui.QOutputEQ_Map, &CCFStatic::eqChanged, this, &OutputEQDlg::SLOT_UpdateEQData);
}

OutputEQDlg::~OutputEQDlg() = default;

void OutputEQDlg::setChannelTexts()
{
    ui.Qlabel_EQ_CHType_Name->setText(outputNames[Channel()]);
    setWindowTitle(tr("输出EQ:") + outputNames[Channel()]);
}

void OutputEQDlg::SetChannel(int ch)
{
    editor->setChannel(ch);
    setChannelTexts();

    // Keys: the three editors of each band, band after band.
    KeyNavigation::Registration keys;
    keys.rank = KeyNavigation::RankOutputEQ + Channel();
    keys.style = KeyNavigation::Style::BandEditors;
    keys.editors = [this] {
        QList<NumSpin *> editors;
        for (OutEQControls *column : columns)
            editors << column->bandwidthField() << column->gainField() << column->freqField();
        return editors;
    };
    KeyNavigation::registerWindow(this, keys);
}

void OutputEQDlg::Retranslate()
{
    editor->retranslate(busyMs);
    ui.retranslateUi(this);
    setChannelTexts();
    editor->crossover()->restoreAfterRetranslate();
}

void OutputEQDlg::on_QB_Close_clicked()
{
    close();
    emit closeDlg(Channel());
}
