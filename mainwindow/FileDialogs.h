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

// The standard open dialog; "" when cancelled.
QString GetOpenFilePath(QWidget *parent, const QString &caption, const QString &folder, const QString &filter);
// The standard save dialog; the chosen path carries the filter's suffix. "" when cancelled.
QString GetSaveFilePath(QWidget *parent, const QString &caption, const QString &folder, const QString &filter);
