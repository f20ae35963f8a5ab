#pragma once

#include "Main.h"

// The program's start-up sequence up to its event loop: main() runs it and then the loop, and the
// tests run it to start the program as it really starts.
inline void StartUp()
{
    Application->Initialize();
    Application->Title = QStringLiteral("Zemlo by Kestrin");
    Application->CreateForm(Form1);
}
