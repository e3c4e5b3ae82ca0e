#include "printing/CarForm.h"

#include "base/GlobalConfig.h"
#include "base/Pictures.h"
#include "base/SettingsStore.h"
#include "base/ThemeLoader.h"
#include "controls/CH_Map_Button.h"
#include "controls/myPushButton.h"
#include "device/DataModel.h"
#include "device/SpeakerPositions.h"
#include "base/SharedGlobals.h"

#include <QMutexLocker>
#include <QPainter>

namespace {

enum LabelSide { SideLeftOf, SideRightOf, SideAbove, SideBelow, SideNoLabel };

// Picture and label side of each speaker symbol group (carIconGroups order).
struct SymbolLook
{
    const char *folder;
    const char *image;
    LabelSide side;
};
const SymbolLook symbolLooks[12] = {
    {"Sound/Left/", "L_Hight_Normal", SideLeftOf},  {"Sound/Left/", "L_Gen_Normal", SideLeftOf},
    {"Sound/Right/", "R_Hight_Normal", SideRightOf}, {"Sound/Right/", "R_Gen_Normal", SideRightOf},
    {"Sound/Center/", "C_Hight_Normal", SideAbove},  {"Sound/Center/", "C_Gen_Normal", SideAbove},
    {"Sound/Pass/", "L_Pass_Normal", SideBelow},     {"Sound/Pass/", "R_Pass_Normal", SideBelow},
    {"Sound/Pass/", "Pass_Normal", SideBelow},       {"Sound/Center/", "RC_Gen_Normal", SideBelow},
    {"Sound/Center/", "R_Hight_Normal", SideBelow},  {nullptr, nullptr, SideNoLabel},
};

constexpr int SpotCount = 31; // position codes 1..31 have a spot on the car

LabelSide sideOf(int code)
{
    const int group = CarIconGroup(code);
    return group < 0 ? SideNoLabel : symbolLooks[group].side;
}

} // namespace

CarForm::CarForm(QWidget *parent)
    : QWidget(parent)

    , settingsGroup(QStringLiteral("CP_Tabel"))
    , titleKey(QStringLiteral("Car_Title"))
{
    ui.setupUi(this);

    int positions[16];
    {
        QMutexLocker lock(&dataLock);
        for (int k = 0; k < 16; ++k)
            positions[k] = SystemBlock.outputPositions[k];
    }
    for (int ch : shownOutputs) {
        if (ch >= 0 && ch < 16 && positions[ch] != 0)
            placedChannels.append(ch);
    }

    for (int n = 1; n <= 36; ++n) {
        if (auto *a = findChild<myPushButton *>(QStringLiteral("QBtn_CHDelay_%1").arg(n)))
            iconsA.append(a);
        if (auto *b = findChild<myPushButton *>(QStringLiteral("QBtn_CHDelayB_%1").arg(n)))
            iconsB.append(b);
    }

    for (int group = 0; group < int(carIconGroups.size()); ++group) {
        const SymbolLook &look = symbolLooks[group];
        if (!look.folder)
            continue;
        const QString path = skinRoot + QLatin1String(look.folder) + QLatin1String(look.image);
        for (int code : carIconGroups[group]) {
            if (code < 1 || code > SpotCount || code > iconsA.size() || code > iconsB.size())
                continue;
            iconsA[code - 1]->setFixedPixmaps(path, QString());
            iconsB[code - 1]->setFixedPixmaps(path, QString());
        }
    }

    partnerChannels.clear();
    for (myPushButton *icon : iconsA + iconsB)
        icon->hide();
    assignIcons(positions);

    for (int k = 0; k < 16; ++k) {
        auto *label = new CH_Map_Button(this, CH_Map_Button::ShowOnly());
        label->setObjectName(QStringLiteral("CFP_CarMapType_%1").arg(k));
        label->setFixedSize(70, 20);
        label->channel = k;
        label->side = OutputSide;
        label->updateText();
        label->setBlocked(true);
        label->setVisible(placedChannels.contains(k));
        positionLabels[k] = label;
    }

    centreLoneIcons();
    placeLabels();

    const QString stored = OpenSettings(settingsGroup).value(titleKey).toString();
    if (!stored.isEmpty())
        ui.QEdit_prodcter->setText(stored);
    connect(ui.QEdit_prodcter, &QLineEdit::editingFinished, this, &CarForm::On_Save_CFP_Title);

    // Taken at the first paint, so that its decoding, begun on a worker, overlaps the build.
    carPath = skinRoot + QStringLiteral("ConfigPrint/Page_One_Car");
}


myPushButton *CarForm::iconA(int code) const
{
    return code >= 1 && code <= iconsA.size() ? iconsA[code - 1] : nullptr;
}

myPushButton *CarForm::iconB(int code) const
{
    return code >= 1 && code <= iconsB.size() ? iconsB[code - 1] : nullptr;
}

CH_Map_Button *CarForm::positionLabel(int output) const
{
    return output >= 0 && output < 16 ? positionLabels[output] : nullptr;
}

void CarForm::assignIcons(const int (&positions)[16])
{
    for (int ch = 0; ch < 16; ++ch) {
        if (partnerChannels.contains(ch))
            continue;
        const int code = positions[ch];
        myPushButton *a = iconA(code);
        myPushButton *b = iconB(code);
        if (!a || !b)
            continue;
        // The partner is the last other output with this position: with three or more, the
        // two highest-numbered ones end up on the icons.
        int partner = -1;
        int matches = 0;
        for (int i = 0; i < 16; ++i) {
            if (positions[i] == code && matches++ > 0)
                partner = i;
        }
        a->show();
        a->channelTag = ch;
        if (partner >= 0) {
            b->show();
            b->channelTag = partner;
            partnerChannels.append(partner);
        }
    }
}

void CarForm::centreLoneIcons()
{
    // The centre spots come in pairs side by side; a lone icon moves to the middle of its pair.
    const std::pair<myPushButton *, myPushButton *> pairs[] = {
        {iconB(19), iconB(20)}, {iconA(19), iconA(20)}, {iconB(21), iconB(29)}, {iconA(21), iconA(29)}};
    for (const auto &pair : pairs) {
        const bool left = pair.first && !pair.first->isHidden();
        const bool right = pair.second && !pair.second->isHidden();
        if (left && !right)
            pair.first->move(pair.first->x() + 46, pair.first->y());
        else if (right && !left)
            pair.second->move(pair.second->x() - 42, pair.second->y());
    }
}

void CarForm::placeLabels()
{
    QList<int> labelled;
    for (int i = 0; i < iconsA.size() && i < iconsB.size(); ++i) {
        const int code = i + 1;
        for (myPushButton *icon : {iconsA[i], iconsB[i]}) {
            if (icon->isHidden() || icon->channelTag < 0 || icon->channelTag >= 16)
                continue;
            const int x = icon->x();
            const int y = icon->y();
            QPoint at;
            switch (sideOf(code)) {
            case SideLeftOf: at = QPoint(x - 70, y + 10); break;
            case SideRightOf: at = QPoint(x + 50, y + 10); break;
            case SideAbove: at = QPoint(x - 16, y - 15); break;
            case SideBelow: at = QPoint(code == 23 ? x - 10 : x - 15, y + 47); break;
            case SideNoLabel: continue;
            }
            positionLabels[icon->channelTag]->move(at);
            labelled.append(icon->channelTag);
        }
    }
    // A label whose output has no icon on the car would only stand in the corner.
    for (int k = 0; k < 16; ++k) {
        if (!labelled.contains(k))
            positionLabels[k]->hide();
    }
}

void CarForm::On_Save_CFP_Title()
{
    OpenSettings(settingsGroup).setValue(titleKey, ui.QEdit_prodcter->text());
}

void CarForm::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    if (!carPath.isEmpty()) {
        carPicture = Pictures::get(carPath);
        carPath.clear();
    }
    if (!carPicture.isNull())
        painter.drawPixmap(QRect(300, 190, 250, 500), carPicture);
}
