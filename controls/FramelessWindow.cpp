#include "controls/FramelessWindow.h"

#include <QCursor>
#include <QEvent>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QScreen>
#include <QTimer>
#include <QVariant>
#include <QWidget>
#include <QWindow>

#include <cstdlib>

#include <xcb/xcb.h>

namespace {

const char *const helperProperty = "_quorvel_frameless";

QPoint rounded(const QPointF &p)
{
    return QPoint(qRound(p.x()), qRound(p.y()));
}

// Calls off a window manager's move of the window. The manager takes a move over with the
// pointer when it gets the request; a button released before then reaches the program instead,
// and the manager would carry the window with the pointer until the next click. Only X has this.
void cancelWindowManagerMove(const QWidget *window)
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return;
    // A connection of its own, kept for the process; a message to the root window is the
    // same whichever connection sends it.
    static xcb_connection_t *const connection = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(connection))
        return;
    static const char name[] = "_NET_WM_MOVERESIZE";
    static const xcb_atom_t moveResize = [] {
        xcb_intern_atom_reply_t *reply = xcb_intern_atom_reply(
                connection, xcb_intern_atom(connection, 0, sizeof name - 1, name), nullptr);
        const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
        free(reply);
        return atom;
    }();
    if (moveResize == XCB_ATOM_NONE)
        return;
    xcb_client_message_event_t message = {};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = xcb_window_t(window->winId());
    message.type = moveResize;
    message.data.data32[2] = 11; // cancel
    message.data.data32[3] = XCB_BUTTON_INDEX_1;
    message.data.data32[4] = 1; // asked for by an application
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    xcb_send_event(connection, 0, root, XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char *>(&message));
    xcb_flush(connection);
}

} // namespace

FramelessWindow::FramelessWindow(QWidget *window, const FramelessOptions &options)
    : QObject(window)
    , win(window)
    , opts(options)
{
}

void FramelessWindow::showOrRaise(QWidget *window)
{
    window->show();
    if (window->isMinimized())
        window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
    window->raise();
    window->activateWindow();
}

FramelessWindow *FramelessWindow::install(QWidget *window, const FramelessOptions &options)
{
    if (!window)
        return nullptr;
    if (FramelessWindow *existing = of(window))
        return existing;
    auto *helper = new FramelessWindow(window, options);
    window->setProperty(helperProperty, QVariant::fromValue<QObject *>(helper));

    // A window with a parent keeps its window type, so it stays a window of its own.
    Qt::WindowFlags flags = Qt::FramelessWindowHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint
            | Qt::WindowMaximizeButtonHint;
    if (window->parentWidget())
        flags |= window->windowFlags() & Qt::WindowType_Mask;
    if (window->testAttribute(Qt::WA_WState_Created)) {
        window->setWindowFlags(flags);
    } else {
        // Kept for when the native window is made. Set through setWindowFlags they would
        // re-parent the window, which polishes every widget it already holds again under the
        // style sheets; so the frame may come before or after the window's form. A window of
        // no parent is a window whatever flags it has, as the re-parenting would make it.
        if (!window->parentWidget())
            flags |= Qt::Window;
        window->overrideWindowFlags(flags);
    }
    if (options.minimumSize.isValid())
        window->setMinimumSize(options.minimumSize);
    if (options.resizable)
        window->setMouseTracking(true); // the cursor follows the edges
    helper->normalGeometry = window->geometry();
    window->installEventFilter(helper);
    return helper;
}

FramelessWindow *FramelessWindow::of(const QWidget *window)
{
    return window ? qobject_cast<FramelessWindow *>(window->property(helperProperty).value<QObject *>()) : nullptr;
}

QRect FramelessWindow::availableArea()
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect(0, 0, 1920, 1080);
}

bool FramelessWindow::inDragBand(const QPoint &local) const
{
    const int m = opts.dragSideMargin;
    return local.y() >= opts.dragTop && local.y() <= opts.dragBottom && local.x() > m && local.x() < win->width() - m;
}

bool FramelessWindow::hitTestEdge(const QPoint &p)
{
    const QRect g = win->frameGeometry();
    const int L = g.left(), T = g.top(), R = g.right(), B = g.bottom();
    Qt::CursorShape cursor = Qt::ArrowCursor;
    if (p.x() >= R - 6 && p.x() <= R && p.y() >= B - 6 && p.y() <= B) {
        edgeRegion = EdgeCorner;
        cursor = Qt::SizeFDiagCursor;
    } else if (p.x() >= L && p.x() <= L + 2) {
        edgeRegion = EdgeLeft;
        cursor = Qt::SizeHorCursor;
    } else if (p.x() >= R - 2 && p.x() <= R) {
        edgeRegion = EdgeRight;
        cursor = Qt::SizeHorCursor;
    } else if (p.y() >= T && p.y() <= T + 2) {
        edgeRegion = EdgeTop;
        cursor = Qt::SizeVerCursor;
    } else if (p.y() >= B - 2 && p.y() <= B) {
        edgeRegion = EdgeBottom;
        cursor = Qt::SizeVerCursor;
    } else {
        edgeRegion = EdgeNone;
    }
    win->setCursor(cursor);
    return edgeRegion != EdgeNone;
}

void FramelessWindow::toggleMaximised()
{
    if (maximised) {
        win->setGeometry(normalGeometry);
    } else {
        normalGeometry = win->geometry();
        win->setGeometry(availableArea());
    }
    maximised = !maximised;
    emit maximisedChanged(maximised);
}

void FramelessWindow::press(QMouseEvent *event)
{
    endSystemMove();
    if (event->button() != Qt::LeftButton)
        return;
    // The press says where the window really is. Under a window manager that reparents, the
    // toolkit learns where a freshly shown window went only when the manager tells it, and
    // until then holds the place it asked for: drags, edges and maximising start from there.
    const QPoint origin = rounded(event->screenPos() - event->windowPos());
    if (origin != win->geometry().topLeft())
        win->move(win->pos() + origin - win->geometry().topLeft());
    if (inDragBand(rounded(event->localPos()))) {
        restoreCount = 0;
        pressGlobal = rounded(event->screenPos());
        pressWindowPos = win->pos();
        // Where the pointer will sit horizontally on the window pulled out of the maximised
        // state: at the same fraction of its width as of the screen's.
        const int screenWidth = availableArea().width();
        restoreOffset = screenWidth > 0
                ? static_cast<int>(static_cast<long long>(win->minimumWidth()) * pressGlobal.x() / screenWidth)
                : 0;
        event->accept();
        // A maximised window is pulled out by the first move (below); any other is moved by the
        // window system where it can, the way its own title bars are.
        if (!(opts.maximisable && maximised) && win->windowHandle() && win->windowHandle()->startSystemMove()) {
            systemMoving = true;
            if (opts.maximisable) {
                // The window system keeps the pointer to itself while it moves the window;
                // whether the drag reaches the top of the screen is asked for as it goes.
                if (!pointerWatch) {
                    pointerWatch = new QTimer(this);
                    pointerWatch->setInterval(16);
                    connect(pointerWatch, &QTimer::timeout, this, [this] {
                        if (QCursor::pos().y() <= 3) {
                            snapPending = true;
                            pointerWatch->stop();
                        }
                    });
                }
                snapPending = false;
                pointerWatch->start();
            }
            return;
        }
        dragging = true;
    } else if (opts.resizable && !maximised && hitTestEdge(event->globalPos())) {
        resizing = true;
        win->grabMouse();
        grabbing = true;
    }
}

bool FramelessWindow::move(QMouseEvent *event)
{
    const QPoint global = event->globalPos();
    if (dragging) {
        if (event->buttons() == Qt::NoButton)
            return true;
        // Once a drag has maximised the window, the rest of that drag leaves it in place.
        if (restoreCount == 0) {
            if (opts.maximisable && maximised) {
                win->resize(win->minimumSize());
                win->move(pressGlobal.x() - restoreOffset, pressGlobal.y() - 2);
                pressWindowPos = win->pos();
                maximised = false;
                emit maximisedChanged(false);
            } else {
                win->move(pressWindowPos + (global - pressGlobal));
            }
            if (opts.maximisable && qRound(event->screenPos().y()) <= 3) {
                toggleMaximised();
                ++restoreCount;
            }
        }
        event->accept();
        return true;
    }
    if (resizing) {
        resizeTo(global);
        return true;
    }
    if (opts.resizable && !maximised)
        hitTestEdge(global);
    return false;
}

void FramelessWindow::resizeTo(const QPoint &global)
{
    const QRect frame = win->frameGeometry();
    int left = frame.left(), top = frame.top(), right = frame.right(), bottom = frame.bottom();
    switch (edgeRegion) {
    case EdgeTop:
        if (bottom - global.y() > win->minimumHeight())
            top = global.y();
        break;
    case EdgeBottom:
        bottom = global.y() - 1;
        break;
    case EdgeLeft:
        if (right - global.x() > win->minimumWidth())
            left = global.x();
        break;
    case EdgeRight:
        right = global.x() - 1;
        break;
    case EdgeCorner:
        right = global.x() - 1;
        bottom = global.y() - 1;
        break;
    default:
        return;
    }
    win->setGeometry(QRect(QPoint(left, top), QPoint(right, bottom)));
}

void FramelessWindow::systemMoved()
{
    // A drag that reached the top of the screen maximises the window once the window system
    // has put it down (it moves the window until the button is released).
    if (systemMoving && snapPending && restoreCount == 0 && !maximised) {
        snapPending = false; // maximising moves the window too
        ++restoreCount;
        toggleMaximised();
    }
}

void FramelessWindow::endSystemMove()
{
    systemMoving = false;
    snapPending = false;
    if (pointerWatch)
        pointerWatch->stop();
}

void FramelessWindow::release()
{
    endSystemMove();
    dragging = false;
    resizing = false;
    if (grabbing) {
        win->releaseMouse();
        grabbing = false;
    }
    if (edgeRegion != EdgeNone)
        win->setCursor(Qt::ArrowCursor);
}

bool FramelessWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != win)
        return false;
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        press(static_cast<QMouseEvent *>(event));
        return false; // the window still sees the press (menus, closing popups)
    case QEvent::MouseMove:
        // The pointer is back with the program, its button up: a move by the window system has
        // ended (the release went to the window system).
        if (systemMoving && static_cast<QMouseEvent *>(event)->buttons() == Qt::NoButton) {
            systemMoved();
            endSystemMove();
        }
        return move(static_cast<QMouseEvent *>(event));
    case QEvent::MouseButtonRelease:
        // The button came up before the window system took the move over.
        if (systemMoving) {
            cancelWindowManagerMove(win);
            systemMoved();
        }
        release();
        return false;
    case QEvent::Move:
        systemMoved();
        return false;
    case QEvent::MouseButtonDblClick: {
        auto *mouse = static_cast<QMouseEvent *>(event);
        const int y = qRound(mouse->localPos().y());
        const int bottom = opts.maximiseBottom >= 0 ? opts.maximiseBottom : opts.dragBottom;
        if (opts.maximisable && mouse->button() == Qt::LeftButton && y >= opts.dragTop && y <= bottom)
            toggleMaximised();
        return false;
    }
    default:
        return false;
    }
}
