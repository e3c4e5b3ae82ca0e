#pragma once

#include <QFont>
#include <QLabel>

// A label for numbers and headings that can be made clickable and recoloured.
class NumLabel : public QLabel
{
    Q_OBJECT

public:
    explicit NumLabel(QWidget *parent = nullptr);

    void setTextColor(const QString &color);
    QString textColor() const { return m_textColor; }
    void setFontPointSize(int size);
    void setClickable(bool clickable);

signals:
    void clicked();
    void doubleClicked(int value);

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    QString m_textColor = QStringLiteral("#666");
    QFont m_font;
    bool m_clickable = false;
};
