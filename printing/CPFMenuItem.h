#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>

class QAction;
class QHBoxLayout;
class QLabel;
class QMenu;
class QPushButton;

// One remembered text of a pick-list menu of the installation sheet: the text, with a small
// delete button over its left end. It only reports the choice or the deletion; the sheet
// changes the list and rebuilds the menu. In a menu it is highlighted while it is the menu's
// active entry, so the arrow keys show where Return will choose; the pointer makes the entry
// under it the active one, as in any menu.
class CPFMenuItem : public QWidget
{
    Q_OBJECT

public:
    CPFMenuItem(QWidget *parent, const QString &text);
    ~CPFMenuItem() override;

    QString text() const { return m_text; }
    bool isHovered() const { return hovered; }
    bool isHighlighted() const;
    QPushButton *deleteButton() const { return delButton; }

signals:
    void clicked(QString text);
    void delItem(QString text);

public slots:
    void On_Del_Item_Func();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void enterEvent(QEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    QMenu *menu() const;
    QAction *menuAction() const; // the menu's entry that shows this item

    const QString m_text;
    QLabel *titleLabel = nullptr;
    QPushButton *delButton = nullptr;
    QHBoxLayout *layout = nullptr;
    bool hovered = false;
    bool shownHighlighted = false; // as last painted
    mutable QPointer<QAction> ownAction;
    // A left press reached this item: only such a click chooses it. The click that opened the
    // menu under the pointer ends here with a release alone.
    bool pressed = false;
};
