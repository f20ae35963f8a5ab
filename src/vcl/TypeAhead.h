#pragma once

class QWindow;

// Keys typed ahead. A user types on as soon as a command is given, before the window it opens
// is mapped and has the input focus; the window system meanwhile sends those keys to the window
// that had the focus, where they would be lost or land in the wrong control. From the moment a
// command fires until it has run, and until the window it showed has the focus, the keys wait;
// then they go, in the order typed, to the control that has the focus.
namespace TypeAhead {
// A command of a menu entry or button has fired; its handler runs a moment later.
void commandFired();
// That handler has run, or will not run.
void commandDone();
// A window has been shown. Shown by a command, it receives the keys once it has the focus.
void windowShown(QWindow *window);
// A window has been hidden (closed, not minimised). Keys typed into it that still wait are
// dropped, and keys waiting for it go where they were typed: none reaches it at a later showing.
void windowHidden(QWindow *window);
} // namespace TypeAhead
