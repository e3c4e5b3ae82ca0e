/*
 * Edits the polarity and the bass phase of one output directly in editImage. SetChannel selects
 * the output and has Refresh load the controls from its record. The button stores through
 * SetChannelPhase; the spin box and the slider share one value, so the handler of each first sets
 * the other and then stores through ApplyBassPhase. Reads and writes of the record are made under
 * dataLock, and signals go out after it is released.
 */
#include "outputs/SetPhaseDlg.h"

#include "base/Pictures.h"
#include "controls/FramelessWindow.h"

#include "base/ThemeLoader.h"
#include "device/DataModel.h"
#include "device/LinkedEdits.h"
#include "services/KeyNavigation.h"

#include <QMutexLocker>

SetPhaseDlg::SetPhaseDlg(QWidget *parent)
    : QDialog(parent)
{
    ui.setupUi(this);
    FramelessOptions frame;
    frame.dragBottom = 24; // the title strip
    FramelessWindow::install(this, frame);
    // Puts the picture beneath its sibling widgets, so that it cannot cover a control it overlaps.
    ui.label_phase_pic->lower();

    m_normalPicture = Pictures::get(outputRoot + "SetPhase_Normal");
    m_invertedPicture = Pictures::get(outputRoot + "SetPhase_Focus");

    ui.QBtn_Phase->setPixmapNames(publicRoot + "Phase_Normal", publicRoot + "Phase_Focus", publicRoot + "Phase_Sel",
                                  publicRoot + "Phase_Sel", QString(), QString());
    ui.QBtn_Phase->setTexts(tr("正+"), tr("反-"));
    const QColor white(QStringLiteral("#fff"));
    ui.QBtn_Phase->setTextColors(white, white, white, white);
    ui.QBtn_Phase->setFontPointSize(10);
    ui.QBtn_Phase->setEnterOnlyWhenEnabled(true);

    ui.QSlider_phase->setRange(BassPhaseOff, BassPhaseMax);
    ui.QSlider_phase->setGroovePixmaps(outputRoot + "Slider_phase_normal", outputRoot + "Slider_phase_normal");
    ui.QSlider_phase->setHandlePixmaps(skinRoot + "RTA/Thumb", skinRoot + "RTA/Thumb_ACT");
    ui.QSlider_phase->setMargins(6, 6, 6, 0);

    ui.spinBox_phase->setType(SpinDegrees);
    ui.spinBox_phase->setRange(BassPhaseOff, BassPhaseMax);
    // The stored value stays a frequency while the box shows degrees: 110 appears as (110 - 20) *
    // 2 = 180, and 20, the off value, as 0.
    ui.spinBox_phase->setOffset(BassPhaseOff);
    ui.spinBox_phase->setSpecialValueText(QString());

    connect(ui.spinBox_phase, &NumSpin::spinValue_Changed, this, [this](int v, int) { Slot_PhaseChanged(v); });
    connect(ui.QSlider_phase, &PixmapSlider::valueChanged, this, &SetPhaseDlg::Slot_SliderPhaseChanged);

    // Keys and the wheel: the dialog's boxes in widget-tree order, each commit moving on.
    KeyNavigation::Registration keys;
    keys.rank = KeyNavigation::RankPhase;
    keys.style = KeyNavigation::Style::CommitEach;
    keys.editors = [this] { return findChildren<NumSpin *>(); };
    KeyNavigation::registerWindow(this, keys);
}

SetPhaseDlg::~SetPhaseDlg()
{
    // Hidden while still whole: a spin box's commit on losing the focus calls this window.
    hide();
}

void SetPhaseDlg::SetChannel(int mode, int ch)
{
    m_mode = mode;
    // Bounded because it indexes editImage.outputs.
    m_channel = qBound(0, ch, OutputCount - 1);
    Refresh();
}

void SetPhaseDlg::Refresh()
{
    int phase, bandType, freq;
    {
        QMutexLocker lock(&dataLock);
        const OutputChannel &rec = editImage.outputs[m_channel];
        phase = rec.phase;
        // The type decides whether the frequency counts: an all-pass at 65 shows as (65 - 20) * 2
        // = 90 degrees, while a band of another type shows as off whatever its frequency.
        bandType = rec.bands[BassPhaseBand].bandType;
        freq = rec.bands[BassPhaseBand].freq;
    }
    ui.QBtn_Phase->setSelected(phase != 0, true);
    ui.label_phase_pic->setPixmap(phase != 0 ? m_invertedPicture : m_normalPicture);
    // An all-pass frequency outside 20..200 from the device is shown bounded; the band keeps it.
    const int value = bandType == BandAllPass ? freq : BassPhaseOff;
    ui.spinBox_phase->setValueChecked(value);
    ui.QSlider_phase->setValue(value, false);
}

void SetPhaseDlg::on_QBtn_Phase_clicked()
{
    // The wanted state is the opposite of the one shown; Refresh at the end sets the button again
    // from what was stored.
    const bool inverted = !ui.QBtn_Phase->isSelected();
    ui.QBtn_Phase->setSelected(inverted, true);
    TouchedChannels touched;
    {
        QMutexLocker lock(&dataLock);
        touched = SetChannelPhase(OutputSide, m_channel, inverted);
    }
    emit phaseOutChanged(m_channel);
    // The edited output has already been announced by phaseOutChanged, so it is left out here and
    // the signal goes to the other outputs the link touched.
    for (int n : touched)
        if (n != m_channel)
            emit Update_OutControls(n);
    Refresh();
}

void SetPhaseDlg::ApplyBassPhase(int v)
{
    QMutexLocker lock(&dataLock);
    SetBassPhase(m_channel, v);
}

void SetPhaseDlg::Slot_PhaseChanged(int v)
{
    // An all-pass stored at 500 is shown as 200; without this return, merely leaving the box would
    // write 200 over it.
    if (ui.spinBox_phase->isCommittingUnedited())
        return; // left without typing: the band stands as stored
    ui.QSlider_phase->setValue(v, false);
    ApplyBassPhase(v);
}

void SetPhaseDlg::Slot_SliderPhaseChanged(int v)
{
    ui.spinBox_phase->setValueChecked(v);
    ApplyBassPhase(v);
}

void SetPhaseDlg::on_QB_CloseDlg_clicked()
{
    close();
}
