/*
 * Edits how much of each source goes into each output, as a matrix of number fields with sliders.
 * The dialog builds one MixRouteWidget per output, and each of these builds one MixControl per
 * source row. Edits of a field or slider end in MixControl::store, which writes editImage under
 * dataLock, sets both widgets and, for a bridged pair, copies the level to the partner column.
 * Refreshes run the other way, from InitMixData through the columns to the cells. Cells find the
 * dialog through openMixer, and the shared selectedMixRow carries the row to highlight.
 */
#include "inputs/MixInputDlg.h"

#include "base/SharedGlobals.h"
#include "base/ThemeLoader.h"
#include "controls/FramelessWindow.h"
#include "controls/NumLabel.h"
#include "controls/NumSpin.h"
#include "controls/PixmapSlider.h"
#include "device/DataModel.h"
#include "device/SpeakerPositions.h"
#include "services/KeyNavigation.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMutexLocker>
#include <QPainter>

namespace {

constexpr int Rows = MixSourceCount;
constexpr int Columns = OutputCount;
constexpr int MaxLevel = 100;
constexpr int ColumnX = 116;
// A pitch of 66 with a width of 64 leaves 2 pixels between columns; output 15 starts at 116 + 15 *
// 66 = 1106.
constexpr int ColumnPitch = 66;
constexpr int ColumnY = 43;
constexpr int ColumnWidth = 64;
constexpr int ColumnHeight = 615;
constexpr int CellHeight = 24;

MixInputDlg *openMixer = nullptr;

// These two rows keep their cells, hidden and disabled, so that a row number can serve directly as
// the index into mixLevels and mixSourceNames.
bool isUnusedRow(int row)
{
    return row == 6 || row == 7;
}

// The mix rows an input feeds: optical, coaxial and Bluetooth two each, analog inputs one.
QList<int> rowsOfInput(int input)
{
    // Input 1 gives rows 2 and 3, and input 2 gives rows 4 and 5. Input 3 is the first analog one
    // and gives row 8, just past the unused rows 6 and 7.
    if (input >= 0 && input <= 2)
        return {2 * input, 2 * input + 1};
    return {input + 5}; // analog input n (index n + 2) feeds row n + 7
}

int mainSourceNow()
{
    QMutexLocker lock(&dataLock);
    return SystemBlock.mainSource;
}

// The rows the main source excludes: coaxial against optical and the other way round.
bool excludedByMainSource(int row, int main)
{
    // A main source other than 0 or 1 excludes no row.
    return (main == 0 && (row == 2 || row == 3)) || (main == 1 && (row == 0 || row == 1));
}

} // namespace

// --- Cell ----------------------------------------------------------------------------------------

MixControl::MixControl(QWidget *parent)
    : QWidget(parent)
{
    ui.setupUi(this);
    NumSpin *field = ui.QSP_MixEdit;
    field->setType(SpinLevel);
    field->setRange(0, MaxLevel);
    ui.QSlider_Mix->setRange(0, MaxLevel);
    ui.QSlider_Mix->step = 1;
    ui.QSlider_Mix->setBuddy(field, true);
    UpdateSliderLook();
    connect(field, &NumSpin::spinValue_Changed, this, [this](int v) { On_SPMIXEdit_Changed(v); });
    connect(ui.QSlider_Mix, &PixmapSlider::valueChanged, this, &MixControl::On_SliderMix_Changed);
    connect(field, &NumSpin::spinClicked, this, &MixControl::On_Spin_Clicked);
    connect(field, &NumSpin::spinFocusOut, this, &MixControl::On_SpinFocus_Out);
}

void MixControl::setOutput(int output)
{
    out = output;
}

void MixControl::setSource(int source)
{
    src = source;
    // The tooltip is taken once, here, so mixSourceNames must be filled before the columns are
    // built, as the dialog's constructor does. A source out of range is stored but gets no
    // tooltip.
    if (source >= 0 && source < Rows)
        setToolTip(mixSourceNames[source]);
}

void MixControl::UpdateFromData()
{
    // Both indexes start at -1, so a cell that has not yet been given its output and its source
    // leaves the data alone.
    if (out < 0 || src < 0)
        return;
    int v;
    {
        QMutexLocker lock(&dataLock);
        v = qMin(int(editImage.outputs[out].mixLevels[src]), MaxLevel); // shown bounded, never written
    }
    ui.QSlider_Mix->setValue(v, false);
    ui.QSP_MixEdit->setValueChecked(v);
}

void MixControl::setCellEnabled(bool on)
{
    ui.QSP_MixEdit->setEnabled(on);
    if (!on)
        UpdateFromData();
}

void MixControl::UpdateSliderLook()
{
    const QString root = skinRoot + QStringLiteral("MixInput/");
    // The look follows the whole cell and not just its field, so setCellEnabled does not affect
    // it. The pictures are chosen at the moment of the call, which therefore has to come after the
    // cell's state has changed.
    if (isEnabled()) {
        ui.QSlider_Mix->setGroovePixmaps(root + "Slider_Channgel", root + "Slider_Channgel");
        ui.QSlider_Mix->setHandlePixmaps(root + "Slider_Thumb", root + "Slider_Thumb");
    } else {
        ui.QSlider_Mix->setGroovePixmaps(root + "Slider_ChanngelDisable", root + "Slider_ChanngelDisable");
        ui.QSlider_Mix->setHandlePixmaps(root + "Slider_Thumb_Disable", root + "Slider_Thumb_Disable");
    }
}

void MixControl::store(int value)
{
    if (out < 0 || src < 0)
        return;
    bool mirrored = false;
    {
        QMutexLocker lock(&dataLock);
        uint8_t &level = editImage.outputs[out].mixLevels[src];
        // Field and slider edits both end here, and the widgets are set again below. A repeat of
        // the same value stops at this test, so the two cannot pass one edit back and forth.
        if (value == level)
            return;
        level = uint8_t(value);
        // Outputs 12 and 14 lead the pairs 12/13 and 14/15. With 12 bridged, a level of 80 for
        // source 4 goes into mixLevels[4] of outputs 12 and 13 under the same lock, so no reader
        // that takes the lock finds this edit half done.
        if ((out == 12 || out == 14) && IsOutputBridged(out)) {
            editImage.outputs[out + 1].mixLevels[src] = uint8_t(value);
            mirrored = true;
        }
    }
    ui.QSlider_Mix->setValue(value, false);
    ui.QSP_MixEdit->setValue(value);
    // The partner's cell reads the model under dataLock itself, so it is refreshed only after the
    // block above has released the lock.
    if (mirrored && MixInputDlg::current())
        MixInputDlg::current()->column(out + 1)->RefreshCell(src);
}

// The "typed" property lets an entry through even when its value equals the slider's. With 150
// stored, field and slider both show 100; a typed 100 then replaces the 150, while an untyped
// report of 100 does not.
void MixControl::On_SPMIXEdit_Changed(int value)
{
    // A commit of the text the field was given (a stored level above 100 shows as 100) is
    // no edit: the stored value stays as it is.
    if (ui.QSP_MixEdit->isCommittingUnedited()
        || (!ui.QSP_MixEdit->property("typed").toBool() && value == ui.QSlider_Mix->value()))
        return;
    // Cleared before storing, so the next commit counts as typed only if new characters have been
    // entered by then.
    ui.QSP_MixEdit->setProperty("typed", false);
    store(value);
}

void MixControl::On_SliderMix_Changed(int value)
{
    store(value);
}

void MixControl::On_Spin_Clicked()
{
    // HighlightRow reads selectedMixRow, so the row has to be stored before that call.
    selectedMixRow = src;
    focused = true;
    ui.QSP_MixEdit->setTextColor(QStringLiteral("#fff"));
    if (MixInputDlg *mixer = MixInputDlg::current())
        mixer->HighlightRow();
    update();
}

void MixControl::On_SpinFocus_Out()
{
    // Only the cell's frame and text colour go back; selectedMixRow and the highlighted row label
    // stay as they are.
    focused = false;
    ui.QSP_MixEdit->setTextColor(QStringLiteral("#d5d4d4"));
    update();
}

void MixControl::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    QColor pen(QStringLiteral("#838383"));
    QColor brush(QStringLiteral("#696868"));
    // The disabled colours come first, so a cell that still has its focused flag set shows no
    // green frame once it is disabled.
    if (!isEnabled()) {
        pen = QColor(QStringLiteral("#6c6b6b"));
        brush = QColor(QStringLiteral("#636162"));
    } else if (focused) {
        pen = QColor(QStringLiteral("#4aea30"));
    }
    painter.setPen(pen);
    painter.setBrush(brush);
    painter.drawRect(0, 0, width() - 2, height() - 2);
}

// --- Column ----------------------------------------------------------------------------------

MixRouteWidget::MixRouteWidget(QWidget *parent)
    : QWidget(parent)
{
    ui.setupUi(this);
    for (int row = 0; row < Rows; ++row) {
        auto *cell = new MixControl(this);
        cell->setSource(row);
        cell->setMinimumHeight(CellHeight); // the form's own minimum is one pixel more
        cell->setGeometry(0, cellTop(row), ColumnWidth, CellHeight);
        if (isUnusedRow(row)) {
            cell->setEnabled(false);
            cell->hide();
        } else {
            cell->show();
        }
        // A typed character marks the field as edited until its next commit.
        connect(cell->field()->findChild<QLineEdit *>(), &QLineEdit::textEdited, cell->field(),
                [field = cell->field()] { field->setProperty("typed", true); });
        cells[size_t(row)] = cell;
    }
}

int MixRouteWidget::cellTop(int row)
{
    // Row 6 would start at 168, and row 8 starts there too, since 28 * 8 - 56 = 168: the 56 closes
    // the gap of the two hidden rows. Row 23 starts at 588 and ends at 612, within the column
    // height of 615.
    return row <= 7 ? 28 * row : 28 * row - 56;
}

void MixRouteWidget::setColumn(int output)
{
    out = output;
    for (MixControl *cell : cells)
        cell->setOutput(output);
    // Only the second output of each pair gets an overlay, and the test for an existing one keeps
    // a repeated call from creating another. In the other columns overlay stays null and
    // UpdateBridgeState returns at once.
    if ((output == 13 || output == 15) && !overlay) {
        overlay = new QLabel(this);
        overlay->setObjectName(QStringLiteral("MixerCtrlBK"));
        overlay->hide();
    }
}

void MixRouteWidget::UpdateFromData()
{
    for (MixControl *cell : cells)
        cell->UpdateFromData();
    // shownInputs is filled by Marlune::SLOT_ResetInCtrl_Postion, so the rows locked here follow
    // the main window's last layout pass. Disabling the whole cell disables its field and slider
    // with it.
    for (int input = 0; input < InputCount; ++input) {
        if (shownInputs.contains(input))
            continue;
        for (int row : rowsOfInput(input))
            cells[size_t(row)]->setEnabled(false);
    }
    const int main = mainSourceNow();
    for (int row = 0; row < 4; ++row) {
        if (excludedByMainSource(row, main)) {
            cells[size_t(row)]->setEnabled(false);
            cells[size_t(row)]->UpdateSliderLook();
        }
    }
}

void MixRouteWidget::UpdateBridgeState()
{
    if (!overlay)
        return;
    overlay->setGeometry(0, 0, width(), cellTop(Rows - 1) + height());
    bool bridged;
    {
        QMutexLocker lock(&dataLock);
        // This code is reached only in columns 13 and 15, so out - 1 is 12 or 14, the leading
        // output of the pair.
        bridged = IsOutputBridged(out - 1);
    }
    const int main = mainSourceNow();
    overlay->setVisible(bridged);
    // Lying above the cells, the overlay also keeps the mouse from their sliders, which
    // setCellEnabled does not disable.
    if (bridged)
        overlay->raise();
    // Qt does not enable a child while its parent is disabled, so a field in a row that
    // UpdateFromData has locked stays locked even when true is passed here.
    for (int row = 0; row < Rows; ++row)
        cells[size_t(row)]->setCellEnabled(!bridged && !excludedByMainSource(row, main));
}

void MixRouteWidget::RefreshCell(int source)
{
    if (source >= 0 && source < Rows)
        cells[size_t(source)]->UpdateFromData();
}

// --- Dialog ----------------------------------------------------------------------------------

MixInputDlg::MixInputDlg(QWidget *parent)
    : QDialog(parent)
{
    ui.setupUi(this);
    FramelessWindow::install(this);
    // Set before the cells are built, since they look the dialog up through current().
    openMixer = this;

    // The flag decides only how the last two rows are named. When it is set they continue the
    // numbering of the rows above: rows 8 to 21 are 1 to 14, so rows 22 and 23 are 15 and 16.
    bool highLevelPair;
    {
        QMutexLocker lock(&dataLock);
        highLevelPair = SystemBlock.inputPairFlags[7] != 0;
    }
    const char *const digital[6] = {QT_TR_NOOP("光纤左"), QT_TR_NOOP("光纤右"), QT_TR_NOOP("同轴左"),
                                    QT_TR_NOOP("同轴右"), QT_TR_NOOP("蓝牙左"), QT_TR_NOOP("蓝牙右")};
    // QT_TR_NOOP only marks the texts for the translator; the lookup happens here, so each new
    // dialog gets its names in the current language.
    for (int s = 0; s < 6; ++s)
        mixSourceNames[s] = tr(digital[s]);
    mixSourceNames[6].clear();
    mixSourceNames[7].clear();
    for (int s = 8; s < 22; ++s)
        mixSourceNames[s] = tr("高电平") + QString::number(s - 7);
    if (highLevelPair) {
        mixSourceNames[22] = tr("高电平") + QStringLiteral("15");
        mixSourceNames[23] = tr("高电平") + QStringLiteral("16");
    } else {
        mixSourceNames[22] = tr("低电平左");
        mixSourceNames[23] = tr("低电平右");
    }

    for (int k = 0; k < Columns; ++k) {
        auto *col = new MixRouteWidget(this);
        col->setColumn(k);
        col->setGeometry(ColumnX + ColumnPitch * k, ColumnY, ColumnWidth, ColumnHeight);
        col->show();
        columns[size_t(k)] = col;
    }
    for (int row = 0; row < Rows; ++row) {
        auto *label = new NumLabel(this);
        label->setText(mixSourceNames[row]);
        label->setAlignment(Qt::AlignCenter);
        label->setTextColor(QStringLiteral("#fff"));
        label->setGeometry(45, ColumnY + MixRouteWidget::cellTop(row), 60, 20);
        label->show();
        rowLabels[size_t(row)] = label;
    }

    KeyNavigation::Registration keys;
    keys.rank = KeyNavigation::RankMixMatrix;
    keys.style = KeyNavigation::Style::ReturnOnly;
    // Passed as a function and not as a list, because the set of enabled fields changes with the
    // main source and the bridges.
    keys.editors = [this] { return enabledFields(); };
    keys.keyHandler = [this](QKeyEvent *event) { return KeyNavigate(event); };
    KeyNavigation::registerWindow(this, keys);

    InitMixData();
}

MixInputDlg::~MixInputDlg()
{
    // If another dialog has taken the place meanwhile, its pointer must not be cleared by this
    // one.
    if (openMixer == this)
        openMixer = nullptr;
}

MixInputDlg *MixInputDlg::current()
{
    return openMixer;
}

void MixInputDlg::InitMixData()
{
    // The columns come first and the bridge state last, because UpdateBridgeState relies on the
    // cells that UpdateFromData has already disabled.
    for (MixRouteWidget *col : columns)
        col->UpdateFromData();
    const int main = mainSourceNow();
    if (main == 0) {
        rowLabels[2]->setTextColor(QStringLiteral("#a0a0a0"));
        rowLabels[3]->setTextColor(QStringLiteral("#a0a0a0"));
    } else if (main == 1) {
        rowLabels[0]->setTextColor(QStringLiteral("#a0a0a0"));
        rowLabels[1]->setTextColor(QStringLiteral("#a0a0a0"));
    }
    columns[13]->UpdateBridgeState();
    columns[15]->UpdateBridgeState();
}

void MixInputDlg::HighlightRow()
{
    if (selectedMixRow < 0)
        return;
    // Each label is coloured anew, which is how the row chosen before goes back to white.
    for (int row = 0; row < Rows; ++row)
        rowLabels[size_t(row)]->setTextColor(row == selectedMixRow ? QStringLiteral("#41ff22") : QStringLiteral("#fff"));
}

QList<NumSpin *> MixInputDlg::enabledFields() const
{
    QList<NumSpin *> fields;
    for (MixRouteWidget *col : columns) {
        for (int row = 0; row < Rows; ++row) {
            NumSpin *field = col->cell(row)->field();
            // isEnabled also reports false when the cell around the field is disabled, so the
            // hidden rows 6 and 7 and the locked rows drop out of the keyboard order.
            if (field->isEnabled())
                fields << field;
        }
    }
    return fields;
}

bool MixInputDlg::KeyNavigate(QKeyEvent *event)
{
    const int key = event->key();
    const bool commit = key == Qt::Key_Return || key == Qt::Key_Enter;
    if (!commit && key != Qt::Key_Left && key != Qt::Key_Right)
        return false;
    const QList<NumSpin *> fields = enabledFields();
    int i = -1;
    for (int k = 0; k < fields.size(); ++k) {
        if (fields[k]->hasFocus()) {
            i = k;
            break;
        }
    }
    // Without a focused cell field the key is reported as not handled. Past this point the list
    // has at least one entry, so the remainder below never divides by zero.
    if (i < 0)
        return false;
    if (commit)
        fields[i]->commitText();
    const int n = fields.size();
    // Adding n - 1 moves one back without a negative remainder: with 10 fields, Left from 0 gives
    // 9, and Right or Enter from 9 gives 0. The list runs column by column, so Right goes down a
    // column before it enters the next.
    const int next = key == Qt::Key_Left ? (i + n - 1) % n : (i + 1) % n;
    fields[next]->setFocus(Qt::OtherFocusReason);
    return true;
}

void MixInputDlg::on_btnMenu_Close_clicked()
{
    close();
}
