#include "Menus.h"

#include <QKeyEvent>
#include <QShortcut>
#include <QStyleOptionMenuItem>
#include <QStylePainter>

TMainMenu::TMainMenu(QWidget *parent)
    : QMenuBar(parent)
{
    setNativeMenuBar(false);
    // Qt knows Alt alone but not F10.
    auto *f10 = new QShortcut(QKeySequence(Qt::Key_F10), this);
    f10->setContext(Qt::WindowShortcut);
    connect(f10, &QShortcut::activated, this, &TMainMenu::toggleKeyboardMode);
}

void TMainMenu::toggleKeyboardMode()
{
    if (inKeyboardMode()) {
        leaveKeyboardMode();
        return;
    }
    // Qt offers no way into the keyboard mode but Alt pressed and released alone, which the
    // bar watches for on its window; F10 takes the same way, so that leaving the mode gives
    // the focus back as after Alt. (Qt reports a modifier key's own modifier flipped: set as
    // it was before the press.)
    QKeyEvent press(QEvent::ShortcutOverride, Qt::Key_Alt, Qt::NoModifier);
    QMenuBar::eventFilter(window(), &press);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_Alt, Qt::AltModifier);
    QMenuBar::eventFilter(window(), &release);
}

void TMainMenu::leaveKeyboardMode()
{
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QMenuBar::keyPressEvent(&escape);
}

void TMainMenu::choose(QAction *entry)
{
    leaveKeyboardMode();
    entry->trigger();
}

void TMainMenu::keyPressEvent(QKeyEvent *event)
{
    QAction *current = activeAction();
    if (!current) {
        QMenuBar::keyPressEvent(event);
        return;
    }
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Qt would open the entry's drop-down and stay in the mode; the entries have none.
        if (!current->menu()) {
            choose(current);
            return;
        }
        break;
    case Qt::Key_Up:
    case Qt::Key_Down:
        if (!current->menu())
            return; // no drop-down to open
        break;
    default:
        break;
    }
    // An entry's letter chooses it, as on the classic desktop, instead of only highlighting it.
    if (event->modifiers() == Qt::NoModifier && !event->text().isEmpty()) {
        const QKeySequence typed(event->text().at(0).toUpper().unicode());
        for (QAction *action : actions()) {
            if (!action->menu() && action->isEnabled()
                && QKeySequence::mnemonic(action->text()) == QKeySequence(Qt::ALT | typed[0].key())) {
                choose(action);
                return;
            }
        }
    }
    QMenuBar::keyPressEvent(event);
}

void TMainMenu::paintEvent(QPaintEvent *event)
{
    QMenuBar::paintEvent(event);
    // Qt marks the highlighted entry of the keyboard mode as selected, which the Fusion style
    // draws like any other entry; draw it as the style draws an entry that is chosen, so the
    // mode shows.
    if (!inKeyboardMode())
        return;
    QAction *current = activeAction();
    QStylePainter painter(this);
    painter.setClipRegion(event->region());
    QStyleOptionMenuItem option;
    initStyleOption(&option, current);
    option.rect = actionGeometry(current);
    option.state |= QStyle::State_Selected | QStyle::State_Sunken | QStyle::State_HasFocus;
    painter.drawControl(QStyle::CE_MenuBarItem, option);
}
