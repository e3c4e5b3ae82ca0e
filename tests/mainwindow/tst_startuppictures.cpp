// Start-up decodes each skin picture once: a PNG reader that counts what it decodes stands in
// front of the toolkit's own while the main window is built and shown under the default skin.
// The delay dialog's window-sized background is decoded once the dialog is shown, not while it
// is built.
// The buttons that draw their face pictures from the picture table rather than the style sheet
// look exactly as the style sheet's border images made them, in every state. The strips' menus
// wait for their first opening.

#include "app/StartupSettings.h"
#include "base/ThemeLoader.h"
#include "controls/CH_Map_Button.h"
#include "controls/CustomButton.h"
#include "controls/MenuPicker.h"
#include "device/DataModel.h"
#include "mainwindow/Marlune.h"
#include "outputs/DelayDlg.h"
#include "tests/support/CountingPng.h"
#include "tests/support/GuiTest.h"
#include "tests/support/PolishCounter.h"

#include <QFile>
#include <QHash>
#include <QImageIOHandler>
#include <QImageIOPlugin>
#include <QImageReader>
#include <QMenu>
#include <QPushButton>
#include <QSignalBlocker>
#include <QtPlugin>
#include <QtTest>

Q_IMPORT_PLUGIN(CountingPngPlugin)

namespace {

// The main window filled and shown as the program starts it, its first paint done.
bool shownAtStart(Marlune &w)
{
    w.RefreshAll();
    w.show();
    const bool exposed = QTest::qWaitForWindowExposed(&w);
    QCoreApplication::processEvents();
    return exposed;
}

} // namespace

class TestStartupPictures : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void eachPictureDecodedOnce();
    void delayBackgroundDecodedWhenShown();
    void facesLookAsTheirBorderImagesDid_data();
    void facesLookAsTheirBorderImagesDid();
    void windowPolishedOnceWhileBuilt();
    void stripMenusWaitForTheirFirstOpening();
    void cleanupTestCase() { delete window; }

private:
    Marlune *window = nullptr;
};

void TestStartupPictures::initTestCase()
{
    int skin = 0;
    ThemeLoader::loadTheme(skin);
    ApplyApplicationIcon();
}

void TestStartupPictures::eachPictureDecodedOnce()
{
    InitDataModel();
    CountingPng::clear();

    Marlune w;
    QVERIFY(shownAtStart(w));

    const QHash<QString, int> decodes = CountingPng::taken().decodes;
    // The counter sees the skin's pictures at all: the strips' link buttons show one.
    QCOMPARE(decodes.value(QStringLiteral(":/Theme/Default/Public/FreeLink_Normal.png")), 1);
    // The master panel's step buttons keep their style-sheet pictures: their rounded frame
    // clips the picture's edge, which only the style draws exactly.
    const QStringList styled = {QStringLiteral(":/Theme/Default/MainGain/Add_Normal.png"),
                                QStringLiteral(":/Theme/Default/MainGain/Redu_Normal.png")};
    QStringList repeated;
    for (auto it = decodes.cbegin(); it != decodes.cend(); ++it) {
        if (it.value() > 1 && !styled.contains(it.key()))
            repeated << QStringLiteral("%1 x%2").arg(it.key()).arg(it.value());
    }
    repeated.sort();
    QVERIFY2(repeated.isEmpty(), qPrintable(repeated.join(QStringLiteral(", "))));
}

void TestStartupPictures::delayBackgroundDecodedWhenShown()
{
    InitDataModel();
    const QString background = QStringLiteral(":/Theme/Default/Sound/DelayDlg_BG.png");
    CountingPng::clear();

    auto *dialog = new DelayDlg;
    QVERIFY(CountingPng::prefetchedSoFar()); // what the build asked for ahead is done
    QCOMPARE(CountingPng::taken().decodes.value(background), 0);

    dialog->show();
    QVERIFY(QTest::qWaitForWindowExposed(dialog));
    dialog->repaint();
    QCOMPARE(CountingPng::taken().decodes.value(background), 1);
    dialog->hide();
    dialog->show();
    dialog->repaint();
    QCOMPARE(CountingPng::taken().decodes.value(background), 1);
    delete dialog;
}

namespace {

// The skin's face pictures as style-sheet border images, as the skin used to name them.
const char *const borderImageRules =
    "QPushButton#QB_Link{border-image:url(:/Theme/Default/Public/FreeLink_Normal.png);}"
    "QPushButton#QB_Link:hover{border-image:url(:/Theme/Default/Public/FreeLink_Focus.png);}"
    "QPushButton#QB_Link:checked{border-image:url(:/Theme/Default/Public/FreeLink_Sel.png);}"
    "QPushButton#QB_Link:disabled{border-image:url(:/Theme/Default/Public/FreeLink_Disable.png);}"
    "QPushButton#QB_File_Menu,QPushButton#QB_Option_Menu,QPushButton#QBtn_Mixer"
    "{border-image:url(:/Theme/Default/Public/File_Btn_Normal.png);}"
    "QPushButton#QB_File_Menu:hover,QPushButton#QB_Option_Menu:hover,QPushButton#QBtn_Mixer:hover"
    "{border-image:url(:/Theme/Default/Public/File_Btn_Focus.png);}"
    "QPushButton#QBtn_BTL_one{border-image:url(:/Theme/Default/MainGain/Audio_Mix_Normal.png);}"
    "QPushButton#QBtn_BTL_one:hover,QPushButton#QBtn_BTL_one:checked"
    "{border-image:url(:/Theme/Default/MainGain/Audio_Mix_Focus.png);}"
    "OutputTitleDlg QPushButton#QOutput_SetType{border-image:url(:/Theme/Default/Public/Reset_Normal.png);}"
    "OutputTitleDlg QPushButton#QOutput_SetType:hover{border-image:url(:/Theme/Default/Public/Reset_Focus.png);}"
    "InputTitleDlg QPushButton#QB_SetInputType{border-image:url(:/Theme/Default/Controls/Button_Normal.png);}"
    "InputTitleDlg QPushButton#QB_SetInputType:hover{border-image:url(:/Theme/Default/Controls/Button_Focus.png);}"
    "MainGain_Dlg QPushButton#QMain_Gain_Button,MainGain_Dlg QPushButton#QAudioMix"
    "{border-image:url(:/Theme/Default/MainGain/Source_Btn_Normal.png);}"
    "MainGain_Dlg QPushButton#QMain_Gain_Button:hover,MainGain_Dlg QPushButton#QAudioMix:hover"
    "{border-image:url(:/Theme/Default/MainGain/Source_Btn_Focus.png);}"
    "PresetForm QPushButton{border-image:url(:/Theme/Default/MCUPreset/Preset_Normal.png);}"
    "PresetForm QPushButton:hover{border-image:url(:/Theme/Default/MCUPreset/Preset_Focus.png);}"
    "QLabel#QLOGO{background-image:url(:/Theme/Default/Public/Main/Logo.png);background-repeat:no-repeat;"
    "background-position:left center;}";

struct Look
{
    bool enabled;
    bool checked;
};

// The button drawn in each look, then put back as it was; another widget as it is.
QList<QImage> looks(QWidget *w)
{
    auto *b = qobject_cast<QPushButton *>(w);
    if (!b)
        return {w->grab().toImage().convertToFormat(QImage::Format_ARGB32)};
    const bool wasEnabled = b->isEnabled();
    const bool wasChecked = b->isChecked();
    const bool wasCheckable = b->isCheckable();
    QList<QImage> images;
    QSignalBlocker quiet(b);
    for (const Look look : {Look{true, false}, Look{true, true}, Look{false, false}, Look{false, true}}) {
        b->setCheckable(true);
        b->setChecked(look.checked);
        b->setEnabled(look.enabled);
        images << b->grab().toImage().convertToFormat(QImage::Format_ARGB32);
    }
    b->setChecked(wasChecked);
    b->setCheckable(wasCheckable);
    b->setEnabled(wasEnabled);
    return images;
}

} // namespace

void TestStartupPictures::windowPolishedOnceWhileBuilt()
{
    // Each polish matches the widget against the whole style sheet again: a window built and
    // shown polishes each of its widgets once.
    auto *counter = new PolishCounter;
    QApplication::setStyle(counter);
    InitDataModel();
    Marlune w;
    QVERIFY(shownAtStart(w));

    QStringList again;
    for (QWidget *child : w.findChildren<QWidget *>()) {
        // The program's own widgets; the toolkit's inner parts (popup lists, scroll bars) it
        // restyles itself, and a widget given a sheet of its own once laid out (a strip name
        // that shrinks its font to fit) is restyled by that sheet.
        const QString name = child->objectName();
        if (name.isEmpty() || name.startsWith(QLatin1String("qt_")) || !child->styleSheet().isEmpty())
            continue;
        if (counter->polishes.value(child) > 1 && again.size() < 10)
            again << QStringLiteral("%1 %2 x%3").arg(QLatin1String(child->metaObject()->className()), child->objectName())
                             .arg(counter->polishes.value(child));
    }
    QVERIFY2(again.isEmpty(), qPrintable(again.join(QStringLiteral(", "))));
}

// Each strip's position and link buttons hold a menu: built with the window, the 70 of them
// were held and polished at start though most are never opened.
void TestStartupPictures::stripMenusWaitForTheirFirstOpening()
{
    InitDataModel();
    Marlune w;
    QVERIFY(shownAtStart(w));

    const QList<CH_Map_Button *> positions = w.findChildren<CH_Map_Button *>();
    const QList<CustomButton *> links = w.findChildren<CustomButton *>();
    QCOMPARE(positions.size(), 35);
    QCOMPARE(links.size(), 35);
    auto menusHeld = [&] {
        int held = 0;
        for (QWidget *b : positions)
            held += b->findChildren<QMenu *>(QString(), Qt::FindDirectChildrenOnly).size();
        for (QWidget *b : links)
            held += b->findChildren<QMenu *>(QString(), Qt::FindDirectChildrenOnly).size();
        return held;
    };
    QCOMPARE(menusHeld(), 0);

    // Opened, a button builds its own menu and only that.
    int opened = 0;
    MenuPicker::set([&](QMenu *, const QPoint &) {
        ++opened;
        return nullptr;
    });
    CH_Map_Button *output = nullptr;
    for (CH_Map_Button *b : positions)
        if (b->side == 4 && b->isEnabled() && !b->isLocked())
            output = b;
    QVERIFY(output);
    output->popupmenu();
    links.first()->slotTimerTimeOut();
    MenuPicker::set(nullptr);
    QCOMPARE(opened, 2);
    QCOMPARE(menusHeld(), 2);
}

void TestStartupPictures::facesLookAsTheirBorderImagesDid_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("text");
    for (const char *name : {"QB_Link", "QB_File_Menu", "QB_Option_Menu", "QBtn_Mixer", "QBtn_BTL_one", "QOutput_SetType",
                             "QB_SetInputType", "QMain_Gain_Button", "QAudioMix", "QB_UserID1", "QLOGO"}) {
        QTest::newRow(name) << QString::fromLatin1(name) << QString();
        QTest::newRow(qPrintable(QStringLiteral("%1 with text").arg(QLatin1String(name))))
                << QString::fromLatin1(name) << QStringLiteral("8 联调");
    }
}

void TestStartupPictures::facesLookAsTheirBorderImagesDid()
{
    QFETCH(QString, button);
    QFETCH(QString, text);
    if (!window) {
        InitDataModel();
        window = new Marlune;
        QVERIFY(shownAtStart(*window));
    }
    QWidget *b = window->findChild<QWidget *>(button);
    QVERIFY(b);
    const QString wasText = b->property("text").toString();
    if (!text.isNull())
        b->setProperty("text", text);

    const QList<QImage> shown = looks(b);
    QObject *face = b->findChild<QObject *>(QStringLiteral("skinFace"), Qt::FindDirectChildrenOnly);
    QVERIFY(face);
    b->removeEventFilter(face);
    const QString ownSheet = b->styleSheet();
    b->setStyleSheet(ownSheet + QLatin1String(borderImageRules));
    const QList<QImage> expected = looks(b);
    b->setStyleSheet(ownSheet);
    b->installEventFilter(face);
    b->setProperty("text", wasText);

    // The picture was drawn: the normal look is not one flat colour.
    const QImage &normal = expected.first();
    bool flat = true;
    for (int y = 0; y < normal.height() && flat; ++y)
        for (int x = 0; x < normal.width() && flat; ++x)
            flat = normal.pixel(x, y) == normal.pixel(0, 0);
    QVERIFY(!flat);
    for (int i = 0; i < expected.size(); ++i)
        QVERIFY2(shown.at(i) == expected.at(i), qPrintable(QStringLiteral("look %1").arg(i)));
}

QUORVEL_TEST_MAIN(TestStartupPictures)
#include "tst_startuppictures.moc"
