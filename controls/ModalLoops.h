#pragma once

#include <QString>

#include <functional>

class QObject;

// The modal loops the program opens (message boxes, menus, file and print dialogs, modal
// windows), counted where they are opened. Work that must not run inside one waits for them:
// the device link's lifecycle waits for the brief ones, and no window is deleted while any is
// open, because a deferred delete posted inside a nested loop is carried out in that loop,
// under whatever code opened it.
namespace ModalLoops {

enum class Kind {
    // A box, menu or file dialog: the device link's lifecycle waits until it has closed.
    Brief,
    // A modal window that may stay open for long and that the link's transfers close (mix
    // matrix, installation sheet, firmware upgrade...): the link runs inside it.
    Window,
};

// Counts one loop for as long as it lives; opened around the call that runs the loop.
class Scope
{
public:
    explicit Scope(Kind kind = Kind::Brief);
    ~Scope();
    Scope(const Scope &) = delete;
    Scope &operator=(const Scope &) = delete;
};

// True while any loop of the program is open.
bool anyOpen();
// True while the innermost open loop is a brief one.
bool briefOpen();

// Runs `action` now or, while a brief loop is the innermost one, once none is (from the event
// loop, in the order asked). An action asked again under the same key and context while it
// waits runs once. Nothing runs once `context` is gone.
void RunOutsideBriefLoops(QObject *context, const QString &key, std::function<void()> action);

// Has the window deleted from the event loop once no loop of the program is open (at once,
// as deleteLater(), when none is). The caller hides it first; a window already deleted by then
// is skipped.
void DeleteWhenUnwound(QObject *window);

} // namespace ModalLoops
