/*
 * Runs one output's mixer strip: gain, mute, phase, EQ, delay, link and speaker type. SetChannel
 * binds the strip to an output, and UpdateFromData then fills the controls from the shared
 * records. User edits are written under dataLock by the linked-edit functions, which return the
 * touched channels; signals then let other strips and windows follow. Shared state is read under
 * the lock into locals, and widgets are changed after it is released. A strip that is the second
 * half of a bridge can be covered by an overlay, which also disables its controls.
 */
#include "outputs/OutputDlg.h"

#include "base/ThemeLoader.h"
#include "controls/StripParts.h"
#include "device/DataModel.h"
#include "device/LinkedEdits.h"
#include "device/SpeakerPositions.h"

#include <QLabel>
#include <QMouseEvent>
#include <QMutexLocker>

// Horizontal positions inside a strip, shared by the whole program. They stay zero until
// MeasureColumnPositions has run on a laid-out strip.
int OutputColumnPositions[7] = {};

OutputDlg::OutputDlg(QWidget *parent)
    : QWidget(parent)
{
    ui.setupUi(this);

    StripParts::setupGain(ui.QCHGain, ui.QSlider_CH_Gain);
    StripParts::setGainSliderLook(ui.QSlider_CH_Gain, true);

    StripParts::setupPhaseButton(ui.QB_Phase, QStringLiteral("Phase_Disabled"));
    setPhaseTexts();

    // Selected means sound on, so a muted channel shows the "Mute_Sel" family.
    StripParts::setupMuteButton(ui.QB_Mute, QStringLiteral("Mute_Sel_Disable"), QStringLiteral("Mute_Disabled"));
    StripParts::setupLinkButton(ui.QB_Link);

    ui.Output_CH_Name->setClickable(false);

    connect(ui.QCHGain, &NumSpin::spinValue_Changed, this, [this](int v, int) { CHGain_Changed(v); });
    connect(ui.QCHGain, &NumSpin::spinClicked, this, &OutputDlg::On_CHGain_Clicked);
    // A new speaker type first re-evaluates which controls are enabled, then asks for the delay
    // window to be updated; direct connections run in the order they are made.
    connect(ui.QB_CH_TypeName, &CH_Map_Button::eqChanged, this, &OutputDlg::UpdateCtrls);
    connect(ui.QB_CH_TypeName, &CH_Map_Button::eqChanged, this, &OutputDlg::UpdateDelayCtrls);
    connect(ui.QB_CH_TypeName, &QPushButton::clicked, this, &OutputDlg::On_CHGain_Clicked);
    connect(ui.QB_CH_TypeName, &CH_Map_Button::rightButtonClicked, this, &OutputDlg::On_RightButton_Clicked);
    connect(ui.QB_Link, &CustomButton::rightButtonClicked, this, &OutputDlg::On_RightButton_Clicked);
    connect(ui.QB_Mute, &myPushButton::rightButtonClicked, this, &OutputDlg::On_RightButton_Clicked);
    connect(ui.QB_Phase, &myPushButton::rightButtonClicked, this, &OutputDlg::On_RightButton_Clicked);
    connect(ui.QEQButton, &EQButton::rightButtonClicked, this, &OutputDlg::On_RightButton_Clicked);
    connect(ui.QB_Delay, &DelayButton::rightButtonClicked, this, &OutputDlg::On_RightButton_Clicked);
    connect(ui.QSlider_CH_Gain, &PixmapSlider::valueChanged, this, &OutputDlg::SLOT_SliderGain);
}

void OutputDlg::SetChannel(int ch)
{
    // Bounded because m_channel indexes the output tables without further checks: -1 becomes 0,
    // and OutputCount becomes OutputCount - 1.
    m_channel = qBound(0, ch, OutputCount - 1);
    ui.QEQButton->setChannel(OutputSide, m_channel, 0);
    ui.QB_Delay->channel = m_channel;
    ui.QB_CH_TypeName->side = OutputSide;
    ui.QB_CH_TypeName->channel = m_channel;
    ui.QB_CH_TypeName->updateText();
    ui.QB_Link->channelType = OutputSide;
    ui.QB_Link->channel = m_channel;
    ui.Output_CH_Name->setText(outputNames[m_channel]);

    // Built once, for outputs 13 and 15. A strip without an overlay ignores ShowBridgeOverlay, so
    // its m_overlayShown stays as it was.
    if ((m_channel == 13 || m_channel == 15) && !m_bridgeOverlay) {
        m_bridgeOverlay = new QLabel(this);
        m_bridgeOverlay->setObjectName(QStringLiteral("QLabel_BridgeOverlay"));
        m_bridgeOverlay->setStyleSheet(QStringLiteral("background-color:#955f5d5e;"));
        m_bridgeOverlay->setGeometry(rect());
        m_bridgeOverlay->raise();
        m_bridgeOverlay->hide();
    }
}

void OutputDlg::setPhaseTexts()
{
    ui.QB_Phase->setTexts(tr("正+"), tr("反-"));
}

void OutputDlg::UpdateGainMutePhase()
{
    // A value from the device or a file outside 0..660 is shown bounded, never stored back.
    StripParts::showGainMutePhase(OutputSide, m_channel, ui.QCHGain, ui.QSlider_CH_Gain, ui.QB_Mute, ui.QB_Phase);
}

void OutputDlg::UpdateCtrls()
{
    int position;
    {
        QMutexLocker lock(&dataLock);
        position = SystemBlock.outputPositions[m_channel];
    }
    // A code beyond the table (from the device or a file) counts as no speaker, as it is shown.
    // A covered partner strip takes no focus, keys or wheel: its record follows its master.
    const bool enabled = position != 0 && position < SpeakerPositionCount && !m_overlayShown;
    // The type button is not in this list, so a strip with position 0 can still be given a
    // speaker, after which eqChanged brings the other controls back.
    for (QWidget *w : std::initializer_list<QWidget *>{ui.QB_Link, ui.QB_Delay, ui.QB_Mute, ui.QB_Phase,
                                                        ui.QEQButton, ui.QCHGain, ui.QSlider_CH_Gain})
        w->setEnabled(enabled);
    StripParts::setGainSliderLook(ui.QSlider_CH_Gain, enabled);
}

void OutputDlg::UpdateDelayCtrls()
{
    emit updateDelayDlg(false);
}

void OutputDlg::UpdateFromData()
{
    UpdateGainMutePhase();
    UpdateCtrls();
    ui.QB_CH_TypeName->updateText();
    ui.QB_Delay->updateText();
    ui.QEQButton->update();
    int group;
    {
        QMutexLocker lock(&dataLock);
        group = LinkTables.outputGroup[m_channel];
    }
    // Group 0 means not linked. Any other group checks the link button and blocks the type button,
    // so the speaker type stays put while the output is linked.
    ui.QB_Link->setChecked(group != 0);
    ui.QB_Link->updateLinkText();
    ui.QB_CH_TypeName->setBlocked(group != 0);
}

void OutputDlg::Retranslate()
{
    ui.QB_Phase->setFontPointSize(10);
    setPhaseTexts();
    ui.QB_CH_TypeName->rebuildMenu();
    ui.Output_CH_Name->setText(outputNames[m_channel]);
    ui.QB_Link->rebuildLinkMenu();
    // Comes last, so the labels and link state are written again after both menus have been
    // rebuilt.
    UpdateFromData();
}

void OutputDlg::UpdataEQButton()
{
    ui.QEQButton->update();
}

void OutputDlg::SetEQByPass(bool bypassed)
{
    // The button's argument means "restore": a bypassed channel is one that is not restored.
    ui.QEQButton->setBypass(!bypassed);
}

void OutputDlg::UpdateDelayButton()
{
    ui.QB_Delay->updateText();
}

// --- Gain ---------------------------------------------------------------------------------------

void OutputDlg::CHGain_Changed(int v)
{
    if (ui.QCHGain->isCommittingUnedited())
        return; // left without typing: the stored gain stands, also one shown bounded
    editGain(v, GainSource::Spin);
}

void OutputDlg::SLOT_SliderGain(int v)
{
    editGain(v, GainSource::Slider);
}

// Shared path of the spin box and the slider. Example: output 12 is bridged and the edit touches
// 12, 13 and 4. ownPartner is 13, so output 4 is announced first, then this strip's own controls
// follow, then 13 is announced. The lock ends before the signals because slots that refresh a
// strip, such as UpdateFromData, take dataLock themselves.
void OutputDlg::editGain(int v, GainSource source)
{
    TouchedChannels touched;
    int ownPartner = -1;
    {
        QMutexLocker lock(&dataLock);
        touched = SetChannelGain(OutputSide, m_channel, v);
        if (IsOutputBridged(m_channel))
            ownPartner = m_channel + 1;
    }
    if (touched.isEmpty())
        return; // the value it already had: nothing written, nothing emitted
    // The linked outputs (with their bridged partners) first, this strip's own partner last.
    for (int n : touched)
        if (n != m_channel && n != ownPartner)
            emit Update_Controls(n);
    // The flag says which control the edit came from. If setting the other one raises its change
    // signal, the nested editGain finds v already stored and stops at the empty check.
    StripParts::followGain(v, source == GainSource::Slider, ui.QCHGain, ui.QSlider_CH_Gain);
    if (ownPartner >= 0)
        emit Update_Controls(ownPartner);
}

// --- Buttons ------------------------------------------------------------------------------------

void OutputDlg::on_QB_Mute_clicked()
{
    bool on = !ui.QB_Mute->isSelected();
    TouchedChannels touched;
    {
        // The mute-linked outputs follow here; the main window only shows them. A bridged
        // second output refuses the edit, and its button keeps showing so.
        QMutexLocker lock(&dataLock);
        touched = SetChannelOn(OutputSide, m_channel, on);
        // Read back rather than assumed: if output 13 is muted and refuses the edit, on goes from
        // true back to false and the button stays unselected.
        on = editImage.outputs[m_channel].channelOn != 0;
    }
    ui.QB_Mute->setSelected(on);
    emit CHPormpt_Clicked(m_channel);
    emit chmuteClicked(m_channel, touched);
}

void OutputDlg::on_QB_Phase_clicked()
{
    emit CHPormpt_Clicked(m_channel);
    emit showPhaseDlg(OutputSide, m_channel); // the strips only ever ask for the output mode
}

void OutputDlg::on_QEQButton_clicked()
{
    emit showEQDlg(m_channel);
}

void OutputDlg::on_QB_Delay_clicked()
{
    emit showDelayDlg(m_channel);
}

void OutputDlg::On_CHGain_Clicked()
{
    emit CHPormpt_Clicked(m_channel);
}

// The button's state is set again from the stored group, whatever the click itself did to its
// check mark. Unlike a type change, this passes true to updateDelayDlg.
void OutputDlg::on_QB_Link_mouseClicked()
{
    int group;
    {
        QMutexLocker lock(&dataLock);
        group = LinkTables.outputGroup[m_channel];
    }
    ui.QB_Link->setChecked(group != 0);
    ui.QB_CH_TypeName->setBlocked(group != 0);
    emit updateDelayDlg(true);
    emit CHPormpt_Clicked(m_channel);
}

void OutputDlg::on_QB_Link_doubleClicked()
{
    emit showSetLink();
}

void OutputDlg::On_RightButton_Clicked(QPoint globalPos)
{
    emit rightButtonClicked(m_channel, globalPos);
}

// --- Bridge -------------------------------------------------------------------------------------

void OutputDlg::ShowBridgeOverlay(bool on)
{
    if (!m_bridgeOverlay)
        return;
    // Must be set before the refresh in either branch, because UpdateCtrls reads it to decide
    // whether the controls are enabled. Set later, a covered strip would keep live controls and an
    // uncovered one would stay disabled.
    m_overlayShown = on;
    if (!on) {
        m_bridgeOverlay->hide();
        UpdateCtrls();
        return;
    }
    m_bridgeOverlay->setGeometry(0, 0, width(), height());
    m_bridgeOverlay->raise();
    m_bridgeOverlay->show();
    UpdateFromData();
}

// The overlay is a plain child outside the layout, so it does not follow a size change by itself;
// call this after the strip has been resized.
void OutputDlg::ResizeBridgeOverlay()
{
    if (m_bridgeOverlay)
        m_bridgeOverlay->setGeometry(0, 0, width(), height());
}

// --- Layout and painting ------------------------------------------------------------------------

void OutputDlg::MeasureColumnPositions()
{
    // The strip may just have been given its geometry: place its children first.
    layout()->activate();
    // QRect::right() is left + width - 1, so a widget at x 10 with width 21 gives (10 + 30) / 2 =
    // 20.
    auto centre = [](const QWidget *w) {
        const QRect r = w->geometry();
        return (r.left() + r.right()) / 2;
    };
    OutputColumnPositions[0] = ui.QEQButton->x();
    OutputColumnPositions[1] = ui.QB_Delay->x();
    OutputColumnPositions[2] = ui.QB_Phase->x() - 5;
    OutputColumnPositions[3] = ui.QSlider_CH_Gain->x() - 10;
    OutputColumnPositions[4] = ui.QB_Mute->x() - 6;
    OutputColumnPositions[5] = centre(ui.QB_CH_TypeName);
    OutputColumnPositions[6] = centre(ui.QB_Link);
}

void OutputDlg::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton) {
        bool covered;
        {
            QMutexLocker lock(&dataLock);
            // A strip is covered when the output before it is bridged: with 12 bridged, a press on
            // 13 is accepted but selects nothing. The m_channel > 0 test keeps output 0 from
            // asking about -1.
            covered = m_channel > 0 && IsOutputBridged(m_channel - 1);
        }
        if (!covered)
            emit CHPormpt_Clicked(m_channel);
        event->accept();
        return;
    }
    QWidget::mousePressEvent(event);
}

void OutputDlg::paintEvent(QPaintEvent *)
{
    // The panel's right edge lies 4 pixels past the middle between the link button's end, less 7,
    // and the name label. With the link button at x 60, width 20, and the name at 93, a is 73 and
    // m is 73 + 10 + 4 = 87, giving a panel 82 wide from x 5. The selected look is read from
    // currentOutputChannel at paint time, so a selection change shows after a repaint.
    const int a = ui.QB_Link->x() + ui.QB_Link->width() - 7;
    const int b = ui.Output_CH_Name->x();
    const int m = a + (b - a) / 2 + 4;
    StripParts::paintPanel(this, QRect(5, 0, m - 5, height() - 3), currentOutputChannel == m_channel);
}
