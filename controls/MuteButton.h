#pragma once

#include "controls/SkinnedButton.h"

#include <QPixmap>
#include <QPoint>

// A speaker-position button of the delay dialog's car picture: six images by hover, selected
// and muted state. The dialog sets the selected and muted looks; the button draws no text.
class MuteButton : public SkinnedButton
{
    Q_OBJECT

public:
    explicit MuteButton(QWidget *parent = nullptr);

    // normal, focus, selected, muted normal, muted focus, muted selected
    void setPixmaps(const QString &normal, const QString &focus, const QString &sel,
                    const QString &normalMute, const QString &focusMute, const QString &selMute);
    void setMuted(bool muted, bool emitEntered = false);
    bool isMuted() const { return m_muted; }
    void setSelected(bool selected);
    bool isSelected() const { return m_selected; }

    int channel = -1; // the output the button stands for, set by the dialog

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    bool m_muted = false;
    QPixmap m_normal;
    QPixmap m_focus;
    QPixmap m_sel;
    QPixmap m_normalMute;
    QPixmap m_focusMute;
    QPixmap m_selMute;
    QPoint m_imagePos;
    bool m_selected = false;
};
