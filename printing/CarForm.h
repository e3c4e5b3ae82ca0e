#pragma once

#include "ui_CarForm.h"

#include <QList>
#include <QPixmap>
#include <QString>
#include <QStringList>
#include <QVector>
#include <QWidget>

class CH_Map_Button;
class myPushButton;

// The speaker map of the installation sheet: a car seen from above with a speaker icon at the
// spot of every output's position and a label naming the position. Built once from the data
// model and the shown output strips; only its title is stored. Only the icons that show an
// output are built with the page: each spot's other icons are built, hidden, when asked for.
class CarForm : public QWidget
{
    Q_OBJECT

public:
    explicit CarForm(QWidget *parent = nullptr);

    // The pictures a page built now would draw (the car and the icons of the outputs'
    // positions), for decoding ahead of the build.
    static QStringList pictures();

    // Icon A and B of a position code 1..31 (built hidden if not built yet), nullptr for any
    // other code.
    myPushButton *iconA(int code);
    myPushButton *iconB(int code);
    CH_Map_Button *positionLabel(int output) const;

public slots:
    void On_Save_CFP_Title();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void assignIcons(const int (&positions)[16]);
    void centreLoneIcons();
    void placeLabels();
    // The icon of a spot, built (hidden, at its place, with its picture) on the first request.
    myPushButton *icon(int code, bool setB);
    // The icon if it is built, else nullptr.
    myPushButton *builtIcon(int code, bool setB) const;

    Ui::CarForm ui;
    CH_Map_Button *positionLabels[16] = {};
    QVector<myPushButton *> iconsA; // entry code - 1; nullptr until built
    QVector<myPushButton *> iconsB;
    QList<int> partnerChannels;
    QList<int> placedChannels;
    QString settingsGroup;
    QString titleKey;
    QString carPath; // the picture's path until it is first painted
    QPixmap carPicture;
};
