#include "inputs/InputEQDlg.h"

#include "controls/GuiTimings.h"

#include "controls/FramelessWindow.h"
#include "device/DataModel.h"
#include "device/ValueHelpers.h"
#include "inputs/InEQControls.h"
#include "services/KeyNavigation.h"

namespace {

// x of band column i: 54 + 115.5 i, truncated.
int columnX(int i)
{
    return int(54 + 115.5 * i);
}

} // namespace

InputEQDlg::InputEQDlg(QWidget *parent)
    : EqEditor(InputSide, parent)
{
    ui.setupUi(this);
    FramelessWindow::install(this); // dragged by the top 24 px

    QVector<EqBandColumn *> columns;
    for (int i = 0; i < BandCount; ++i) {
        auto *column = new InEQControls(this);
        column->SetBandIndex(i);
        column->setGeometry(columnX(i), 350, 35, 200);
        bandColumns[size_t(i)] = column;
        columns << column;
    }
    setUpEditor(widgetsOf(ui.QInputEQ_Map, ui), columns);
}

InputEQDlg::~InputEQDlg() = default;

void InputEQDlg::setChannelTexts()
{
    ui.Qlabel_EQ_CHType_Name->setText(inputNames[Channel()]);
    setWindowTitle(tr("输入EQ:") + inputNames[Channel()]);
}

void InputEQDlg::SetChannel(int ch)
{
    setEditorChannel(ch);
    setChannelTexts();

    // Keys: Q, frequency and gain of each band; the wheel also steps a focused crossover frequency.
    registerKeys(KeyNavigation::RankInputEQ + Channel(), {BandField::Bandwidth, BandField::Freq, BandField::Gain},
                 true);
}

void InputEQDlg::Retranslate()
{
    retranslateEditor(guiTimings.inputEqTypeGuardMs);
    ui.retranslateUi(this);
    setChannelTexts();
    crossover()->restoreAfterRetranslate();
}
