// Skin loading, the image roots, the language switch and the start-up language choice.

#include "base/SetLanguage.h"
#include "base/ThemeLoader.h"
#include "tests/support/GuiTest.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QtTest>

// Drives the skin loader and the language singleton through global state: the four root strings,
// the application style sheet, the current language and the default locale. Qt Test runs the slots
// in declaration order and pairs each function with its _data namesake, so a test that changes a
// global has to put it back for the next one. Two tests unregister the compiled-in resources for a
// moment, to see how loading behaves when its files are gone.
class TestThemeLanguage : public QObject
{
    Q_OBJECT

private slots:
    void unknownSkinChangesNothing();
    void loadTheme_data();
    void loadTheme();
    void missingStyleSheetStillSetsRoots();
    void languageSwitch();
    void missingCatalogueChangesNothing();
    void toolkitTextsFollowLanguage_data();
    void toolkitTextsFollowLanguage();
    void languageFromSetting_data();
    void languageFromSetting();
    void initLanguageFromSettings_data();
    void initLanguageFromSettings();
};

void TestThemeLanguage::unknownSkinChangesNothing()
{
    // Must run first: the roots still hold their initial values.
    for (int id : {2, -1}) {
        // 2 and -1 lie just outside the two known skins, 0 and 1, so both ends of the range check
        // are covered.
        ThemeLoader::loadTheme(id);
        QCOMPARE(skinRoot, QStringLiteral(":/Theme/"));
        QVERIFY(publicRoot.isEmpty());
        QVERIFY(outputRoot.isEmpty());
        QVERIFY(inputRoot.isEmpty());
        QVERIFY(qApp->styleSheet().isEmpty());
    }
}

void TestThemeLanguage::loadTheme_data()
{
    // The marker tells the two sheets apart: the roots alone could be right while the wrong sheet
    // was loaded. Row 1 therefore looks for a picture path that lies under its own root.
    QTest::addColumn<int>("id");
    QTest::addColumn<QString>("root");
    QTest::addColumn<QString>("sheetMarker");
    QTest::newRow("default skin") << 0 << ":/Theme/Default/" << "QWidget#QMsgBox";
    QTest::newRow("second skin") << 1 << ":/Theme/JQ/" << ":/Theme/JQ/Button/Btn_Normal";
}

void TestThemeLanguage::loadTheme()
{
    QFETCH(int, id);
    QFETCH(QString, root);
    QFETCH(QString, sheetMarker);
    ThemeLoader::loadTheme(id);
    QCOMPARE(skinRoot, root);
    QCOMPARE(publicRoot, root + "Public/");
    QCOMPARE(outputRoot, root + "Output/");
    QCOMPARE(inputRoot, root + "InputMusic/");
    QVERIFY(qApp->styleSheet().startsWith(QLatin1String("/*")));
    QVERIFY(qApp->styleSheet().contains(sheetMarker));
    QVERIFY(qApp->styleSheet().contains(QLatin1String("QWidget:focus{outline: none;}")));
    // Cleared so that the next row cannot pass on the sheet this row left behind.
    qApp->setStyleSheet(QString());
}

// The resources linked into every program, named by the build.
int qInitResources_quorvel_skin();
// Generated by Qt's resource compiler as global functions, so these declarations must stay outside
// any class or namespace. The cleanup call unregisters the embedded files and the init call
// registers them again.
int qCleanupResources_quorvel_skin();

void TestThemeLanguage::missingStyleSheetStillSetsRoots()
{
    int defaultSkin = 0;
    // Starting from skin 0 gives the roots values that differ from the expected ones. If loading
    // skin 1 stopped at the missing sheet without setting the roots, ":/Theme/Default/" would
    // still be there and the comparison would fail.
    ThemeLoader::loadTheme(defaultSkin);
    // Without this the default skin's sheet would still be set, and the check for an empty sheet
    // below would fail whatever the second load did.
    qApp->setStyleSheet(QString());
    qCleanupResources_quorvel_skin();
    int second = 1;
    ThemeLoader::loadTheme(second);
    // Registered again before the checks, because a failing QVERIFY or QCOMPARE returns at once
    // and would leave the later tests without resources.
    qInitResources_quorvel_skin();
    QVERIFY(qApp->styleSheet().isEmpty());
    QCOMPARE(skinRoot, QStringLiteral(":/Theme/JQ/"));
    QCOMPARE(inputRoot, QStringLiteral(":/Theme/JQ/InputMusic/"));
}

void TestThemeLanguage::languageSwitch()
{
    SetLanguage *lang = SetLanguage::instance();
    QCOMPARE(SetLanguage::instance(), lang);
    QSignalSpy spy(lang, &SetLanguage::LanguageChaned);
    const char *chinese = "警告";

    // The very first call with Chinese removes nothing but still counts as a switch.
    lang->setLanguage(2);
    QCOMPARE(spy.count(), 1);
    QCOMPARE(lang->language(), 2);
    // The source texts are themselves Chinese, so with no catalogue installed translate() hands
    // back its argument. That is why Chinese needs no catalogue for the program's own texts.
    QCOMPARE(QCoreApplication::translate("QMsgBox", chinese), QString::fromUtf8(chinese));

    lang->setLanguage(1);
    QCOMPARE(spy.count(), 2);
    QCOMPARE(QCoreApplication::translate("QMsgBox", chinese), QStringLiteral("Warning"));

    // The same language again does nothing.
    lang->setLanguage(1);
    QCOMPARE(spy.count(), 2);
    QCOMPARE(QCoreApplication::translate("QMsgBox", chinese), QStringLiteral("Warning"));

    lang->setLanguage(2);
    QCOMPARE(spy.count(), 3);
    QCOMPARE(QCoreApplication::translate("QMsgBox", chinese), QString::fromUtf8(chinese));

    // Any other value also removes the catalogue.
    lang->setLanguage(1);
    lang->setLanguage(7);
    // Three switches so far, plus one to 1 and one to 7, make 5: an unknown value is stored and
    // announced like any other.
    QCOMPARE(spy.count(), 5);
    QCOMPARE(lang->language(), 7);
    QCOMPARE(QCoreApplication::translate("QMsgBox", chinese), QString::fromUtf8(chinese));
    // The singleton outlives this test, so it is left in Chinese for the next one.
    lang->setLanguage(2);
}

void TestThemeLanguage::missingCatalogueChangesNothing()
{
    SetLanguage *lang = SetLanguage::instance();
    // The request for 1 below has to be a real change. If the language were already 1, the call
    // would do nothing and the test would pass without trying to load a catalogue.
    lang->setLanguage(2);
    QSignalSpy spy(lang, &SetLanguage::LanguageChaned);
    qCleanupResources_quorvel_skin();
    lang->setLanguage(1);
    qInitResources_quorvel_skin();
    QCOMPARE(spy.count(), 0);
    // The number stays 2 after the failed load. Had it become 1, the second request below would
    // count as a repeat and be ignored, and the catalogue could not be loaded later.
    QCOMPARE(lang->language(), 2);
    QCOMPARE(QCoreApplication::translate("QMsgBox", "警告"), QStringLiteral("警告"));
    // With the catalogue back the switch works again.
    lang->setLanguage(1);
    QCOMPARE(spy.count(), 1);
    QCOMPARE(QCoreApplication::translate("QMsgBox", "警告"), QStringLiteral("Warning"));
    lang->setLanguage(2);
}

// The toolkit's own dialogs speak the program's language: its Chinese catalogue comes from the
// system (installed by the set-up) with Chinese, and none is loaded with English.
void TestThemeLanguage::toolkitTextsFollowLanguage_data()
{
    // The last number decides the expected texts; the one before it guarantees that the last is a
    // real change, whatever language was set earlier. With {1, 2}, for example, the step to 2
    // always has something to switch.
    QTest::addColumn<QList<int>>("switches");
    QTest::addColumn<QString>("cancel"); // a standard button's caption afterwards
    QTest::addColumn<QString>("open");
    QTest::addColumn<QString>("warning"); // the program's own text
    QTest::newRow("Chinese") << QList<int>{1, 2} << "取消" << "打开" << "警告";
    QTest::newRow("English") << QList<int>{2, 1} << "Cancel" << "Open" << "Warning";
    QTest::newRow("Chinese, English, Chinese") << QList<int>{2, 1, 2} << "取消" << "打开" << "警告";
    QTest::newRow("any other value is Chinese") << QList<int>{1, 7} << "取消" << "打开" << "警告";
}

void TestThemeLanguage::toolkitTextsFollowLanguage()
{
    QFETCH(QList<int>, switches);
    QFETCH(QString, cancel);
    QFETCH(QString, open);
    QFETCH(QString, warning);
    for (int lang : switches)
        SetLanguage::instance()->setLanguage(lang);
    // Built after the switches, so its captions are looked up in the final language.
    QDialogButtonBox box(QDialogButtonBox::Open | QDialogButtonBox::Cancel);
    QCOMPARE(box.button(QDialogButtonBox::Cancel)->text(), cancel);
    // The caption of Open can carry an ampersand that marks its shortcut letter; it is removed to
    // compare the words only.
    QCOMPARE(box.button(QDialogButtonBox::Open)->text().remove(QLatin1Char('&')), open);
    QCOMPARE(QCoreApplication::translate("QMsgBox", "警告"), warning);
    SetLanguage::instance()->setLanguage(2);
}

void TestThemeLanguage::languageFromSetting_data()
{
    // A stored 1 or 2 wins over the locale. The other values tried, 0 and 9, fall back to it: a
    // Chinese locale of either region gives 2, English and German give 1.
    QTest::addColumn<int>("stored");
    QTest::addColumn<QString>("locale");
    QTest::addColumn<int>("expected");
    QTest::newRow("0 on a Chinese system") << 0 << "zh_CN" << 2;
    QTest::newRow("0 on a Taiwanese system") << 0 << "zh_TW" << 2;
    QTest::newRow("0 on an English system") << 0 << "en_US" << 1;
    QTest::newRow("0 on a German system") << 0 << "de_DE" << 1;
    QTest::newRow("2 on an English system") << 2 << "en_US" << 2;
    QTest::newRow("1 on a Chinese system") << 1 << "zh_CN" << 1;
    QTest::newRow("unknown value follows the system") << 9 << "zh_CN" << 2;
}

void TestThemeLanguage::languageFromSetting()
{
    QFETCH(int, stored);
    QFETCH(QString, locale);
    QFETCH(int, expected);
    QCOMPARE(LanguageFromSetting(stored, QLocale(locale)), expected);
}

void TestThemeLanguage::initLanguageFromSettings_data()
{
    QTest::addColumn<QVariant>("stored"); // invalid = key missing
    QTest::addColumn<QString>("locale");
    QTest::addColumn<int>("expected");
    QTest::addColumn<bool>("english"); // the program's and the toolkit's texts
    QTest::newRow("missing, Chinese system") << QVariant() << "zh_CN" << 2 << false;
    QTest::newRow("missing, English system") << QVariant() << "en_GB" << 1 << true;
    QTest::newRow("2, English system") << QVariant(2) << "en_US" << 2 << false;
    QTest::newRow("1, Chinese system") << QVariant(1) << "zh_CN" << 1 << true;
}

void TestThemeLanguage::initLanguageFromSettings()
{
    QFETCH(QVariant, stored);
    QFETCH(QString, locale);
    QFETCH(int, expected);
    QFETCH(bool, english);

    SetLanguage::instance()->setLanguage(2); // start from Chinese
    // This has to follow setLanguage(2), which can bring the toolkit's Chinese catalogue with it;
    // in the other order the catalogue could still be installed when InitLanguage() runs.
    SetLanguage::instance()->setToolkitLanguage(1); // as a fresh start: no toolkit catalogue yet
    {
        // The inner block destroys the settings object, which writes the change out before
        // InitLanguage() runs.
        QSettings settings(QStringLiteral("Calvorn Quorvel"), QStringLiteral("Setting"));
        if (stored.isValid())
            settings.setValue(QStringLiteral("Lang"), stored);
        else
            settings.remove(QStringLiteral("Lang"));
    }
    // A default-constructed QLocale copies the current default. It is put back straight after
    // InitLanguage(), ahead of the checks, so a failed check cannot leave the row's locale in
    // force.
    const QLocale saved;
    QLocale::setDefault(QLocale(locale));
    InitLanguage();
    QLocale::setDefault(saved);

    QCOMPARE(currentLanguage, expected);
    // Comparing the result with the flag tests both directions: the English text must appear when
    // it is true and must not when it is false.
    QCOMPARE(QCoreApplication::translate("QMsgBox", "警告") == QLatin1String("Warning"), english);
    QCOMPARE(QCoreApplication::translate("QPlatformTheme", "Cancel"),
             english ? QStringLiteral("Cancel") : QStringLiteral("取消"));
    // The resolved value is never written back.
    QSettings settings(QStringLiteral("Calvorn Quorvel"), QStringLiteral("Setting"));
    // For the rows without a key, value() returns an invalid QVariant, equal to the stored one, so
    // this also shows that the key was not created.
    QCOMPARE(settings.value(QStringLiteral("Lang")), stored);
}

QUORVEL_TEST_MAIN(TestThemeLanguage)
#include "tst_themelanguage.moc"
