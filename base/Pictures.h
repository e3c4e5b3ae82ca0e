#pragma once

#include <QPixmap>
#include <QString>
#include <QStringList>

// Every picture the program draws itself, loaded once per process and shared from then on.
// The toolkit's own pixmap cache is kept tiny, so without this table every window and every
// control would read and decode its pictures again.
namespace Pictures {

// The picture at path; a path without a suffix finds its file the way the toolkit's image
// reader does, once. GUI thread only.
QPixmap get(const QString &path);

// Starts decoding the pictures at paths on the table's own thread, in that order, for a window
// about to be built that will ask for them, so that the decoding overlaps its construction and
// polish instead of following them. The table has one such thread, so the GUI thread keeps a core
// of its own on a machine of two. A later get() takes the decoded picture, waiting for it if need
// be, or decodes it itself when the thread has not started on it yet; the pictures are the same
// either way. Paths already in the table or already asked for are skipped. GUI thread only.
void prefetch(const QStringList &paths);

// The file the toolkit's image reader opens for path: path itself if it exists, else path with
// the first readable format's suffix that names a file. Resolved once per path.
QString fileOf(const QString &path);

// The style sheet with every picture url() naming its file, suffix included, so that the
// toolkit does not search the suffixes again each time it polishes a widget.
QString withPictureFiles(const QString &styleSheet);

} // namespace Pictures
