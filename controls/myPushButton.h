#pragma once

#include <QColor>
#include <QPixmap>
#include <QPoint>
#include "controls/SkinnedButton.h"

#include <QRect>
#include <QString>

// The skinned push button: painted entirely from up to six state images and two texts.
// "Focus" means the mouse is over the button; "selected" is the button's own toggle state,
// changed only by setSelected (a click never toggles it).
class myPushButton : public SkinnedButton
{
    Q_OBJECT

public:
    explicit myPushButton(QWidget *parent = nullptr);
    // A button whose window gives it its clear background through the window's one sheet
    // (windowSheet()), instead of a sheet of its own on each button, which every button parses
    // and polishes separately.
    struct SheetOfWindow
    {
    };
    myPushButton(QWidget *parent, SheetOfWindow);
    static QString windowSheet();

    // normal, focus, selected, selected-focus, disabled, disabled-selected
    void setPixmapNames(const QString &normal, const QString &focus, const QString &sel,
                        const QString &selFocus, const QString &disable, const QString &disableSel);
    // A button that is only ever shown disabled: disabled and disabled-selected images.
    void setFixedPixmaps(const QString &disable, const QString &disableSel);
    void setTexts(const QString &text, const QString &selectedText);
    // The text painted in the current state.
    QString shownText() const { return m_selected ? m_selectedText : m_text; }
    void setTextColors(const QColor &normal, const QColor &focus, const QColor &sel,
                       const QColor &selFocus = QColor());
    void setSelected(bool selected, bool emitEntered = false);
    bool isSelected() const { return m_selected; }
    void setFontPointSize(int size) { m_fontPointSize = size; }
    int fontPointSize() const { return m_fontPointSize; }
    void setFrameY(int y) { m_frameY = y; }
    // mouseEntered only while enabled (by default also over a disabled button).
    void setEnterOnlyWhenEnabled(bool on) { setEnterReport(on ? EnterReport::WhenEnabled : EnterReport::Always); }

    // The rectangle the text or the frame is drawn in by the last paint.
    QRect textRect() const { return m_textRect; }

    int channelTag = -1;          // free for the owner; the button never reads it
    bool boldText = false;        // paint the text bold
    QWidget *focusBuddy = nullptr; // not owned; takes keyboard focus on a left press

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    bool m_selected = false;
    QString m_text;
    QString m_selectedText;
    QPixmap m_normal;
    QPixmap m_focus;
    QPixmap m_sel;
    QPixmap m_selFocus;
    QPixmap m_disable;
    QPixmap m_disableSel;
    QColor m_normalColor{"#000"};
    QColor m_focusColor{"#F00"};
    QColor m_selColor{"#FFF"};
    QColor m_selFocusColor;
    QColor m_disableColor{"#aeaeae"};
    QRect m_textRect;
    QPoint m_imagePos;
    int m_frameY = 0;
    int m_fontPointSize = 9;
};
