#pragma once

// The EQ/crossover response graph of the EQ dialogs: a logarithmic 20 Hz..20 kHz axis, a
// +12..-12 dB axis, the channel's summed response as a curve over a translucent area, one
// marker per band and the crossover handles H and L. Pointing selects a marker; dragging a
// marker, its bandwidth handles or H/L edits the channel, writes it into editImage through the
// graph's EQFilter and announces it with eqChanged, so the host can refresh its controls.

#include "device/LinkedEdits.h"

#include <QColor>
#include <QFont>
#include <QLabel>
#include <QList>
#include <QPainterPath>
#include <QPixmap>
#include <QPolygonF>
#include <QRect>
#include <QString>

#include <memory>

class Circlewidget;
class EQFilter;
class EqGraphGeometry;

class CCFStatic : public QLabel
{
    Q_OBJECT

public:
    static constexpr int GridLines = 27;

    explicit CCFStatic(QWidget *parent = nullptr);
    ~CCFStatic() override;

    // Binds the graph to a channel; only the width and height of area are used.
    void initPlot(const QRect &area, int mode, int channel);
    // Selects a marker (-1 none), reloads the channel from editImage, recomputes and repaints.
    void setCurrentBand(int marker);
    // The channels a reset wrote; nothing without it.
    TouchedChannels setGEQMode(bool geq, bool reset);
    // Factory values for every band of the channel and of its EQ-linked channels.
    TouchedChannels resetEQ();
    // Flattens (false) or restores (true) every band gain of the channel.
    TouchedChannels setAllBypass(bool restore);
    // Only the "gain reads 0.0" flag of the labels; no recompute, no repaint.
    void setBypass(bool flat);
    void setEQView(bool on);
    void setCrossoverView(bool on);

    // The path through the points by a cardinal spline (tension 0.5), sampled at the start,
    // middle and end of every segment and joined by straight lines.
    static QPainterPath cardinalSpline(const QPolygonF &points);

    // Where the model's markers, handles and curve sit, and the drag in progress.
    const EqGraphGeometry &plotGeometry() const { return *m_geometry; }
    // The graph's display model, which holds the shown channel and its marker numbering.
    EQFilter *filter() const { return m_filter; }
    Circlewidget *circle() const { return m_circle; }

    int currentBand() const { return m_currentBand; }
    int hoverIndex() const { return m_hoverIndex; }
    // The shown channel, as the model has it: side (3 input, 4 output), channel, the number of
    // bands and the markers of H and L (0 until a channel is bound), and GEQ mode.
    int mode() const;
    int channel() const;
    int bandCount() const;
    int hIndex() const;
    int lIndex() const;
    bool geq() const;
    const QRect &plotRect() const { return m_plotRect; }
    int gridX(int line) const { return m_gridX[line]; }
    // The stroked curve of the last paint.
    const QPainterPath &curvePath() const { return m_curvePath; }
    bool eqView() const { return m_eqView; }
    bool crossoverView() const { return m_crossoverView; }

signals:
    // The channels a drag wrote, for the host to refresh; raised before eqChanged.
    void channelsEdited(const QList<int> &touched);
    void eqChanged(int marker);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void setCursors(Qt::CursorShape shape, bool onCircle);
    const QPixmap &logo();

    int m_currentBand = -1;
    int m_gridFreq[GridLines];
    int m_gridX[GridLines];
    EQFilter *m_filter;
    Circlewidget *m_circle;
    QRect m_plotRect;
    QColor m_gridColour{0x92, 0x92, 0x92};
    QColor m_textColour{0xff, 0xff, 0xff};
    QColor m_curveColour{0x12, 0xe9, 0x17};
    QColor m_markerColour{0x57, 0x55, 0x56};
    QFont m_markerFont;
    QString m_gainLabels[9];
    QPainterPath m_curvePath;
    int m_hoverIndex = -1;
    bool m_crossoverView = false;
    bool m_eqView = false;
    std::unique_ptr<EqGraphGeometry> m_geometry;
    QString m_logoPath;
    QPixmap m_logoPixmap;
};
