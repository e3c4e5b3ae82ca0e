#pragma once

// The few calls child windows make on the main window directly (the input strip's EQ button,
// the source dialogs after switching inputs 15/16). The main window implements them, so a
// subsystem needs this header rather than the main window's.
class MainWindowCalls
{
public:
    virtual void ShowInputEQDlg(int ch) = 0;
    virtual void UpdateHiAuxInputs() = 0;

protected:
    ~MainWindowCalls() = default;
};

// mainWindow seen through those calls; null while no main window is built.
MainWindowCalls *mainWindowCalls();
