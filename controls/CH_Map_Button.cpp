#include "controls/CH_Map_Button.h"

#include "base/SetLanguage.h"
#include "controls/MenuPicker.h"
#include "device/DataModel.h"
#include "device/LinkedEdits.h"
#include "device/SpeakerPositions.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QMutexLocker>
#include <QPixmapCache>
#include <QWidgetAction>

MyMenuItem::MyMenuItem(const QString &text, QWidget *parent)
    : QWidget(parent)
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_label = new QLabel(text, this);
    m_label->setObjectName(QStringLiteral("MyQMenuTitle"));
    layout->addWidget(m_label);
    setMinimumHeight(28);
}

namespace {
// Entries of the front and rear submenus: short-name index and code, left side then right.
struct SideEntry
{
    int shortName; // 0 高频, 1 中频, 2 低频, 3 中高频, 4 中低频, 5 全频
    int code;
};
const SideEntry frontLeft[] = {{0, 1}, {1, 2}, {2, 3}, {4, 5}, {5, 6}};
const SideEntry frontRight[] = {{0, 7}, {1, 8}, {2, 9}, {4, 11}, {5, 12}};
const SideEntry rearLeft[] = {{0, 13}, {1, 25}, {2, 14}, {4, 30}, {5, 15}};
const SideEntry rearRight[] = {{0, 16}, {1, 26}, {2, 17}, {4, 31}, {5, 18}};
const int centreCodes[] = {20, 29, 19, 21};
const int subwooferCodes[] = {22, 23, 24};
const int surroundCodes[] = {27, 28, 32, 33, 34, 35, 36};
} // namespace

CH_Map_Button::CH_Map_Button(QWidget *parent)
    : SkinnedButton(parent)
{
    QPixmapCache::setCacheLimit(1);
    setStyleSheet(fontSizeSheet());
    // The menu (six menus, 41 actions) is built when it is first opened or asked for: built
    // here, every strip's button would hold and polish one that most never open.
    loadTexts();
    connect(this, &QPushButton::clicked, this, &CH_Map_Button::popupmenu);
}

CH_Map_Button::CH_Map_Button(QWidget *parent, ShowOnly)
    : SkinnedButton(parent)
    , sizedByWindow(true)
{
    // Its texts are looked up when its menu is built: until then it names only the position it shows.
    QPixmapCache::setCacheLimit(1);
    connect(this, &QPushButton::clicked, this, &CH_Map_Button::popupmenu);
}

QString CH_Map_Button::fontSizeSheet() const
{
    return isEnglish() ? QStringLiteral("font-size:9px;") : QStringLiteral("font-size:12px;");
}

QString CH_Map_Button::showOnlyWindowSheet()
{
    return QStringLiteral("CH_Map_Button{font-size:%1px;}").arg(currentLanguage == LanguageEnglish ? 9 : 12);
}

bool CH_Map_Button::isEnglish() const
{
    return currentLanguage == LanguageEnglish;
}

void CH_Map_Button::loadTexts()
{
    shortNames[0] = tr("高频");
    shortNames[1] = tr("中频");
    shortNames[2] = tr("低频");
    shortNames[3] = tr("中高频");
    shortNames[4] = tr("中低频");
    shortNames[5] = tr("全频");
    sideNames[0] = tr("左");
    sideNames[1] = tr("右");
    for (int code = 0; code < PositionCount; ++code)
        positionNames[code] = positionName(code);
    textsLoaded = true;
}

QString CH_Map_Button::positionName(int code)
{
    return QCoreApplication::translate("CH_Map_Button", speakerPositionTable[code].name);
}

void CH_Map_Button::buildMenu(bool connectClick)
{
    loadTexts();
    menu = new QMenu(this);
    for (int code = 0; code < PositionCount; ++code) {
        // Parented to the menu so that rebuilding the menu replaces them.
        actions[code] = new QAction(positionNames[code], menu);
        actions[code]->setCheckable(true);
        actions[code]->setData(code);
    }

    // Submenus are children of the menu: a pick in one is reported by the menu itself.
    auto *front = new QMenu(tr("前置"), menu);
    auto *rear = new QMenu(tr("后置"), menu);
    auto *centre = new QMenu(tr("中置"), menu);
    auto *subwoofer = new QMenu(tr("超低"), menu);
    auto *surround = new QMenu(tr("环绕"), menu);

    int titleIndex = 0;
    auto addTitle = [&](QMenu *sub, int sideName) {
        auto *title = new QWidgetAction(menu);
        title->setDefaultWidget(new MyMenuItem(sideNames[sideName]));
        title->setEnabled(false);
        titles[titleIndex++] = title;
        sub->addAction(title);
    };
    auto addSide = [&](QMenu *sub, const SideEntry (&entries)[5]) {
        for (const SideEntry &e : entries) {
            actions[e.code]->setText(shortNames[e.shortName]);
            sub->addAction(actions[e.code]);
        }
    };
    addTitle(front, 0);
    addSide(front, frontLeft);
    addTitle(front, 1);
    addSide(front, frontRight);
    addTitle(rear, 0);
    addSide(rear, rearLeft);
    addTitle(rear, 1);
    addSide(rear, rearRight);
    for (int code : centreCodes)
        centre->addAction(actions[code]);
    for (int code : subwooferCodes)
        subwoofer->addAction(actions[code]);
    for (int code : surroundCodes)
        surround->addAction(actions[code]);

    menu->addAction(actions[0]);
    menu->addMenu(front);
    menu->addMenu(rear);
    menu->addMenu(centre);
    menu->addMenu(subwoofer);
    menu->addMenu(surround);

    const QString fontSize = QStringLiteral("font-size:%1px;").arg(isEnglish() ? 9 : 12);
    menu->setStyleSheet(fontSize);

    connect(menu, &QMenu::triggered, this, &CH_Map_Button::CH_Map_Changed);
    if (connectClick)
        connect(this, &QPushButton::clicked, this, &CH_Map_Button::popupmenu);
}

void CH_Map_Button::rebuildMenu()
{
    if (menu)
        disconnect(menu, &QMenu::triggered, this, &CH_Map_Button::CH_Map_Changed);
    delete menu;
    menu = nullptr;
    for (QAction *&action : actions)
        action = nullptr;
    // The menu comes back in the new language when it is next opened or asked for.
    loadTexts();
    updateText();
    // updateText restyles and labels the button: a locked one stays empty and transparent.
    if (locked)
        setLocked(true);
}

QMenu *CH_Map_Button::positionMenu()
{
    ensureMenu();
    return menu;
}

QAction *CH_Map_Button::positionAction(int code)
{
    if (code < 0 || code >= PositionCount)
        return nullptr;
    ensureMenu();
    return actions[code];
}

void CH_Map_Button::ensureMenu()
{
    // A show-only button builds its menu only when it is opened.
    if (!menu && !sizedByWindow)
        buildMenu(false);
}

void CH_Map_Button::setLocked(bool on)
{
    locked = on;
    if (on) {
        setCursor(Qt::ArrowCursor);
        setStyleSheet(QStringLiteral("background:transparent;border:none;"));
        setText(QString());
    } else {
        setCursor(Qt::PointingHandCursor);
        const int px = isEnglish() ? 9 : 12;
        setStyleSheet(QStringLiteral(
            "QPushButton#QB_CH_TypeName{border:1px solid #a0a0a0;background:#696868;color:#efefef;font-size:%1px;}"
            "QPushButton#QB_CH_TypeName:hover{border:1px solid #4ddb37;color:#4ddb37;}"
            "QPushButton#QB_CH_TypeName:disabled{border:1px solid #838282;color:#a0a0a0;}").arg(px));
    }
    update();
}

void CH_Map_Button::setBlocked(bool on)
{
    blocked = on;
    setCursor(on ? Qt::ArrowCursor : Qt::PointingHandCursor);
    setEnabled(!on);
    update();
}

uint8_t *CH_Map_Button::positionByte() const
{
    if (channel < 0 || channel >= AnalogInputCount)
        return nullptr;
    if (side == InputSide)
        return &SystemBlock.inputPositions[channel];
    if (side == OutputSide)
        return &SystemBlock.outputPositions[channel];
    return nullptr;
}

void CH_Map_Button::updateText()
{
    int code = 0;
    {
        QMutexLocker lock(&dataLock);
        // A code beyond the table (from the device or a file) is shown as none, never stored back.
        if (const uint8_t *byte = positionByte())
            code = *byte < PositionCount ? *byte : 0;
    }
    shownCode = code;
    // Setting a style sheet restyles the button and its menu even when the text is the same.
    const QString sheet = fontSizeSheet();
    if (!sizedByWindow && styleSheet() != sheet)
        setStyleSheet(sheet);
    setText(textsLoaded ? positionNames[shownCode] : positionName(shownCode));
}

void CH_Map_Button::popupmenu()
{
    if (locked || blocked)
        return;
    if (!menu)
        buildMenu(false);
    for (QAction *action : actions) {
        action->setChecked(false);
        action->setEnabled(true);
    }
    int own = 0;
    {
        QMutexLocker lock(&dataLock);
        const uint8_t *table = side == InputSide ? SystemBlock.inputPositions
                             : side == OutputSide ? SystemBlock.outputPositions : nullptr;
        if (table) {
            int holders[256] = {};
            for (int i = 0; i < AnalogInputCount; ++i)
                ++holders[table[i]];
            // A code two channels already hold is offered to nobody, the holders included.
            for (int code = 1; code < PositionCount; ++code)
                if (holders[code] >= 2)
                    actions[code]->setEnabled(false);
        }
        if (const uint8_t *byte = positionByte())
            own = *byte;
    }
    if (own > 0 && own < PositionCount)
        actions[own]->setChecked(true);
    MenuPicker::exec(menu, mapToGlobal(QPoint(0, height())));
}

void CH_Map_Button::CH_Map_Changed(QAction *action)
{
    if (!action)
        return;
    const int code = action->data().toInt();
    if (code < 0 || code >= PositionCount)
        return;
    {
        QMutexLocker lock(&dataLock);
        // An input button is bound to its analog index, an output button to its channel.
        if (channel >= 0 && channel < AnalogInputCount)
            SetSpeakerPosition(ChannelSide(side), side == InputSide ? channel + FirstAnalogInput : channel, code);
    }
    updateText();
    emit eqChanged();
}
