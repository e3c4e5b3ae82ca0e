#pragma once

#include "ui_LoadDisplayDlg.h"

#include <QDialog>
#include <QRect>

class QCustomProgressbar;
class QTimer;

// The dark veil over the main window during a bulk transfer, with the round progress
// indicator in its centre. It counts answered requests against the announced number and
// hides itself after the last one, or when no answer has come for the watchdog time.
class LoadDisplayDlg : public QDialog
{
    Q_OBJECT
public:
    explicit LoadDisplayDlg(QWidget *parent);
    ~LoadDisplayDlg() override;

    void setCoverRect(const QRect &rect);
    QCustomProgressbar *progressWidget() const;
    int maxRange() const { return maximum; }
    bool watchdogActive() const;

public slots:
    void setMaxRange(int value);
    void setPersent(int step);
    void HideLoadDisplay();
    void HideWidget();

signals:
    void showOutputModeDlg();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    Ui::LoadDisplayDlg form;
    int maximum = 0;
    QRect coverRect;
    QTimer *watchdog;
};
