#include "controls/CustomButton.h"

#include "controls/MenuPicker.h"
#include "controls/SkinFace.h"
#include "device/DataModel.h"
#include "device/LinkedEdits.h"

#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QMutexLocker>
#include <QWidgetAction>

CustomButton::CustomButton(QWidget *parent)
    : SkinnedButton(parent)
{
    setCheckable(true);
    setChecked(false);
    m_clickTimer.setSingleShot(false);
    connect(&m_clickTimer, &QTimer::timeout, this, &CustomButton::slotTimerTimeOut);
    // A double click opens no menu: the timer stops before anyone else hears of it.
    connect(this, &SkinnedButton::doubleClicked, &m_clickTimer, &QTimer::stop);
    // The menu is built when it is first opened or asked for (linkMenu): built here, every
    // strip would hold and polish nine labels and a menu that most never open.
}

QMenu *CustomButton::linkMenu()
{
    if (!m_menu)
        buildLinkMenu();
    return m_menu;
}

void CustomButton::buildLinkMenu()
{
    m_menu = new QMenu(this);
    m_menu->setObjectName(QStringLiteral("QMenu_LinkBtn"));
    for (int i = 0; i < MenuEntryCount; ++i) {
        const int entry = i + 1;
        auto *action = new QWidgetAction(m_menu);
        auto *label = new QLabel;
        label->setFixedSize(80, 30);
        label->setAlignment(Qt::AlignCenter);
        const QString name = QStringLiteral("LinkActLabel%1").arg(entry);
        label->setObjectName(name);
        if (entry <= 8) {
            label->setText(tr("联调 ") + QString::number(entry));
            action->setData(entry);
        } else {
            label->setText(tr("取消联调"));
            action->setData(0);
        }
        action->setDefaultWidget(label);
        m_menu->addAction(action);
        m_actions[i] = action;
        m_labels[i] = label;
    }
    connect(m_menu, &QMenu::triggered, this, &CustomButton::SLOT_Link_Changed);
}

void CustomButton::rebuildLinkMenu()
{
    if (!m_menu)
        return;
    disconnect(m_menu, &QMenu::triggered, this, &CustomButton::SLOT_Link_Changed);
    delete m_menu;
    m_menu = nullptr;
    // Built again, in the new language, when it is next opened or asked for.
}

void CustomButton::updateLinkText()
{
    int group = 0;
    {
        QMutexLocker lock(&dataLock);
        if (channelType == OutputSide) {
            if (channel >= 0 && channel < OutputCount)
                group = LinkTables.outputGroup[channel];
        } else if (channel >= 0 && channel < InputCount) {
            group = LinkTables.inputGroup[channel];
        }
    }
    // A group beyond 8 (from the device or a file) is shown bounded, never stored back.
    setText(group == 0 ? QString() : QString::number(qBound(1, group, 8)));
}

void CustomButton::SLOT_Link_Changed(QAction *action)
{
    if (!action)
        return;
    const int group = action->data().toInt();
    {
        QMutexLocker lock(&dataLock);
        SetLinkGroup(ChannelSide(channelType), channel, group);
    }
    updateLinkText();
    emit mouseClicked();
}

QPoint CustomButton::menuPosition() const
{
    return mapToGlobal(QPoint(width(), 0));
}

void CustomButton::slotTimerTimeOut()
{
    m_clickTimer.stop();
    QMenu *menu = linkMenu();
    menu->setActiveAction(nullptr);
    MenuPicker::exec(menu, menuPosition());
}

void CustomButton::mousePressEvent(QMouseEvent *event)
{
    // Not passed on: no pressed look, no clicked(), no toggling.
    if (event->button() == Qt::LeftButton)
        m_clickTimer.start(220);
}

void CustomButton::setPictures(const QString &normal, const QString &focus, const QString &checked,
                               const QString &disabled)
{
    SkinFace::install(this, SkinFaces::load(normal, focus, checked, QString(), disabled));
}
