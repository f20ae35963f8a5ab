#include "Reader.h"

#include "Application.h"
#include "Classes.h"
#include "TypeAhead.h"
#include "WindowSystem.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QMetaMethod>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <map>
#include <stdexcept>

namespace {

const char TabOrderProperty[] = "TabOrder";
const char OnClickProperty[] = "OnClick";

QWidget *s_underConstruction = nullptr;

QString describe(const QObject *form, const QObject *component)
{
    return QStringLiteral("%1 (%2), component %3")
        .arg(form->objectName(), QString::fromLatin1(form->metaObject()->className()), component->objectName());
}

bool isBlockedByModal(const QWidget *form)
{
    // Whether `window` belongs to `owner`, across windows (QWidget::isAncestorOf stops at one).
    const auto belongsTo = [](const QWidget *window, const QWidget *owner) {
        for (const QWidget *w = window; w; w = w->parentWidget()) {
            if (w == owner)
                return true;
        }
        return false;
    };
    const QWidget *modal = QApplication::activeModalWidget();
    if (!modal || belongsTo(form, modal))
        return false;
    // A window-modal window blocks only the windows it belongs to.
    return modal->windowModality() == Qt::ApplicationModal || belongsTo(modal, form);
}

void invokeHandler(QWidget *form, const QMetaMethod &handler, TObject *sender)
{
    try {
        handler.invoke(form, Qt::DirectConnection, Q_ARG(TObject *, sender));
    } catch (const std::exception &exception) {
        Application->HandleException(exception);
    } catch (...) {
        Application->HandleException();
    }
}

} // namespace

[[noreturn]] void formError(const QObject *form, const QObject *component, const QString &what)
{
    throw std::invalid_argument(QStringLiteral("Form %1: %2").arg(describe(form, component), what).toStdString());
}

// Where a class declares a setting is looked up once per class, not for each of the few hundred
// widgets of a window.
QVariant formSetting(const QObject *component, const char *name)
{
    static std::map<std::pair<const QMetaObject *, const char *>, int> declared;
    const QMetaObject *meta = component->metaObject();
    auto found = declared.find({meta, name});
    if (found == declared.end())
        found = declared.emplace(std::make_pair(meta, name), meta->indexOfProperty(name)).first;
    if (found->second >= 0)
        return meta->property(found->second).read(component);
    return component->dynamicPropertyNames().contains(name) ? component->property(name) : QVariant();
}

int tabOrderOf(const QObject *component)
{
    bool numbered = false;
    const int order = formSetting(component, TabOrderProperty).toInt(&numbered);
    return numbered ? order : -1;
}

QWidget *windowUnderConstruction()
{
    return s_underConstruction;
}

void setWindowUnderConstruction(QWidget *window)
{
    s_underConstruction = window;
}

void bindHandlers(QWidget *form)
{
    const QMetaObject *meta = form->metaObject();
    for (QObject *component : form->findChildren<QObject *>()) {
        const QByteArray name = formSetting(component, OnClickProperty).toString().toLatin1();
        if (name.isEmpty())
            continue;
        // A handler is a slot of the form that takes the component that fired: Name(TObject *Sender).
        const int index = meta->indexOfSlot(name + "(TObject*)");
        if (index < 0)
            formError(form, component,
                      QStringLiteral("OnClick names %1, which is not a handler of %2")
                          .arg(QString::fromLatin1(name), QString::fromLatin1(meta->className())));
        const QMetaMethod handler = meta->method(index);

        // The handler runs after the control has finished its own event, so that a menu entry
        // or button is released before a handler that opens a modal window starts its loop.
        // A window that a modal window blocks runs no command, neither when the entry or button
        // fires nor when its handler's turn comes: Qt blocks only the mouse and the keys, while
        // QAction::trigger() and QAbstractButton::click(), which the accessibility interface's
        // Press calls, still fire. The command brings the blocking window back instead, since
        // that may have been minimised on its own.
        // Keys typed meanwhile wait for the command, and for the window it opens.
        auto dispatch = [form, handler, component] {
            if (isBlockedByModal(form)) {
                raiseModalWindow();
                return;
            }
            TypeAhead::commandFired();
            QTimer::singleShot(0, form, [form, handler, sender = QPointer<QObject>(component)] {
                if (sender && !isBlockedByModal(form))
                    invokeHandler(form, handler, sender);
                TypeAhead::commandDone();
            });
        };
        if (auto *button = qobject_cast<QAbstractButton *>(component))
            QObject::connect(button, &QAbstractButton::clicked, form, dispatch);
        else if (auto *action = qobject_cast<QAction *>(component))
            QObject::connect(action, &QAction::triggered, form, dispatch);
        else
            formError(form, component, QStringLiteral("this kind of component has no OnClick event"));
    }
}
