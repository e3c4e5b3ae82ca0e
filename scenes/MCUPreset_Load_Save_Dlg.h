#pragma once

// The program dialog of the program bar: six buttons that show the stored programs' names and
// call a program back or store into it (asking its name first); a right press deletes. Unlike
// the program slot panel it asks nothing before a store and leaves currentProgram alone.

#include "ui_MCUPreset_Load_Save_Dlg.h"

#include <QDialog>
#include <QList>
#include <QString>

class myPushButton;

class MCUPreset_Load_Save_Dlg : public QDialog
{
    Q_OBJECT
public:
    explicit MCUPreset_Load_Save_Dlg(QWidget *parent = nullptr);

    // true: a program button calls its program back; false: it stores into it.
    void SetMode(bool recall);
    void UpdateButtonNames();
    void Retranslate();

    bool isRecallMode() const { return recallMode; }
    const QList<myPushButton *> &programButtons() const { return presetButtons; }
    // The text a program button shows.
    static QString buttonText(const myPushButton *button);

signals:
    void closeDlg();

private slots:
    void OnClickPresetBtn();
    void on_QB_CloseDlg_clicked();

protected:
    void mousePressEvent(QMouseEvent *event) override;

private:
    void StoreProgram(int n);
    void RecallProgram(int index);
    void DeleteProgram(int n);
    void setButtonText(int index, const QString &text);

    Ui::MCUPreset_Load_Save_Dlg ui;
    bool recallMode = true;
    QList<myPushButton *> presetButtons;
    QString buttonPrefix;
};
