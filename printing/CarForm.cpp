/*
 * Lays speaker icons and position labels over a car picture, from the sixteen output positions
 * read under dataLock. The constructor works in a fixed order: assignIcons builds icons and writes
 * the output into each one's channelTag, centreLoneIcons shifts unpaired centre icons, and
 * placeLabels reads channelTag and the final icon places to set the labels. In another order,
 * labels would stand beside places the icons have left. Icons are kept in iconsA and iconsB at
 * code - 1, where null means not built yet, so icon() can add one later without disturbing the
 * layout.
 */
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

#include <algorithm>
#include <iterator>

namespace {

enum LabelSide { SideLeftOf, SideRightOf, SideAbove, SideBelow, SideNoLabel };

// Picture and label side of each speaker symbol group (carIconGroups order).
struct SymbolLook
{
    const char *folder;
    const char *image;
    LabelSide side;
};
// Indexed by the group CarIconGroup returns, so the order of the entries matters. The last entry
// has no folder and no label side: icon() sets no picture for it and placeLabels passes over it.
const SymbolLook symbolLooks[12] = {
    {"Sound/Left/", "L_Hight_Normal", SideLeftOf},  {"Sound/Left/", "L_Gen_Normal", SideLeftOf},
    {"Sound/Right/", "R_Hight_Normal", SideRightOf}, {"Sound/Right/", "R_Gen_Normal", SideRightOf},
    {"Sound/Center/", "C_Hight_Normal", SideAbove},  {"Sound/Center/", "C_Gen_Normal", SideAbove},
    {"Sound/Pass/", "L_Pass_Normal", SideBelow},     {"Sound/Pass/", "R_Pass_Normal", SideBelow},
    {"Sound/Pass/", "Pass_Normal", SideBelow},       {"Sound/Center/", "RC_Gen_Normal", SideBelow},
    {"Sound/Center/", "R_Hight_Normal", SideBelow},  {nullptr, nullptr, SideNoLabel},
};

constexpr int SpotCount = 31; // position codes 1..31 have a spot on the car

// Top-left corners of each spot's icon A and icon B, in page pixels (entry code - 1).
struct SpotPlace
{
    short ax, ay, bx, by;
};
const SpotPlace spotPlaces[SpotCount] = {
    {260, 240, 140, 240}, {260, 280, 140, 280}, {260, 320, 140, 320}, {256, 400, 136, 400}, // 1..4
    {260, 360, 140, 360}, {260, 400, 140, 400}, {539, 238, 659, 238}, {539, 278, 659, 278}, // 5..8
    {539, 318, 659, 318}, {542, 398, 662, 398}, {539, 358, 659, 358}, {539, 398, 659, 398}, // 9..12
    {261, 470, 140, 470}, {261, 543, 140, 543}, {261, 622, 140, 622}, {540, 468, 660, 468}, // 13..16
    {540, 541, 660, 541}, {540, 620, 660, 620}, {360, 270, 360, 210}, {450, 270, 450, 210}, // 17..20
    {360, 520, 360, 590}, {342, 660, 342, 730}, {473, 660, 473, 730}, {410, 660, 410, 730}, // 21..24
    {261, 505, 140, 505}, {540, 503, 660, 503}, {210, 430, 90, 430},   {600, 428, 720, 428}, // 25..28
    {450, 520, 450, 590}, {261, 582, 140, 582}, {540, 580, 660, 580},                        // 29..31
};

LabelSide sideOf(int code)
{
    const int group = CarIconGroup(code);
    return group < 0 ? SideNoLabel : symbolLooks[group].side;
}

} // namespace

CarForm::CarForm(QWidget *parent)
    : QWidget(parent)

    , iconsA(SpotCount, nullptr)
    , iconsB(SpotCount, nullptr)
    , settingsGroup(QStringLiteral("CP_Tabel"))
    , titleKey(QStringLiteral("Car_Title"))
{
    ui.setupUi(this);

    int positions[16];
    {
        // The lock ends with this block: the widgets below are built from one consistent copy of
        // the positions without holding up other users of the data.
        QMutexLocker lock(&dataLock);
        for (int k = 0; k < 16; ++k)
            positions[k] = SystemBlock.outputPositions[k];
    }
    // Label visibility comes from this list of shown outputs that have a position, while
    // assignIcons looks at all sixteen outputs.
    for (int ch : shownOutputs) {
        if (ch >= 0 && ch < 16 && positions[ch] != 0)
            placedChannels.append(ch);
    }

    partnerChannels.clear();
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

    // An empty stored title counts as none and leaves the form's initial text. So a title the user
    // clears is saved, yet that initial text is back when the page is built again.
    const QString stored = OpenSettings(settingsGroup).value(titleKey).toString();
    if (!stored.isEmpty())
        ui.QEdit_prodcter->setText(stored);
    connect(ui.QEdit_prodcter, &QLineEdit::editingFinished, this, &CarForm::On_Save_CFP_Title);

    // Taken at the first paint, so that its decoding, begun on a worker, overlaps the build.
    carPath = skinRoot + QStringLiteral("ConfigPrint/Page_One_Car");
}

QStringList CarForm::pictures()
{
    QStringList paths{skinRoot + QStringLiteral("ConfigPrint/Page_One_Car")};
    QMutexLocker lock(&dataLock);
    for (int k = 0; k < 16; ++k) {
        const int code = SystemBlock.outputPositions[k];
        // The range is checked before the group is looked up, so a position of 0 or above 31 adds
        // no picture. The path below is put together just as in icon(); if the two differed, the
        // wrong picture would be decoded ahead.
        const int group = code >= 1 && code <= SpotCount ? CarIconGroup(code) : -1;
        if (group < 0 || !symbolLooks[group].folder)
            continue;
        const QString path = skinRoot + QLatin1String(symbolLooks[group].folder) + QLatin1String(symbolLooks[group].image);
        if (!paths.contains(path))
            paths << path;
    }
    return paths;
}

myPushButton *CarForm::builtIcon(int code, bool setB) const
{
    return code >= 1 && code <= SpotCount ? (setB ? iconsB : iconsA)[code - 1] : nullptr;
}

myPushButton *CarForm::icon(int code, bool setB)
{
    if (code < 1 || code > SpotCount)
        return nullptr;
    // A reference into the vector, so that the assignment at the end stores the new button for the
    // next request. The vectors keep their SpotCount entries from the constructor on; resizing one
    // in between would leave the reference dangling.
    myPushButton *&slot = (setB ? iconsB : iconsA)[code - 1];
    if (slot)
        return slot;
    // A disabled button without text; the form's 31 or 32 x 23 pixels give way to its picture's size.
    auto *button = new myPushButton(this, myPushButton::SheetOfWindow()); // the sheet's window gives its clear background
    button->setObjectName((setB ? QStringLiteral("QBtn_CHDelayB_") : QStringLiteral("QBtn_CHDelay_")) + QString::number(code));
    button->setEnabled(false);
    const SpotPlace &place = spotPlaces[code - 1];
    button->setGeometry(setB ? place.bx : place.ax, setB ? place.by : place.ay, 31 + code % 2, 23);
    const int group = CarIconGroup(code);
    if (group >= 0 && symbolLooks[group].folder)
        button->setFixedPixmaps(skinRoot + QLatin1String(symbolLooks[group].folder) + QLatin1String(symbolLooks[group].image), QString());
    // Hidden explicitly, because a child that was never hidden would appear together with the
    // page. assignIcons shows the ones it needs.
    button->hide();
    slot = button;
    return button;
}

myPushButton *CarForm::iconA(int code)
{
    return icon(code, false);
}

myPushButton *CarForm::iconB(int code)
{
    return icon(code, true);
}

CH_Map_Button *CarForm::positionLabel(int output) const
{
    return output >= 0 && output < 16 ? positionLabels[output] : nullptr;
}

void CarForm::assignIcons(const int (&positions)[16])
{
    // The output each icon shows, -1 for none.
    int tagsA[SpotCount];
    int tagsB[SpotCount];
    std::fill(std::begin(tagsA), std::end(tagsA), -1);
    std::fill(std::begin(tagsB), std::end(tagsB), -1);
    // With outputs 2, 5 and 9 all at code 7, the pass for 2 sets A to 2 and B to 9, the pass for 5
    // overwrites A with 5 and leaves B at 9, and 9 is skipped as a partner. Output 2 ends up
    // without an icon, and placeLabels hides its label.
    for (int ch = 0; ch < 16; ++ch) {
        if (partnerChannels.contains(ch))
            continue;
        const int code = positions[ch];
        if (code < 1 || code > SpotCount)
            continue;
        // The partner is the last other output with this position: with three or more, the
        // two highest-numbered ones end up on the icons.
        int partner = -1;
        int matches = 0;
        for (int i = 0; i < 16; ++i) {
            if (positions[i] == code && matches++ > 0)
                partner = i;
        }
        tagsA[code - 1] = ch;
        if (partner >= 0) {
            tagsB[code - 1] = partner;
            partnerChannels.append(partner);
        }
    }
    // Built in the form's order (by code, A before B), so that overlapping icons stack as there.
    for (int code = 1; code <= SpotCount; ++code) {
        for (bool setB : {false, true}) {
            const int tag = (setB ? tagsB : tagsA)[code - 1];
            if (tag < 0)
                continue;
            myPushButton *shown = icon(code, setB);
            shown->show();
            shown->channelTag = tag;
        }
    }
}

void CarForm::centreLoneIcons()
{
    // The centre spots come in pairs side by side; a lone icon moves to the middle of its pair.
    const std::pair<myPushButton *, myPushButton *> pairs[] = {{builtIcon(19, true), builtIcon(20, true)},
                                                               {builtIcon(19, false), builtIcon(20, false)},
                                                               {builtIcon(21, true), builtIcon(29, true)},
                                                               {builtIcon(21, false), builtIcon(29, false)}};
    // With 19 alone its x goes from 360 to 406, with 20 alone from 450 to 408. If both or neither
    // are shown, nothing moves.
    for (const auto &pair : pairs) {
        // isHidden rather than isVisible: during construction the page itself is not on screen
        // yet, so isVisible would be false for its icons.
        const bool left = pair.first && !pair.first->isHidden();
        const bool right = pair.second && !pair.second->isHidden();
        if (left && !right)
            pair.first->move(pair.first->x() + 46, pair.first->y());
        else if (right && !left)
            pair.second->move(pair.second->x() - 42, pair.second->y());
    }
}

// Labels are moved or hidden here but not shown, so an output missing from placedChannels stays
// unlabelled even when it has an icon.
void CarForm::placeLabels()
{
    QList<int> labelled;
    for (int code = 1; code <= SpotCount; ++code) {
        for (myPushButton *icon : {builtIcon(code, false), builtIcon(code, true)}) {
            // The tag becomes an index into the sixteen labels, so an icon with a tag outside
            // 0..15 is passed over.
            if (!icon || icon->isHidden() || icon->channelTag < 0 || icon->channelTag >= 16)
                continue;
            const int x = icon->x();
            const int y = icon->y();
            QPoint at;
            // Offsets count from the icon's top-left corner, and a label is 70 x 20: left of an
            // icon at (260, 240) it goes to (190, 250), so its right edge meets the icon.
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
    // The path doubles as a flag: it is emptied after the first fetch, and later paints reuse
    // carPicture. If that fetch gave a null picture, it is not repeated and no car is drawn.
    if (!carPath.isEmpty()) {
        carPicture = Pictures::get(carPath);
        carPath.clear();
    }
    if (!carPicture.isNull())
        painter.drawPixmap(QRect(300, 190, 250, 500), carPicture);
}
