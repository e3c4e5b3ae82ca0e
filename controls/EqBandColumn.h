#pragma once

// One band column of an EQ dialog, for either side: band number, frequency, bandwidth, gain
// (number and vertical slider) and the band's bypass button. Each field commits through the
// link-group layer (which also reaches the linked and bridged channels) and reports a stored
// edit with bandEdited; a gain edit or a bypass click also reports gainEdited. An edit that
// the layer refuses or that changes nothing reports nothing.
//
// The dialogs' own column classes give the object names and places of the fields and turn the
// two signals into their own.

#include "device/DataModel.h"

#include <QList>
#include <QRect>
#include <QString>
#include <QWidget>

struct EqBand;
class NumLabel;
class NumSpin;
class PixmapSlider;
class myPushButton;

class EqBandColumn : public QWidget
{
    Q_OBJECT

public:
    // Object names and places of the six fields, in the order number, frequency, bandwidth,
    // gain, slider, bypass; and the bypass button's hover image under publicRoot.
    struct Layout
    {
        QString names[6];
        QRect places[6];
        QString bypassFocusImage;
    };

    EqBandColumn(ChannelSide side, const Layout &layout, QWidget *parent);

    void setBand(int band);
    void setChannel(int ch) { m_channel = ch; }
    int band() const { return m_band; }
    int channel() const { return m_channel; }

    // Shows the band from editImage (bounded where a stored value lies outside its field).
    void updateFromData();
    // The bypass button is selected exactly while the band has a gain.
    void updateBypassLook();
    void setHighlight(bool current);
    // Frequency and bandwidth fields usable (PEQ) or greyed (GEQ).
    void setPeqEditable(bool editable);
    void focusGain();

    NumLabel *numberLabel() const { return number; }
    NumSpin *freqField() const { return freq; }
    NumSpin *bandwidthField() const { return bandwidth; }
    NumSpin *gainField() const { return gain; }
    PixmapSlider *gainSlider() const { return slider; }
    myPushButton *bypassButton() const { return bypass; }

signals:
    // The channels an edit wrote, as the link-group layer named them; raised before bandEdited.
    void channelsEdited(const QList<int> &touched);
    void bandEdited(int band);
    void gainEdited();

protected:
    void commitFreq(int v);
    void commitBandwidth(int v);
    void commitGain(int v, bool fromSlider);
    void toggleBypass();

private:
    bool valid() const;
    // The frequency the field shows: the factory one for an all-pass last output band.
    int shownFreq(const EqBand &b) const;
    int storedGain() const;

    NumLabel *number;
    NumSpin *freq;
    NumSpin *bandwidth;
    NumSpin *gain;
    PixmapSlider *slider;
    myPushButton *bypass;
    ChannelSide m_side;
    int m_band = 0;
    int m_channel = -1;
};
