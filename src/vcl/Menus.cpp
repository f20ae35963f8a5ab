#include "Menus.h"

#include <QKeyEvent>

TMainMenu::TMainMenu(QWidget *parent)
    : QMenuBar(parent)
{
    setNativeMenuBar(false);
}

void TMainMenu::keyPressEvent(QKeyEvent *event)
{
    // After Alt alone the bar is in keyboard mode; typing an entry's letter there chooses it,
    // as it does on the classic desktop, instead of only highlighting it.
    if (activeAction() && event->modifiers() == Qt::NoModifier && !event->text().isEmpty()) {
        const QKeySequence typed(event->text().at(0).toUpper().unicode());
        for (QAction *action : actions()) {
            if (!action->menu() && action->isEnabled()
                && QKeySequence::mnemonic(action->text()) == QKeySequence(Qt::ALT | typed[0].key())) {
                QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
                QMenuBar::keyPressEvent(&escape);
                action->trigger();
                return;
            }
        }
    }
    QMenuBar::keyPressEvent(event);
}
