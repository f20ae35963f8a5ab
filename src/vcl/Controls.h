#pragma once

class QMenuBar;
class QWidget;

// The classic desktop's rules for keyboard and wheel input that hold for every control of the
// application alike, kept in one filter on the application object. Installed by
// TApplication::Initialize; installing it again does nothing.
void installInputRules();

// Builds a window's focus chain from its components' TabOrder numbers, each counted within its
// parent, and gives each accelerator letter to its first owner: the menu bar's entries, then the
// controls in focus order. Throws when two components of a parent share a number.
void buildFocusChain(QWidget *window, QMenuBar *menuBar);
