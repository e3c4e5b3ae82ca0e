// The program's three save dialogs (single scene, whole machine, PDF of the installation
// sheet) run for real, as the toolkit's own dialog: a name typed without its suffix is asked
// about as the file it is written to, and the answer holds. Without a remembered folder they
// open in the user's documents folder.

#include "../support/GuiTest.h"

#include "base/GlobalConfig.h"
#include "device/DataModel.h"
#include "device/LinkQueues.h"
#include "services/FileDialogs.h"
#include "printing/PrintForm.h"
#include "scenes/PresetFileBtn.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSettings>
#include <QTimer>

#include <functional>

namespace {

// Runs act once a modal window of kind T is shown (inside its modal run).
template <typename T>
void whenShown(std::function<void(T *)> act)
{
    auto *poll = new QTimer(qApp); // one whose window never comes goes with the application
    poll->setInterval(5);
    QObject::connect(poll, &QTimer::timeout, [poll, act] {
        auto *shown = qobject_cast<T *>(QApplication::activeModalWidget());
        if (!shown || !shown->isVisible())
            return;
        poll->stop();
        poll->deleteLater();
        act(shown);
    });
    poll->start();
}

QByteArray contents(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QString documents()
{
    return QDir(TestSupport::privateHome()).filePath(QStringLiteral("Documents"));
}

} // namespace

class TestSaveDialogs : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void replaceOnlyWhenAsked_data();
    void replaceOnlyWhenAsked();
};

void TestSaveDialogs::init()
{
    InitDataModel();
    QSettings(QLatin1String(settingsOrganisation), QStringLiteral("CP_Tabel")).clear();
    QSettings(QLatin1String(settingsOrganisation), QStringLiteral("CP_CurDataTable")).clear();
    QSettings(QLatin1String(settingsOrganisation), QLatin1String(settingsGroupPcFile)).clear();
    GuiTest::MsgBoxes::instance().reset();
    GuiTest::FileDialogs::reset();
    fileDialogTestRunner = nullptr; // the real dialog
}

void TestSaveDialogs::cleanup()
{
    GuiTest::FileDialogs::reset();
}

void TestSaveDialogs::replaceOnlyWhenAsked_data()
{
    QTest::addColumn<QString>("dialog");   // scene, machine or pdf
    QTest::addColumn<QString>("existing"); // the file already there: "suffixed", "bare" or none
    QTest::addColumn<bool>("replace");     // the answer to the question, if one comes
    for (const char *dialog : {"scene", "machine", "pdf"}) {
        QTest::addRow("%s, kept", dialog) << dialog << "suffixed" << false;
        QTest::addRow("%s, replaced", dialog) << dialog << "suffixed" << true;
        QTest::addRow("%s, new", dialog) << dialog << "" << true;
    }
    // A file of the bare name is not the one written: no question about it.
    QTest::newRow("pdf, bare name taken") << "pdf" << "bare" << true;
}

void TestSaveDialogs::replaceOnlyWhenAsked()
{
    QFETCH(QString, dialog);
    QFETCH(QString, existing);
    QFETCH(bool, replace);
    const QString suffix = dialog == QLatin1String("scene") ? QStringLiteral(".jssh")
                         : dialog == QLatin1String("machine") ? QStringLiteral(".jsah")
                                                              : QStringLiteral(".pdf");
    const QString folder = QDir(TestSupport::privateHome()).filePath(QStringLiteral("客户文件 %1").arg(QTest::currentDataTag()));
    QVERIFY(QDir().mkpath(folder));
    const QString typed = folder + QStringLiteral("/王先生");
    const QString written = typed + suffix;
    const QByteArray old("an older file, not to be lost unasked");
    if (!existing.isEmpty()) {
        QFile f(existing == QLatin1String("bare") ? typed : written);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(old);
    }

    QString startFolder;
    QStringList questions;
    bool cancelled = false;
    whenShown<QFileDialog>([&](QFileDialog *fileDialog) {
        startFolder = fileDialog->directory().absolutePath();
        auto *name = fileDialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
        QVERIFY(name);
        name->setText(typed);
        whenShown<QMessageBox>([&](QMessageBox *box) {
            questions << box->text();
            box->button(replace ? QMessageBox::Yes : QMessageBox::No)->click();
        });
        QTest::keyClick(name, Qt::Key_Return);
        // Not replaced: the dialog is still there to choose another name; cancel it.
        if (fileDialog->isVisible()) {
            cancelled = true;
            fileDialog->reject();
        }
    });

    PresetFileBtn button;
    PrintForm sheet;
    if (dialog == QLatin1String("scene"))
        button.OnSaveSiglePreset();
    else if (dialog == QLatin1String("machine")) {
        // As with a device linked and read (no I/O runs here): the file is written once the
        // stored programs have been read, which SaveAllPresetFile stands for.
        RequestFlags.linked = 1;
        connectReadDone = true;
        button.OnSaveAllPreset();
        RequestFlags.linked = 0;
        connectReadDone = false;
        button.SaveAllPresetFile();
    } else
        sheet.exportPdf();

    // Nothing remembered yet: the dialog opened in the documents folder.
    QCOMPARE(startFolder, documents());
    if (existing == QLatin1String("suffixed")) {
        QCOMPARE(questions.size(), 1);
        QVERIFY2(questions.first().contains(QStringLiteral("王先生") + suffix), qPrintable(questions.first()));
    } else {
        QCOMPARE(questions, QStringList());
    }
    QCOMPARE(cancelled, !replace);

    const QByteArray now = contents(written);
    if (replace) {
        QVERIFY(!now.isEmpty());
        QVERIFY(now != old);
        if (dialog == QLatin1String("pdf"))
            QVERIFY(now.startsWith("%PDF"));
    } else {
        QCOMPARE(now, old);
    }
    if (existing == QLatin1String("bare"))
        QCOMPARE(contents(typed), old);
}

QUORVEL_TEST_MAIN(TestSaveDialogs)
#include "tst_savedialogs.moc"
