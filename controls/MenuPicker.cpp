#include "controls/MenuPicker.h"

#include "controls/ModalLoops.h"

#include <QAction>
#include <QMenu>

namespace MenuPicker {

namespace {
Picker &current()
{
    static Picker picker;
    return picker;
}
} // namespace

void set(Picker picker)
{
    current() = std::move(picker);
}

QAction *exec(QMenu *menu, const QPoint &globalPos)
{
    // The pick's own slots run inside the menu's loop, the picker's as the menu's would.
    const ModalLoops::Scope loop;
    if (!current())
        return menu->exec(globalPos);
    QAction *action = current()(menu, globalPos);
    if (!action || !action->isEnabled())
        return nullptr;
    action->trigger(); // the menu holding it reports triggered(), as for a click
    return action;
}

} // namespace MenuPicker
