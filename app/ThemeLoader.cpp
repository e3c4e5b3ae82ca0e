/*
 * Applies a skin in two steps: its style sheet goes to the application, then the four image roots
 * are pointed at its folder. Both rest on the folder found for the id, and an unknown id leaves
 * before either.
 */
#include "app/ThemeLoader.h"

#include <QApplication>
#include <QFile>
#include <QStringList>
#include <QVector>

QString skinRoot = QStringLiteral(":/Theme/");
QString publicRoot;
QString outputRoot;
QString inputRoot;

namespace {

// id, folder, caption, thumbnail
const QVector<QStringList> &skinList()
{
    static const QVector<QStringList> list{
        {QStringLiteral("0"), QStringLiteral("Default"), QStringLiteral("默认皮肤"), QStringLiteral(":/Theme/Default/ThumbPic")},
        {QStringLiteral("1"), QStringLiteral("JQ"), QStringLiteral("Vexor风格"), QStringLiteral(":/Theme/Default/ThumbPic")},
    };
    return list;
}

} // namespace

void ThemeLoader::loadTheme(int &id)
{
    QString folder;
    for (const QStringList &row : skinList()) {
        bool ok = false;
        // toInt gives 0 for text that is no number, which would match id 0; ok rules that out.
        if (row.value(0).toInt(&ok) == id && ok)
            folder = row.value(1);
    }
    if (folder.isEmpty())
        return;

    QFile file(QStringLiteral(":/Theme/%1/MainStyle.qss").arg(folder));
    if (file.open(QIODevice::ReadOnly)) {
        QByteArray bytes = file.readAll();
        // Only the text before the first zero byte is style sheet.
        const int nul = bytes.indexOf('\0');
        if (nul >= 0)
            bytes.truncate(nul);
        qApp->setStyleSheet(QString::fromLatin1(bytes));
        file.close();
    }

    // Id 1 gives ":/Theme/JQ/" here and ":/Theme/JQ/Public/" next, even if the style sheet did not
    // open.
    skinRoot = QStringLiteral(":/Theme/%1/").arg(folder);
    publicRoot = skinRoot + QStringLiteral("Public/");
    outputRoot = skinRoot + QStringLiteral("Output/");
    inputRoot = skinRoot + QStringLiteral("InputMusic/");
}
