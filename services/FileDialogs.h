#pragma once

// The program's open and save file dialogs, with one test seam: a test answers them without a
// display through fileDialogTestRunner. The program never sets it.

#include <QString>

#include <functional>

class QWidget;

struct FileDialogRequest
{
    bool save = false;
    QWidget *parent = nullptr;
    QString caption;
    QString folder;
    QString filter;
};

// When set, the dialogs hand their request to it instead of showing themselves and take its
// answer as the chosen path ("" = cancelled).
extern std::function<QString(const FileDialogRequest &)> fileDialogTestRunner;

// The suffix a filter such as "Config Files (*.jssh)" names (".jssh"); "" when it names none.
QString FilterSuffix(const QString &filter);

// The path with the filter's suffix appended unless it already ends with it (any letter case),
// so that a name typed without it still gets the file kind the dialog offers. "" stays "".
QString WithFilterSuffix(const QString &path, const QString &filter);

// Where a dialog opens: folder (a folder, or a proposed file in one) as it is, unless that
// folder is missing, empty or the file-system root; then the user's documents folder (created
// when missing), with the proposed file name kept.
QString DialogStartFolder(const QString &folder);

// The standard open dialog; "" when cancelled.
QString GetOpenFilePath(QWidget *parent, const QString &caption, const QString &folder, const QString &filter);
// The save dialog; the chosen path carries the filter's suffix, and an existing file of that
// name is replaced only after the user agreed. "" when cancelled.
QString GetSaveFilePath(QWidget *parent, const QString &caption, const QString &folder, const QString &filter);
