#pragma once

// The classic desktop's rules for keyboard and wheel input that hold for every control of the
// application alike, kept in one filter on the application object. Installed by
// TApplication::Initialize; installing it again does nothing.
void installInputRules();
