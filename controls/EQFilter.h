#pragma once

// Display model of one channel's EQ and crossover: the magnitude response of every band and
// of both crossover filters on the 241-point display grid, the outlines the graph and the
// strip buttons draw, and the edits the graph writes back into the data model.
// The device does the real filtering; this only shows what it will do.

#include "device/DataModel.h"

#include <QList>
#include <QObject>
#include <QPointF>
#include <QPolygonF>
#include <QRect>
#include <QRectF>
#include <QString>

class EQFilter : public QObject
{
    Q_OBJECT

public:
    static constexpr int GridPoints = 241;
    static constexpr int MaxBands = 31;
    static constexpr int MarkerCount = 33;
    static constexpr int OutlinePoints = GridPoints + 2;
    static constexpr int PlotLeft = 46; // plot origin inside the host widget
    static constexpr int PlotTop = 10;
    static constexpr int InputSide = ::InputSide;
    static constexpr int OutputSide = ::OutputSide;

    explicit EQFilter(QObject *parent = nullptr);

    // Binds the model to a channel (only the size of plotArea matters) and recomputes everything.
    void setView(const QRect &plotArea, int channel, int mode);
    // Copies the bound channel from editImage into the working copy.
    void loadChannel();
    // Recomputes the total curve and every outline from the working copy.
    void recompute();
    // One part's own level into bandCurve[i], hpCurve or lpCurve; recompute does not need them.
    void computeBand(int i);
    void computeHighPass();
    void computeLowPass();

    // Marker and label geometry.
    void updateBandMarker(int band);
    void updateBandwidthHandles(int band);
    void updateCrossoverHandles();
    QString labelText(int marker) const;

    // Edits; each write-back into the data model is one critical section under dataLock.
    void setDragOrigin(int x, int y, int marker);
    bool dragBand(int x, int y, int band);
    bool dragBandwidth(int x, int y, int band);
    void setBandwidth(int band, double octaves);
    bool dragCrossover(int x, int y, int limit, int marker);
    void writeCrossover(int marker);
    void resetToDefaults();
    void setAllBypass(bool restore);
    void setGEQMode(bool geq, bool reset);
    // The channels the write-backs since the last call reached, as the link-group layer named
    // them (the bound channel first); empty when nothing was written.
    QList<int> takeTouched();

    // Plain state, read by the graph and the strip button.
    QRectF markerRect[MarkerCount];
    QRect bwLeftRect[MaxBands];
    QRect bwRightRect[MaxBands];
    QRectF hRect;
    QRectF lRect;
    QRectF labelRect[MarkerCount];
    QRect markerBox;
    QPolygonF curvePolygon;              // widget coordinates, one point per grid point
    QPointF fillPolygon[OutlinePoints];  // closed outline between 0 dB and the curve, widget coordinates
    QPointF totalPlot[OutlinePoints];    // the same outline in plot coordinates
    int dragIndex = -1;
    bool bwLeftDrag = false;
    bool bwRightDrag = false;
    int flatFlag = 0;
    int plotWidth = 0;
    int plotHeight = 0;
    double totalCurve[GridPoints];
    double hpCurve[GridPoints];
    double lpCurve[GridPoints];
    double bandCurve[MaxBands][GridPoints];
    int dragOriginX = 0;
    int dragOriginY = 0;
    int mode = 0;
    int bandCount = 0;
    bool geqMode = false;
    int channel = 0;
    int hIndex = 0;
    int lIndex = 0;
    int zeroLineY = 0;
    int markerSize = 16;
    int handleSize = 6;
    int freq[MaxBands];
    int bw[MaxBands];
    int gain[MaxBands];
    int hpFreq = 0;
    int hpSlope = 0;
    int hpType = 0;
    int lpFreq = 0;
    int lpSlope = 0;
    int lpType = 0;
    QString offText;

private:
    bool bound() const;
    void addTouched(const QList<int> &touched);

    QList<int> m_touched;
};
