#include "outputs/Output_HLPFDlg.h"

#include "app/ThemeLoader.h"
#include "controls/EqDialogParts.h"
#include "controls/FramelessWindow.h"
#include "device/SpeakerPositions.h"
#include "mainwindow/KeyNavigation.h"

#include <QMutexLocker>
#include <QPainter>
#include <QPainterPath>
#include <QTimer>

int Output_HLPFDlg::busyMs = 500;

Output_HLPFDlg::Output_HLPFDlg()
    : QDialog(nullptr)
{
    ui.setupUi(this);
    FramelessOptions options;
    options.dragTop = 3;
    options.dragBottom = 49;
    options.dragSideMargin = 2;
    options.resizable = true;
    options.maximisable = true;
    options.minimumSize = QSize(800, 470);
    frameHelper = FramelessWindow::install(this, options);
    setAttribute(Qt::WA_TranslucentBackground);
    setMouseTracking(true);
    connect(frameHelper, &FramelessWindow::maximisedChanged, this, &Output_HLPFDlg::showMaximised);

    const QString eq = publicRoot + "EQ/";
    for (myPushButton *sw : {ui.QB_HiFreq_switch, ui.QB_LoFreq_switch})
        sw->setPixmapNames(eq + "HLPFreq_Open", eq + "HLPFreq_Open", eq + "HLPFreq_Close", eq + "HLPFreq_Close",
                           QString(), QString());
    ui.QBtn_Max_Window->setPixmapNames(publicRoot + "Use_Max_Normal", publicRoot + "Use_Max_Focus",
                                       publicRoot + "Use_Max_Sel", publicRoot + "Use_Max_Sel_Focus", QString(),
                                       QString());
    ui.QBtn_Max_Window->setToolTip(tr("最大化"));
    for (NumSpin *field : {ui.QSP_HiFreq, ui.QSP_LoFreq}) {
        field->setType(SpinFrequency);
        field->setRange(FilterFreqMin, FilterFreqMax);
        field->setStep(1);
    }
    for (ComBoxBtn *box : {ui.QCOM_HiOct, ui.QCOM_HiType, ui.QCOM_LoOct, ui.QCOM_LoType})
        box->setPixmaps(inputRoot + "CH_Map_Normal", inputRoot + "CH_Map_Focus");

    connect(ui.QSP_HiFreq, &NumSpin::spinValue_Changed, this, [this](int f) { HiFreqValueChanged(f); });
    connect(ui.QSP_LoFreq, &NumSpin::spinValue_Changed, this, [this](int f) { LoFreqValueChanged(f); });
    connect(ui.QOutputEQ_Map, &CCFStatic::eqChanged, this, &Output_HLPFDlg::SLOT_UpdateEQData);
    ui.QOutputEQ_Map->setCrossoverView(true);
}

Output_HLPFDlg::~Output_HLPFDlg() = default;

bool Output_HLPFDlg::isMaximised() const
{
    return frameHelper->isMaximised();
}

Crossover Output_HLPFDlg::crossover() const
{
    QMutexLocker lock(&dataLock);
    return editImage.outputs[channel].crossover;
}

void Output_HLPFDlg::setChannelTexts()
{
    ui.Qlabel_HL_CHType_Name->setText(outputNames[channel]);
    setWindowTitle(tr("输出分频器:") + outputNames[channel]);
}

void Output_HLPFDlg::SetChannel(int ch)
{
    channel = qBound(0, ch, OutputCount - 1);
    setChannelTexts();
    ui.QOutputEQ_Map->initPlot(ui.QOutputEQ_Map->rect(), OutputSide, channel);

    KeyNavigation::Registration keys;
    keys.rank = KeyNavigation::RankCrossover + channel;
    keys.style = KeyNavigation::Style::Pair;
    keys.editors = [this] { return QList<NumSpin *>{ui.QSP_HiFreq, ui.QSP_LoFreq}; };
    KeyNavigation::registerWindow(this, keys);
}

// ---------------------------------------------------------------------------------------------
// Refresh

void Output_HLPFDlg::UpdateFromData(int which)
{
    const Crossover x = crossover();
    const struct
    {
        int point;
        ComBoxBtn *type, *slope;
        NumSpin *freq;
        int storedType, storedSlope, storedFreq;
        int &kept;
    } filters[] = {
        {HighPassPoint, ui.QCOM_HiType, ui.QCOM_HiOct, ui.QSP_HiFreq, x.hpType, x.hpSlope, x.hpFreq, keptHigh},
        {LowPassPoint, ui.QCOM_LoType, ui.QCOM_LoOct, ui.QSP_LoFreq, x.lpType, x.lpSlope, x.lpFreq, keptLow},
    };
    for (const auto &f : filters) {
        if (which != f.point && which != BothFilters)
            continue;
        {
            const QSignalBlocker a(f.type), b(f.slope);
            f.type->setCurrentIndex(EqDialogParts::shownIndex(f.type, f.storedType));
            f.slope->setCurrentIndex(EqDialogParts::shownIndex(f.slope, f.storedSlope));
        }
        f.freq->setValueChecked(f.storedFreq);
        f.kept = f.storedFreq;
        ShowSlopeTypeState(f.point);
    }
    ui.QOutputEQ_Map->setCurrentBand(-1);
    UpdateSwitchStates(HighPassPoint);
    UpdateSwitchStates(LowPassPoint);
}

void Output_HLPFDlg::ShowSlopeTypeState(int which)
{
    const Crossover x = crossover();
    if (which == HighPassPoint)
        EqDialogParts::showSlopeTypeState(ui.QCOM_HiType, x.hpSlope, x.hpType, tr("空"));
    else
        EqDialogParts::showSlopeTypeState(ui.QCOM_LoType, x.lpSlope, x.lpType, tr("空"));
}

void Output_HLPFDlg::UpdateSwitchStates(int which)
{
    const Crossover x = crossover();
    if (which == HighPassPoint)
        ui.QB_HiFreq_switch->setSelected(x.hpFreq == FilterFreqMin);
    else
        ui.QB_LoFreq_switch->setSelected(x.lpFreq == FilterFreqMax);
}

void Output_HLPFDlg::SetHiFreqSwitch(bool off)
{
    ui.QSP_HiFreq->setValueChecked(crossover().hpFreq);
    ui.QB_HiFreq_switch->setSelected(off);
}

void Output_HLPFDlg::SetLoFreqSwitch(bool off)
{
    ui.QSP_LoFreq->setValueChecked(crossover().lpFreq);
    ui.QB_LoFreq_switch->setSelected(off);
}

void Output_HLPFDlg::RedrawCurve()
{
    ui.QOutputEQ_Map->setCurrentBand(-1);
}

// ---------------------------------------------------------------------------------------------
// Edits

void Output_HLPFDlg::commitFrequency(bool high, int f)
{
    if ((high ? ui.QSP_HiFreq : ui.QSP_LoFreq)->isCommittingUnedited())
        return; // left without typing: the stored frequency stands, also one shown bounded
    const EqDialogParts::CrossoverEdit edit = EqDialogParts::setCrossoverFrequency(OutputSide, channel, high, f);
    if (edit.unchanged)
        return;
    if (edit.stored != f)
        (high ? ui.QSP_HiFreq : ui.QSP_LoFreq)->setValueChecked(edit.stored); // never past the other filter
    if (edit.touched.isEmpty())
        return;
    (high ? keptHigh : keptLow) = edit.stored;
    const int point = high ? HighPassPoint : LowPassPoint;
    ui.QOutputEQ_Map->setCurrentBand(point);
    UpdateSwitchStates(point);
    emit UpdataHLButton(channel, point);
}

void Output_HLPFDlg::HiFreqValueChanged(int f)
{
    commitFrequency(true, f);
}

void Output_HLPFDlg::LoFreqValueChanged(int f)
{
    commitFrequency(false, f);
}

void Output_HLPFDlg::SLOT_UpdateEQData(int point)
{
    if (point != HighPassPoint && point != LowPassPoint)
        return;
    // The graph has written the dragged frequency and moved the linked outputs.
    const Crossover x = crossover();
    if (point == HighPassPoint) {
        ui.QSP_HiFreq->setFocus(Qt::OtherFocusReason);
        ui.QSP_HiFreq->setValueChecked(x.hpFreq);
        keptHigh = x.hpFreq;
    } else {
        ui.QSP_LoFreq->setFocus(Qt::OtherFocusReason);
        ui.QSP_LoFreq->setValueChecked(x.lpFreq);
        keptLow = x.lpFreq;
    }
    UpdateSwitchStates(point);
    emit UpdataHLButton(channel, point);
}

void Output_HLPFDlg::commitTypeOrSlope(bool high, bool slope, int index)
{
    // Index -1: no item shown (a stored slope of 8 has none here).
    const EqDialogParts::CrossoverEdit edit = EqDialogParts::pickCrossover(OutputSide, channel, high, slope, index, busy);
    if (edit.unchanged)
        return;
    const int point = high ? HighPassPoint : LowPassPoint;
    if (edit.refused || edit.touched.isEmpty()) {
        UpdateFromData(point); // a refused pick is taken back on screen
        return;
    }
    ui.QOutputEQ_Map->setCurrentBand(point);
    if (slope)
        ShowSlopeTypeState(point);
    emit UpdataHLButton(channel, point);
}

void Output_HLPFDlg::on_QCOM_HiType_currentIndexChanged(int index)
{
    commitTypeOrSlope(true, false, index);
}

void Output_HLPFDlg::on_QCOM_HiOct_currentIndexChanged(int index)
{
    commitTypeOrSlope(true, true, index);
}

void Output_HLPFDlg::on_QCOM_LoType_currentIndexChanged(int index)
{
    commitTypeOrSlope(false, false, index);
}

void Output_HLPFDlg::on_QCOM_LoOct_currentIndexChanged(int index)
{
    commitTypeOrSlope(false, true, index);
}

void Output_HLPFDlg::toggleSwitch(bool high)
{
    myPushButton *sw = high ? ui.QB_HiFreq_switch : ui.QB_LoFreq_switch;
    const int kept = high ? keptHigh : keptLow;
    const bool showsOff = sw->isSelected();
    // A filter that was off when the dialog learnt it has nothing to come back to.
    if (showsOff && kept == (high ? FilterFreqMin : FilterFreqMax))
        return;
    const bool off = !showsOff;
    {
        QMutexLocker lock(&dataLock);
        SetCrossoverSwitch(OutputSide, channel, high, off, kept);
    }
    if (high)
        SetHiFreqSwitch(off);
    else
        SetLoFreqSwitch(off);
    ui.QOutputEQ_Map->setCurrentBand(high ? HighPassPoint : LowPassPoint);
    if (high)
        emit HiFreqSwitchChanged(channel, off);
    else
        emit LoFreqSwitchChanged(channel, off);
}

void Output_HLPFDlg::on_QB_HiFreq_switch_clicked()
{
    toggleSwitch(true);
}

void Output_HLPFDlg::on_QB_LoFreq_switch_clicked()
{
    toggleSwitch(false);
}

// ---------------------------------------------------------------------------------------------
// Language and window

void Output_HLPFDlg::Retranslate()
{
    busy = true;
    QTimer::singleShot(busyMs, this, [this] { busy = false; });
    ui.retranslateUi(this);
    setChannelTexts();
    ui.QBtn_Max_Window->setToolTip(isMaximised() ? tr("还原") : tr("最大化"));
    const Crossover x = crossover();
    EqDialogParts::restoreTypeBox(ui.QCOM_HiType, x.hpSlope, x.hpType, tr("空"));
    EqDialogParts::restoreTypeBox(ui.QCOM_LoType, x.lpSlope, x.lpType, tr("空"));
}

void Output_HLPFDlg::showMaximised(bool maximised)
{
    ui.QBtn_Max_Window->setSelected(maximised);
    ui.QBtn_Max_Window->setToolTip(maximised ? tr("还原") : tr("最大化"));
}

void Output_HLPFDlg::on_QBtn_Max_Window_clicked()
{
    frameHelper->toggleMaximised();
}

void Output_HLPFDlg::on_QB_Mini_clicked()
{
    showMinimized();
}

void Output_HLPFDlg::on_QB_Close_clicked()
{
    close();
    emit closeDlg(channel);
}

void Output_HLPFDlg::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    // The layout has already placed the graph for the new size.
    ui.QOutputEQ_Map->initPlot(ui.QOutputEQ_Map->rect(), OutputSide, channel);
}

void Output_HLPFDlg::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF outer = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    p.setPen(QPen(QColor(0x70, 0x71, 0x72), 1));
    p.setBrush(QColor(0x1b, 0x1c, 0x1e));
    p.drawRoundedRect(outer, 10, 10);
    p.setPen(QPen(QColor(0x0d, 0x0d, 0x0d), 1));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(outer.adjusted(2, 2, -2, -2), 10, 10);
    p.setPen(QPen(QColor(0x06, 0x10, 0x1c), 1));
    p.setBrush(QColor(0x0d, 0x1d, 0x2f));
    p.drawRect(QRectF(3.5, 30.5, width() - 7, height() - 37));
}
