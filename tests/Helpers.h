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

// Component names end in a digit, as the form description gives them; the inner widgets of Qt
// and of the layer have no such names.
inline bool isComponentName(const QString &name)
{
    static const QRegularExpression pattern(QStringLiteral("^[A-Z][A-Za-z]*[0-9]+$"));
    return pattern.match(name).hasMatch();
}

// The components of a window of the given kind, as its description lists them.
template <typename T = QWidget>
QList<T *> components(const QObject *form)
{
    QList<T *> found;
    for (T *child : form->findChildren<T *>()) {
        if (isComponentName(child->objectName()))
            found.append(child);
    }
    return found;
}

// The component that holds the keyboard focus. Focus often sits on an inner widget (a tab bar,
// a combo box's line edit), so walk up to the nearest ancestor that is a component.
inline QString focusedComponent()
{
    for (QWidget *w = QApplication::focusWidget(); w; w = w->parentWidget()) {
        if (isComponentName(w->objectName()))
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

// Types text through a window, as keyboard input that goes where the window's focus is; unlike
// the widget overloads this goes through the window system's modality. An ASCII letter, digit or
// sign comes with its own key code, anything else as text with no key code of its own.
inline void typeText(QWindow *window, const QString &text)
{
    for (const QChar c : text) {
        const QChar upper = c.toUpper();
        const Qt::Key key = upper.unicode() < 0x80 && upper.isPrint() ? Qt::Key(upper.unicode()) : Qt::Key_unknown;
        QTest::sendKeyEvent(QTest::Click, window, key, QString(c), Qt::NoModifier);
    }
}

// What a number field that holds NumberFieldStart shows after the given keys and leaving it.
// Keys that cannot make an integer are refused, digits beyond the int range are refused, and an
// unfinished entry goes back to the last value.
struct NumberTyping
{
    const char *name;
    QString typed;
    QString shown;
};

inline constexpr int NumberFieldStart = 15;

inline QList<NumberTyping> numberTypings()
{
    return {
        {"negative", "-123", "-123"},
        {"above zero", "42", "42"},
        {"largest int", "2147483647", "2147483647"},
        {"smallest int", "-2147483648", "-2147483648"},
        {"one past the largest int: last digit refused", "2147483648", "214748364"},
        {"one below the smallest int: last digit refused", "-2147483649", "-214748364"},
        {"letters refused", "abc", "15"},
        {"letters after digits refused", "12a", "12"},
        {"exponent refused", "1e3", "13"},
        {"decimal point refused", "12.5", "125"},
        {"group separator refused", "1,000", "1000"},
        {"minus alone reverts", "-", "15"},
        {"plus alone reverts", "+", "15"},
        {"emptied reverts", "", "15"},
        {"spaces alone revert", "   ", "15"},
        {"explicit plus", "+7", "7"},
        {"leading space", " 42", "42"},
        {"spaces around digits", " 42 ", "42"},
        {"NUL between digits", QStringLiteral("4") + QChar(0) + QStringLiteral("2"), "42"},
    };
}
