/*
 * Checks the program's fixed texts, numbers and start values against one another and against
 * literals, so that changing one without its counterpart fails here. The slots share no data and
 * can run in any order. Only the settings slot writes to disk, and it removes its key at the end.
 */
#include "base/GlobalConfig.h"
#include "tests/support/TestIsolation.h"

#include <QRegularExpression>
#include <QSettings>
#include <QtTest>

// Values that other parts of the program derive from one another must agree.
class TestGlobalConfig : public QObject
{
    Q_OBJECT

private slots:
    void identityAgrees()
    {
        QCOMPARE(QString(settingsOrganisation), QString(makerName) + QLatin1Char(' ') + QString(productName));
        QCOMPARE(QString(versionTag).left(versionTagMatchLength), QString("MPQZ-PV1."));
        QVERIFY(QRegularExpression("^[0-9]{1,8}$").match(QString(sceneBrandCode)).hasMatch());
        // Number to text gives no leading zeros, so a code of "007" would match the pattern above
        // yet fail here against "7".
        QCOMPARE(QString(sceneBrandCode), QString::number(sceneBrandNumber));
        QVERIFY(!QString(makerWebAddress).isEmpty());
    }

    void filtersNameTheirExtensions()
    {
        // The closing bracket makes the extension the last pattern in its group and rejects a
        // longer one that merely starts the same.
        QVERIFY(QString(sceneFilter).contains(QLatin1Char('*') + QString(sceneExtension) + QLatin1Char(')')));
        QVERIFY(QString(machineFilter).contains(QLatin1Char('*') + QString(machineExtension) + QLatin1Char(')')));
        QVERIFY(QString(sceneExtension) != QString(machineExtension));
    }

    void linkTextsStartAsDefault()
    {
        QCOMPARE(inputLinkText, QString("014"));
        QCOMPARE(outputLinkText, QString(defaultLinkText));
    }

    void skinTableIndexesInOrder()
    {
        for (int i = 0; i < skinCount; ++i)
            QCOMPARE(QString(skinTable[i].index), QString::number(i));
        QCOMPARE(QString(skinTable[0].folder), QString("Default"));
        QCOMPARE(QString::fromUtf8(skinTable[1].displayName), QString::fromUtf8("Vexor风格"));
    }

    // Every group is its own store under the organisation, in the private test home.
    void settingsGroupsAreSeparateStores()
    {
        QSettings link(settingsOrganisation, settingsGroupSetLink);
        link.setValue(settingsKeyInputLink, "0145");
        link.sync();
        QSettings usb(settingsOrganisation, settingsGroupUsb);
        // contains() also searches the organisation-wide fallback file, so a key stored there
        // instead of in its group would fail this too.
        QVERIFY(!usb.contains(settingsKeyInputLink));
        QSettings again(settingsOrganisation, settingsGroupSetLink);
        QCOMPARE(again.value(settingsKeyInputLink).toString(), QString("0145"));
        QVERIFY(again.fileName().contains(QString(settingsOrganisation)));
        again.remove(settingsKeyInputLink);
    }
};

QUORVEL_GUILESS_TEST_MAIN(TestGlobalConfig)
#include "tst_globalconfig.moc"
