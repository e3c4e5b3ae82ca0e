#pragma once

// The one link-settings dialog of a title bar (inputs or outputs): made on the first request,
// shown again on a later one, closed and disposed of on its own close or after its settings
// were submitted.

#include "device/DataModel.h"

#include <QObject>
#include <QPointer>

class SetLinkDlg;

class LinkDialogHolder : public QObject
{
    Q_OBJECT

public:
    LinkDialogHolder(ChannelSide side, QObject *parent);
    ~LinkDialogHolder() override;

    SetLinkDlg *dialog() const { return m_dialog; }
    void open();
    void close();

signals:
    // The dialog's settings were submitted; it is still open.
    void submitted();

private:
    ChannelSide m_side;
    QPointer<SetLinkDlg> m_dialog;
};
