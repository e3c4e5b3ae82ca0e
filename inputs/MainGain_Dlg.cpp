/*
 * Shows the master volume, the mute state and the names of the main and auxiliary sources, and
 * lets the user change the first two. UpdateFromData copies the values out of SystemBlock under
 * dataLock and fills the widgets after the lock is released; edits go the other way, from the
 * slider's valueChanged or the mute button into SystemBlock. The plus and minus buttons only step
 * the slider and write nothing themselves. The source buttons just emit signals and leave the
 * dialogs to whoever listens.
 */
#include "inputs/MainGain_Dlg.h"

#include "base/SharedGlobals.h"
#include "base/ThemeLoader.h"
#include "controls/SkinFace.h"
#include "device/DataModel.h"

#include <QMutexLocker>
#include <QPainter>

namespace {

// Slider positions run from 0 to 66 and position 60 reads as 0dB, so 66 shows 6dB, 1 shows -59dB
// and 0 is the off position.
constexpr int VolumeMax = 66;
constexpr int VolumeZeroDb = 60;

QString image(const char *name)
{
    return skinRoot + QStringLiteral("MainGain/") + QLatin1String(name);
}

} // namespace

MainGain_Dlg::MainGain_Dlg(QWidget *parent)
    : QWidget(parent)
{
    ui.setupUi(this);
    const SkinFaces sourceFaces = SkinFaces::load(image("Source_Btn_Normal"), image("Source_Btn_Focus"));
    SkinFace::install(ui.QMain_Gain_Button, sourceFaces);
    SkinFace::install(ui.QAudioMix, sourceFaces);

    ui.QSlider_MainVol->setRange(0, VolumeMax);
    ui.QSlider_MainVol->setGroovePixmaps(image("MainGain_Slider_Normal"), image("MainGain_Slider_Normal"));
    ui.QSlider_MainVol->setHandlePixmaps(image("Thumb"), image("Thumb_ACT"));
    ui.QSlider_MainVol->setMargins(3, 7, 0, 6);
    ui.QSlider_MainVol->step = 1;
    // Focus by click or Tab matters for the wheel too: the main window's wheel handler steps a
    // PixmapSlider only while it has the focus.
    ui.QSlider_MainVol->setFocusPolicy(Qt::StrongFocus);

    // Selected while the sound is on: the "Normal" pictures then, the "Sel" ones when muted.
    ui.QButton_GainMute->setPixmapNames(image("Main_Mute_Sel"), image("Main_Mute_Sel_Focus"), image("Main_Mute_Normal"),
                                        image("Main_Mute_Focus"), QString(), QString());

    connect(ui.QSlider_MainVol, &PixmapSlider::valueChanged, this, &MainGain_Dlg::UpdateGainToEdit);
    connect(ui.QBtn_Addgain, &CButton::mouseClicked, this, &MainGain_Dlg::Slot_MainGainAdd_Click);
    connect(ui.QBtn_Redugain, &CButton::mouseClicked, this, &MainGain_Dlg::Slot_MainGainRedu_Click);

    Retranslate();
    UpdateFromData();
}

QString MainGain_Dlg::SourceName(int code)
{
    // Codes 0 to 2 read the shared inputNames, which Marlune::BuildChannelNames refills on a
    // language change, so that has to happen before Retranslate runs here.
    switch (code) {
    case 0:
    case 1:
    case 2:
        return inputNames[code];
    case 3: return tr("高电平");
    case 4: return tr("低电平");
    case 255: return tr("关闭");
    default: return QString();
    }
}

QString MainGain_Dlg::VolumeText(int v)
{
    if (v == 0)
        return tr("关闭");
    return QString::number(v - VolumeZeroDb) + QStringLiteral("dB");
}

void MainGain_Dlg::UpdateFromData()
{
    int volume, on, main, program;
    {
        QMutexLocker lock(&dataLock);
        volume = SystemBlock.masterVolume;
        on = SystemBlock.masterOn;
        main = SystemBlock.mainSource;
        program = SystemArea.state.currentProgram;
    }
    // A shared variable and not a member: it records which main source this panel was last filled
    // with.
    displayedMainSource = main;
    ui.MainGain_Vol->setText(VolumeText(volume));
    ui.QSlider_MainVol->setValue(volume, false);
    ui.QButton_GainMute->setSelected(on != 0);
    // ShowAuxSource takes dataLock itself, so it is called after the block above has released it.
    ShowAuxSource(main);
    // Programs count from 1 and the panel is given an index from 0: program 1 selects 0, and a
    // stored 0 gives -1.
    ui.mPresetForm->SetCurrentPreset(program - 1);
}

void MainGain_Dlg::ShowAuxSource(int m)
{
    int aux;
    {
        QMutexLocker lock(&dataLock);
        aux = SystemBlock.auxSource;
    }
    ui.QMain_Gain_Button->setText(SourceName(m));
    ui.QAudioMix->setText(SourceName(aux));
    // Red: the auxiliary source is the main source itself.
    ui.QAudioMix->setStyleSheet(m == aux ? QStringLiteral("#QAudioMix{color:#f00}#QAudioMix:hover{color:#000}")
                                         : QStringLiteral("#QAudioMix{color:#fff}#QAudioMix:hover{color:#000}"));
}

void MainGain_Dlg::Retranslate()
{
    ui.MGainlabelTitle->setText(tr("主音源"));
    ui.MixGainLabel->setText(tr("辅助音源"));
    ui.MainGainlabel->setText(tr("总音量"));
    ui.QBtn_Addgain->setText(QString());
    ui.QBtn_Redugain->setText(QString());
    int main, aux;
    {
        QMutexLocker lock(&dataLock);
        main = SystemBlock.mainSource;
        aux = SystemBlock.auxSource;
    }
    // Only the texts are renewed here; the red or white colour set by ShowAuxSource stays as it
    // is.
    ui.QMain_Gain_Button->setText(SourceName(main));
    ui.QAudioMix->setText(SourceName(aux));
    ui.mPresetForm->Retranslate();
}

void MainGain_Dlg::UpdateGainToEdit(int value)
{
    bool unmuted = false;
    {
        QMutexLocker lock(&dataLock);
        // The equal value returns before the mute test. With 40 stored and the sound off, a report
        // of 40 leaves the sound off, while 41 is stored and sets masterOn to 1.
        if (value == SystemBlock.masterVolume)
            return;
        SystemBlock.masterVolume = uint16_t(value);
        // Moving the volume switches the sound on.
        if (SystemBlock.masterOn == 0) {
            SystemBlock.masterOn = 1;
            unmuted = true;
        }
    }
    ui.MainGain_Vol->setText(VolumeText(value));
    if (unmuted)
        ui.QButton_GainMute->setSelected(true);
}

void MainGain_Dlg::on_QButton_GainMute_clicked()
{
    // The button's own state decides the new value, so UpdateFromData must keep it in step with
    // masterOn. No connect call names this slot: setupUi joins it through its name, and renaming
    // the widget or the slot breaks that without a compile error.
    const bool wasOn = ui.QButton_GainMute->isSelected();
    {
        QMutexLocker lock(&dataLock);
        SystemBlock.masterOn = wasOn ? 0 : 1;
    }
    ui.QButton_GainMute->setSelected(!wasOn);
}

void MainGain_Dlg::Slot_MainGainAdd_Click()
{
    ui.QSlider_MainVol->stepUp();
}

void MainGain_Dlg::Slot_MainGainRedu_Click()
{
    ui.QSlider_MainVol->stepDown();
}

void MainGain_Dlg::on_QAudioMix_clicked()
{
    emit openAudioMixDlg();
}

void MainGain_Dlg::on_QMain_Gain_Button_clicked()
{
    emit showInputSource();
}

void MainGain_Dlg::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setPen(QColor(QStringLiteral("#797979")));
    painter.setBrush(QColor(QStringLiteral("#5f5d5e")));
    // A one-pixel outline reaches one pixel past the given size, so the 1 is subtracted to keep
    // the right and bottom lines inside the widget.
    painter.drawRect(0, 0, width() - 1, height() - 1);
}
