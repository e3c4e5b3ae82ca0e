#pragma once

// The EQ/crossover response graph of the EQ dialogs: a logarithmic 20 Hz..20 kHz axis, a
// +12..-12 dB axis, the channel's summed response as a curve over a translucent area, one
// marker per band and the crossover handles H and L. Pointing selects a marker; dragging a
// marker, its bandwidth handles or H/L edits the channel, writes it into editImage through the
// graph's EQFilter and announces it with eqChanged, so the host can refresh its controls.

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
    void setGEQMode(bool geq, bool reset);
    // Factory values for every band of the channel and of its EQ-linked channels.
    void resetEQ();
    // Flattens (false) or restores (true) every band gain of the channel.
    void setAllBypass(bool restore);
    // Only the "gain reads 0.0" flag of the labels; no recompute, no repaint.
    void setBypass(bool flat);
    void setEQView(bool on);
    void setCrossoverView(bool on);

    // The path through the points by a cardinal spline (tension 0.5), sampled at the start,
    // middle and end of every segment and joined by straight lines.
    static QPainterPath cardinalSpline(const QPolygonF &points);

    // Where the model's markers, handles and curve sit, and the drag in progress.
    const EqGraphGeometry &plotGeometry() const { return *m_geometry; }

    int currentBand = -1;
    int mode = 4;
    int gridFreq[GridLines];
    int gridX[GridLines];
    EQFilter *filter;
    Circlewidget *circle;
    QRect plotRect;
    QColor gridColour{0x92, 0x92, 0x92};
    QColor textColour{0xff, 0xff, 0xff};
    QColor curveColour{0x12, 0xe9, 0x17};
    QColor markerColour{0x57, 0x55, 0x56};
    QFont markerFont;
    QString gainLabels[9];
    QPainterPath curvePath;
    int hoverIndex = -1;
    bool geq = false;
    bool crossoverView = false;
    bool eqView = false;
    int channel = 0;
    int bandCount = 0;
    int hIndex = 0;
    int lIndex = 0;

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

    std::unique_ptr<EqGraphGeometry> m_geometry;
    QString logoPath;
    QPixmap logoPixmap;
};
