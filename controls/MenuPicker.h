#pragma once

#include <QPoint>

#include <functional>

class QAction;
class QMenu;

// Opening a popup menu and waiting for the user's pick, in one place, so that tests (which have
// no user to click) can pick instead: with a picker set, the picker's action is triggered as if
// it had been clicked (a disabled one cannot be) and no menu is shown.
namespace MenuPicker {

using Picker = std::function<QAction *(QMenu *menu, const QPoint &globalPos)>;

// Tests only; an empty picker restores the real menu.
void set(Picker picker);

// Shows the menu at the global position and waits for the pick; returns the picked action.
QAction *exec(QMenu *menu, const QPoint &globalPos);

} // namespace MenuPicker
