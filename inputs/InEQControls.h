#pragma once

// One band column of the input EQ dialog: band number, frequency, Q, gain (number and vertical
// slider) and the band's bypass button. Each field writes the band in the channel's record of
// editImage and carries it to the linked inputs through the link-group layer, then reports the
// band with eqChanged so that the dialog, the graph and the strips follow.

#include "device/DataModel.h"

#include <QList>
#include <QWidget>

class NumLabel;
class NumSpin;
class PixmapSlider;
class myPushButton;

class InEQControls : public QWidget
{
    Q_OBJECT

public:
    explicit InEQControls(QWidget *parent = nullptr);

    void SetBandIndex(int band);
    void SetChannel(int ch);
    void UpdateFromData();
    void UpdateBypassLook();
    void SetHighlight(bool on);
    void SetPEQControlsEnabled(bool on);
    void FocusGain();

    int Band() const { return band; }
    int Channel() const { return channel; }

    NumLabel *numberLabel() const { return number; }
    NumSpin *freqField() const { return freq; }
    NumSpin *qField() const { return q; }
    NumSpin *gainField() const { return gain; }
    PixmapSlider *gainSlider() const { return slider; }
    myPushButton *bypassButton() const { return bypass; }

signals:
    void eqChanged(int band);
    void checkByPass();

private slots:
    void Freq_ValueChanged(int v);
    void Q_ValueChanged(int v);
    void DB_ValueChanged(int v);
    void SLOT_Slider_Changed(int v);
    void on_QB_ByPass_clicked();

private:
    void setBandValue(le16 EqBand::*field, QList<int> (*edit)(int side, int ch, int band, int value), int v);
    void setGain(int v, bool fromSlider);
    int storedGain() const;

    NumLabel *number;
    NumSpin *freq;
    NumSpin *q;
    NumSpin *gain;
    PixmapSlider *slider;
    myPushButton *bypass;
    int band = 0;
    int channel = -1;
};
