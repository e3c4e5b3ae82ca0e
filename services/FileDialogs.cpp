#include "services/FileDialogs.h"

#include "controls/ModalLoops.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QRegularExpression>
#include <QStandardPaths>

std::function<QString(const FileDialogRequest &)> fileDialogTestRunner;

QString FilterSuffix(const QString &filter)
{
    static const QRegularExpression pattern(QStringLiteral("\\(\\*(\\.[^\\s;)*]+)"));
    const QRegularExpressionMatch match = pattern.match(filter);
    return match.hasMatch() ? match.captured(1) : QString();
}

QString WithFilterSuffix(const QString &path, const QString &filter)
{
    const QString suffix = FilterSuffix(filter);
    if (path.isEmpty() || suffix.isEmpty() || path.endsWith(suffix, Qt::CaseInsensitive))
        return path;
    return path + suffix;
}

QString DialogStartFolder(const QString &folder)
{
    // folder is a folder, or a proposed file in one; a folder that is missing, empty or the
    // root of the file system gives way to the documents folder.
    const QFileInfo given(folder);
    const bool isFolder = !folder.isEmpty() && given.isDir();
    const QString parent = isFolder ? given.absoluteFilePath() : (folder.isEmpty() ? QString() : given.absolutePath());
    if (!parent.isEmpty() && QFileInfo(parent).isDir() && !QDir(parent).isRoot())
        return folder;

    QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (documents.isEmpty())
        documents = QDir::homePath();
    // A user without a documents folder yet gets one.
    QDir().mkpath(documents);
    if (isFolder || folder.isEmpty() || given.fileName().isEmpty())
        return documents;
    return documents + QLatin1Char('/') + given.fileName();
}

namespace {

// The save dialog of the program. The name written is the typed one with the filter's suffix,
// so that is the name whose existence is asked about; the toolkit's own check would look at
// the bare name and let an existing file with the suffix be replaced silently.
class SuffixSaveDialog : public QFileDialog
{
public:
    SuffixSaveDialog(QWidget *parent, const QString &caption, const QString &folder, const QString &filter)
        : QFileDialog(parent, caption, folder, filter)
        , filter(filter)
    {
        // Only the toolkit's own dialog can be told which name to check.
        setOption(QFileDialog::DontUseNativeDialog, true);
        setAcceptMode(QFileDialog::AcceptSave);
        setFileMode(QFileDialog::AnyFile);
    }

    void accept() override
    {
        const QString typed = selectedFiles().value(0);
        const QString written = WithFilterSuffix(typed, filter);
        if (typed.isEmpty() || written == typed || QFileInfo(typed).isDir()) {
            QFileDialog::accept();
            return;
        }
        if (QFileInfo(written).isDir())
            return; // a folder of that name cannot be replaced by a file
        if (QFileInfo::exists(written)) {
            const QMessageBox::StandardButton answer = QMessageBox::warning(
                this, windowTitle(),
                QFileDialog::tr("%1 already exists.\nDo you want to replace it?").arg(QFileInfo(written).fileName()),
                QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
            if (answer != QMessageBox::Yes)
                return;
        }
        // Asked already; the bare name is not what will be written.
        setOption(QFileDialog::DontConfirmOverwrite, true);
        QFileDialog::accept();
        setOption(QFileDialog::DontConfirmOverwrite, false);
    }

private:
    const QString filter;
};

QString run(const FileDialogRequest &request)
{
    const ModalLoops::Scope loop;
    if (fileDialogTestRunner)
        return fileDialogTestRunner(request);
    if (!request.save)
        return QFileDialog::getOpenFileName(request.parent, request.caption, request.folder, request.filter);
    SuffixSaveDialog dialog(request.parent, request.caption, request.folder, request.filter);
    if (dialog.exec() != QDialog::Accepted)
        return QString();
    return dialog.selectedFiles().value(0);
}

} // namespace

QString GetOpenFilePath(QWidget *parent, const QString &caption, const QString &folder, const QString &filter)
{
    return run({false, parent, caption, DialogStartFolder(folder), filter});
}

QString GetSaveFilePath(QWidget *parent, const QString &caption, const QString &folder, const QString &filter)
{
    return WithFilterSuffix(run({true, parent, caption, DialogStartFolder(folder), filter}), filter);
}
