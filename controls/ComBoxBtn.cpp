/*
 * Builds a combo box whose text sits in a read-only line edit and whose look comes from two
 * background images. Clicks land on the line edit, which covers most of the box, so its signal is
 * what opens the list. Hover and lock state only steer what painting shows.
 */
#include "controls/ComBoxBtn.h"

#include "base/Pictures.h"

#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

PopupLineEdit::PopupLineEdit(QWidget *parent)
    : QLineEdit(parent)
{
    setCursor(Qt::PointingHandCursor);
}

void PopupLineEdit::mouseReleaseEvent(QMouseEvent *event)
{
    event->accept();
    emit clicked();
}

void PopupLineEdit::mouseDoubleClickEvent(QMouseEvent *event)
{
    // Kept from the base class, which would select the word; the release that follows still emits
    // clicked.
    event->accept();
}

void ComboBoxDelegate::initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const
{
    QStyledItemDelegate::initStyleOption(option, index);
    // Set after the base call, which fills in the alignment from the model and would overwrite it.
    option->displayAlignment = Qt::AlignCenter;
}

ComBoxBtn::ComBoxBtn(QWidget *parent)
    : QComboBox(parent)
{
    setCursor(Qt::PointingHandCursor);
    // A wheel turn over the box must neither give it the focus nor change it.
    setFocusPolicy(Qt::StrongFocus);
    m_lineEdit = new PopupLineEdit(this);
    m_lineEdit->setReadOnly(true);
    m_lineEdit->setAlignment(Qt::AlignCenter);
    setLineEdit(m_lineEdit);
    connect(m_lineEdit, &PopupLineEdit::clicked, this, &ComBoxBtn::popupTop);
    setItemDelegate(new ComboBoxDelegate(this));
    setMaxVisibleItems(20);
}

void ComBoxBtn::setPixmaps(const QString &background, const QString &hoverBackground)
{
    m_background = Pictures::get(background);
    m_hoverBackground = Pictures::get(hoverBackground);
    setFixedSize(m_background.size());
    m_lineEdit->setFixedSize(m_background.width() - 10, m_background.height());
    setStyleSheet(QStringLiteral("QComboBox{background:transparent;padding:0;text-align:center;}"));
}

void ComBoxBtn::setLocked(bool locked)
{
    m_locked = locked;
    // The line edit is a child that paints itself, so it is hidden separately; paintEvent only
    // leaves out the image.
    m_lineEdit->setVisible(!locked);
    setEnabled(!locked);
    update();
}

void ComBoxBtn::popupTop()
{
    if (count() >= 2)
        showPopup();
}

void ComBoxBtn::enterEvent(QEvent *event)
{
    if (isEnabled()) {
        m_hovered = true;
        update();
    }
    QComboBox::enterEvent(event);
}

void ComBoxBtn::leaveEvent(QEvent *event)
{
    m_hovered = false;
    update();
    QComboBox::leaveEvent(event);
}

void ComBoxBtn::paintEvent(QPaintEvent *event)
{
    // The image goes over whatever the base class drew. The text stays visible because the line
    // edit, as a child widget, is painted after its parent.
    QComboBox::paintEvent(event);
    if (m_background.isNull() || m_locked)
        return;
    QPainter painter(this);
    painter.drawPixmap(0, 0, m_hovered ? m_hoverBackground : m_background);
}

void ComBoxBtn::wheelEvent(QWheelEvent *event)
{
    if (hasFocus())
        QComboBox::wheelEvent(event);
    else
        event->ignore();
}
