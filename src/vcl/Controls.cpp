#include "Controls.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QPointer>
#include <QTabBar>
#include <QWheelEvent>

namespace {

class InputRules : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (!watched->isWidgetType())
            return false;
        auto *widget = static_cast<QWidget *>(watched);
        switch (event->type()) {
        case QEvent::KeyPress:
            return refuseUnownedAltChord(widget, static_cast<QKeyEvent *>(event));
        case QEvent::Polish:
            if (turnsWithWheel(widget) && widget->focusPolicy() == Qt::WheelFocus)
                widget->setFocusPolicy(Qt::StrongFocus);
            return false;
        case QEvent::Wheel:
            return passWheelUnlessFocused(widget, event);
        default:
            return false;
        }
    }

private:
    // A chord reaches a control only when no menu entry, button or page owns it. On the classic
    // desktop such a chord beeps; Qt types its letter into whatever takes text.
    static bool refuseUnownedAltChord(QWidget *receiver, QKeyEvent *event)
    {
        const auto mods = event->modifiers();
        if (!(mods & Qt::AltModifier) || (mods & Qt::ControlModifier) || event->text().isEmpty())
            return false;
        // Every control that takes typed text accepts input-method text too; read-only views do not.
        if (!receiver->testAttribute(Qt::WA_InputMethodEnabled))
            return false;
        event->accept();
        return true;
    }

    // Controls whose value the wheel turns: selectors, number fields and page tabs.
    static bool turnsWithWheel(const QWidget *widget)
    {
        return qobject_cast<const QComboBox *>(widget) || qobject_cast<const QAbstractSpinBox *>(widget)
            || qobject_cast<const QTabBar *>(widget);
    }

    // On the classic desktop the wheel goes to the control with the focus, so scrolling over a
    // form changes none of its values. Qt turns whatever control is under the pointer, and
    // gives selectors and number fields the focus on the way. Such a control without the focus
    // passes the wheel on to its parent, as a control that ignores it does; it no longer takes
    // the focus from the wheel either (above), only from a click or Tab.
    static bool passWheelUnlessFocused(QWidget *receiver, QEvent *event)
    {
        if (!turnsWithWheel(receiver))
            return false;
        const QWidget *focus = QApplication::focusWidget();
        if (focus && (focus == receiver || receiver->isAncestorOf(focus)))
            return false;
        event->ignore();
        return true;
    }
};

} // namespace

void installInputRules()
{
    static QPointer<InputRules> rules;
    if (rules || !qApp)
        return;
    rules = new InputRules(qApp);
    qApp->installEventFilter(rules);
}
