/*
 * Keeps at most one link-settings window alive: open() either raises the existing one or builds,
 * configures and wires a new one, and close() disposes of it.
 */
#include "outputs/LinkDialogHolder.h"

#include "controls/FramelessWindow.h"
#include "controls/ModalLoops.h"
#include "outputs/SetLinkDlg.h"

LinkDialogHolder::LinkDialogHolder(ChannelSide side, QObject *parent)
    : QObject(parent)
    , m_side(side)
{
}

LinkDialogHolder::~LinkDialogHolder()
{
    delete m_dialog; // a parentless window of its own
}

void LinkDialogHolder::open()
{
    if (m_dialog) {
        FramelessWindow::showOrRaise(m_dialog);
        return;
    }
    m_dialog = new SetLinkDlg;
    m_dialog->SetMode(m_side);
    connect(m_dialog, &SetLinkDlg::closeDlg, this, &LinkDialogHolder::close);
    connect(m_dialog, &SetLinkDlg::submitRegData, this, &LinkDialogHolder::submitted);
    m_dialog->show();
}

void LinkDialogHolder::close()
{
    if (!m_dialog)
        return;
    SetLinkDlg *dialog = m_dialog;
    // Cleared before close(), so a closeDlg raised while the window is closing re-enters here,
    // finds null and returns instead of disposing twice.
    m_dialog = nullptr;
    dialog->close();
    // The request may come from inside the dialog's own signal.
    ModalLoops::DeleteWhenUnwound(dialog);
}
