#pragma once

// The few calls child windows make on the main window directly (the input strip's EQ button,
// the source dialogs after switching inputs 15/16, the whole-machine load's source guard). The
// main window implements them, so a subsystem needs this header rather than the main window's.
class MainWindowCalls
{
public:
    virtual void ShowInputEQDlg(int ch) = 0;
    virtual void UpdateHiAuxInputs() = 0;
    // Keeps the device's reported main source from overriding the model's for a while: every
    // change of the main source made in the program raises it, a whole-machine load included.
    virtual void RaiseSourceGuard() = 0;

protected:
    ~MainWindowCalls() = default;
};

// mainWindow seen through those calls; null while no main window is built.
MainWindowCalls *mainWindowCalls();
