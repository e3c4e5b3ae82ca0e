#pragma once

// The PNG file of a skin picture, written for the program's decoding speed rather than by the
// toolkit's writer. The pixels read back are the ones the toolkit's writer gives; the file
// differs in three ways, each for the reader:
//   - no row filters: undoing the filters the toolkit's writer picks took most of a large
//     picture's decoding, and the skins' drawn pictures compress as well without them;
//   - the strongest compression, which costs nothing to inflate;
//   - no alpha channel when no pixel is see-through: a quarter less to inflate, and the reader
//     gives the opaque format a pixmap keeps as it is, where an alpha channel made every
//     pixmap scan the picture for see-through pixels and convert it.

#include <QByteArray>

class QImage;

namespace SkinArt {

QByteArray pngFile(const QImage &image);

} // namespace SkinArt
