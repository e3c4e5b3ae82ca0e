#pragma once

// Where an EQ model's values sit on a plot: the marker, bandwidth-handle and label rectangles,
// the response curve and its filled outline, and the state of a drag in progress, which it
// turns from pixels back into edits of the model. Owned by the widget that draws the model.

#include <QPointF>
#include <QPolygonF>
#include <QRect>
#include <QRectF>

class EQFilter;
struct EqEdit;

class EqGraphGeometry
{
public:
    static constexpr int PlotLeft = 46; // plot origin inside the host widget
    static constexpr int PlotTop = 10;
    static constexpr int GridPoints = 241;
    static constexpr int MaxBands = 31;
    static constexpr int MarkerCount = 33;
    static constexpr int OutlinePoints = GridPoints + 2;
    static constexpr int MarkerSize = 16;
    static constexpr int HandleSize = 6;

    explicit EqGraphGeometry(EQFilter &filter);

    // Binds the model to a channel (only the size of plotArea matters), reloads it and lays
    // everything out.
    void setView(const QRect &plotArea, int channel, int side);
    // Lays out the curve and its outlines from the model's total curve.
    void layoutCurve();
    void updateBandMarker(int band);
    void updateBandwidthHandles(int band);
    void updateCrossoverHandles();

    // The plot column of a band's marker centre: a frequency outside the axis (a device may hold
    // 24000 Hz) sits at the plot's edge, where it can be seen and grabbed. Drags compare the
    // pointer's column with this one.
    int markerColumn(int freq) const;
    // The plot in widget coordinates; the curve and the bandwidth handles are clipped to it.
    QRect plotRect() const { return QRect(PlotLeft, PlotTop, m_plotWidth, m_plotHeight); }
    // Whether the bandwidth handles of the selected marker are drawn: a band's, in PEQ mode only.
    bool bandwidthHandlesDrawn(int selected) const;

    enum class Handle { None, Lower, Upper };
    struct Hit
    {
        int marker = -1; // band, H or L; -1 nothing
        Handle handle = Handle::None;
    };
    // What a widget position hits of what is drawn while `selected` is the selected marker: the
    // first band whose drawn bandwidth handle (only the selected band's) or marker holds it, then
    // H, then L. A handle counts only where it is drawn, inside the plot.
    Hit hitTest(const QPoint &pos, int selected) const;

    // Drag state: the marker being dragged (-1 none), which bandwidth handle, and the offset of
    // the press from the marker's centre.
    void beginDrag(int marker) { m_dragIndex = marker; }
    void endDrag() { m_dragIndex = -1; }
    void setBandwidthDrag(bool left, bool right);
    void setDragOrigin(int x, int y, int marker);
    void setDragOffset(int dx, int dy);
    int dragIndex() const { return m_dragIndex; }
    bool bwLeftDrag() const { return m_bwLeftDrag; }
    bool bwRightDrag() const { return m_bwRightDrag; }

    // Drags to the widget position (x, y): whether the model changed and the channels written.
    EqEdit dragBand(int x, int y, int band);
    // Always counts as a change.
    EqEdit dragBandwidth(int x, int y, int band);
    EqEdit dragCrossover(int x, int y, int limit, int marker);

    int plotWidth() const { return m_plotWidth; }
    int plotHeight() const { return m_plotHeight; }
    int zeroLineY() const { return m_zeroLineY; }
    const QRectF &markerRect(int marker) const { return m_markerRect[marker]; }
    const QRect &bwLeftRect(int band) const { return m_bwLeftRect[band]; }
    const QRect &bwRightRect(int band) const { return m_bwRightRect[band]; }
    const QRectF &labelRect(int marker) const { return m_labelRect[marker]; }
    const QRectF &hRect() const { return m_hRect; }
    const QRectF &lRect() const { return m_lRect; }
    const QPolygonF &curvePolygon() const { return m_curvePolygon; } // widget coordinates
    // Closed outline between 0 dB and the curve, in widget and in plot coordinates.
    const QPointF *fillPolygon() const { return m_fillPolygon; }
    const QPointF *totalPlot() const { return m_totalPlot; }

private:
    EQFilter &m_filter;
    QRectF m_markerRect[MarkerCount];
    QRect m_bwLeftRect[MaxBands];
    QRect m_bwRightRect[MaxBands];
    QRectF m_hRect;
    QRectF m_lRect;
    QRectF m_labelRect[MarkerCount];
    QPolygonF m_curvePolygon;
    QPointF m_fillPolygon[OutlinePoints];
    QPointF m_totalPlot[OutlinePoints];
    int m_dragIndex = -1;
    bool m_bwLeftDrag = false;
    bool m_bwRightDrag = false;
    int m_dragOriginX = 0;
    int m_dragOriginY = 0;
    int m_plotWidth = 0;
    int m_plotHeight = 0;
    int m_zeroLineY = 0;
};
