#pragma once

#include "Helpers.h"
#include "Unit2.h"
#include "Zemlo.h"

#include <QDeadlineTimer>
#include <QString>
#include <QTimer>

#include <functional>

// Message texts that the log lines and the message rows start with.
namespace Texts {
inline const QString Busy = QStringLiteral("Sorry to busy to be engaged in chatting.");
inline const QString WebSite = QStringLiteral(
    "Hello OM, happy to see you connecting. I think you are looking for my web site. Please go to it now.");
inline const QString GoodNight = QStringLiteral(
    "Good night. If you have any information please send it to me and I will put it on my site at "
    "regular intervals, i.e. 6 UTC and 16 UTC. When updated I will mail all you.");
inline const QString Background = QStringLiteral(
    "Hello, I will be in background and foreground from time to time. Just click \"move to "
    "foreground\" or \"move to background\" in Power Point.");
inline const QString Transformers = QStringLiteral(
    "I have a container full of 24 VAC 10 A transformers to sell. 5 EUR each. 10 pieces for "
    "40 EUR and 100 pieces for 300 EUR.");
inline const QString Leaving = QStringLiteral(
    "Thanks for chatting even if I perhaps did not write anything but not so busy now so I have "
    "to leave chat. Will be back later.");
} // namespace Texts

// Starts the program as it starts for real and shows its main window as the event loop's start
// does, with the focus in it.
inline bool showMainWindow()
{
    StartUp();
    Application->MainForm()->show();
    return QTest::qWaitForWindowExposed(Form1) && activate(Form1);
}

// Starts the program and shows both windows side by side, not modally, to look at their controls.
inline bool showBothWindows()
{
    StartUp();
    Application->CreateForm(Form2);
    Form1->show();
    Form2->show();
    return QTest::qWaitForWindowExposed(Form1) && QTest::qWaitForWindowExposed(Form2);
}

// Chooses Messages in the main window, with Alt+M unless `choose` does it another way, runs `body`
// while the Messages window is shown modally, then closes the window as its close box does.
// Returns once the modal showing is over; false if the window never came up or did not go.
inline bool whileMessagesShown(const std::function<void()> &body, const std::function<void()> &choose = {})
{
    bool ran = false;
    bool over = false;
    QTimer poll;
    poll.setInterval(1);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (!Form2 || !Form2->isVisible() || QApplication::activeModalWidget() != Form2)
            return;
        poll.stop();
        ran = activate(Form2);
        if (ran)
            body();
        Form2->windowHandle()->close();
        over = true;
    });
    poll.start();
    if (choose) {
        choose();
    } else {
        // After a modal showing the offscreen platform gives the main window no focus of its own.
        if (!activate(Form1))
            return false;
        QTest::keyClick(Form1->windowHandle(), Qt::Key_M, Qt::AltModifier);
    }
    // The body runs inside the window's own loop, so the time it takes does not count here.
    const QDeadlineTimer deadline(10000);
    const auto done = [&] { return over && !Form2->isVisible() && !QApplication::activeModalWidget(); };
    while (!done() && !deadline.hasExpired())
        QTest::qWait(5);
    return ran && done();
}
