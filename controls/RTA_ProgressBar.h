#pragma once

#include <QBrush>
#include <QColor>
#include <QWidget>

class QTimer;

// One bar of the real-time analyser: rises at once to a new level, falls by one unit per tick
// of its bar timer; a white peak line falls more slowly. Response mode 0/1/2 sets the speeds.
class RTA_ProgressBar : public QWidget
{
    Q_OBJECT

public:
    explicit RTA_ProgressBar(QWidget *parent = nullptr);

    void setValue(int level);
    void setResponseMode(int mode);

    // Paints its whole area itself over this colour (the colour of what lies under it), so
    // nothing under it is repainted with it.
    void setBackground(const QColor &colour);
    // Changes only ask for a repaint through repaintWanted(); the owner collects the wishes
    // (takeRepaintWish) and repaints the bars together instead of one repaint per bar and step.
    // The falls of batched bars are shown at the owner's frames only, so their timers may be
    // coarse: the toolkit then wakes once for the steps of many bars instead of once per bar.
    void setRepaintsBatched(bool batched);
    bool takeRepaintWish();

    int value() const { return m_value; }
    int barLevel() const { return m_barLevel; }
    int peakLevel() const { return m_peakLevel; }
    int baseInterval() const { return m_base; }
    QTimer *barTimer() const { return m_barTimer; }
    QTimer *peakTimer() const { return m_peakTimer; }

public slots:
    void RTALine_Buffer();
    void RTA_Buffer();

signals:
    void repaintWanted();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void changed();
    // Pixel heights of the bar and the peak line at the current size.
    int barPixels() const;
    int peakPixels() const;
    int visibleBarPixels() const;

    QTimer *m_peakTimer;
    QTimer *m_barTimer;
    int m_value = 0;
    int m_minimum = 0;
    int m_maximum = 60;
    int m_peakLevel = 0;
    int m_barLevel = 0;
    int m_base = 0;
    QColor m_background;
    QBrush m_barBrush; // the gradient for the current height
    bool m_batched = false;
    bool m_wanted = false;
    // What the last paint showed; a step that leaves both the same asks for no repaint.
    int m_shownBar = -1;
    int m_shownPeak = -1;
};
