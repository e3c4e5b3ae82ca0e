#pragma once

#include <QString>

// Window backgrounds given by the style sheet, painted from the picture table.
//
// The toolkit loads a style sheet's pictures again each time it polishes a widget, and with the
// program's pixmap cache kept tiny that means decoding a window-sized picture every time a
// window opens. A rule whose only declaration is a window's background picture keeps its place in
// the style sheet with an empty picture, and the picture is painted here instead, in the same
// place and at the same point of the paint (after the style sheet's background, before the
// widget's own painting), from a picture loaded once per process.
//
// Rules taken over, each the whole of its rule with a single "Class#name" or "#name" selector:
//   background-image:url(P);background-repeat:no-repeat;   picture at the top left
//   background:url(P) no-repeat;                            picture at the top left
//   border-image:url(P);                                    picture stretched over the widget
namespace WindowBackgrounds {

// The style sheet with the pictures of the rules taken over emptied; their pictures are painted
// from now on, in place of those of an earlier call. GUI thread only; needs the application object.
QString adopt(const QString &styleSheet);

// The picture painted behind the widget of that object name, or an empty path.
QString pictureOf(const QString &objectName);

} // namespace WindowBackgrounds
