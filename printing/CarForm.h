#pragma once

#include "ui_CarForm.h"

#include <QList>
#include <QPixmap>
#include <QString>
#include <QWidget>

class CH_Map_Button;
class myPushButton;

// The speaker map of the installation sheet: a car seen from above with a speaker icon at the
// spot of every output's position and a label naming the position. Built once from the data
// model and the shown output strips; only its title is stored.
class CarForm : public QWidget
{
    Q_OBJECT

public:
    explicit CarForm(QWidget *parent = nullptr);

    // Icon A and B of a position code 1..31, nullptr for any other code.
    myPushButton *iconA(int code) const;
    myPushButton *iconB(int code) const;
    CH_Map_Button *positionLabel(int output) const;

public slots:
    void On_Save_CFP_Title();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void assignIcons(const int (&positions)[16]);
    void centreLoneIcons();
    void placeLabels();

    Ui::CarForm ui;
    CH_Map_Button *positionLabels[16] = {};
    QList<myPushButton *> iconsA;
    QList<myPushButton *> iconsB;
    QList<int> partnerChannels;
    QList<int> placedChannels;
    QString settingsGroup;
    QString titleKey;
    QString carPath; // the picture's path until it is first painted
    QPixmap carPicture;
};
