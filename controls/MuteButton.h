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
    // The pictures by state, in setPixmaps order; each but the normal one taken from the
    // picture table when first drawn, since a dialog shows most of its buttons in one state.
    enum { Normal, Focus, Sel, NormalMute, FocusMute, SelMute, StateCount };
    const QPixmap &picture(int state);
    // Asks for the picture of the state it will be drawn in next, when not taken yet, so that a
    // worker decodes it before the paint that wants it.
    void askForShownPicture();
    QString m_paths[StateCount];
    QPixmap m_pictures[StateCount];
    bool m_loaded[StateCount] = {};
    QPoint m_imagePos;
    bool m_selected = false;
};
