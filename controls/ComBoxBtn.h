#pragma once

#include <QComboBox>
#include <QLineEdit>
#include <QPixmap>
#include <QStyledItemDelegate>

// Read-only text field of the combo box: a click anywhere on it asks for the list.
class PopupLineEdit : public QLineEdit
{
    Q_OBJECT

public:
    explicit PopupLineEdit(QWidget *parent = nullptr);

signals:
    void clicked();

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
};

// Paints every list entry centred.
class ComboBoxDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override;
};

// The skinned drop-down list: its current entry in a centred read-only line edit over a
// background image; the list opens only when there is something to choose. The wheel changes
// the entry only while the box has the keyboard focus; otherwise it passes to the parent.
class ComBoxBtn : public QComboBox
{
    Q_OBJECT

public:
    explicit ComBoxBtn(QWidget *parent = nullptr);

    void setPixmaps(const QString &background, const QString &hoverBackground);
    void setLocked(bool locked);
    bool isLocked() const { return m_locked; }
    bool isHovered() const { return m_hovered; }
    PopupLineEdit *popupLineEdit() const { return m_lineEdit; }

public slots:
    void popupTop();

protected:
    void enterEvent(QEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;

private:
    bool m_hovered = false;
    bool m_locked = false;
    QPixmap m_background;
    QPixmap m_hoverBackground;
    PopupLineEdit *m_lineEdit;
};
