#pragma once

class QLineEdit;

// Pasting into a single-line field: Ctrl+V, Shift+Insert, a middle click and the context menu.
// Qt's own paste asks the clipboard's owner up to three times for one paste, and waits up to
// 5 s each time for an owner that never answers; it also inserts the text with one undo step per
// character, which for a paste of millions of characters takes gigabytes. Here one user action
// asks the owner once, and a long text goes into the field in one piece. A number field refuses
// a text too long to be a number before it takes it in.
void takeOverPaste(QLineEdit *field);
