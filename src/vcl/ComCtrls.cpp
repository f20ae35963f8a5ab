#include "ComCtrls.h"

#include "Reader.h"

#include <QKeyEvent>
#include <QShortcut>

#include <utility>

TTabSheet::TTabSheet(QWidget *parent)
    : QWidget(parent)
{
    // A form description builds a page before adding it to its page control. Taking the
    // window's font now lays out the page's controls once, not once per font.
    if (const QWidget *form = windowUnderConstruction(); form && !parent)
        setFont(form->font());
}

TPageControl::TPageControl(QWidget *parent)
    : QTabWidget(parent)
{
    // Ctrl+PageDown and Ctrl+PageUp turn the pages as Ctrl+Tab and Ctrl+Shift+Tab do, wherever the
    // focus is on the page: a shortcut, since a spin edit and a selector take PageUp and PageDown
    // for themselves with or without Ctrl.
    for (const auto &[key, forward] : {std::pair{Qt::Key_PageDown, true}, std::pair{Qt::Key_PageUp, false}}) {
        auto *turn = new QShortcut(QKeySequence(Qt::ControlModifier | key), this);
        turn->setContext(Qt::WidgetWithChildrenShortcut);
        connect(turn, &QShortcut::activated, this, [this, forward = forward] {
            QKeyEvent tab(QEvent::KeyPress, forward ? Qt::Key_Tab : Qt::Key_Backtab,
                          forward ? Qt::ControlModifier : Qt::ControlModifier | Qt::ShiftModifier);
            QTabWidget::keyPressEvent(&tab);
        });
    }
}
