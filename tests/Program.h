#pragma once

#include "Helpers.h"
#include "Main.h"
#include "Unit2.h"

#include <QString>

// Message texts that the log and the message rows start with.
namespace Texts {
inline const QString A = QStringLiteral("Sorry to busy to be engaged in chatting.");
inline const QString B = QStringLiteral("Hello OM, happy to see you connecting. I think you are looking for my web site. Please go to it now.");
inline const QString C = QStringLiteral("Good night. If you have any information please send it to me and I will put it on my site at "
                                        "regular intervals, i.e. 6 UTC and 16 UTC. When updated I will mail all you.");
inline const QString D = QStringLiteral("Hello, I will be in background and foreground from time to time. Just click \"move to "
                                        "foreground\" or \"move to background\" in Power Point.");
inline const QString E = QStringLiteral("I have a container full of 24 VAC 10 A transformers to sell. 5 EUR each. 10 pieces for "
                                        "40 EUR and 100 pieces for 300 EUR.");
inline const QString F = QStringLiteral("Thanks for chatting even if I perhaps did not write anything but not so busy now so I have "
                                        "to leave chat. Will be back later.");
} // namespace Texts

// Starts the application object as the program does; once per test process.
inline void startApplication()
{
    Application->Initialize();
    Application->Title = QStringLiteral("Zemlo by Kestrin");
}

// Creates and shows the main window as the program's start does, with the focus in it.
inline bool showMainWindow()
{
    Application->CreateForm(Form1);
    Form1->show();
    return QTest::qWaitForWindowExposed(Form1) && activate(Form1);
}

// Creates both windows and shows them side by side, not modally, to look at their controls.
inline bool showBothWindows()
{
    Application->CreateForm(Form1);
    Application->CreateForm(Form2);
    Form1->show();
    Form2->show();
    return QTest::qWaitForWindowExposed(Form1) && QTest::qWaitForWindowExposed(Form2);
}
