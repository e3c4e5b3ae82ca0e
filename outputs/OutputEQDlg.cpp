#include "outputs/OutputEQDlg.h"

#include "app/ThemeLoader.h"
#include "controls/EqDialogParts.h"
#include "controls/FramelessWindow.h"
#include "device/DataModel.h"
#include "device/LinkedEdits.h"
#include "device/SpeakerPositions.h"
#include "device/ValueHelpers.h"
#include "mainwindow/KeyNavigation.h"
#include "mainwindow/ShowMsgBox.h"
#include "outputs/OutEQControls.h"

#include <QMutexLocker>
#include <QPointer>
#include <QTimer>

int OutputEQDlg::busyMs = 500;

OutputEQDlg::OutputEQDlg()
    : QDialog(nullptr)
{
    ui.setupUi(this);
    FramelessWindow::install(this); // dragged by the top 24 px; not resizable
    setMouseTracking(true);
    graphRect = ui.QOutputEQ_Map->geometry();

    EqDialogParts::setupCommandButtons(ui.QButton_ResetEQ, ui.QButton_AllBYPASS, ui.QBtn_PEQ_GEQ);
    setButtonTexts();

    for (NumSpin *field : {ui.QSP_HiFreq, ui.QSP_LoFreq}) {
        field->setType(SpinFrequency);
        field->setRange(FilterFreqMin, FilterFreqMax);
        field->setStep(1);
    }
    for (ComBoxBtn *box : {ui.QCOM_HiOct, ui.QCOM_HiType, ui.QCOM_LoOct, ui.QCOM_LoType})
        box->setPixmaps(inputRoot + "CH_Map_Normal", inputRoot + "CH_Map_Focus");

    for (int i = 0; i < BandCount; ++i) {
        auto *column = new OutEQControls(this);
        column->SetBand(i);
        column->setGeometry(37 + 36 * i, 355, 35, 200);
        column->SetHighlight(i == currentBand);
        connect(column, &OutEQControls::eqChanged, this, &OutputEQDlg::SLOT_EQ_Changed);
        connect(column, &OutEQControls::submit_DB_Changed, this, &OutputEQDlg::SLOT_CheckEQByPass);
        columns[size_t(i)] = column;
    }

    connect(ui.QOutputEQ_Map, &CCFStatic::eqChanged, this, &OutputEQDlg::SLOT_UpdateEQData);
    connect(ui.QSP_HiFreq, &NumSpin::spinValue_Changed, this, [this](int f) { HiFreqValueChanged(f); });
    connect(ui.QSP_LoFreq, &NumSpin::spinValue_Changed, this, [this](int f) { LoFreqValueChanged(f); });
    ui.QOutputEQ_Map->setEQView(true);
}

OutputEQDlg::~OutputEQDlg() = default;

void OutputEQDlg::setButtonTexts()
{
    ui.QButton_ResetEQ->setTexts(tr("重置均衡"), tr("重置均衡"));
    ui.QButton_AllBYPASS->setTexts(tr("恢复均衡"), tr("直通均衡"));
    ui.QBtn_PEQ_GEQ->setTexts(tr("参量均衡"), tr("图示均衡"));
    ui.QButton_ResetEQ->update();
    ui.QButton_AllBYPASS->update();
    ui.QBtn_PEQ_GEQ->update();
}

void OutputEQDlg::setChannelTexts()
{
    ui.Qlabel_EQ_CHType_Name->setText(outputNames[channel]);
    setWindowTitle(tr("输出EQ:") + outputNames[channel]);
}

void OutputEQDlg::SetChannel(int ch)
{
    channel = qBound(0, ch, OutputCount - 1);
    setChannelTexts();
    for (OutEQControls *column : columns)
        column->SetChannel(channel);
    ui.QOutputEQ_Map->initPlot(graphRect, OutputSide, channel);
    UpdateFromData();

    // Keys: the three editors of each band, band after band.
    KeyNavigation::Registration keys;
    keys.rank = KeyNavigation::RankOutputEQ + channel;
    keys.style = KeyNavigation::Style::BandEditors;
    keys.editors = [this] {
        QList<NumSpin *> editors;
        for (OutEQControls *column : columns)
            editors << column->bandwidthField() << column->gainField() << column->freqField();
        return editors;
    };
    KeyNavigation::registerWindow(this, keys);
}

// ---------------------------------------------------------------------------------------------
// Refresh

void OutputEQDlg::refreshColumns()
{
    for (OutEQControls *column : columns) {
        column->UpdateFromData();
        column->SetPEQEditable(!geqMode);
    }
}

void OutputEQDlg::UpdateFromData()
{
    {
        QMutexLocker lock(&dataLock);
        geqMode = editImage.outputs[channel].eqMode != 0;
    }
    ui.QOutputEQ_Map->setGEQMode(geqMode, false);
    ui.QBtn_PEQ_GEQ->setSelected(geqMode);
    refreshColumns();
    SLOT_CheckEQByPass();
    ShowCrossover();
    ui.QOutputEQ_Map->setCurrentBand(-1);
}

void OutputEQDlg::SLOT_CheckEQByPass()
{
    bool gain, kept;
    {
        QMutexLocker lock(&dataLock);
        gain = HasEQGain(channel, OutputSide);
        kept = HasEQGainBackup(channel, OutputSide);
    }
    ui.QOutputEQ_Map->setBypass(!gain);
    ui.QButton_AllBYPASS->setSelected(gain);
    canBypassAll = gain || kept;
}

void OutputEQDlg::ShowCrossover()
{
    Crossover x;
    {
        QMutexLocker lock(&dataLock);
        x = editImage.outputs[channel].crossover;
    }
    EqDialogParts::showCrossover(EqDialogParts::crossoverBoxes(ui), x, tr("空"));
}

void OutputEQDlg::ShowSlopeTypeState(int point)
{
    const bool high = point == HighPassPoint;
    int slope, type;
    {
        QMutexLocker lock(&dataLock);
        const Crossover &x = editImage.outputs[channel].crossover;
        slope = high ? x.hpSlope : x.lpSlope;
        type = high ? x.hpType : x.lpType;
    }
    EqDialogParts::showSlopeTypeState(high ? ui.QCOM_HiType : ui.QCOM_LoType, slope, type, tr("空"));
}

void OutputEQDlg::SetMapBypass(bool geq)
{
    ui.QOutputEQ_Map->setGEQMode(geq, true);
}

void OutputEQDlg::setHighlight(int band)
{
    if (band < 0 || band >= BandCount)
        return;
    columns[size_t(currentBand)]->SetHighlight(false);
    columns[size_t(band)]->SetHighlight(true);
    currentBand = band;
}

QList<int> OutputEQDlg::otherOutputs(const QList<int> &touched) const
{
    QList<int> others;
    QMutexLocker lock(&dataLock);
    for (int i : touched)
        if (i != channel && !IsBridgedPartner(i))
            others << i;
    return others;
}

void OutputEQDlg::announceOthers(const QList<int> &touched)
{
    for (int i : otherOutputs(touched))
        emit UpdataEQButton(i);
}

// ---------------------------------------------------------------------------------------------
// Bands and graph

void OutputEQDlg::SLOT_UpdateEQData(int point)
{
    if (point < 0)
        return;
    if (point < BandCount) {
        OutEQControls *column = columns[size_t(point)];
        column->UpdateFromData();
        column->FocusGain();
        setHighlight(point);
        SLOT_CheckEQByPass();
        // The graph wrote the drag through the link-group layer: the linked outputs got the
        // gain by its difference and the frequency and bandwidth only where the drag changed them.
    } else {
        if (point == HighPassPoint)
            ui.QSP_HiFreq->setFocus(Qt::OtherFocusReason);
        else if (point == LowPassPoint)
            ui.QSP_LoFreq->setFocus(Qt::OtherFocusReason);
        ShowCrossover();
    }
    emit UpdataEQButton(channel);
}

void OutputEQDlg::SLOT_EQ_Changed(int band)
{
    ui.QOutputEQ_Map->setCurrentBand(band);
    setHighlight(band);
    emit UpdataEQButton(channel);
}

// ---------------------------------------------------------------------------------------------
// Crossover

void OutputEQDlg::commitFrequency(bool high, int f)
{
    const TouchedChannels touched = EqDialogParts::commitCrossoverFrequency(
        OutputSide, channel, high, f, high ? ui.QSP_HiFreq : ui.QSP_LoFreq);
    if (touched.isEmpty())
        return;
    ui.QOutputEQ_Map->setCurrentBand(high ? HighPassPoint : LowPassPoint);
    emit UpdataEQButton(channel);
    announceOthers(touched);
}

void OutputEQDlg::HiFreqValueChanged(int f)
{
    commitFrequency(true, f);
}

void OutputEQDlg::LoFreqValueChanged(int f)
{
    commitFrequency(false, f);
}

void OutputEQDlg::commitTypeOrSlope(bool high, bool slope, int index)
{
    const EqDialogParts::CrossoverEdit edit = EqDialogParts::pickCrossover(OutputSide, channel, high, slope, index, busy);
    if (edit.unchanged)
        return;
    if (edit.refused || edit.touched.isEmpty()) {
        ShowCrossover(); // a refused pick is taken back on screen
        return;
    }
    ui.QOutputEQ_Map->setCurrentBand(high ? HighPassPoint : LowPassPoint);
    emit UpdataEQButton(channel);
    announceOthers(edit.touched);
    if (slope)
        ShowSlopeTypeState(high ? HighPassPoint : LowPassPoint);
}

void OutputEQDlg::on_QCOM_HiType_currentIndexChanged(int index)
{
    commitTypeOrSlope(true, false, index);
}

void OutputEQDlg::on_QCOM_HiOct_currentIndexChanged(int index)
{
    commitTypeOrSlope(true, true, index);
}

void OutputEQDlg::on_QCOM_LoType_currentIndexChanged(int index)
{
    commitTypeOrSlope(false, false, index);
}

void OutputEQDlg::on_QCOM_LoOct_currentIndexChanged(int index)
{
    commitTypeOrSlope(false, true, index);
}

// ---------------------------------------------------------------------------------------------
// Whole-EQ commands

bool OutputEQDlg::ask(const QString &question, int buttons)
{
    const QPointer<OutputEQDlg> self(this);
    const bool shown = isVisible();
    const int accepted = ShowMsgBox(question, MsgWarning, buttons, 0);
    return accepted && self && (isVisible() || !shown);
}

void OutputEQDlg::on_QButton_ResetEQ_clicked()
{
    if (!ask(tr("确认重置所有均衡？"), ButtonsCancelOk))
        return;
    // Factory bands on this output and, under the EQ option, on its linked outputs; their
    // bypass gains go to 600 with them.
    ui.QOutputEQ_Map->resetEQ();
    for (OutEQControls *column : columns)
        column->UpdateFromData();
    SLOT_CheckEQByPass();
    emit UpdataEQButton(channel);
    ui.QOutputEQ_Map->setCurrentBand(-1);
}

void OutputEQDlg::on_QButton_AllBYPASS_clicked()
{
    if (!canBypassAll)
        return;
    const bool active = ui.QButton_AllBYPASS->isSelected();
    if (!ask(active ? tr("是否直通所有均衡?") : tr("是否恢复所有均衡?"), ButtonsNoYes))
        return;
    ui.QButton_AllBYPASS->setSelected(!active);
    ui.QOutputEQ_Map->setAllBypass(!active); // this output only
    for (OutEQControls *column : columns)
        column->UpdateFromData();
    SLOT_CheckEQByPass();
    emit UpdataEQButton(channel);
    ui.QOutputEQ_Map->setCurrentBand(-1);
}

void OutputEQDlg::on_QBtn_PEQ_GEQ_clicked()
{
    const bool geq = !ui.QBtn_PEQ_GEQ->isSelected();
    if (!ask(geq ? tr("确认PEQ转GEQ模式？") : tr("确认GEQ转PEQ模式？"), ButtonsCancelOk))
        return;
    QList<int> touched;
    {
        QMutexLocker lock(&dataLock);
        touched = SetEqMode(OutputSide, channel, geq); // resets the bands, linked outputs included
    }
    geqMode = geq;
    ui.QOutputEQ_Map->setGEQMode(geq, false);
    refreshColumns();
    SLOT_CheckEQByPass();
    for (int i : otherOutputs(touched)) {
        emit UpdateMapBypass(i, geq);
        emit UpdataEQButton(i);
    }
    emit UpdataEQButton(channel);
    ui.QOutputEQ_Map->setCurrentBand(-1);
    ui.QBtn_PEQ_GEQ->setSelected(geq);
}

// ---------------------------------------------------------------------------------------------
// Language and window

void OutputEQDlg::Retranslate()
{
    busy = true;
    QTimer::singleShot(busyMs, this, [this] { busy = false; });
    setButtonTexts();
    ui.retranslateUi(this);
    setChannelTexts();
    Crossover x;
    {
        QMutexLocker lock(&dataLock);
        x = editImage.outputs[channel].crossover;
    }
    EqDialogParts::restoreTypeBoxes(EqDialogParts::crossoverBoxes(ui), x, tr("空"));
    {
        // retranslateUi refilled the texts of the slope boxes; their index stays the stored one.
        const QSignalBlocker a(ui.QCOM_HiOct), b(ui.QCOM_LoOct);
        ui.QCOM_HiOct->setCurrentIndex(EqDialogParts::shownIndex(ui.QCOM_HiOct, x.hpSlope));
        ui.QCOM_LoOct->setCurrentIndex(EqDialogParts::shownIndex(ui.QCOM_LoOct, x.lpSlope));
    }
}

void OutputEQDlg::on_QB_Mini_clicked()
{
    showMinimized();
}

void OutputEQDlg::on_QB_Close_clicked()
{
    close();
    emit closeDlg(channel);
}
