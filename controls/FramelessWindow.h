#pragma once

#include <QObject>
#include <QPoint>
#include <QRect>
#include <QSize>

class QMouseEvent;
class QTimer;
class QWidget;

// What a frameless window lets the user do with it.
struct FramelessOptions
{
    // A left press with a local y from dragTop to dragBottom (inclusive) drags the window;
    // with dragSideMargin m, only presses with m < x < width - m do.
    int dragTop = 0;
    int dragBottom = 24;
    int dragSideMargin = -1;
    // The edges resize the window (cursor follows them while the pointer moves).
    bool resizable = false;
    // A double-click in the drag band and a drag to the top of the screen toggle the maximised
    // state; dragging a maximised window pulls it out at its minimum size under the pointer.
    bool maximisable = false;
    // The double-click band may reach lower than the drag band: its last y, -1 = dragBottom.
    int maximiseBottom = -1;
    // Applied to the window when valid.
    QSize minimumSize;
};

// The frame behaviour of every frameless window of the program: dragging by a band along the
// top, resizing from the edges, maximising and restoring. Installed on the window with one call;
// it watches the window's own mouse events (and those its children pass up) and lives as long
// as the window does.
class FramelessWindow : public QObject
{
    Q_OBJECT
public:
    // Edge regions reported by hitTestEdge().
    enum Edge { EdgeTop = 0, EdgeBottom = 1, EdgeLeft = 2, EdgeRight = 3, EdgeCorner = 6, EdgeNone = 8 };

    // Makes the window frameless (system menu, minimise and maximise hints, as the main
    // window) and gives it the frame behaviour. Installing twice returns the first helper.
    static FramelessWindow *install(QWidget *window, const FramelessOptions &options = {});
    // The helper of a window, or null.
    static FramelessWindow *of(const QWidget *window);
    // The area a maximised window fills: the primary screen's available area.
    static QRect availableArea();
    // A second request for an open non-modal window: shown again, restored when minimised,
    // raised and activated, instead of making another.
    static void showOrRaise(QWidget *window);

    QWidget *window() const { return win; }
    const FramelessOptions &options() const { return opts; }
    bool isMaximised() const { return maximised; }
    bool isDragging() const { return dragging; }
    int edge() const { return edgeRegion; }

    // Whether the global point lies on an edge used for resizing; sets edge() and the cursor.
    bool hitTestEdge(const QPoint &globalPos);
    // Maximised <-> normal; the normal geometry is remembered when maximising.
    void toggleMaximised();

signals:
    void maximisedChanged(bool maximised);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    FramelessWindow(QWidget *window, const FramelessOptions &options);
    bool inDragBand(const QPoint &local) const;
    void press(QMouseEvent *event);
    bool move(QMouseEvent *event);
    void release();
    void systemMoved();
    void endSystemMove();
    void resizeTo(const QPoint &global);

    QWidget *win;
    FramelessOptions opts;
    bool maximised = false;
    bool dragging = false;
    bool resizing = false;
    bool grabbing = false;
    bool systemMoving = false; // the window system moves the window for the current drag
    bool snapPending = false;  // ... and the pointer has reached the top of the screen
    QTimer *pointerWatch = nullptr;
    int edgeRegion = EdgeNone;
    QRect normalGeometry;
    QPoint pressGlobal;
    QPoint pressWindowPos;
    int restoreOffset = 0;
    int restoreCount = 0;
};
