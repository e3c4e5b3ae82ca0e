/*
 * Asks the user for a file to open or save and returns its path. Both public functions go through
 * run, where a set fileDialogTestRunner answers instead of Qt's dialog.
 */
#include "mainwindow/FileDialogs.h"

#include "controls/ModalLoops.h"

#include <QFileDialog>
#include <QRegularExpression>

std::function<QString(const FileDialogRequest &)> fileDialogTestRunner;

QString FilterSuffix(const QString &filter)
{
    // Captures the first suffix, from its dot up to a blank, semicolon, star or bracket: "(*.a
    // *.b)" gives ".a" and "(*)" gives nothing.
    static const QRegularExpression pattern(QStringLiteral("\\(\\*(\\.[^\\s;)*]+)"));
    const QRegularExpressionMatch match = pattern.match(filter);
    return match.hasMatch() ? match.captured(1) : QString();
}

QString WithFilterSuffix(const QString &path, const QString &filter)
{
    const QString suffix = FilterSuffix(filter);
    // A cancelled dialog yields an empty path, which must not turn into a bare suffix.
    if (path.isEmpty() || suffix.isEmpty() || path.endsWith(suffix, Qt::CaseInsensitive))
        return path;
    return path + suffix;
}

namespace {

QString run(const FileDialogRequest &request)
{
    const ModalLoops::Scope loop;
    if (fileDialogTestRunner)
        return fileDialogTestRunner(request);
    if (request.save)
        return QFileDialog::getSaveFileName(request.parent, request.caption, request.folder, request.filter);
    return QFileDialog::getOpenFileName(request.parent, request.caption, request.folder, request.filter);
}

} // namespace

QString GetOpenFilePath(QWidget *parent, const QString &caption, const QString &folder, const QString &filter)
{
    return run({false, parent, caption, folder, filter});
}

QString GetSaveFilePath(QWidget *parent, const QString &caption, const QString &folder, const QString &filter)
{
    return WithFilterSuffix(run({true, parent, caption, folder, filter}), filter);
}
