#pragma once

// The file button of the main window: a menu to load and save a single scene (".jssh") or the
// whole machine (".jsah"). It owns the program's one long-lived PresetFileInfo, remembers the
// folder of the last saved file, reports every result, and after a load has the link send the
// loaded settings to the device. Saving the whole machine first has the I/O thread read the six
// stored programs; the file is written when the last of them has arrived (SaveAllPresetFile).

#include "scenes/PresetFileInfo.h"

#include <QPushButton>
#include <QString>

class QAction;
class QMenu;

class PresetFileBtn : public QPushButton
{
    Q_OBJECT
public:
    explicit PresetFileBtn(QWidget *parent = nullptr);

    // Sets the entries' texts in the current language.
    void createMenu();
    // true disables the two whole-machine entries, false enables them; the single-scene
    // entries always work.
    void setLocked(bool locked);

    QMenu *menu() const { return fileMenu; }
    QAction *saveSceneAction() const { return saveSingle; }
    QAction *saveMachineAction() const { return saveAll; }
    QAction *loadSceneAction() const { return openSingle; }
    QAction *loadMachineAction() const { return openAll; }
    QString folder() const { return presetFolder; }
    QString pendingMachinePath() const { return machineSavePath; }
    PresetFileInfo &sceneFileInfo() { return fileInfo; }

public slots:
    void popupmenu();
    void OnOpenSiglePreset();
    void OnSaveSiglePreset();
    void OnOpenAllPreset();
    void OnSaveAllPreset();
    // Writes the whole-machine file once the stored programs have been read.
    void SaveAllPresetFile();
    // The device link has ended: locks the whole-machine entries and reports a whole-machine
    // save that the end cut off, once the link's own notice has gone.
    void LinkEnded();
    void On_Open_ConfigPrint_Dlg();

signals:
    void updateControls(bool refresh);
    void updateEffName();
    void openCFP_Dlg();

private:
    void checkFolder();
    void rememberFolder(const QString &path);
    void openPreset(bool single);
    // Writes the file and reports it; a written file names the current program.
    void savePreset(const QString &path, bool single);
    // Names the current program after the file (without its five-character suffix) and has the
    // name sent; only while a device link is up.
    void nameProgramFromFile(const QString &path);
    void reportCutOffSave();

    QString machineSavePath;
    bool cutOffSaveUnreported = false;
    QString presetPathKey;
    QString presetFolder;
    QMenu *fileMenu = nullptr;
    QAction *saveSingle = nullptr;
    QAction *saveAll = nullptr;
    QAction *openSingle = nullptr;
    QAction *openAll = nullptr;
    PresetFileInfo fileInfo;
};
