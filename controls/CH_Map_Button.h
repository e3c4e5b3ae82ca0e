#pragma once

#include "controls/SkinnedButton.h"

#include <QPoint>
#include <QString>
#include <QWidget>

class QAction;
class QLabel;
class QMenu;
class QWidgetAction;

// Title row of the position menu's front and rear submenus ("左" / "右").
class MyMenuItem : public QWidget
{
    Q_OBJECT

public:
    explicit MyMenuItem(const QString &text, QWidget *parent = nullptr);
    QLabel *label() const { return m_label; }

private:
    QLabel *m_label;
};

// The speaker-position button of a strip: shows the channel's position and offers the others
// in a grouped menu. A pick writes the position and re-derives what depends on it (an output's
// crossover and mix levels, an analog input's crossover and routing). It takes dataLock itself for
// its reads and writes: never call it with the lock held.
class CH_Map_Button : public SkinnedButton
{
    Q_OBJECT

public:
    explicit CH_Map_Button(QWidget *parent = nullptr);
    // A button that only shows a position, blocked for good (the installation sheet's): its
    // menu is built only if it is ever opened.
    struct ShowOnly
    {
    };
    CH_Map_Button(QWidget *parent, ShowOnly);
    // The font size of show-only buttons, for the one sheet of the window that holds them: a
    // sheet of their own on each made every one parse and polish it separately.
    static QString showOnlyWindowSheet();

    void buildMenu(bool connectClick);
    void rebuildMenu();
    void setLocked(bool locked);
    void setBlocked(bool blocked);
    void updateText();

    bool isLocked() const { return locked; }
    bool isBlocked() const { return blocked; }
    int shownPosition() const { return shownCode; }
    // Both build the menu if it is not built yet; a show-only button's stays unbuilt (nullptr)
    // until it is opened.
    QMenu *positionMenu();
    // The action of a position code 0..36, nullptr for any other code or without a menu.
    QAction *positionAction(int code);

    int channel = -1; // analog input 0..15 or output 0..15
    int side = 4;     // 3 inputPositions, 4 outputPositions

    static constexpr int PositionCount = 37;

signals:
    void eqChanged();

public slots:
    void CH_Map_Changed(QAction *action);
    void popupmenu();

protected:

private:
    // The position byte this button shows; nullptr while channel or side is out of range.
    uint8_t *positionByte() const;
    void ensureMenu();
    void loadTexts();
    static QString positionName(int code); // in the current language
    bool isEnglish() const;
    QString fontSizeSheet() const; // the button's own sheet: its text size in the current language

    QMenu *menu = nullptr;
    QAction *actions[PositionCount] = {};
    QWidgetAction *titles[4] = {};
    QString shortNames[6];
    QString sideNames[2];
    bool locked = false;
    bool blocked = false;
    int shownCode = 0;
    bool sizedByWindow = false; // its font size comes from the window's sheet
    bool textsLoaded = false;   // the names below are filled
    QString positionNames[PositionCount];
};
