#pragma once

#include "Main.h"
#include "Version.h"

// The program's start-up sequence up to its event loop: main() runs it and then the loop, and the
// tests run it to start the program as it really starts.
inline void StartUp()
{
    Application->Initialize();
    Application->Title = QStringLiteral(ZEMLO_PRODUCT);
    Application->CreateForm(Form1);
}
