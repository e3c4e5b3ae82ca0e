#pragma once

class QWidget;

// A window of its own that follows a language switch. After every switch the main window
// retranslates each live window that derives from this and repaints it with all its children,
// so no window depends on its owner remembering to pass the switch on.
class LanguageFollower
{
public:
    virtual ~LanguageFollower() = default;
    virtual void Retranslate() = 0;
};

// Retranslates first (when it follows the language), then every other window of the program
// that does, and repaints each of them with all their children: texts a widget paints itself
// show the new language at once, not at the next hover.
void RetranslateWindows(QWidget *first);
