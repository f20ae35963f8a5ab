#pragma once

#include "Helpers.h"
#include "Main.h"
#include "Unit2.h"
#include "vcl/ComCtrls.h"
#include "vcl/Spin.h"
#include "vcl/StdCtrls.h"

#include <QMap>
#include <QPointer>
#include <QRegularExpression>
#include <QTimer>

#include <functional>

// The value of every control of both windows, by window and component name, so that a check can
// tell exactly which controls an input changed.
inline QMap<QString, QString> controlValues()
{
    static const QRegularExpression componentName(QStringLiteral("^[A-Z][A-Za-z]*[0-9]+$"));
    QMap<QString, QString> values;
    for (TForm *form : {static_cast<TForm *>(Form1), static_cast<TForm *>(Form2)}) {
        if (!form)
            continue;
        for (QWidget *w : form->findChildren<QWidget *>()) {
            if (!componentName.match(w->objectName()).hasMatch())
                continue;
            QString value;
            if (auto *memo = qobject_cast<TMemo *>(w))
                value = memo->toPlainText();
            else if (auto *edit = qobject_cast<TEdit *>(w))
                value = edit->text();
            else if (auto *combo = qobject_cast<TComboBox *>(w))
                value = QStringLiteral("%1 [%2]").arg(combo->currentText()).arg(combo->currentIndex());
            else if (auto *spin = qobject_cast<TSpinEdit *>(w))
                value = QStringLiteral("%1 [%2]").arg(spin->text()).arg(spin->value());
            else if (auto *pages = qobject_cast<TPageControl *>(w))
                value = QString::number(pages->currentIndex());
            else
                continue;
            values.insert(form->objectName() + QLatin1Char('.') + w->objectName(), value);
        }
    }
    return values;
}

// The names of the controls whose values differ between two snapshots.
inline QStringList changedControls(const QMap<QString, QString> &before, const QMap<QString, QString> &after)
{
    QStringList changed;
    for (auto it = after.cbegin(); it != after.cend(); ++it) {
        if (before.value(it.key()) != it.value())
            changed.append(it.key());
    }
    for (auto it = before.cbegin(); it != before.cend(); ++it) {
        if (!after.contains(it.key()))
            changed.append(it.key());
    }
    return changed;
}

// Chooses Messages with Alt+M in the main window, as the user does, runs `body` while the
// Messages window is shown modally, then closes the window as its close box does. Returns once
// the modal showing is over; false if the window never came up.
inline bool whileMessagesShown(const std::function<void()> &body, int timeoutMs = 300000)
{
    bool ran = false;
    bool over = false;
    QTimer poll;
    poll.setInterval(1);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (ran || !Form2 || !Form2->isVisible() || QApplication::activeModalWidget() != Form2)
            return;
        ran = true;
        poll.stop();
        activate(Form2);
        body();
        Form2->windowHandle()->close();
        over = true;
    });
    poll.start();
    // After a modal showing the offscreen platform gives the main window no focus of its own.
    if (!activate(Form1))
        return false;
    QTest::keyClick(Form1->windowHandle(), Qt::Key_M, Qt::AltModifier);
    QDeadlineTimer deadline(timeoutMs);
    while (!(over && Form2 && !Form2->isVisible() && !QApplication::activeModalWidget()) && !deadline.hasExpired())
        QTest::qWait(5);
    return over;
}
