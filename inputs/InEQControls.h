#pragma once

// One band column of the input EQ dialog (band 0..9 of one input): band number, frequency, Q,
// gain (number and vertical slider) and the band's bypass button. The shared band column does
// the editing; this class gives the fields their names and places and the dialog its signals:
// eqChanged after any stored change of the band, checkByPass after a change of its gain.

#include "controls/EqBandColumn.h"

class InEQControls : public EqBandColumn
{
    Q_OBJECT

public:
    explicit InEQControls(QWidget *parent = nullptr);

    void SetBandIndex(int b) { setBand(b); }
    void SetChannel(int ch) { setChannel(ch); }
    void UpdateFromData() { updateFromData(); }
    void UpdateBypassLook() { updateBypassLook(); }
    void SetHighlight(bool on) { setHighlight(on); }
    void SetPEQControlsEnabled(bool on) { setPeqEditable(on); }
    void FocusGain() { focusGain(); }

    int Band() const { return band(); }
    int Channel() const { return channel(); }
    NumSpin *qField() const { return bandwidthField(); }

signals:
    void eqChanged(int band);
    void checkByPass();

private slots:
    void Freq_ValueChanged(int v) { commitFreq(v); }
    void Q_ValueChanged(int v) { commitBandwidth(v); }
    void DB_ValueChanged(int v) { commitGain(v, false); }
    void SLOT_Slider_Changed(int v) { commitGain(v, true); }
    void on_QB_ByPass_clicked() { toggleBypass(); }
};
