/*
 * Edits the test signal directly in SystemBlock: type, level, frequency and output mask, with one
 * SignalCH_Form row per output. Level and frequency each have a slider and an entry box whose
 * handlers store the value and then move the other control; comparisons with the stored value or
 * freqIndex end the echo. A type change also replaces the output mask and refreshes the rows.
 * UpdateFromData goes the other way and loads the controls from the shared data. Handlers hold
 * dataLock only around the data access and release it before they touch widgets, since the slots
 * this triggers take it again.
 */
#include "analysis/SignalGenDlg.h"

#include "analysis/AnalysisState.h"
#include "analysis/SignalCH_Form.h"
#include "controls/FramelessWindow.h"
#include "device/DataModel.h"
#include "device/ValueHelpers.h"
#include "services/KeyNavigation.h"

#include <QMutexLocker>
#include <QPalette>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace {

constexpr int SignalTypeCount = 5; // off, pink noise, white noise, sine, positive half-wave sine

// Turns an entry box into bare centred text, so that whatever lies behind it shows through.
void styleSpin(NumSpin *spin)
{
    spin->setContextMenuPolicy(Qt::NoContextMenu);
    spin->setFrame(false);
    spin->setAlignment(Qt::AlignCenter);
    spin->setButtonSymbols(QAbstractSpinBox::NoButtons);
    QPalette palette = spin->palette();
    // Active and inactive get the same white, so the text does not change colour when the window
    // loses the focus; disabled text is grey.
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        palette.setColor(group, QPalette::Text, Qt::white);
        palette.setColor(group, QPalette::WindowText, Qt::white);
    }
    palette.setColor(QPalette::Disabled, QPalette::Text, QColor(120, 120, 120));
    palette.setColor(QPalette::Disabled, QPalette::WindowText, QColor(120, 120, 120));
    for (QPalette::ColorRole role : {QPalette::Base, QPalette::Button, QPalette::Window})
        palette.setColor(role, Qt::transparent);
    spin->setPalette(palette);
}

} // namespace

SignalGenDlg::SignalGenDlg(QWidget *parent)
    : QDialog(parent)
{
    ui.setupUi(this);
    FramelessOptions frame;
    frame.dragTop = 0;
    frame.dragBottom = 24;
    FramelessWindow::install(this, frame);

    auto *rowLayout = new QVBoxLayout(ui.QSignal_Widget);
    rowLayout->setContentsMargins(0, 0, 0, 0);
    rowLayout->setSpacing(3);
    // Row k belongs to output k. The array has 16 places, so OutputCount must not exceed that. The
    // rows are children of QSignal_Widget, which deletes them.
    for (int k = 0; k < OutputCount; ++k) {
        auto *row = new SignalCH_Form(ui.QSignal_Widget);
        row->show();
        rowLayout->addWidget(row);
        connect(row, &SignalCH_Form::chMute_Clicked, this, &SignalGenDlg::On_CHMute_Clicked);
        rows[size_t(k)] = row;
    }

    typeButtons = {ui.QRB_SignalGen_1, ui.QRB_SignalGen_2, ui.QRB_SignalGen_3, ui.QRB_SignalGen_4,
                   ui.QRB_SignalGen_5};
    // clicked, unlike toggled, is not emitted by setChecked(), so UpdateFromData can set the
    // buttons without starting a type change.
    for (QRadioButton *button : qAsConst(typeButtons))
        connect(button, &QRadioButton::clicked, this, &SignalGenDlg::On_QRB_Switch_Clicked);

    styleSpin(ui.QSP_SignalGen_Vol);
    ui.QSP_SignalGen_Vol->setRange(0, 60);
    ui.QSP_SignalGen_Vol->setOffset(60);
    ui.QSP_SignalGen_Vol->setType(10);
    ui.QSlider_Signal_SL->setRangeValue(0, 60);
    ui.QSlider_Signal_SL->setSingleStep(1);
    ui.QSlider_Signal_SL->setBuddy(ui.QSP_SignalGen_Vol, true);
    connect(ui.QSlider_Signal_SL, &QSlider::valueChanged, this, &SignalGenDlg::On_GainSL_Changed);
    connect(ui.QSP_SignalGen_Vol, &NumSpin::spinValue_Changed, this, &SignalGenDlg::On_GainSP_Changed);

    styleSpin(ui.QSP_SignalGen_Freq);
    ui.QSP_SignalGen_Freq->setRange(20, 20000);
    ui.QSP_SignalGen_Freq->setType(7);
    ui.QSP_SignalGen_Freq->setSuffix(QStringLiteral("Hz"));
    ui.QSlider_Freq_SL->setRangeValue(0, SigGenFreqCount - 1);
    ui.QSlider_Freq_SL->setSingleStep(1);
    ui.QSlider_Freq_SL->setBuddy(ui.QSP_SignalGen_Freq, true);
    connect(ui.QSlider_Freq_SL, &QSlider::valueChanged, this, &SignalGenDlg::On_FreqSL_Changed);
    connect(ui.QSP_SignalGen_Freq, &NumSpin::spinValue_Changed, this, &SignalGenDlg::On_FreqSP_Changed);

    // Return and Enter commit the focused box and move to the other; the wheel steps it.
    KeyNavigation::Registration keys;
    keys.rank = KeyNavigation::RankSignalGenerator;
    keys.style = KeyNavigation::Style::ReturnOnly;
    keys.editors = [this] { return QList<NumSpin *>{ui.QSP_SignalGen_Vol, ui.QSP_SignalGen_Freq}; };
    KeyNavigation::registerWindow(this, keys);

    // Return in an entry box commits the box; it must never press a button of the dialog.
    for (QPushButton *button : findChildren<QPushButton *>())
        button->setAutoDefault(false);

    UpdateFromData();
}

SignalGenDlg::~SignalGenDlg()
{
    // Hidden while still whole: a spin box's commit on losing the focus calls this window.
    hide();
}

void SignalGenDlg::UpdateFromData()
{
    // Copied under one lock so the three values belong together.
    int type, level, frequency;
    {
        QMutexLocker lock(&dataLock);
        type = SystemBlock.sigGenType;
        level = SystemBlock.sigGenLevel;
        frequency = SystemBlock.sigGenFreq;
    }
    freqIndex = FreqToSigGenIndex(frequency);
    {
        // A device value outside a slider's range is shown clamped, never written back.
        const QSignalBlocker levelBlock(ui.QSlider_Signal_SL);
        const QSignalBlocker freqBlock(ui.QSlider_Freq_SL);
        ui.QSP_SignalGen_Vol->setValueChecked(level);
        ui.QSlider_Signal_SL->setSliderValue(level);
        ui.QSP_SignalGen_Freq->setValueChecked(frequency);
        ui.QSlider_Freq_SL->setSliderValue(freqIndex);
    }

    // A type the list does not hold checks no button.
    for (QRadioButton *button : qAsConst(typeButtons))
        button->setAutoExclusive(false);
    // With exclusivity lifted, setChecked(false) can clear even the button that was checked last;
    // an exclusive group would keep it. Type 7, for example, leaves all five clear.
    for (int i = 0; i < typeButtons.size(); ++i)
        typeButtons[i]->setChecked(i == type);
    for (QRadioButton *button : qAsConst(typeButtons))
        button->setAutoExclusive(true);

    for (int k = 0; k < OutputCount; ++k)
        rows[size_t(k)]->UpdateState(k);
}

// Refreshes a single row from the shared data; an output outside the range is ignored.
void SignalGenDlg::UpdateChannel(int output)
{
    if (output >= 0 && output < OutputCount)
        rows[size_t(output)]->UpdateState(output);
}

void SignalGenDlg::Retranslate()
{
    for (SignalCH_Form *row : rows)
        row->Retranslate();
    // Renews this dialog's own generated texts; the rows' names and captioned images are not among
    // them, hence the loop above.
    ui.retranslateUi(this);
}

void SignalGenDlg::On_QRB_Switch_Clicked()
{
    // The sender is known only while a button's signal is being delivered; a direct call gets
    // null, keeps index -1 and changes nothing.
    const QObject *button = sender();
    int index = -1;
    for (int i = 0; button && i < typeButtons.size(); ++i) {
        if (typeButtons[i]->objectName() == button->objectName())
            index = i;
    }
    if (index < 0 || index >= SignalTypeCount)
        return;
    {
        QMutexLocker lock(&dataLock);
        // A click on the type already set must end here: running the off branch twice would save
        // the mask just cleared to 0 over the saved selection.
        if (index == SystemBlock.sigGenType)
            return;
        SystemBlock.sigGenType = uint8_t(index);
    }
    ApplyTypeToChannels();
}

// Switching off saves the mask and clears it; switching on fills it again. With mask 0x0003, off
// stores 0x0003 and leaves 0. The next switch-on restores 0x0003 if the user has ever changed the
// selection during a signal, otherwise it routes all 16 bits (0xFFFF). Changing from one signal to
// another takes the switch-on branch too. The type must already be stored when this runs.
void SignalGenDlg::ApplyTypeToChannels()
{
    {
        QMutexLocker lock(&dataLock);
        if (SystemBlock.sigGenType != 0) {
            SystemBlock.sigGenChannels = sigGenChannelsRemembered ? sigGenSavedChannels : uint16_t(0xFFFF);
        } else {
            sigGenSavedChannels = SystemBlock.sigGenChannels;
            SystemBlock.sigGenChannels = 0;
        }
    }
    for (int k = 0; k < OutputCount; ++k)
        rows[size_t(k)]->UpdateState(k);
}

void SignalGenDlg::On_GainSL_Changed(int value)
{
    {
        QMutexLocker lock(&dataLock);
        // Ends the echo from On_GainSP_Changed: typing 45 stores 45 and moves the slider, whose
        // notification then finds 45 already stored.
        if (value == SystemBlock.sigGenLevel)
            return;
        SystemBlock.sigGenLevel = uint8_t(value);
    }
    ui.QSP_SignalGen_Vol->setValueChecked(value);
}

// A stored level of 75 shows as 60 in the 0..60 box; merely leaving the box must not write that 60
// back.
void SignalGenDlg::On_GainSP_Changed(int value)
{
    if (ui.QSP_SignalGen_Vol->isCommittingUnedited())
        return; // left without typing: the stored level stands, also one shown bounded
    {
        QMutexLocker lock(&dataLock);
        if (value == SystemBlock.sigGenLevel)
            return;
        SystemBlock.sigGenLevel = uint8_t(value);
    }
    ui.QSlider_Signal_SL->setSliderValue(value);
}

void SignalGenDlg::On_FreqSL_Changed(int index)
{
    // Besides bad indexes, this stops the notification that follows a typed frequency, which would
    // otherwise be replaced by the table's entry.
    if (index == freqIndex || index < 0 || index >= SigGenFreqCount)
        return;
    // The slider moves over positions in sigGenFreqTable, not over hertz, so it can only store
    // frequencies from the table; the entry box takes any whole value from 20 to 20000.
    freqIndex = index;
    const int frequency = sigGenFreqTable[size_t(index)];
    {
        QMutexLocker lock(&dataLock);
        SystemBlock.sigGenFreq = uint16_t(frequency);
    }
    ui.QSP_SignalGen_Freq->setValueChecked(frequency);
}

void SignalGenDlg::On_FreqSP_Changed(int frequency)
{
    if (ui.QSP_SignalGen_Freq->isCommittingUnedited())
        return; // left without typing: the stored frequency stands, also one shown bounded
    {
        QMutexLocker lock(&dataLock);
        if (frequency == SystemBlock.sigGenFreq)
            return;
        SystemBlock.sigGenFreq = uint16_t(frequency);
    }
    // Must be set before the slider moves: On_FreqSL_Changed compares against it, and with the old
    // index it would store the table frequency over the typed one.
    freqIndex = FreqToSigGenIndex(frequency);
    ui.QSlider_Freq_SL->setSliderValue(freqIndex); // its own notification finds the index unchanged
}

// The row has already written the change and set its own button. Other rows named in touched keep
// their old look until UpdateChannel or UpdateFromData reaches them.
void SignalGenDlg::On_CHMute_Clicked(int channel, const QList<int> &touched)
{
    emit chMute_Clicked(channel, 2, touched);
}

void SignalGenDlg::on_QB_CloseDlg_clicked()
{
    // Closing leaves SystemBlock as it is, so the signal type is not switched off here. closeDlg
    // follows once the dialog is hidden.
    close();
    emit closeDlg();
}
