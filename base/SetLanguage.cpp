/*
 * Swaps two translators, the program's English catalogue and the toolkit's Chinese one; a
 * completed setLanguage leaves at most one installed. It updates the object's own current, while
 * the global currentLanguage is set by InitLanguage.
 */
#include "base/SetLanguage.h"

#include "base/GlobalConfig.h"
#include "base/SettingsStore.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

int currentLanguage = 0;


int LanguageFromSetting(int stored, const QLocale &locale)
{
    if (stored == LanguageEnglish || stored == LanguageChinese)
        return stored;
    // A stored 0 gives 2 under a zh_TW locale and 1 under de_DE.
    return locale.language() == QLocale::Chinese ? LanguageChinese : LanguageEnglish;
}

void InitLanguage()
{
    QSettings settings = OpenSettings(settingsGroupSetting);
    currentLanguage = LanguageFromSetting(settings.value(QString::fromLatin1(settingsKeyLang), 0).toInt());
    // The other branch leaves current at 0, so a later setLanguage with either code still takes
    // effect.
    if (currentLanguage == LanguageEnglish)
        SetLanguage::instance()->setLanguage(LanguageEnglish);
    else
        SetLanguage::instance()->setToolkitLanguage(currentLanguage);
}

SetLanguage *SetLanguage::instance()
{
    static SetLanguage *single = new SetLanguage;
    return single;
}

SetLanguage::SetLanguage()
    : translator(new QTranslator)
    , toolkitTranslator(new QTranslator)
{
}

void SetLanguage::setToolkitLanguage(int lang)
{
    // Removed first in every case, so that repeated calls do not install it twice.
    QCoreApplication::removeTranslator(toolkitTranslator);
    if (lang == LanguageEnglish)
        return;
    // Installed with the system's toolkit; without it the toolkit's texts stay English.
    if (toolkitTranslator->isEmpty()
        && !toolkitTranslator->load(QStringLiteral("qtbase_zh_CN"), QLibraryInfo::location(QLibraryInfo::TranslationsPath)))
        return;
    QCoreApplication::installTranslator(toolkitTranslator);
}

void SetLanguage::setLanguage(int lang)
{
    if (lang == current)
        return;
    if (lang == LanguageEnglish) {
        QCoreApplication::removeTranslator(translator);
        // A failed load returns before current changes, so the same request can be tried again.
        if (!translator->load(QStringLiteral(":/Language/QT_English.qm")))
            return;
        QCoreApplication::installTranslator(translator);
    } else {
        QCoreApplication::removeTranslator(translator);
    }
    setToolkitLanguage(lang);
    // Set before the signal, so that slots calling language() get the new value.
    current = lang;
    emit LanguageChaned();
}
