#pragma once

#include "controls/SkinnedButton.h"

#include <QPoint>
#include <QTimer>

class QAction;
class QLabel;
class QMenu;
class QWidgetAction;

// The link button of a channel strip: shows the channel's link group and, 220 ms after a
// single click (a double click means something else to the strip), offers the groups 1..8
// and "unlink" in a menu. A pick writes LinkTables and the record's linkGroup byte.
// It takes dataLock itself for its reads and writes: never call it with the lock held.
class CustomButton : public SkinnedButton
{
    Q_OBJECT

public:
    explicit CustomButton(QWidget *parent = nullptr);

    void updateLinkText();
    void rebuildLinkMenu();
    QMenu *linkMenu(); // built if it is not built yet
    // Where the menu opens: the button's top-right corner on screen.
    QPoint menuPosition() const;
    // The skin's face pictures (SkinFace::install).
    void setPictures(const QString &normal, const QString &focus, const QString &checked,
                     const QString &disabled);

    int channel = 0;     // 0-based channel of the strip
    int channelType = 3; // 3 input, 4 output

    static constexpr int MenuEntryCount = 9;

signals:
    void mouseClicked();

public slots:
    void SLOT_Link_Changed(QAction *action);
    void slotTimerTimeOut();

protected:
    void mousePressEvent(QMouseEvent *event) override;

private:
    void buildLinkMenu();

    QTimer m_clickTimer;
    QMenu *m_menu = nullptr;
    QWidgetAction *m_actions[MenuEntryCount] = {};
    QLabel *m_labels[MenuEntryCount] = {};
};
