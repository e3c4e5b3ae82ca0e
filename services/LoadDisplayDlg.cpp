/*
 * Lays a translucent black cover with a progress indicator over a given rectangle and takes it
 * away again. A call to setPersent shows the veil if it is hidden, passes the step to the
 * indicator and restarts the watchdog. The step equal to maximum starts a fade, and the end of the
 * fade hides the veil and stops the indicator's animation. setMaxRange therefore has to run before
 * the steps arrive.
 */
#include "services/LoadDisplayDlg.h"

#include "controls/GuiTimings.h"
#include "controls/QCustomProgressbar.h"
#include "device/DataModel.h"

#include <QPainter>
#include <QPropertyAnimation>
#include <QTimer>

LoadDisplayDlg::LoadDisplayDlg(QWidget *parent)
    : QDialog(parent)
    , watchdog(new QTimer(this))
{
    form.setupUi(this);
    setWindowTitle(tr("数据加载中"));
    setAttribute(Qt::WA_TranslucentBackground);
    // No window type: the veil is a child drawn over the main window, not a window of its own.
    setWindowFlags(Qt::FramelessWindowHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint
                   | Qt::WindowMaximizeButtonHint | Qt::WindowStaysOnTopHint);
    maximum = 0;
    connect(watchdog, &QTimer::timeout, this, &QWidget::hide);
    form.QLoading_widget->setFixedSize(200, 200);
}

LoadDisplayDlg::~LoadDisplayDlg()
{
}

QCustomProgressbar *LoadDisplayDlg::progressWidget() const
{
    return form.QLoading_widget;
}

bool LoadDisplayDlg::watchdogActive() const
{
    return watchdog->isActive();
}

void LoadDisplayDlg::setMaxRange(int value)
{
    maximum = value;
    form.QLoading_widget->setMaxRange(value);
}

void LoadDisplayDlg::setCoverRect(const QRect &rect)
{
    coverRect = rect;
    setGeometry(rect);
}

void LoadDisplayDlg::setPersent(int step)
{
    if (isHidden())
        show();
    form.QLoading_widget->setPersent(step);
    watchdog->start(guiTimings.loadingWatchdogMs);
    // Only an exact match ends the transfer: with a maximum of 40, steps 1 to 39 return here and
    // 40 starts the fade.
    if (step != maximum)
        return;
    if (sceneWriteBusy)
        sceneWriteBusy = 0;
    HideLoadDisplay();
}

void LoadDisplayDlg::HideLoadDisplay()
{
    auto *fade = new QPropertyAnimation(this, "windowOpacity", this);
    fade->setDuration(guiTimings.loadingFadeOutMs);
    fade->setStartValue(1.0);
    fade->setEndValue(0.0);
    connect(fade, &QPropertyAnimation::finished, this, &LoadDisplayDlg::HideWidget);
    fade->start(QAbstractAnimation::DeleteWhenStopped);
    // Otherwise a timeout could hide the veil in the middle of the fade.
    watchdog->stop();
}

void LoadDisplayDlg::HideWidget()
{
    hide();
    form.QLoading_widget->stopAnimation();
}

void LoadDisplayDlg::paintEvent(QPaintEvent *event)
{
    {
        // The inner block destroys this painter before the base class paints, since a widget takes
        // one active painter at a time.
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setBrush(QColor(QStringLiteral("#000000")));
        p.setPen(Qt::transparent);
        p.setOpacity(0.6);
        p.drawRect(QRect(0, 0, coverRect.width(), coverRect.height()));
    }
    QDialog::paintEvent(event);
}
