/*
 * Paints a push button from state pictures and two texts held in the object. The picture setters
 * load the images and fix the button's size to one of them; paintEvent then chooses picture, text
 * and colour from three facts: whether the button is enabled, whether the pointer is over it,
 * which SkinnedButton keeps track of, and whether it is selected.
 */
#include "controls/myPushButton.h"

#include "base/Pictures.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmapCache>

myPushButton::myPushButton(QWidget *parent)
    : myPushButton(parent, SheetOfWindow())
{
    setStyleSheet(QStringLiteral("QPushButton{background:transparent;}"));
}

myPushButton::myPushButton(QWidget *parent, SheetOfWindow)
    : SkinnedButton(parent)
{
    setEnterReport(EnterReport::Always);
    // The skins load every state image once and keep it; the shared cache only costs memory.
    QPixmapCache::setCacheLimit(1);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::NoFocus);
    setFlat(true);
}

QString myPushButton::windowSheet()
{
    // The selector is the class name, so in a window's sheet it reaches this class and its
    // subclasses and leaves other push buttons alone.
    return QStringLiteral("myPushButton{background:transparent;}");
}

void myPushButton::setPixmapNames(const QString &normal, const QString &focus, const QString &sel,
                                  const QString &selFocus, const QString &disable,
                                  const QString &disableSel)
{
    m_normal = Pictures::get(normal);
    m_focus = Pictures::get(focus);
    m_sel = Pictures::get(sel);
    m_selFocus = selFocus.isEmpty() ? m_sel : Pictures::get(selFocus);
    m_disable = Pictures::get(disable);
    m_disableSel = Pictures::get(disableSel);
    // One disabled picture is enough: it then serves the selected state too.
    if (m_disableSel.isNull() && !m_disable.isNull())
        m_disableSel = m_disable;
    resize(m_normal.size());
    // Equal minimum and maximum sizes keep a layout from stretching the button away from its
    // picture.
    setMinimumSize(m_normal.size());
    setMaximumSize(m_normal.size());
}

void myPushButton::setFixedPixmaps(const QString &disable, const QString &disableSel)
{
    m_disable = Pictures::get(disable);
    m_disableSel = Pictures::get(disableSel);
    if (m_disableSel.isNull())
        m_disableSel = m_disable;
    resize(m_disable.size());
    setMinimumSize(m_disable.size());
    setMaximumSize(m_disable.size());
}

void myPushButton::setTexts(const QString &text, const QString &selectedText)
{
    m_text = text;
    m_selectedText = selectedText.isEmpty() ? text : selectedText;
}

void myPushButton::setTextColors(const QColor &normal, const QColor &focus, const QColor &sel,
                                 const QColor &selFocus)
{
    m_normalColor = normal;
    m_focusColor = focus;
    m_selColor = sel;
    // A fourth colour left out follows the hover colour, not the selected one.
    m_selFocusColor = selFocus.isValid() ? selFocus : m_focusColor;
}

void myPushButton::setSelected(bool selected, bool emitEntered)
{
    if (m_selected != selected) {
        m_selected = selected;
        update();
    }
    // Goes out even when the selection did not change, and whatever the enter report is set to.
    if (emitEntered)
        emit mouseEntered();
}

void myPushButton::paintEvent(QPaintEvent *event)
{
    QPushButton::paintEvent(event);
    QPainter painter(this);

    // The top moves by twice m_frameY so that centred text moves by it once: at height 30 and
    // m_frameY 3 the middle goes from 15 to 18.
    m_textRect = QRect(QPoint(0, 2 * m_frameY), QPoint(width(), height()));

    // With neither picture the button is a plain block in the window colour, and its text is not
    // painted.
    if (m_normal.isNull() && m_disable.isNull()) {
        painter.setPen(Qt::transparent);
        painter.setBrush(palette().brush(QPalette::Window));
        painter.drawRect(m_textRect);
        return;
    }

    const bool enabled = isEnabled();
    // Holds for everything drawn after it, so a disabled picture also appears at half strength.
    if (!enabled)
        painter.setOpacity(0.5);

    const QSize imageSize = m_normal.isNull() ? m_disable.size() : m_normal.size();
    m_imagePos = QPoint((width() - imageSize.width()) / 2, (height() - imageSize.height()) / 2);

    QFont font = QApplication::font();
    font.setPointSize(m_fontPointSize);
    // 75 and 50 are the bold and normal weights of Qt 5.
    font.setWeight(boldText ? 75 : 50);
    painter.setFont(font);

    // A disabled button without a disabled picture goes on below and shows its ordinary state
    // picture, faded.
    if (!enabled && !m_disable.isNull()) {
        painter.drawPixmap(m_imagePos, m_selected ? m_disableSel : m_disable);
        painter.setPen(m_disableColor);
        painter.drawText(m_textRect, Qt::AlignCenter, m_selected ? m_selectedText : m_text);
        return;
    }

    const QPixmap *image;
    QColor color;
    if (!isHovered() && !m_selected) {
        image = &m_normal;
        color = enabled ? m_normalColor : m_disableColor;
    } else if (isHovered() && !m_selected) {
        image = &m_focus;
        color = m_focusColor;
    } else if (!isHovered()) {
        image = &m_sel;
        color = enabled ? m_selColor : m_disableColor;
    } else {
        image = &m_selFocus;
        color = enabled ? m_selFocusColor : m_disableColor;
    }
    if (!image->isNull())
        painter.drawPixmap(m_imagePos, *image);
    const QString &text = m_selected ? m_selectedText : m_text;
    if (!text.isEmpty()) {
        // An unset colour paints opaque black.
        painter.setPen(color.isValid() ? color : QColor(Qt::black));
        painter.drawText(m_textRect, Qt::AlignCenter, text);
    }
}

void myPushButton::mousePressEvent(QMouseEvent *event)
{
    // The button itself refuses focus, so a click would leave it where it was. The buddy gets it
    // before the base class handles the press, and so before pressed and clicked go out.
    if (event->button() == Qt::LeftButton && focusBuddy)
        focusBuddy->setFocus(Qt::OtherFocusReason);
    QPushButton::mousePressEvent(event);
}
