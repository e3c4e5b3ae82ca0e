#pragma once

// Display model of one channel's EQ and crossover: a working copy of its band and crossover
// values, the magnitude response of every band and of both crossover filters on the 241-point
// display grid, and the edits written back into the data model. It knows no pixels: the graph's
// geometry maps its values to the screen. The device does the real filtering; this only shows
// what it will do.

#include "controls/EqChannel.h"

#include "device/DataModel.h"
#include "device/LinkedEdits.h"

#include <QList>
#include <QObject>
#include <QString>

#include <memory>

// What one edit did: whether it changed the model, and the channels whose records it wrote as
// the link-group layer named them (the bound channel first; empty when nothing was written).
struct EqEdit
{
    bool changed = false;
    TouchedChannels touched;
};

class EQFilter : public QObject
{
    Q_OBJECT

public:
    static constexpr int GridPoints = 241;
    static constexpr int MaxBands = 31;
    static constexpr int MarkerCount = 33;
    static constexpr int InputSide = ::InputSide;
    static constexpr int OutputSide = ::OutputSide;

    explicit EQFilter(QObject *parent = nullptr);

    // Binds the model to a channel and recomputes the total curve.
    void bind(int channel, int side);
    bool isBound() const;
    // Copies the bound channel from editImage into the working copy.
    void loadChannel();
    // Recomputes the total curve from the working copy.
    void recompute();
    // One part's own level into bandCurve(i), hpCurve() or lpCurve(); recompute does not need them.
    void computeBand(int i);
    void computeHighPass();
    void computeLowPass();

    QString labelText(int marker) const;

    // Edits; each write-back into the data model is one critical section under dataLock, and
    // each edit returns the channels it wrote.
    // Moves band i to freq and gainDb; writes unless nothing changed, except at the top edge.
    EqEdit moveBand(int i, int freq, double gainDb, bool atTopEdge);
    // Unchanged when nothing was set (unbound or no such band).
    EqEdit setBandwidth(int band, double octaves);
    // Moves the high (or low) pass to freq, kept on its side of limit; unchanged when it stays.
    EqEdit moveCrossover(bool high, int freq, int limit);
    // Sets the high (or low) pass frequency and writes it.
    TouchedChannels setCrossoverFreq(bool high, int freq);
    TouchedChannels resetToDefaults();
    TouchedChannels setAllBypass(bool restore);
    // What the reset wrote; nothing without it.
    TouchedChannels setGEQMode(bool geq, bool reset);
    // Only the "gain reads 0.0" flag of the labels.
    void setFlat(bool flat) { m_flatFlag = flat ? 1 : 0; }

    // The shown channel and its marker numbering.
    const EqChannel &shownChannel() const { return m_shown; }
    QString offText() const { return m_offText; }
    int side() const { return m_shown.side; }
    int channel() const { return m_shown.channel; }
    int bandCount() const { return m_shown.bandCount; }
    int hIndex() const { return m_shown.hIndex; }
    int lIndex() const { return m_shown.lIndex; }
    bool geqMode() const { return m_shown.geqMode; }
    int flatFlag() const { return m_flatFlag; }
    int freq(int band) const { return m_freq[band]; }
    int bw(int band) const { return m_bw[band]; }
    int gain(int band) const { return m_gain[band]; }
    int hpFreq() const { return m_hpFreq; }
    int lpFreq() const { return m_lpFreq; }
    const double *totalCurve() const { return m_totalCurve; }
    const double *hpCurve() const { return m_hpCurve; }
    const double *lpCurve() const { return m_lpCurve; }
    // All zero until the first computeBand.
    const double *bandCurve(int band) const;

private:
    double m_totalCurve[GridPoints];
    double m_hpCurve[GridPoints];
    double m_lpCurve[GridPoints];
    // MaxBands curves of GridPoints levels. Only the part editors read them, so the many strip
    // buttons, which never do, do not carry them.
    std::unique_ptr<double[]> m_bandCurves;
    int m_flatFlag = 0;
    EqChannel m_shown;
    int m_freq[MaxBands];
    int m_bw[MaxBands];
    int m_gain[MaxBands];
    int m_hpFreq = 0;
    int m_hpSlope = 0;
    int m_hpType = 0;
    int m_lpFreq = 0;
    int m_lpSlope = 0;
    int m_lpType = 0;
    QString m_offText;
};
