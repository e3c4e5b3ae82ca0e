/*
 * The link texts are built during static initialisation; the skin table is constant data.
 */
#include "base/GlobalConfig.h"

QString inputLinkText = QString::fromLatin1(defaultLinkText);
QString outputLinkText = QString::fromLatin1(defaultLinkText);

const SkinEntry skinTable[skinCount] = {
    {"0", "Default", "默认皮肤"},
    {"1", "JQ", "Vexor风格"},
};
