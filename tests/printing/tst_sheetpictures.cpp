// The installation sheet decodes each skin picture once as it opens: a PNG reader that counts
// what it decodes stands in front of the toolkit's own, on the workers that decode ahead of the
// build as well. The buttons and source icons that draw their pictures from the picture table look
// exactly as the style sheet's pictures made them.

#include "base/GlobalConfig.h"
#include "base/ThemeLoader.h"
#include "device/DataModel.h"
#include "printing/ConfigPrint_Dlg.h"
#include "printing/PrintForm.h"
#include "base/SharedGlobals.h"
#include "tests/support/CountingPng.h"
#include "tests/support/GuiTest.h"

#include <QFile>
#include <QHash>
#include <QImageIOHandler>
#include <QImageIOPlugin>
#include <QImageReader>
#include <QMouseEvent>
#include <QMutex>
#include <QMutexLocker>
#include <QPushButton>
#include <QSettings>
#include <QTimer>
#include <QtPlugin>
#include <QtTest>

#include <chrono>
#include <functional>

Q_IMPORT_PLUGIN(CountingPngPlugin)

namespace {

// Every source enabled and outputs on the car, so that the sheet shows each kind of picture.
void sampleSystem()
{
    InitDataModel();
    QMutexLocker lock(&dataLock);
    const uint8_t outputs[16] = {1, 2, 3, 7, 8, 9, 13, 14, 16, 17, 19, 0, 22, 23, 0, 0};
    for (int k = 0; k < 16; ++k)
        SystemBlock.outputPositions[k] = outputs[k];
    for (int k = 0; k < 5; ++k)
        SystemBlock.sourceEnabled[k] = 1;
}

// The pictures as the skin's style sheet named them before the sheet drew them itself.
QString styleSheetPicture(const QString &name)
{
    const QString folder = QStringLiteral(":/Theme/Default/ConfigPrint/");
    if (name == QLatin1String("QB_minimize"))
        return QStringLiteral("QDialog#ConfigPrint_Dlg QPushButton#QB_minimize{border:none;"
                              "border-image:url(:/Theme/Default/Public/Mini_Normal.png);}");
    if (name == QLatin1String("QBtn_AddRow"))
        return QStringLiteral("QPushButton#QBtn_AddRow{border:none;border-image:url(%1add_Normal.png);}"
                              "QPushButton#QBtn_AddRow:hover{border-image:url(%1add_Focus.png);}")
                .arg(folder);
    const char *const icons[5] = {"Opt_ico", "Coa_ico", "BLE_ico", "Hilevel_ico", "AUX_ico"};
    const int k = name.right(1).toInt();
    return QStringLiteral("QLabel#%1{background-image:url(%2%3.png);background-repeat:no-repeat;border:none;}")
            .arg(name, folder, QLatin1String(icons[k]));
}

// The widget drawn with the pointer over it or not. Wherever the sheet is scrolled to, the pointer
// is put on it as the toolkit does: the widget is marked as under it, then the move reaches it
// (a styled button follows the moves over it).
QImage look(QWidget *w, bool hovered)
{
    w->setAttribute(Qt::WA_UnderMouse, hovered);
    QMouseEvent move(QEvent::MouseMove, QPointF(w->rect().center()), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(w, &move);
    const QImage image = w->grab().toImage().convertToFormat(QImage::Format_ARGB32);
    w->setAttribute(Qt::WA_UnderMouse, false);
    QCoreApplication::sendEvent(w, &move);
    return image;
}

// Calls back at the first paint event of any widget of one window.
class FirstPaintWatch : public QObject
{
public:
    FirstPaintWatch(const QWidget *window, std::function<void()> seen)
        : window(window)
        , seen(std::move(seen))
    {
    }
    bool eventFilter(QObject *o, QEvent *e) override
    {
        if (seen && e->type() == QEvent::Paint && o->isWidgetType() && static_cast<QWidget *>(o)->window() == window) {
            seen();
            seen = nullptr;
        }
        return false;
    }

private:
    const QWidget *window;
    std::function<void()> seen;
};

} // namespace

class TestSheetPictures : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void eachPictureDecodedOnce();
    void picturesLookAsTheStyleSheetDrewThem_data();
    void picturesLookAsTheStyleSheetDrewThem();
    void cleanupTestCase() { delete window; }

private:
    ConfigPrint_Dlg *window = nullptr;
};

void TestSheetPictures::initTestCase()
{
    int skin = 0;
    ThemeLoader::loadTheme(skin);
    QSettings(QLatin1String(settingsOrganisation), QStringLiteral("CP_Tabel")).clear();
    QSettings(QLatin1String(settingsOrganisation), QStringLiteral("CP_CurDataTable")).clear();
}

// Each picture is decoded once. The device picture lies on the second page: opening the sheet
// neither decodes it nor shares the processor with its decoding, which begins once the first paint
// is over; the paper (or a scroll) takes it.
void TestSheetPictures::eachPictureDecodedOnce()
{
    sampleSystem();
    CountingPng::clear();
    window = new ConfigPrint_Dlg;
    // The end of the first paint pass: a zero timer posted at the window's first paint event.
    std::chrono::steady_clock::time_point painted{};
    FirstPaintWatch watch(window, [&] {
        QTimer::singleShot(0, window, [&] { painted = std::chrono::steady_clock::now(); });
    });
    qApp->installEventFilter(&watch);
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window));
    QTRY_VERIFY(painted != std::chrono::steady_clock::time_point{});
    qApp->removeEventFilter(&watch);

    const QString device = QStringLiteral(":/Theme/Default/ConfigPrint/MacPic.png");
    const QPixmap page = window->sheet()->pageImage(PrintForm::pdfPageTwo());
    QVERIFY(!page.isNull());
    QVERIFY(CountingPng::prefetchedSoFar());

    const CountingPng::Counts counts = CountingPng::taken();
    const QHash<QString, int> &decodes = counts.decodes;
    const auto &firstDecoded = counts.firstDecoded;
    // The counter sees the sheet's pictures: its car, its add button, a source icon, a speaker.
    for (const char *name : {"Page_One_Car", "add_Normal", "Opt_ico", "Speaker_ico"})
        QVERIFY2(decodes.value(QStringLiteral(":/Theme/Default/ConfigPrint/%1.png").arg(QLatin1String(name))) == 1, name);
    QCOMPARE(decodes.value(QStringLiteral(":/Theme/Default/Sound/Left/L_Hight_Normal.png")), 1);
    // The car, shown as the window opens, before its paint; the device picture after the opening.
    QVERIFY(firstDecoded.value(QStringLiteral(":/Theme/Default/ConfigPrint/Page_One_Car.png")) < painted);
    QCOMPARE(decodes.value(device), 1);
    QVERIFY(firstDecoded.value(device) > painted);
    // The close button keeps its style-sheet pictures: a picture smaller than its button is drawn
    // as only the style draws it.
    const QStringList styled = {QStringLiteral(":/Theme/Default/Public/Main/Main_Close_Normal.png"),
                                QStringLiteral(":/Theme/Default/Public/Main/Main_Close_Focus.png")};
    QStringList repeated;
    for (auto it = decodes.cbegin(); it != decodes.cend(); ++it) {
        if (it.value() > 1 && !styled.contains(it.key()))
            repeated << QStringLiteral("%1 x%2").arg(it.key()).arg(it.value());
    }
    repeated.sort();
    QVERIFY2(repeated.isEmpty(), qPrintable(repeated.join(QStringLiteral(", "))));
}

void TestSheetPictures::picturesLookAsTheStyleSheetDrewThem_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("hovered");
    for (const char *name : {"QB_minimize", "QBtn_AddRow", "Config_ico_0", "Config_ico_1", "Config_ico_2", "Config_ico_3",
                             "Config_ico_4"}) {
        QTest::newRow(name) << QString::fromLatin1(name) << false;
        QTest::newRow(qPrintable(QStringLiteral("%1 under the pointer").arg(QLatin1String(name))))
                << QString::fromLatin1(name) << true;
    }
}

void TestSheetPictures::picturesLookAsTheStyleSheetDrewThem()
{
    QFETCH(QString, name);
    QFETCH(bool, hovered);
    if (!window) {
        sampleSystem();
        window = new ConfigPrint_Dlg;
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window));
    }
    QWidget *w = window->findChild<QWidget *>(name);
    QVERIFY(w);
    QVERIFY(w->isVisible());
    const QImage shown = look(w, hovered);

    QObject *face = w->findChild<QObject *>(QStringLiteral("skinFace"), Qt::FindDirectChildrenOnly);
    QVERIFY(face);
    w->removeEventFilter(face);
    w->setStyleSheet(styleSheetPicture(name));
    const QImage expected = look(w, hovered);
    // The add button has a picture of its own under the pointer.
    if (hovered && name == QLatin1String("QBtn_AddRow"))
        QVERIFY(expected != look(w, false));
    w->setStyleSheet(QString());
    w->installEventFilter(face);

    // The picture was drawn: the look is not one flat colour.
    bool flat = true;
    for (int y = 0; y < expected.height() && flat; ++y)
        for (int x = 0; x < expected.width() && flat; ++x)
            flat = expected.pixel(x, y) == expected.pixel(0, 0);
    QVERIFY(!flat);
    QVERIFY(shown == expected);
}

QUORVEL_TEST_MAIN(TestSheetPictures)
#include "tst_sheetpictures.moc"
