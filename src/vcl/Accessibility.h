#pragma once

#include <QAccessible>

// How the toolkit's windows and controls appear to a screen reader: a window shown modally is a
// modal dialog, the tabs of a page control say which of how many they are, a page sits directly
// under its page control, a selector announces every change of its text, and a move of the focus
// is told once, where it lands, without the selections it changed on the way. Needs the
// application object; calling it again does nothing.
void installAccessibility();

// Sends the notices that the toolkit passes on to `handler` instead of the screen reader's
// bridge; nullptr sends them to the bridge again. For recording them.
void setAccessibilityOutput(QAccessible::UpdateHandler handler);
