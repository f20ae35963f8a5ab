#pragma once

// How the toolkit's windows and controls appear to a screen reader: a window shown modally is a
// modal dialog, the tabs of a page control say which of how many they are, a page sits directly
// under its page control, and a selector announces every change of its text. Needs the
// application object; calling it again does nothing.
void installAccessibility();
