#pragma once

// The one way the program opens its settings: every group ("Setting", "USB", "PC_File",
// "SetLink", "CP_Tabel", "CP_CurDataTable") is a store of its own under settingsOrganisation.

#include <QSettings>
#include <QString>

// The store of a settings group, read and written as QSettings(settingsOrganisation, group)
// would. A file of it that is not a regular file (a named pipe, a folder, a device, a symlink
// that does not end at a regular file) counts as absent and is left alone: opening a pipe nobody
// writes to would block the program for good, and writing would replace it. The group then
// starts empty and keeps what is written for this run only. The same holds for the lock files a
// write takes (`<group>.conf.lock` and the one that removes a stale lock): with one of them in
// the way the group starts from what its own file holds and keeps what is written for this run
// only. A symlink to a regular file is that file, read and written through the link.
QSettings OpenSettings(const QString &group);
inline QSettings OpenSettings(const char *group) { return OpenSettings(QString::fromLatin1(group)); }
