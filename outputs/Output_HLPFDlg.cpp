/*
 * Edits the high-pass and low-pass filter of one output in a window of its own. An edit comes from
 * the CrossoverGroup's boxes, from a drag on the graph or from a switch; the handlers then bring
 * the controls into step with the stored crossover and signal the change. keptHigh and keptLow
 * hold the frequency a switch brings back, so frequency edits renew them and switching leaves them
 * alone. Call SetChannel first and UpdateFromData after it, since only the latter loads the kept
 * frequencies of the new channel.
 */
#include "outputs/Output_HLPFDlg.h"

#include "controls/GuiTimings.h"

#include "base/ThemeLoader.h"
#include "controls/FramelessWindow.h"
#include "device/SpeakerPositions.h"
#include "services/KeyNavigation.h"

#include <QMutexLocker>
#include <QPainter>
#include <QPainterPath>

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
    // Leaves the corners outside the rounded frame of paintEvent see-through; otherwise the window
    // background would fill them.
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
    filters = new CrossoverGroup(OutputSide, CrossoverGroup::boxesOf(ui), ui.QOutputEQ_Map, this);
    connect(filters, &CrossoverGroup::edited, this, &Output_HLPFDlg::crossoverEdited);
    // After a refused pick the filter is loaded again from the stored data, so its boxes do not go
    // on showing the refused choice.
    connect(filters, &CrossoverGroup::pickRefused, this,
            [this](bool high) { UpdateFromData(high ? HighPassPoint : LowPassPoint); });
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
    return filters->stored();
}

void Output_HLPFDlg::setChannelTexts()
{
    ui.Qlabel_HL_CHType_Name->setText(outputNames[channel]);
    setWindowTitle(tr("输出分频器:") + outputNames[channel]);
}

void Output_HLPFDlg::SetChannel(int ch)
{
    // Bounded because it indexes outputNames and is added to the key rank.
    channel = qBound(0, ch, OutputCount - 1);
    filters->setChannel(channel);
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
    for (const bool high : {true, false}) {
        // 31 reloads the high pass, 32 the low pass, 4 both. Another value skips both turns and
        // leaves boxes and kept frequencies alone, but the graph and both switches are still
        // refreshed below.
        if (which != (high ? HighPassPoint : LowPassPoint) && which != BothFilters)
            continue;
        filters->showFilter(high);
        (high ? keptHigh : keptLow) = high ? x.hpFreq : x.lpFreq;
    }
    ui.QOutputEQ_Map->setCurrentBand(-1);
    UpdateSwitchStates(HighPassPoint);
    UpdateSwitchStates(LowPassPoint);
}

void Output_HLPFDlg::UpdateSwitchStates(int which)
{
    // The switch state is derived from the frequency alone, and selected means off: a high pass
    // stored at 20 Hz shows as off, one at 21 Hz as on.
    const Crossover x = crossover();
    if (which == HighPassPoint)
        ui.QB_HiFreq_switch->setSelected(x.hpFreq == FilterFreqMin);
    else
        ui.QB_LoFreq_switch->setSelected(x.lpFreq == FilterFreqMax);
}

void Output_HLPFDlg::SetHiFreqSwitch(bool off)
{
    // Display only: the box takes the stored frequency and the switch takes the argument as given,
    // so the data has to be written before this call.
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

void Output_HLPFDlg::crossoverEdited(bool high, bool slope)
{
    const int point = high ? HighPassPoint : LowPassPoint;
    // A slope edit leaves the frequency as it was, so there is nothing to keep. Otherwise the kept
    // value follows even to the end of the range: after a typed 20 Hz, keptHigh is 20 and the
    // switch has nothing to restore.
    if (!slope) {
        const Crossover x = crossover();
        (high ? keptHigh : keptLow) = high ? x.hpFreq : x.lpFreq;
        UpdateSwitchStates(point);
    }
    emit UpdataHLButton(channel, point);
}

void Output_HLPFDlg::HiFreqValueChanged(int f)
{
    filters->commitFrequency(true, f);
}

void Output_HLPFDlg::LoFreqValueChanged(int f)
{
    filters->commitFrequency(false, f);
}

void Output_HLPFDlg::SLOT_UpdateEQData(int point)
{
    // The graph reports its other points through the same signal; they are no concern of the two
    // filters.
    if (point != HighPassPoint && point != LowPassPoint)
        return;
    // The graph has written the dragged frequency and moved the linked outputs.
    const Crossover x = crossover();
    if (point == HighPassPoint) {
        // Focus follows the drag, so the keyboard goes on with the filter just moved.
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

void Output_HLPFDlg::on_QCOM_HiType_currentIndexChanged(int index)
{
    filters->pick(true, false, index);
}

void Output_HLPFDlg::on_QCOM_HiOct_currentIndexChanged(int index)
{
    filters->pick(true, true, index);
}

void Output_HLPFDlg::on_QCOM_LoType_currentIndexChanged(int index)
{
    filters->pick(false, false, index);
}

void Output_HLPFDlg::on_QCOM_LoOct_currentIndexChanged(int index)
{
    filters->pick(false, true, index);
}

// Flips one filter between its kept frequency and the end of the range. With a high pass at 80 Hz,
// keptHigh is 80: the first click stores 20 and leaves keptHigh alone, the second finds the switch
// selected and 80 different from 20, so 80 is stored again.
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
        // Held for the write alone: the display calls below read the stored frequency afresh, and
        // slots reached by the signals run after the lock is released.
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
    filters->startBusy(guiTimings.crossoverBusyMs);
    // The form's own texts come back here, so the channel captions and the tooltip are set again
    // afterwards. The busy time starts before this call and the filter boxes are restored after
    // it.
    ui.retranslateUi(this);
    setChannelTexts();
    ui.QBtn_Max_Window->setToolTip(isMaximised() ? tr("还原") : tr("最大化"));
    filters->restoreAfterRetranslate();
}

void Output_HLPFDlg::showMaximised(bool maximised)
{
    ui.QBtn_Max_Window->setSelected(maximised);
    // The tip names what the next click does, not the present state.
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

// A resize can come before SetChannel; the graph is then set up for channel 0, the initial value.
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
    // The half-pixel inset centres the 1 px antialiased pen on whole pixels; on whole coordinates
    // each line would blur over two.
    const QRectF outer = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    p.setPen(QPen(QColor(0x70, 0x71, 0x72), 1));
    p.setBrush(QColor(0x1b, 0x1c, 0x1e));
    p.drawRoundedRect(outer, 10, 10);
    p.setPen(QPen(QColor(0x0d, 0x0d, 0x0d), 1));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(outer.adjusted(2, 2, -2, -2), 10, 10);
    p.setPen(QPen(QColor(0x06, 0x10, 0x1c), 1));
    p.setBrush(QColor(0x0d, 0x1d, 0x2f));
    // At a height of 470 the panel runs from 30.5 to 463.5, which leaves the title strip above it
    // and the frame's rim below.
    p.drawRect(QRectF(3.5, 30.5, width() - 7, height() - 37));
}
