/*
 * Turns a skin id into a folder, rewrites that folder's style sheet and sets the image roots from
 * it. On the way to the application the sheet passes through WindowBackgrounds, which takes over
 * plain backgrounds, and Pictures, which completes the file names left.
 */
#include "base/ThemeLoader.h"

#include "base/GlobalConfig.h"
#include "base/Pictures.h"
#include "base/WindowBackgrounds.h"

#include <QApplication>
#include <QFile>
#include <QStringList>
#include <QVector>

QString skinRoot = QString::fromLatin1(skinBaseRoot);
QString publicRoot;
QString outputRoot;
QString inputRoot;

namespace {

// id, folder, caption, thumbnail; both rows show the default skin's thumbnail.
const QVector<QStringList> &skinList()
{
    static const QVector<QStringList> list = [] {
        QVector<QStringList> rows;
        // The display names hold Chinese characters and need UTF-8; index and folder are plain
        // ASCII.
        for (const SkinEntry &skin : skinTable)
            rows.append({QString::fromLatin1(skin.index), QString::fromLatin1(skin.folder),
                         QString::fromUtf8(skin.displayName), QLatin1String(skinBaseRoot) + QStringLiteral("Default/ThumbPic")});
        return rows;
    }();
    return list;
}

} // namespace

void ThemeLoader::loadTheme(int &id)
{
    QString folder;
    for (const QStringList &row : skinList()) {
        bool ok = false;
        // The test of ok must follow toInt, which sets it; without it, unreadable text would count
        // as id 0.
        if (row.value(0).toInt(&ok) == id && ok)
            folder = row.value(1);
    }
    if (folder.isEmpty())
        return;

    QFile file(QStringLiteral(":/Theme/%1/MainStyle.qss").arg(folder));
    if (file.open(QIODevice::ReadOnly)) {
        QByteArray bytes = file.readAll();
        const int nul = bytes.indexOf('\0');
        if (nul >= 0)
            bytes.truncate(nul);
        // adopt runs first and empties the url() of each rule it takes; withPictureFiles needs at
        // least one character there and passes over them.
        qApp->setStyleSheet(Pictures::withPictureFiles(WindowBackgrounds::adopt(QString::fromLatin1(bytes))));
        file.close();
    }

    skinRoot = QLatin1String(skinBaseRoot) + folder + QLatin1Char('/');
    publicRoot = skinRoot + QStringLiteral("Public/");
    outputRoot = skinRoot + QStringLiteral("Output/");
    inputRoot = skinRoot + QStringLiteral("InputMusic/");
}
