#include "Controls.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QWidget>

namespace {

class InputRules : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::KeyPress && watched->isWidgetType())
            return refuseUnownedAltChord(static_cast<QWidget *>(watched), static_cast<QKeyEvent *>(event));
        return false;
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
