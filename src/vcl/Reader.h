#pragma once

// Reading a form description, as the classic streaming system does: the settings it gives a
// component and the handlers it names. Private to the layer.

#include <QString>
#include <QVariant>

class QObject;
class QWidget;

// A setting that the form description gives a component, such as TabOrder or OnClick: a declared
// property of the layer's classes, or a dynamic property of any other component.
QVariant formSetting(const QObject *component, const char *name);
// A component's place in the focus order of its parent, or -1 if it takes no place.
int tabOrderOf(const QObject *component);
// A form description that cannot be built as written: throws, naming the form and the component.
[[noreturn]] void formError(const QObject *form, const QObject *component, const QString &what);

// The window whose description is being built, if any.
QWidget *windowUnderConstruction();
void setWindowUnderConstruction(QWidget *window);

// Binds each component's OnClick to the form's handler of that name, Name(TObject *Sender).
void bindHandlers(QWidget *form);
