#pragma once

#include <QPoint>
#include <QPushButton>

// The mouse rules every skinned push button follows: the hover state (only while enabled),
// a right click reported on release with its global position, and a left double click that
// also counts as a press. The subclasses paint and add their own press handling.
class SkinnedButton : public QPushButton
{
    Q_OBJECT

public:
    explicit SkinnedButton(QWidget *parent = nullptr);

    bool isHovered() const { return m_hovered; }
    // Whether the pointer coming over the button raises mouseEntered (by default never).
    enum class EnterReport { Never, WhenEnabled, Always };
    void setEnterReport(EnterReport report) { m_enterReport = report; }

signals:
    void mouseEntered();
    void mouseLeaved();
    void rightButtonClicked(QPoint globalPos);
    void doubleClicked();

protected:
    void enterEvent(QEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    bool m_hovered = false;
    EnterReport m_enterReport = EnterReport::Never;
};
