#pragma once

// Pieces shared by the input and output channel strips: the gain number and slider, the phase
// and mute buttons, their refresh from a channel record, and the strip's background panel.

#include <QString>

class CustomButton;
class NumSpin;
class PixmapSlider;
class QRect;
class QWidget;
class myPushButton;

namespace StripParts {

// The gain number shows the stored 0..660 as whole dB (-60..+6) and steps by 1 dB, as does
// the slider.
void setupGain(NumSpin *number, PixmapSlider *slider);
// The slider's normal pictures, or its greyed ones while the strip's controls are disabled.
void setGainSliderLook(PixmapSlider *slider, bool enabled);

// Phase button: "正+" / "反-" pictures and text colours at 10 points. disabledImage is the
// picture (under publicRoot) of a disabled button, or empty for none.
void setupPhaseButton(myPushButton *phase, const QString &disabledImage);
// Mute button: selected means the channel sounds, shown with the "Mute_Normal" pictures (the
// "Mute_Sel" ones show a muted channel). The two disabled pictures may be empty.
void setupMuteButton(myPushButton *mute, const QString &disabledSelImage, const QString &disabledImage);

// Link button: the skin's "FreeLink" pictures of its four looks.
void setupLinkButton(CustomButton *link);

// Gain number and slider, mute and phase from the channel's record in editImage, without
// signals. A gain beyond 0..660 makes the number show its range warning; both show it bounded.
void showGainMutePhase(int side, int ch, NumSpin *number, PixmapSlider *slider, myPushButton *mute,
                       myPushButton *phase);
// After a stored gain edit the control the user did not touch follows without a signal.
void followGain(int stored, bool fromSlider, NumSpin *number, PixmapSlider *slider);

// The panel behind a strip's controls: green-edged while its channel is the current one.
void paintPanel(QWidget *strip, const QRect &panel, bool current);

} // namespace StripParts
