#pragma once

#include <QPixmap>
#include <QString>
#include <Qt>

class QPushButton;
class QWidget;

// The face pictures of a skinned push button, drawn from the picture table: a style sheet that
// names them as border images decodes them again for every button and every state it styles,
// because the toolkit's shared pixmap cache is kept tiny. The style sheet still draws the
// background, the frame and the text; the picture lies between background and text, stretched
// over the button as the border image lay, its edges as wide as the button's frame. A button
// whose style gives it no frame needs a style rule without one ("border:none"), one with a
// frame keeps it unseen ("border-color:transparent"), as under a border image.
struct SkinFaces
{
    QPixmap normal;
    QPixmap hover;
    QPixmap checked;      // none: checked looks as unchecked
    QPixmap checkedHover; // none: the checked picture
    QPixmap disabled;     // none: disabled looks as enabled

    // Each from the picture table; an empty path gives no picture.
    static SkinFaces load(const QString &normal, const QString &hover, const QString &checked = QString(),
                          const QString &checkedHover = QString(), const QString &disabled = QString());
};

namespace SkinFace {

// Paints the button in its current state with its faces. Without a normal picture (a skin that
// has none) nothing is painted and false is returned: the style alone paints the button then.
bool paint(QPushButton *button, const SkinFaces &faces);

// The button paints its faces from now on (see paint), in place of the faces it had.
// The painter is the button's child named "skinFace".
void install(QPushButton *button, const SkinFaces &faces);

// The widget's background picture from the picture table, drawn where a style-sheet
// background-image with no repeat and that position would lie, under the widget's own painting.
// The painter is the widget's child named "skinFace".
void installBackground(QWidget *widget, const QPixmap &picture, Qt::Alignment position);

} // namespace SkinFace
