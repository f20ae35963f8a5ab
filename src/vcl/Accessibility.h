#pragma once

#include <QAccessible>

#include <utility>

class QWidget;

// How the toolkit's windows and controls appear to a screen reader: a window other than the main
// one is a dialog, modal while shown modally; the tabs of a page control say which of how many
// they are, and a page sits directly under its page control; text fields, selectors' texts and
// the log are read whole and report where each character is shown; a selector announces every
// change of its text, and its list its current item; a move of the focus is told once, where it
// lands, without the selections it changed on the way; and a window tells nothing of its
// building before it is first shown. Needs the application object; calling it again does nothing.
void installAccessibility();

// Marks a window's own showing or hiding, for as long as the object lives. The controls that
// show and hide with a window are told so at its first showing; from then on a screen reader
// learns of the window's change alone and keeps its controls as it was last told of them.
class WindowVisibilityChange
{
public:
    WindowVisibilityChange(QWidget *window, bool visible);
    ~WindowVisibilityChange();
    WindowVisibilityChange(const WindowVisibilityChange &) = delete;
    WindowVisibilityChange &operator=(const WindowVisibilityChange &) = delete;

private:
    QWidget *m_window;
    bool m_showing;
    std::pair<QWidget *, bool> m_outer{nullptr, false};
};

// Sends the notices that the toolkit passes on to `handler` instead of the screen reader's
// bridge; nullptr sends them to the bridge again. For recording them.
void setAccessibilityOutput(QAccessible::UpdateHandler handler);
