#pragma once

#include <QApplication>
#include <QRegularExpression>
#include <QTest>
#include <QWidget>

// Finds a component of a form by its name in the form description; a missing name ends the
// test run, since every later check would be meaningless.
template <typename T = QWidget>
T *component(const QObject *form, const QString &name)
{
    T *found = form->findChild<T *>(name);
    if (!found)
        qFatal("%s has no component %s of the expected kind", qPrintable(form->objectName()), qPrintable(name));
    return found;
}

// The component that holds the keyboard focus, named as in the form description. Focus often
// sits on an inner widget (a tab bar, a combo box's line edit), so walk up to the nearest
// ancestor that carries a component name, which always ends in a digit.
inline QString focusedComponent()
{
    static const QRegularExpression componentName(QStringLiteral("^[A-Z][A-Za-z]*[0-9]+$"));
    for (QWidget *w = QApplication::focusWidget(); w; w = w->parentWidget()) {
        if (componentName.match(w->objectName()).hasMatch())
            return w->objectName();
    }
    return {};
}

// Brings a window to the front and waits until it holds the keyboard focus; under the
// offscreen platform a window shown again does not get focus on its own.
inline bool activate(QWidget *window)
{
    window->activateWindow();
    QApplication::setActiveWindow(window);
    return QTest::qWaitForWindowActive(window);
}

// Types text through a window, as keyboard input that goes where the window's focus is;
// unlike the widget overloads this goes through the window system's modality.
inline void typeText(QWindow *window, const QString &text)
{
    for (const QChar c : text) {
        const QChar upper = c.toUpper();
        const Qt::Key key = upper.unicode() < 0x80 && upper.isPrint() ? Qt::Key(upper.unicode()) : Qt::Key_unknown;
        QTest::sendKeyEvent(QTest::Click, window, key, QString(c), Qt::NoModifier);
    }
}
