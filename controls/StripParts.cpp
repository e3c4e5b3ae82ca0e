/*
 * Gives the gain, mute, phase and link controls of a channel strip their ranges and pictures, and
 * fills them from the edited channel record. No state is kept here: the widgets come from the
 * caller, and the record is read afresh under dataLock at each refresh. Gain passes in stored
 * units to both the number and the slider, so the two need the same range and step.
 */
#include "controls/StripParts.h"

#include "base/ThemeLoader.h"
#include "controls/CustomButton.h"
#include "controls/NumSpin.h"
#include "controls/PixmapSlider.h"
#include "controls/myPushButton.h"
#include "device/DataModel.h"
#include "device/LinkedEdits.h"

#include <QMutexLocker>
#include <QPainter>

namespace StripParts {

namespace {

constexpr int GainStep = 10;   // 1 dB
// A stored 600 shows as 600 / 10 - 60 = 0 dB, and the top value 660 as +6 dB.
constexpr int GainOffset = 60; // 0 stored = -60 dB

QString picture(const QString &name)
{
    // An empty name must stay empty: with publicRoot in front it would pass for the name of a
    // picture.
    return name.isEmpty() ? QString() : publicRoot + name;
}

} // namespace

void setupGain(NumSpin *number, PixmapSlider *slider)
{
    number->setType(SpinStepped);
    number->setRange(ChannelGainMin, ChannelGainMax);
    number->setStep(GainStep);
    number->setOffset(GainOffset);
    slider->setRange(ChannelGainMin, ChannelGainMax);
    slider->step = GainStep;
}

void setGainSliderLook(PixmapSlider *slider, bool enabled)
{
    const QString groove = publicRoot + (enabled ? "CH_Channel_BG" : "CH_Channel_BG_Disable");
    slider->setGroovePixmaps(groove, groove);
    if (enabled)
        slider->setHandlePixmaps(publicRoot + "CH_Thumb_Normal", publicRoot + "CH_Thumb_Focus");
    else
        slider->setHandlePixmaps(publicRoot + "CH_Thumb_Disable", publicRoot + "CH_Thumb_Disable");
    slider->update();
}

void setupPhaseButton(myPushButton *phase, const QString &disabledImage)
{
    // One picture serves both disabled looks, so a disabled button does not tell by its picture
    // whether the phase is inverted.
    phase->setPixmapNames(publicRoot + "Phase_Normal", publicRoot + "Phase_Focus", publicRoot + "Phase_Sel",
                          publicRoot + "Phase_Sel_Focus", picture(disabledImage), picture(disabledImage));
    phase->setTextColors(QColor("#fff"), QColor("#000"), QColor("#f42c2e"), QColor("#000"));
    phase->setFontPointSize(10);
    phase->setEnterOnlyWhenEnabled(true);
}

void setupMuteButton(myPushButton *mute, const QString &disabledSelImage, const QString &disabledImage)
{
    // The disabled pictures are crossed over like the others: disabledSelImage fills the
    // unselected slot, a muted channel, and disabledImage the selected one.
    mute->setPixmapNames(publicRoot + "Mute_Sel", publicRoot + "Mute_Sel_Focus", publicRoot + "Mute_Normal",
                         publicRoot + "Mute_Focus", picture(disabledSelImage), picture(disabledImage));
}

void setupLinkButton(CustomButton *link)
{
    link->setPictures(publicRoot + "FreeLink_Normal", publicRoot + "FreeLink_Focus", publicRoot + "FreeLink_Sel",
                      publicRoot + "FreeLink_Disable");
}

void showGainMutePhase(int side, int ch, NumSpin *number, PixmapSlider *slider, myPushButton *mute,
                       myPushButton *phase)
{
    // The values are copied out so that dataLock is free again before the widgets are touched.
    int gain, on, inverted;
    {
        QMutexLocker lock(&dataLock);
        if (side == OutputSide) {
            // A channel number out of range is bounded to the nearest record: -1 reads channel 0.
            const OutputChannel &rec = editImage.outputs[qBound(0, ch, OutputCount - 1)];
            gain = rec.chGain;
            on = rec.channelOn;
            inverted = rec.phase;
        } else {
            const InputChannel &rec = editImage.inputs[qBound(0, ch, InputCount - 1)];
            gain = rec.chGain;
            on = rec.channelOn;
            inverted = rec.phase;
        }
    }
    number->setValueChecked(gain);
    slider->setValue(gain, false);
    mute->setSelected(on != 0);
    phase->setSelected(inverted != 0);
}

void followGain(int stored, bool fromSlider, NumSpin *number, PixmapSlider *slider)
{
    if (fromSlider)
        number->setValueChecked(stored);
    else
        slider->setValue(stored, false);
}

void paintPanel(QWidget *strip, const QRect &panel, bool current)
{
    // A painter can open the strip only during its paint event, so this has to be called from
    // there.
    QPainter p(strip);
    p.setPen(QColor(current ? "#34d438" : "#717171"));
    p.setBrush(QColor(current ? "#4a534a" : "#696868"));
    // The one-pixel outline adds to the size: a panel of 100 x 50 covers 101 x 51 pixels.
    p.drawRect(panel);
}

} // namespace StripParts
