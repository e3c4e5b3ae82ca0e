#include "inputs/InputEQDlg.h"

#include "app/ThemeLoader.h"
#include "controls/EqDialogParts.h"
#include "controls/FramelessWindow.h"
#include "device/DataModel.h"
#include "device/LinkedEdits.h"
#include "device/ValueHelpers.h"
#include "inputs/InEQControls.h"
#include "mainwindow/KeyNavigation.h"
#include "mainwindow/ShowMsgBox.h"

#include <QApplication>
#include <QFontMetrics>
#include <QMutexLocker>
#include <QPointer>
#include <QSignalBlocker>
#include <QTimer>

#include <algorithm>

namespace {

constexpr int FaceWidth = 75; // width of the command buttons' face picture (Public/EQ/ByPass)

// x of band column i: 54 + 115.5 i, truncated.
int columnX(int i)
{
    return int(54 + 115.5 * i);
}

// The largest text size, 9 points down to 6, at which every text fits on the button's face
// (the face picture is narrower than the wider buttons).
void fitButtonText(myPushButton *button, const QStringList &texts)
{
    const int face = std::min(button->width(), FaceWidth) - 6;
    int size = 9;
    for (; size > 6; --size) {
        QFont font = QApplication::font();
        font.setPointSize(size);
        const QFontMetrics metrics(font);
        bool fits = true;
        for (const QString &t : texts)
            fits = fits && metrics.horizontalAdvance(t) <= face;
        if (fits)
            break;
    }
    button->setFontPointSize(size);
    button->update();
}

} // namespace

int InputEQDlg::guardMs = 500;

InputEQDlg::InputEQDlg(QWidget *parent)
    : QDialog(parent)
{
    ui.setupUi(this);
    FramelessWindow::install(this); // dragged by the top 24 px
    graphRect = ui.QInputEQ_Map->geometry();

    EqDialogParts::setupCommandButtons(ui.QButton_ResetEQ, ui.QButton_AllBYPASS, ui.QBtn_PEQ_GEQ);
    setButtonTexts();

    ui.QSP_HiFreq->setType(SpinFrequency);
    ui.QSP_LoFreq->setType(SpinFrequency);
    for (NumSpin *field : {ui.QSP_HiFreq, ui.QSP_LoFreq}) {
        field->setRange(FilterFreqMin, FilterFreqMax);
        field->setStep(1);
    }
    for (ComBoxBtn *combo : {ui.QCOM_HiOct, ui.QCOM_HiType, ui.QCOM_LoOct, ui.QCOM_LoType})
        combo->setPixmaps(inputRoot + "CH_Map_Normal", inputRoot + "CH_Map_Focus");

    for (int i = 0; i < BandCount; ++i) {
        auto *column = new InEQControls(this);
        column->SetBandIndex(i);
        column->setGeometry(columnX(i), 350, 35, 200);
        column->SetHighlight(i == currentBand);
        connect(column, &InEQControls::eqChanged, this, &InputEQDlg::SLOT_EQ_Changed);
        connect(column, &InEQControls::checkByPass, this, &InputEQDlg::SLOT_CheckEQByPass);
        bandColumns[size_t(i)] = column;
    }

    connect(ui.QInputEQ_Map, &CCFStatic::eqChanged, this, &InputEQDlg::SLOT_UpdateEQData);
    connect(ui.QSP_HiFreq, &NumSpin::spinValue_Changed, this, [this](int v) { HiFreqValueChanged(v); });
    connect(ui.QSP_LoFreq, &NumSpin::spinValue_Changed, this, [this](int v) { LoFreqValueChanged(v); });
    ui.QInputEQ_Map->setEQView(true);
}

InputEQDlg::~InputEQDlg() = default;

void InputEQDlg::setButtonTexts()
{
    ui.QButton_ResetEQ->setTexts(tr("重置均衡"), tr("重置均衡"));
    ui.QButton_AllBYPASS->setTexts(tr("恢复均衡"), tr("直通均衡"));
    ui.QBtn_PEQ_GEQ->setTexts(tr("参量均衡"), tr("图示均衡"));
    fitButtonText(ui.QButton_ResetEQ, {tr("重置均衡")});
    fitButtonText(ui.QButton_AllBYPASS, {tr("恢复均衡"), tr("直通均衡")});
    fitButtonText(ui.QBtn_PEQ_GEQ, {tr("参量均衡"), tr("图示均衡")});
}

void InputEQDlg::setChannelTexts()
{
    ui.Qlabel_EQ_CHType_Name->setText(inputNames[channel]);
    setWindowTitle(tr("输入EQ:") + inputNames[channel]);
}

void InputEQDlg::SetChannel(int ch)
{
    channel = qBound(0, ch, InputCount - 1);
    setChannelTexts();
    for (InEQControls *column : bandColumns) {
        column->SetChannel(channel);
        column->UpdateFromData();
    }
    ui.QInputEQ_Map->initPlot(graphRect, InputSide, channel);

    // Keys walk the band editors three per band (Q, frequency, gain); the wheel also steps a
    // focused crossover frequency.
    KeyNavigation::Registration keys;
    keys.rank = KeyNavigation::RankInputEQ + channel;
    keys.style = KeyNavigation::Style::BandEditors;
    keys.editors = [this] {
        QList<NumSpin *> editors;
        for (InEQControls *column : bandColumns)
            editors << column->qField() << column->freqField() << column->gainField();
        return editors;
    };
    keys.wheelHandler = [this](QWheelEvent *event) {
        return KeyNavigation::StepFocusedEditor({ui.QSP_HiFreq, ui.QSP_LoFreq}, event);
    };
    KeyNavigation::registerWindow(this, keys);
}

// ---------------------------------------------------------------------------------------------
// Refresh

void InputEQDlg::refreshColumns()
{
    for (InEQControls *column : bandColumns) {
        column->UpdateFromData();
        column->SetPEQControlsEnabled(!geqMode);
    }
}

void InputEQDlg::UpdateFromData()
{
    {
        QMutexLocker lock(&dataLock);
        geqMode = editImage.inputs[channel].eqMode != 0;
    }
    ui.QInputEQ_Map->setGEQMode(geqMode, false);
    ui.QBtn_PEQ_GEQ->setSelected(geqMode);
    refreshColumns();
    ui.QInputEQ_Map->setCurrentBand(-1);
    SLOT_CheckEQByPass();
    RefreshCrossover();
}

void InputEQDlg::RefreshCrossover()
{
    Crossover x;
    {
        QMutexLocker lock(&dataLock);
        x = editImage.inputs[channel].crossover;
    }
    EqDialogParts::showCrossover(EqDialogParts::crossoverBoxes(ui), x, tr("空"));
}

void InputEQDlg::RefreshTypeCombo(bool high)
{
    int slope, type;
    {
        QMutexLocker lock(&dataLock);
        const Crossover &x = editImage.inputs[channel].crossover;
        slope = high ? x.hpSlope : x.lpSlope;
        type = high ? x.hpType : x.lpType;
    }
    EqDialogParts::showSlopeTypeState(high ? ui.QCOM_HiType : ui.QCOM_LoType, slope, type, tr("空"));
}

void InputEQDlg::SLOT_CheckEQByPass()
{
    bool active, kept;
    {
        QMutexLocker lock(&dataLock);
        active = HasEQGain(channel, InputSide);
        kept = HasEQGainBackup(channel, InputSide);
    }
    ui.QInputEQ_Map->setBypass(!active);
    ui.QButton_AllBYPASS->setSelected(active);
    bypassAllEnabled = active || kept;
}

void InputEQDlg::SetMapBypass(bool geq)
{
    ui.QInputEQ_Map->setGEQMode(geq, true);
}

void InputEQDlg::moveHighlight(int band)
{
    if (band < 0 || band >= BandCount)
        return;
    bandColumns[size_t(currentBand)]->SetHighlight(false);
    bandColumns[size_t(band)]->SetHighlight(true);
    currentBand = band;
}

// ---------------------------------------------------------------------------------------------
// Bands and graph

void InputEQDlg::SLOT_EQ_Changed(int band)
{
    moveHighlight(band);
    ui.QInputEQ_Map->setCurrentBand(band);
    emit UpdataEQButton(channel);
}

void InputEQDlg::SLOT_UpdateEQData(int marker)
{
    emit UpdataEQButton(channel);
    if (marker >= HighPassMarker) {
        if (marker == HighPassMarker)
            ui.QSP_HiFreq->setFocus(Qt::OtherFocusReason);
        else if (marker == LowPassMarker)
            ui.QSP_LoFreq->setFocus(Qt::OtherFocusReason);
        RefreshCrossover();
        return;
    }
    if (marker < 0)
        return;
    moveHighlight(marker);
    InEQControls *column = bandColumns[size_t(marker)];
    column->UpdateFromData();
    column->FocusGain();
    SLOT_CheckEQByPass();
    // The graph's drag went through the link-group layer, which carried the frequency and the
    // bandwidth to the EQ-linked inputs only where the drag changed them.
}

void InputEQDlg::announceLinked(const QList<int> &touched)
{
    for (int i : touched)
        if (i != channel)
            emit UpdataEQButton(i);
}

// ---------------------------------------------------------------------------------------------
// Whole-EQ commands

// A question before a bulk command. The box runs its own event loop, in which a bulk transfer
// may close this dialog: a dialog closed meanwhile counts as a declined question.
bool InputEQDlg::ask(const QString &question, int buttons)
{
    const QPointer<InputEQDlg> self(this);
    const int accepted = ShowMsgBox(question, MsgWarning, buttons, 0);
    return accepted && self && isVisible();
}

void InputEQDlg::on_QButton_AllBYPASS_clicked()
{
    if (!bypassAllEnabled)
        return;
    const bool active = ui.QButton_AllBYPASS->isSelected();
    if (!ask(active ? tr("是否直通所有均衡?") : tr("是否恢复所有均衡?"), ButtonsNoYes))
        return;
    {
        QMutexLocker lock(&dataLock);
        SetAllBypass(InputSide, channel, !active);
    }
    ui.QInputEQ_Map->setBypass(active);
    for (InEQControls *column : bandColumns)
        column->UpdateFromData();
    ui.QInputEQ_Map->setCurrentBand(-1);
    emit UpdataEQButton(channel);
    ui.QButton_AllBYPASS->setSelected(!active);
}

void InputEQDlg::on_QButton_ResetEQ_clicked()
{
    if (!ask(tr("确认重置所有均衡？"), ButtonsCancelOk))
        return;
    {
        QMutexLocker lock(&dataLock);
        ResetEq(InputSide, channel);
    }
    for (InEQControls *column : bandColumns)
        column->UpdateFromData();
    SLOT_CheckEQByPass();
    emit UpdataEQButton(channel);
    ui.QInputEQ_Map->setCurrentBand(-1);
}

void InputEQDlg::on_QBtn_PEQ_GEQ_clicked()
{
    const bool geq = !ui.QBtn_PEQ_GEQ->isSelected();
    geqMode = geq;
    const QPointer<InputEQDlg> self(this);
    if (!ask(geq ? tr("确认PEQ转GEQ模式？") : tr("确认GEQ转PEQ模式？"), ButtonsCancelOk)) {
        if (self) // a bulk transfer may have closed and deleted the dialog meanwhile
            geqMode = !geq;
        return;
    }
    QList<int> touched;
    {
        QMutexLocker lock(&dataLock);
        touched = SetEqMode(InputSide, channel, geq);
    }
    ui.QInputEQ_Map->setGEQMode(geq, false);
    refreshColumns();
    SLOT_CheckEQByPass();
    for (int i : touched) {
        if (i == channel)
            continue;
        emit UpdateMapBypass(i, geq);
        emit UpdataEQButton(i);
    }
    emit UpdataEQButton(channel);
    ui.QInputEQ_Map->setCurrentBand(-1);
    ui.QBtn_PEQ_GEQ->setSelected(geq);
}

// ---------------------------------------------------------------------------------------------
// Crossover

void InputEQDlg::setFrequency(bool high, int v)
{
    const TouchedChannels touched = EqDialogParts::commitCrossoverFrequency(
        InputSide, channel, high, v, high ? ui.QSP_HiFreq : ui.QSP_LoFreq);
    if (touched.isEmpty())
        return;
    ui.QInputEQ_Map->setCurrentBand(high ? HighPassMarker : LowPassMarker);
    emit UpdataEQButton(channel);
    announceLinked(touched);
}

void InputEQDlg::HiFreqValueChanged(int v)
{
    setFrequency(true, v);
}

void InputEQDlg::LoFreqValueChanged(int v)
{
    setFrequency(false, v);
}

// A type pick is refused while the combos are rebuilt after a language change; a slope pick
// never is.
void InputEQDlg::pickCrossover(bool high, bool slope, int index)
{
    const EqDialogParts::CrossoverEdit edit =
        EqDialogParts::pickCrossover(InputSide, channel, high, slope, index, !slope && typeComboGuard);
    if (edit.unchanged)
        return;
    if (edit.refused || edit.touched.isEmpty()) {
        RefreshCrossover(); // a refused pick is taken back on screen
        return;
    }
    ui.QInputEQ_Map->setCurrentBand(high ? HighPassMarker : LowPassMarker);
    emit UpdataEQButton(channel);
    announceLinked(edit.touched);
    if (slope)
        RefreshTypeCombo(high);
}

void InputEQDlg::on_QCOM_HiType_currentIndexChanged(int index)
{
    pickCrossover(true, false, index);
}

void InputEQDlg::on_QCOM_LoType_currentIndexChanged(int index)
{
    pickCrossover(false, false, index);
}

void InputEQDlg::on_QCOM_HiOct_currentIndexChanged(int index)
{
    pickCrossover(true, true, index);
}

void InputEQDlg::on_QCOM_LoOct_currentIndexChanged(int index)
{
    pickCrossover(false, true, index);
}

// ---------------------------------------------------------------------------------------------
// Window

void InputEQDlg::on_QB_Mini_clicked()
{
    showMinimized();
}

void InputEQDlg::on_QB_Close_clicked()
{
    close();
    emit closeDlg(channel);
}

void InputEQDlg::Retranslate()
{
    setButtonTexts();
    typeComboGuard = true;
    QTimer::singleShot(guardMs, this, [this] { typeComboGuard = false; });
    ui.retranslateUi(this);
    setChannelTexts();
    Crossover x;
    {
        QMutexLocker lock(&dataLock);
        x = editImage.inputs[channel].crossover;
    }
    EqDialogParts::restoreTypeBoxes(EqDialogParts::crossoverBoxes(ui), x, tr("空"));
}
