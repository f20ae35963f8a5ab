#pragma once

#include <QAction>
#include <QMenuBar>

// A menu entry is a plain action: the form description has no other kind of entry.
using TMenuItem = QAction;

// A menu bar whose top-level entries act directly, with no drop-down of their own. Alt alone
// or F10 enters its keyboard mode, as on the classic desktop: the first entry is highlighted,
// Left and Right move the highlight, Enter or an entry's letter chooses the entry, and Esc or
// a click elsewhere leaves the mode with the focus back where it was.
class TMainMenu : public QMenuBar
{
    Q_OBJECT
public:
    explicit TMainMenu(QWidget *parent = nullptr);

    // Whether the bar is in its keyboard mode: it holds the focus only then.
    bool inKeyboardMode() const { return hasFocus() && activeAction(); }

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void toggleKeyboardMode();
    void leaveKeyboardMode();
    void choose(QAction *entry);
};
