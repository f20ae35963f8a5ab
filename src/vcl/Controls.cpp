#include "Controls.h"

#include "Reader.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QMenuBar>
#include <QPointer>
#include <QTabBar>
#include <QTabWidget>
#include <QWheelEvent>

#include <functional>
#include <map>
#include <set>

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

// A page of a page control: the control keeps its pages in a stack of its own.
bool isPage(const QWidget *widget)
{
    const QWidget *stack = widget->parentWidget();
    const auto *pages = qobject_cast<const QTabWidget *>(stack ? stack->parentWidget() : nullptr);
    return pages && pages->indexOf(const_cast<QWidget *>(widget)) >= 0;
}

void claimAccelerators(QMenuBar *menuBar, const QList<QWidget *> &chain)
{
    // As in a classic dialog, the first owner of an accelerator letter takes it: menu entries
    // first, then the controls in focus order. A later button that shares the letter keeps its
    // underline but gives up the shortcut, so Alt+letter always does the same thing.
    std::set<int> taken;
    auto claim = [&taken](const QString &caption) {
        const QKeySequence key = QKeySequence::mnemonic(caption);
        return key.isEmpty() || taken.insert(key[0].toCombined()).second;
    };
    if (menuBar) {
        for (QAction *action : menuBar->actions())
            claim(action->text());
    }
    for (QWidget *widget : chain) {
        if (auto *pages = qobject_cast<QTabWidget *>(widget)) {
            for (int i = 0; i < pages->count(); ++i)
                claim(pages->tabText(i));
        } else if (auto *button = qobject_cast<QAbstractButton *>(widget)) {
            if (!claim(button->text()))
                button->setShortcut(QKeySequence());
        }
    }
}

} // namespace

void buildFocusChain(QWidget *window, QMenuBar *menuBar)
{
    // Focus orders count within a parent: the window itself, a page, or a control that holds
    // others. Tab visits a parent's controls in ascending order, each control's own children
    // right after it, and a page control's pages in the order of their tabs.
    auto parentOf = [window](QWidget *widget) -> QWidget * {
        for (QWidget *p = widget->parentWidget(); p; p = p->parentWidget()) {
            if (p == window || tabOrderOf(p) >= 0 || isPage(p))
                return p;
        }
        return window;
    };

    std::map<QWidget *, std::map<int, QWidget *>> byParent;
    for (QWidget *widget : window->findChildren<QWidget *>()) {
        const int order = tabOrderOf(widget);
        if (order < 0)
            continue;
        auto &siblings = byParent[parentOf(widget)];
        const auto [it, inserted] = siblings.emplace(order, widget);
        if (!inserted)
            formError(window, widget,
                      QStringLiteral("TabOrder %1 is already taken by %2").arg(order).arg(it->second->objectName()));
    }

    QList<QWidget *> chain;
    std::function<void(QWidget *)> visit = [&](QWidget *parent) {
        const auto found = byParent.find(parent);
        if (found != byParent.end()) {
            for (const auto &[order, widget] : found->second) {
                chain.append(widget);
                visit(widget);
            }
        }
        if (auto *pages = qobject_cast<QTabWidget *>(parent)) {
            for (int i = 0; i < pages->count(); ++i)
                visit(pages->widget(i));
        }
    };
    visit(window);

    for (qsizetype i = 1; i < chain.size(); ++i)
        QWidget::setTabOrder(chain[i - 1], chain[i]);
    if (!chain.isEmpty())
        chain.first()->setFocus();
    claimAccelerators(menuBar, chain);
}

void installInputRules()
{
    static QPointer<InputRules> rules;
    if (rules || !qApp)
        return;
    rules = new InputRules(qApp);
    qApp->installEventFilter(rules);
}
