#pragma once

#include <QLocale>
#include <QObject>

class QTranslator;

// Language codes, as stored under "Lang" and held in currentLanguage.
enum LanguageCode { LanguageEnglish = 1, LanguageChinese = 2 };

// The language the interface shows: a LanguageCode.
extern int currentLanguage;

// Resolves the stored "Lang" value: 1 and 2 as stored; anything else follows the locale
// (Chinese gives 2, every other language 1).
int LanguageFromSetting(int stored, const QLocale &locale = QLocale());

// Reads "Lang" from the settings group "Setting", resolves currentLanguage and installs the
// English catalogue when it is 1, the toolkit's Chinese one otherwise. The resolved value is not
// written back.
void InitLanguage();

// The run-time language switch: installs or removes the English catalogue.
class SetLanguage : public QObject
{
    Q_OBJECT
public:
    static SetLanguage *instance();

    // 1 installs ":/Language/QT_English.qm", any other value removes it. Emits LanguageChaned
    // after every effective switch; a catalogue that cannot be loaded changes nothing.
    void setLanguage(int lang);

    int language() const { return current; }

    // The toolkit's own texts (file and print dialogs, standard buttons): with English none is
    // loaded, with any other language the toolkit's Chinese catalogue from the system. Leaves
    // the program's catalogue and the current language alone.
    void setToolkitLanguage(int lang);

signals:
    void LanguageChaned();

private:
    SetLanguage();

    QTranslator *translator;
    QTranslator *toolkitTranslator;
    int current = 0;
};
