#pragma once

#include <QString>

// Image roots: every picture is loaded from one of them followed by a relative name
// such as "MsgBox/Info_ico" (no suffix; the image reader finds the file).
extern QString skinRoot;    // ":/Theme/" until a skin is applied, then ":/Theme/<folder>/"
extern QString publicRoot;  // skinRoot + "Public/"
extern QString outputRoot;  // skinRoot + "Output/"
extern QString inputRoot;   // skinRoot + "InputMusic/"

class ThemeLoader
{
public:
    // Applies the skin with that id: the application style sheet and the image roots.
    // An id without a skin changes nothing.
    static void loadTheme(int &id);
};
