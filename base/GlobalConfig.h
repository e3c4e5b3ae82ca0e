#pragma once

// The program's fixed texts in one place: its identity in the settings and in scene files,
// the settings groups and keys, the skin table, scene-file extensions and filters, firmware
// image tags, the custom program's name and the EQ row colours.
// The current link-option texts are the only values here that change at run time (GUI thread).

#include <QString>

// Identity.
constexpr char makerName[] = "Calvorn";
constexpr char productName[] = "Quorvel";
constexpr char settingsOrganisation[] = "Calvorn Quorvel"; // makerName, a blank, productName
constexpr char makerWebAddress[] = "www.calvorn.example";
constexpr char versionTag[] = "MPQZ-PV1.00";   // its first nine characters begin the device identification
constexpr int versionTagMatchLength = 9;
constexpr char pcVersionTag[] = "PPQZ-PV1.00"; // program version
// Brand code the scene writer stores in the client block and the scene loader requires there.
constexpr int sceneBrandNumber = 7316;
constexpr char sceneBrandCode[] = "7316";
constexpr char customProgramName[] = "Custom";

// Settings groups (each the application name of a store under settingsOrganisation) and keys.
constexpr char settingsGroupSetting[] = "Setting";
constexpr char settingsKeyLang[] = "Lang";
constexpr char settingsKeyCloseGuide[] = "CloseGuideFlg";
constexpr char settingsKeyMqFlag[] = "MQ_Flag";
constexpr char settingsGroupUsb[] = "USB";
constexpr char settingsKeyUsbPath[] = "Path";
constexpr char settingsKeyUsbName[] = "Name";
constexpr char settingsGroupPcFile[] = "PC_File";
constexpr char settingsKeyHexPath[] = "Hex_Path";
constexpr char settingsKeyHexName[] = "Hex_Name";
constexpr char settingsGroupSetLink[] = "SetLink";
constexpr char settingsKeySetLink[] = "BOOL_SetLink";
constexpr char settingsKeyInputLink[] = "SetInputLink";
constexpr char settingsKeyOutputLink[] = "SetOutputLink";
// Default link options of both sides: each digit an option that is on (0 EQ, 1 crossover, 4 gain).
constexpr char defaultLinkText[] = "014";

// Current link-option texts, "014" at start; the link set-up replaces them from the settings.
extern QString inputLinkText;
extern QString outputLinkText;

// Skins: index text, folder under ":/Theme/", display name (translated where shown).
struct SkinEntry
{
    const char *index;
    const char *folder;
    const char *displayName;
};
constexpr int skinCount = 2;
extern const SkinEntry skinTable[skinCount];
constexpr char skinBaseRoot[] = ":/Theme/";

// Scene files.
constexpr char sceneExtension[] = ".jssh";
constexpr char sceneFilter[] = "Config Files (*.jssh)";
constexpr char machineExtension[] = ".jsah";
constexpr char machineFilter[] = "Config Files (*.jsah)";

// Firmware image tags.
constexpr char dspImageTag[] = "WDSP";
constexpr char mcuImageTag[] = "WMCU";

// Text colours of the EQ band rows.
constexpr char rowTextColour[] = "#fff";
constexpr char rowDisabledTextColour[] = "#686868";
