#pragma once

#include <QAction>
#include <QMenuBar>

// A menu entry is a plain action: the form description has no other kind of entry.
using TMenuItem = QAction;

// A menu bar whose top-level entries act directly, with no drop-down of their own.
class TMainMenu : public QMenuBar
{
    Q_OBJECT
public:
    explicit TMainMenu(QWidget *parent = nullptr);

protected:
    void keyPressEvent(QKeyEvent *event) override;
};
