// The main window's side of the analyser and the signal generator: building the analyser in
// its current form, and opening and closing the generator.

#include "mainwindow/Marlune.h"

#include "controls/FramelessWindow.h"

#include "analysis/RTADlg.h"
#include "analysis/SignalGenDlg.h"
#include "base/SharedGlobals.h"
#include "controls/ModalLoops.h"
#include "services/LoadDisplayDlg.h"

#include <QMutexLocker>

void Marlune::SLOT_Build_RTA_Windows()
{
    // The request may come from the old analyser's own handler: it is deleted once control
    // is back in the event loop.
    if (analyser) {
        analyser->close();
        ModalLoops::DeleteWhenUnwound(analyser);
        analyser = nullptr;
    }
    auto *rta = new RTADlg(rtaBigWindow ? nullptr : this);
    analyser = rta;
    connect(rta, &RTADlg::Rebuild_RTA_Window, this, &Marlune::SLOT_Build_RTA_Windows);
    connect(rta, &RTADlg::outCH_Changed, this, &Marlune::SLOT_OutputAnimationFrame);
    rta->show();
    if (rtaBigWindow) {
        if (rtaMaximizeOnBuild)
            rta->ToggleMaximized();
        LayoutMasterPanel();
    } else {
        loadingIndicator()->raise();
        PlaceEmbeddedAnalyser();
    }
    rta->UpdateBars();
    rta->SetResponseMode();
}

void Marlune::SLOT_Show_SignalGenDlg()
{
    if (signalGen) {
        FramelessWindow::showOrRaise(signalGen);
        return;
    }
    signalGen = new SignalGenDlg;
    connect(signalGen, &SignalGenDlg::chMute_Clicked, this, qOverload<int, int, const QList<int> &>(&Marlune::SLOT_CHMute_Clicked));
    connect(signalGen, &SignalGenDlg::closeDlg, this, &Marlune::SLOT_CloseSignalGenDlg);
    signalGen->show();
}

void Marlune::SLOT_CloseSignalGenDlg()
{
    if (SignalGenDlg *dialog = signalGen) {
        signalGen = nullptr;
        dialog->hide();
        ModalLoops::DeleteWhenUnwound(dialog);
    }
}
