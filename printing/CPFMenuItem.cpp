#include "printing/CPFMenuItem.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QWidgetAction>

CPFMenuItem::CPFMenuItem(QWidget *parent, const QString &text)
    : QWidget(parent)
    , m_text(text)
{
    setMinimumHeight(30);

    titleLabel = new QLabel(m_text, this);
    titleLabel->setObjectName(QStringLiteral("CFP_MenuTitle"));
    titleLabel->setWordWrap(true);

    // Outside the layout: it lies over the label's left padding, centred in the 30-pixel row.
    delButton = new QPushButton(this);
    delButton->setFixedSize(20, 20);
    delButton->setCursor(Qt::PointingHandCursor);
    // The keys stay with the list: Return chooses the highlighted text, never deletes it.
    delButton->setFocusPolicy(Qt::NoFocus);
    delButton->setObjectName(QStringLiteral("CFP_MenuDelBtn"));
    delButton->move(0, 5);

    layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(titleLabel);

    connect(delButton, &QPushButton::clicked, this, &CPFMenuItem::On_Del_Item_Func);
    // The keys move the menu's active entry; the highlight follows it. Only the entry that
    // takes it and the one that shows it repaint.
    if (QMenu *list = menu()) {
        connect(list, &QMenu::hovered, this, [this](QAction *active) {
            if (shownHighlighted || active == menuAction())
                update();
        });
    }
}

CPFMenuItem::~CPFMenuItem()
{
    delete titleLabel;
    delete delButton;
    delete layout;
}

void CPFMenuItem::On_Del_Item_Func()
{
    emit delItem(m_text);
}

void CPFMenuItem::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        pressed = true;
    // Accepted, so the menu under the item does not take the press as its own.
    event->accept();
}

void CPFMenuItem::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    const bool chosen = pressed;
    pressed = false;
    if (chosen)
        emit clicked(m_text);
}

QMenu *CPFMenuItem::menu() const
{
    return qobject_cast<QMenu *>(parentWidget());
}

QAction *CPFMenuItem::menuAction() const
{
    // Looked up once: the entry is added after this item is made, and it owns the item.
    if (!ownAction) {
        if (QMenu *list = menu()) {
            for (QAction *action : list->actions()) {
                if (auto *entry = qobject_cast<QWidgetAction *>(action); entry && entry->defaultWidget() == this) {
                    ownAction = action;
                    break;
                }
            }
        }
    }
    return ownAction;
}

bool CPFMenuItem::isHighlighted() const
{
    // In a menu one entry is highlighted, the active one, whether the pointer or a key made it so.
    if (QAction *own = menuAction())
        return menu()->activeAction() == own;
    return hovered;
}

void CPFMenuItem::enterEvent(QEvent *event)
{
    QWidget::enterEvent(event);
    hovered = true;
    // The keys go on from the entry under the pointer, as in any menu.
    if (QAction *own = menuAction())
        menu()->setActiveAction(own);
    update();
}

void CPFMenuItem::leaveEvent(QEvent *event)
{
    QWidget::leaveEvent(event);
    hovered = false;
    if (QAction *own = menuAction(); own && menu()->activeAction() == own)
        menu()->setActiveAction(nullptr);
    update();
}

void CPFMenuItem::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setPen(Qt::NoPen);
    shownHighlighted = isHighlighted();
    if (shownHighlighted)
        painter.setBrush(QColor(QStringLiteral("#4fa5ff")));
    painter.drawRect(0, 0, width(), height());
}
