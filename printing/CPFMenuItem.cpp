#include "printing/CPFMenuItem.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>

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
    delButton->setObjectName(QStringLiteral("CFP_MenuDelBtn"));
    delButton->move(0, 5);

    layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(titleLabel);

    connect(delButton, &QPushButton::clicked, this, &CPFMenuItem::On_Del_Item_Func);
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

void CPFMenuItem::enterEvent(QEvent *event)
{
    QWidget::enterEvent(event);
    hovered = true;
    update();
}

void CPFMenuItem::leaveEvent(QEvent *event)
{
    QWidget::leaveEvent(event);
    hovered = false;
    update();
}

void CPFMenuItem::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setPen(Qt::NoPen);
    if (hovered)
        painter.setBrush(QColor(QStringLiteral("#4fa5ff")));
    painter.drawRect(0, 0, width(), height());
}
