/*
 * Drives equaliser editing for one channel: edits go into editImage under dataLock, and the
 * controls are then shown again from it. The derived dialog calls setUpEditor first and
 * setEditorChannel after it, because binding a channel uses the columns and the crossover group
 * stored there. Column and graph signals move the shared current band, while the whole-EQ commands
 * ask first, write under the lock, release it and refresh through showWholeEqEdit. The release
 * comes first because SLOT_CheckEQByPass and others() take dataLock themselves.
 */
#include "services/EqEditor.h"

#include "base/ThemeLoader.h"
#include "controls/CCFStatic.h"
#include "controls/EqBandColumn.h"
#include "controls/NumSpin.h"
#include "controls/myPushButton.h"
#include "device/LinkedEdits.h"
#include "device/SpeakerPositions.h"
#include "device/ValueHelpers.h"
#include "services/KeyNavigation.h"
#include "services/ShowMsgBox.h"

#include <QApplication>
#include <QColor>
#include <QFontMetrics>
#include <QMutexLocker>
#include <QPointer>
#include <QWidget>

#include <algorithm>

namespace {

constexpr int FaceWidth = 75; // width of the command buttons' face picture, drawn centred and clipped

// The largest text size, 9 points down to 6, at which every text fits on the button's face
// that shows (a button narrower than the face picture shows only its middle).
void fitButtonText(myPushButton *button, const QStringList &texts)
{
    // Keeps 6 pixels of the visible face free: a button 100 wide leaves 69 for the text, one 50
    // wide leaves 44.
    const int face = std::min(button->width(), FaceWidth) - 6;
    int size = 9;
    // Sizes 9, 8 and 7 are measured; 6 is the floor and is taken without measuring.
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

// The graph, button and crossover pointers stay null until setUpEditor has run, so only the plain
// getters make sense before that.
EqEditor::EqEditor(ChannelSide side, QWidget *parent)
    : QDialog(parent)
    , m_side(side)
{
}

// Meant to run once per dialog: a second call would create another CrossoverGroup and double the
// signal connections.
void EqEditor::setUpEditor(const Widgets &widgets, const QVector<EqBandColumn *> &columns)
{
    m_widgets = widgets;
    m_columns = columns;
    m_crossover = new CrossoverGroup(m_side, widgets.crossover, widgets.graph, this);
    // Kept from the form's layout so that each later initPlot gets the same rectangle, whichever
    // channel is bound.
    m_graphRect = widgets.graph->geometry();

    // "Bypass all" and "PEQ/GEQ" show their selected state in green.
    const QString eq = publicRoot + "EQ/";
    const QColor white(QStringLiteral("#ffffff")), green(QStringLiteral("#12e917"));
    widgets.reset->setPixmapNames(eq + "ByPass_Normal", eq + "ByPass_Focus", eq + "ByPass_Normal", QString(),
                                  QString(), QString());
    widgets.reset->setTextColors(white, white, white, white);
    for (myPushButton *b : {widgets.allBypass, widgets.peqGeq}) {
        b->setPixmapNames(eq + "ByPass_Normal", eq + "ByPass_Focus", eq + "ByPass_Normal", eq + "ByPass_Focus",
                          QString(), QString());
        b->setTextColors(white, white, green); // selected-hover: the hover colour
    }
    setButtonTexts();

    // m_currentBand starts at 0, so the first column is lit; moveHighlight relies on the lit
    // column being m_currentBand.
    for (int i = 0; i < bandCount(); ++i) {
        m_columns[i]->setHighlight(i == m_currentBand);
        connect(m_columns[i], &EqBandColumn::channelsEdited, this, &EqEditor::channelsEdited);
        connect(m_columns[i], &EqBandColumn::bandEdited, this, &EqEditor::SLOT_EQ_Changed);
        connect(m_columns[i], &EqBandColumn::gainEdited, this, &EqEditor::SLOT_CheckEQByPass);
    }
    connect(m_crossover, &CrossoverGroup::edited, this,
            [this](bool, bool, const TouchedChannels &touched) { crossoverEdited(touched); });
    connect(m_crossover, &CrossoverGroup::pickRefused, m_crossover, &CrossoverGroup::show);
    connect(widgets.graph, &CCFStatic::channelsEdited, this, &EqEditor::channelsEdited);
    connect(widgets.graph, &CCFStatic::eqChanged, this, &EqEditor::SLOT_UpdateEQData);
    widgets.graph->setEQView(true);
}

// The bypass button names what a click would do, the PEQ/GEQ button the mode in force. Both texts
// of a button are measured together, so its text size stays the same when its state flips. A
// language change runs this again because the widths differ.
void EqEditor::setButtonTexts()
{
    m_widgets.reset->setTexts(tr("重置均衡"), tr("重置均衡"));
    m_widgets.allBypass->setTexts(tr("恢复均衡"), tr("直通均衡"));
    m_widgets.peqGeq->setTexts(tr("参量均衡"), tr("图示均衡"));
    fitButtonText(m_widgets.reset, {tr("重置均衡")});
    fitButtonText(m_widgets.allBypass, {tr("恢复均衡"), tr("直通均衡")});
    fitButtonText(m_widgets.peqGeq, {tr("参量均衡"), tr("图示均衡")});
}

// A channel out of range is clamped to the side's first or last one. The group, the columns and
// the graph all get the channel before UpdateFromData, which fills them from it.
void EqEditor::setEditorChannel(int ch)
{
    m_channel = qBound(0, ch, (m_side == OutputSide ? OutputCount : InputCount) - 1);
    m_crossover->setChannel(m_channel);
    for (EqBandColumn *column : m_columns)
        column->setChannel(m_channel);
    m_widgets.graph->initPlot(m_graphRect, m_side, m_channel);
    UpdateFromData();
}

// ---------------------------------------------------------------------------------------------
// Refresh

void EqEditor::refreshColumns()
{
    for (EqBandColumn *column : m_columns) {
        column->updateFromData();
        column->setPeqEditable(!m_geqMode);
    }
}

// The lock covers only the reading of the mode. m_geqMode must be set before refreshColumns, which
// uses it to decide whether the PEQ fields can be edited.
void EqEditor::UpdateFromData()
{
    {
        QMutexLocker lock(&dataLock);
        m_geqMode = (m_side == OutputSide ? editImage.outputs[m_channel].eqMode : editImage.inputs[m_channel].eqMode) != 0;
    }
    m_widgets.graph->setGEQMode(m_geqMode, false);
    m_widgets.peqGeq->setSelected(m_geqMode);
    refreshColumns();
    m_widgets.graph->setCurrentBand(-1);
    SLOT_CheckEQByPass();
    m_crossover->show();
}

// With gain present the button is selected and offers bypass. With no gain but a kept backup it is
// unselected and offers restoring. With neither, m_canBypassAll is false and a click does nothing.
void EqEditor::SLOT_CheckEQByPass()
{
    bool gain, kept;
    {
        QMutexLocker lock(&dataLock);
        gain = HasEQGain(m_channel, m_side);
        kept = HasEQGainBackup(m_channel, m_side);
    }
    m_widgets.graph->setBypass(!gain);
    m_widgets.allBypass->setSelected(gain);
    m_canBypassAll = gain || kept;
}

void EqEditor::SetMapBypass(bool geq)
{
    m_widgets.graph->setGEQMode(geq, true);
}

void EqEditor::registerKeys(int rank, const std::array<BandField, 3> &order, bool wheelStepsCrossover)
{
    KeyNavigation::Registration keys;
    keys.rank = rank;
    keys.style = KeyNavigation::Style::BandEditors;
    // Built anew for each event that asks for it. Each band must yield exactly three editors,
    // since the Left and Right keys move by three: with 10 bands, Right from index 4 goes to 7,
    // and from 28 in the last band to 2 in the first.
    keys.editors = [this, order] {
        QList<NumSpin *> editors;
        for (const EqBandColumn *column : m_columns)
            for (BandField f : order)
                editors << (f == BandField::Bandwidth ? column->bandwidthField()
                                                      : f == BandField::Freq ? column->freqField() : column->gainField());
        return editors;
    };
    // Asked only after the band editors have declined the wheel; it returns false when neither
    // crossover field has the focus, so later windows get their turn.
    if (wheelStepsCrossover)
        keys.wheelHandler = [this](QWheelEvent *event) {
            return KeyNavigation::StepFocusedEditor({m_widgets.crossover.hiFreq, m_widgets.crossover.loFreq}, event);
        };
    KeyNavigation::registerWindow(this, keys);
}

void EqEditor::retranslateEditor(int busyMs)
{
    setButtonTexts();
    m_crossover->startBusy(busyMs);
}

// Clearing the old column before lighting the new one keeps the highlight when both are the same
// band.
void EqEditor::moveHighlight(int band)
{
    if (band < 0 || band >= bandCount())
        return;
    m_columns[m_currentBand]->setHighlight(false);
    m_columns[band]->setHighlight(true);
    m_currentBand = band;
}

// Takes dataLock, so the caller must not hold it. For channel 0 of the outputs, touched 0, 1, 2
// with 1 a bridged partner gives just 2.
QList<int> EqEditor::others(const TouchedChannels &touched) const
{
    QList<int> result;
    QMutexLocker lock(&dataLock);
    for (int i : touched)
        if (i != m_channel && !(m_side == OutputSide && IsBridgedPartner(i)))
            result << i;
    return result;
}

// ---------------------------------------------------------------------------------------------
// Bands and graph

void EqEditor::SLOT_EQ_Changed(int band)
{
    moveHighlight(band);
    m_widgets.graph->setCurrentBand(band);
}

// Markers below bandCount() are bands, higher ones are compared with the two crossover markers,
// and a negative one means nothing to do. With 10 bands, marker 3 is the fourth column and 10 is
// already past the bands.
void EqEditor::SLOT_UpdateEQData(int marker)
{
    if (marker < 0)
        return;
    if (marker < bandCount()) {
        // The graph wrote the drag through the link-group layer: the linked channels got the
        // gain by its difference and the frequency and bandwidth only where the drag changed them.
        moveHighlight(marker);
        EqBandColumn *column = m_columns[marker];
        column->updateFromData();
        column->focusGain();
        SLOT_CheckEQByPass();
    } else {
        if (marker == m_crossover->marker(true))
            m_widgets.crossover.hiFreq->setFocus(Qt::OtherFocusReason);
        else if (marker == m_crossover->marker(false))
            m_widgets.crossover.loFreq->setFocus(Qt::OtherFocusReason);
        m_crossover->show();
    }
}

void EqEditor::crossoverEdited(const TouchedChannels &touched)
{
    if (!touched.isEmpty())
        emit channelsEdited(touched);
}

// ---------------------------------------------------------------------------------------------
// Whole-EQ commands

// A question before a bulk command. The box runs its own event loop, in which a bulk transfer
// may close the dialog and delete it: a dialog closed meanwhile counts as a declined question,
// and nothing of the dialog is touched after the answer unless it lives.
bool EqEditor::ask(const QString &question, int buttons)
{
    const QPointer<EqEditor> self(this);
    const bool shown = isVisible();
    const int accepted = ShowMsgBox(question, MsgWarning, buttons, 0);
    // self is tested before isVisible(), which would otherwise run on a deleted dialog. A dialog
    // that was not visible when asked is not taken for one closed meanwhile.
    return accepted && self && (isVisible() || !shown);
}

// After a command on the whole EQ: every column, the bypass state and the curve from the model.
void EqEditor::showWholeEqEdit(const TouchedChannels &touched)
{
    refreshColumns();
    SLOT_CheckEQByPass();
    if (!touched.isEmpty())
        emit channelsEdited(touched);
    m_widgets.graph->setCurrentBand(-1);
}

void EqEditor::on_QButton_ResetEQ_clicked()
{
    if (!ask(tr("确认重置所有均衡？"), ButtonsCancelOk))
        return;
    TouchedChannels touched;
    {
        // Factory bands on this channel and, under the EQ option, on its linked channels.
        QMutexLocker lock(&dataLock);
        touched = ResetEq(m_side, m_channel);
    }
    showWholeEqEdit(touched);
}

void EqEditor::on_QButton_AllBYPASS_clicked()
{
    if (!m_canBypassAll)
        return;
    // Read before the question, so the write matches what the user was asked. Selected means gain
    // is active: the question is then about bypassing and false is passed on, otherwise about
    // restoring and true is passed.
    const bool active = m_widgets.allBypass->isSelected();
    if (!ask(active ? tr("是否直通所有均衡?") : tr("是否恢复所有均衡?"), ButtonsNoYes))
        return;
    TouchedChannels touched;
    {
        QMutexLocker lock(&dataLock);
        touched = SetAllBypass(m_side, m_channel, !active); // this channel only
    }
    showWholeEqEdit(touched);
}

void EqEditor::on_QBtn_PEQ_GEQ_clicked()
{
    const bool geq = !m_widgets.peqGeq->isSelected();
    if (!ask(geq ? tr("确认PEQ转GEQ模式？") : tr("确认GEQ转PEQ模式？"), ButtonsCancelOk))
        return;
    TouchedChannels touched;
    {
        QMutexLocker lock(&dataLock);
        touched = SetEqMode(m_side, m_channel, geq); // resets the bands, linked channels included
    }
    // Set before showWholeEqEdit, whose column refresh reads it.
    m_geqMode = geq;
    m_widgets.graph->setGEQMode(geq, false);
    for (int i : others(touched))
        emit UpdateMapBypass(i, geq);
    showWholeEqEdit(touched);
    m_widgets.peqGeq->setSelected(geq);
}

// closeDlg comes last, so the dialog uses none of its own state once the host has been told.
void EqEditor::on_QB_Close_clicked()
{
    close();
    emit closeDlg(m_channel);
}
