#pragma once

// Registration API and drawing helpers of the skin art generator.
//
// Every picture of a skin is drawn here, at build time, from a table entry: the key (the
// path under ":/Theme/<skin>/" without suffix, e.g. "Public/CloseBtn_Normal"), its size in
// pixels, the skin folder and a draw function. Each area keeps its own table in
// tools/skinart/art_<area>.cpp:
//
//     #include "SkinArt.h"
//     using namespace SkinArt;
//     static void registerMyArea()
//     {
//         addButton("Public/MinBtn", {16, 16}, Glyph::Minimize);
//         add("MsgBox/Info_ico", {48, 48}, [](QPainter &p, const QRectF &r) { badge(p, r, Palette::info, Glyph::Info); });
//     }
//     SKINART_AREA(registerMyArea)
//
// A key drawn twice in one skin stops the build, so two areas never fight over a picture.

#include <QColor>
#include <QList>
#include <QPainter>
#include <QRectF>
#include <QSize>
#include <QString>

#include <functional>

namespace SkinArt {

// Widget states as the picture names spell them ("Focus" = under the mouse, "Sel" = selected).
enum class State { Normal, Focus, Sel, SelFocus, Disable };
QString suffix(State state); // "_Normal", "_Focus", "_Sel", "_Sel_Focus", "_Disable"
const QList<State> &allStates();

// One colour scheme for every picture, so areas stay consistent.
namespace Palette {
extern const QColor window;     // main background
extern const QColor panel;      // raised panels, dialog bodies
extern const QColor control;    // button face
extern const QColor controlHi;  // button face under the mouse
extern const QColor border;     // 1 px frames
extern const QColor borderHi;   // frame under the mouse
extern const QColor text;       // normal text and glyphs
extern const QColor textDim;    // disabled text and glyphs
extern const QColor accent;     // selection and progress
extern const QColor accentHi;   // selection under the mouse
extern const QColor titleBand;  // light title band of message boxes
extern const QColor info;       // icon colours
extern const QColor warn;
extern const QColor error;
} // namespace Palette

using Painter = std::function<void(QPainter &, const QRectF &)>;
using StatePainter = std::function<void(QPainter &, const QRectF &, State)>;

// Registers one picture. The painter starts antialiased on a transparent image of that size.
void add(const QString &key, QSize size, Painter draw, const QString &skin = QStringLiteral("Default"));

// Registers key + suffix(state) for each of the given states (all five by default).
void addStates(const QString &keyBase, QSize size, StatePainter draw,
               const QList<State> &states = allStates(), const QString &skin = QStringLiteral("Default"));

// Small line glyphs drawn centred in a rectangle.
enum class Glyph {
    None, Close, Minimize, Maximize, Restore, Plus, Minus, ArrowUp, ArrowDown, ArrowLeft, ArrowRight,
    Check, Exclamation, Info, Cross, Menu, Link, Power, Usb, UsbOff, Phase, Speaker, SpeakerMute,
    Gear, Folder, Save, Refresh
};
void glyph(QPainter &p, const QRectF &r, Glyph g, const QColor &colour, qreal lineWidth = 0 /* 0 = from size */);

// A rounded dark button face with a 1 px frame; selected states use the accent colour.
void darkButton(QPainter &p, const QRectF &r, State state, qreal radius = 4);
// Colour of a glyph or caption on darkButton in that state.
QColor foreground(State state);
// darkButton with a glyph or a caption on it, in all given states: key_Normal, key_Focus, ...
void addButton(const QString &keyBase, QSize size, Glyph g, const QList<State> &states = allStates(),
               const QString &skin = QStringLiteral("Default"));
void addTextButton(const QString &keyBase, QSize size, const QString &caption, int pixelSize = 12,
                   const QList<State> &states = allStates(), const QString &skin = QStringLiteral("Default"));

// Text centred (or with flags) in r, in the CJK font.
void text(QPainter &p, const QRectF &r, const QString &caption, const QColor &colour, int pixelSize,
          bool bold = false, int flags = Qt::AlignCenter);

// A round coloured badge with a glyph, for message and status icons.
void badge(QPainter &p, const QRectF &r, const QColor &colour, Glyph g);

// The maker's mark: a stylised waveform in a dark rounded square (the window's logo, the
// printed sheet's logo).
void waveMark(QPainter &p, const QRectF &mark, qreal radius, qreal lineWidth);

// Slider parts: the groove (filled with the accent when active) and the handle.
void sliderGroove(QPainter &p, const QRectF &r, Qt::Orientation o, bool active);
void sliderHandle(QPainter &p, const QRectF &r, Qt::Orientation o, State state);

// The frame of a combo box with its drop-down arrow on the right.
void comboFrame(QPainter &p, const QRectF &r, State state);

// A dialog body with the light title band (band px high, an accent line at its foot) and a
// 1 px frame, as the message box and the small dialogs wear it.
void dialogBackground(QPainter &p, const QRectF &r, qreal band);

// The EQ dialogs' ground: dark body, 1 px frame and the dark 28 px title band; leaves the pen
// on the frame colour.
void eqDialogBackground(QPainter &p, const QRectF &r);

// Registration of an area's table function; used through SKINART_AREA.
struct Area {
    explicit Area(void (*registerFn)());
};

} // namespace SkinArt

#define SKINART_AREA(fn) static const SkinArt::Area skinArtArea_##fn(fn);
