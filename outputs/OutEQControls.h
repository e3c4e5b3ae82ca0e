#pragma once

// One band column of the output EQ dialog (band 0..30 of one output). Band 30 also carries the
// bass phase: while it is an all-pass band its frequency field shows the band's factory
// frequency, and a new frequency or bandwidth makes it a peaking band again.

#include "controls/EqBandColumn.h"

class OutEQControls : public EqBandColumn
{
    Q_OBJECT

public:
    explicit OutEQControls(QWidget *parent = nullptr);

    void SetBand(int b) { setBand(b); }
    void SetChannel(int ch) { setChannel(ch); }
    void UpdateFromData() { updateFromData(); }
    void SetHighlight(bool current) { setHighlight(current); }
    void SetPEQEditable(bool editable) { setPeqEditable(editable); }
    void FocusGain() { focusGain(); }
    void UpdateBypassButton() { updateBypassLook(); }

signals:
    void eqChanged(int band);
    void submit_DB_Changed();

public slots:
    void On_Change_EQFreq(int f) { commitFreq(f); }
    void On_Change_EQBW(int w) { commitBandwidth(w); }
    void On_Change_EQdBToSlider(int g) { commitGain(g, false); }
    void SLOT_Slider_Changed(int g) { commitGain(g, true); }
    void on_QB_ByPass_clicked() { toggleBypass(); }
};
