#pragma once

// The EQ button of a channel strip: a flat push button that draws, over its skinned look, a
// miniature of the channel's summed EQ and crossover response. Every paint re-reads the
// channel from editImage, so the strip only has to call update() after an edit.

#include "controls/SkinnedButton.h"

#include <QColor>
#include <QRect>

#include <cstdint>
#include <memory>

class EQFilter;
class EqGraphGeometry;

class EQButton : public SkinnedButton
{
    Q_OBJECT

public:
    explicit EQButton(QWidget *parent = nullptr);
    ~EQButton() override;

    // Side 3 input, 4 output; the third value is kept for the strips and not used.
    void setChannel(int side, int channel, int reserved);
    // Flattens (false) or restores (true) every band gain of the bound channel in editImage.
    void setBypass(bool restore);

    // Where the miniature's outline sits.
    const EqGraphGeometry &plotGeometry() const { return *m_geometry; }

    EQFilter *filter;
    int buttonWidth = 0;
    int buttonHeight = 0;
    int channel = 0;
    int side = 3;
    uint8_t reserved = 0;
    QColor enabledColour{0x34, 0xcb, 0x37};
    QColor disabledColour{0x50, 0x50, 0x50};
    QRect plotArea;

public slots:
    void CustomRightButtonClicked(const QPoint &pos);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    std::unique_ptr<EqGraphGeometry> m_geometry;
};
