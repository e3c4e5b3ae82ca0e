#pragma once

#include <QString>

class QFile;

// Opens path for reading only when it is a regular file. A named pipe, a directory or a device
// is refused without waiting: opening a pipe nobody writes to would block the program for
// good. The check is made on the opened file itself, so a file swapped for a pipe after a
// look at its name is refused too. On success `file` is open, read-only and blocking reads
// behave as for any regular file. The program's own resources (":/...") are read as they are.
bool OpenRegularFile(QFile &file, const QString &path);
