#include "Clipboard.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QIcon>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPointer>
#include <QSpinBox>

namespace {

// Longer than any number a number field holds, with room for spaces around it.
constexpr qsizetype LongestNumber = 64;
// Up to this length a paste is inserted as Qt inserts typing, one undo step for the paste.
constexpr qsizetype ShortPaste = 64 * 1024;

// The clipboard's text, asked of its owner once: the formats it offers, then the text. An owner
// that does not answer the first question is asked nothing more; once the formats are known, Qt
// asks for the text in the one format that holds it. A number field takes no text longer than a
// number.
QString askForText(QClipboard::Mode mode, bool forNumber)
{
    const QMimeData *data = QGuiApplication::clipboard()->mimeData(mode);
    if (!data)
        return {};
    const QStringList formats = data->formats();
    if (!formats.contains(QLatin1String("text/plain;charset=utf-8")) && !formats.contains(QLatin1String("text/plain")))
        return {};
    QString text = data->text();
    if (forNumber && text.size() > LongestNumber)
        return {};
    return text;
}

bool isNumberField(const QLineEdit *field)
{
    return qobject_cast<const QAbstractSpinBox *>(field->parentWidget());
}

void insertPasted(QLineEdit *field, QString text)
{
    if (text.isEmpty())
        return;
    if (text.size() <= ShortPaste) {
        field->insert(text);
        return;
    }
    // One piece: the field's text is set once, and its undo history starts afresh, as for a
    // paste whose line breaks are joined.
    const qsizetype breaks = text.count(QLatin1String("\r\n"));
    const int start = field->hasSelectedText() ? field->selectionStart() : field->cursorPosition();
    const int removed = field->hasSelectedText() ? field->selectionLength() : 0;
    QString whole = field->text();
    whole.replace(start, removed, text);
    const qsizetype end = start + text.size() - breaks;
    text.clear();
    field->setText(whole);
    whole.clear();
    field->setCursorPosition(int(end));
}

void paste(QLineEdit *field, QClipboard::Mode mode)
{
    if (field->isReadOnly())
        return;
    insertPasted(field, askForText(mode, isNumberField(field)));
}

QAction *addEntry(QMenu *menu, const char *text, QKeySequence::StandardKey key, const char *icon)
{
    QString caption = QCoreApplication::translate("QLineEdit", text);
    const QKeySequence shortcut(key);
    if (!shortcut.isEmpty())
        caption += QLatin1Char('\t') + shortcut.toString(QKeySequence::NativeText);
    QAction *action = menu->addAction(caption);
    if (icon)
        action->setIcon(QIcon::fromTheme(QLatin1String(icon)));
    return action;
}

// Qt's own menu of a text field, but for Paste, which it enables only after asking the clipboard's
// owner three times for the text: here Paste asks when it is chosen. In a number field the menu
// also steps the number, as Qt's does.
void showMenu(QLineEdit *field, QContextMenuEvent *event)
{
    auto *spin = qobject_cast<QSpinBox *>(field->parentWidget());
    QMenu menu(field);
    menu.setObjectName(QStringLiteral("qt_edit_menu"));
    const bool editable = !field->isReadOnly();
    const bool selected = field->hasSelectedText() && field->echoMode() == QLineEdit::Normal;
    if (editable) {
        QAction *undo = addEntry(&menu, "&Undo", QKeySequence::Undo, "edit-undo");
        undo->setEnabled(field->isUndoAvailable());
        QObject::connect(undo, &QAction::triggered, field, &QLineEdit::undo);
        QAction *redo = addEntry(&menu, "&Redo", QKeySequence::Redo, "edit-redo");
        redo->setEnabled(field->isRedoAvailable());
        QObject::connect(redo, &QAction::triggered, field, &QLineEdit::redo);
        menu.addSeparator();
        QAction *cut = addEntry(&menu, "Cu&t", QKeySequence::Cut, "edit-cut");
        cut->setEnabled(selected);
        QObject::connect(cut, &QAction::triggered, field, &QLineEdit::cut);
    }
    QAction *copy = addEntry(&menu, "&Copy", QKeySequence::Copy, "edit-copy");
    copy->setEnabled(selected);
    QObject::connect(copy, &QAction::triggered, field, &QLineEdit::copy);
    if (editable) {
        QAction *pasteEntry = addEntry(&menu, "&Paste", QKeySequence::Paste, "edit-paste");
        QObject::connect(pasteEntry, &QAction::triggered, field, [field] { paste(field, QClipboard::Clipboard); });
        QAction *remove = addEntry(&menu, "Delete", QKeySequence::UnknownKey, "edit-delete");
        remove->setEnabled(field->hasSelectedText());
        QObject::connect(remove, &QAction::triggered, field, &QLineEdit::del);
    }
    menu.addSeparator();
    QAction *all = addEntry(&menu, "Select All", QKeySequence::SelectAll, nullptr);
    all->setEnabled(!field->text().isEmpty() && field->selectedText().size() != field->text().size());
    QObject::connect(all, &QAction::triggered, field, &QLineEdit::selectAll);
    if (spin) {
        menu.addSeparator();
        QAction *up = menu.addAction(QCoreApplication::translate("QAbstractSpinBox", "&Step up"));
        up->setEnabled(spin->wrapping() || spin->value() < spin->maximum());
        QObject::connect(up, &QAction::triggered, spin, [spin] { spin->stepBy(1); });
        QAction *down = menu.addAction(QCoreApplication::translate("QAbstractSpinBox", "Step &down"));
        down->setEnabled(spin->wrapping() || spin->value() > spin->minimum());
        QObject::connect(down, &QAction::triggered, spin, [spin] { spin->stepBy(-1); });
    }
    const QPoint at = event->reason() == QContextMenuEvent::Mouse ? event->globalPos()
                                                                  : field->mapToGlobal(field->rect().center());
    menu.exec(at);
    event->accept();
}

class PasteRules : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // A selector's and a number field's keys come to the box itself, which passes them on
        // to its text part without that part's filters.
        QLineEdit *field = qobject_cast<QLineEdit *>(watched);
        if (!field) {
            if (auto *combo = qobject_cast<QComboBox *>(watched))
                field = combo->lineEdit();
            else if (auto *spin = qobject_cast<QAbstractSpinBox *>(watched))
                field = spin->findChild<QLineEdit *>(QString(), Qt::FindDirectChildrenOnly);
        }
        if (!field)
            return false;
        switch (event->type()) {
        case QEvent::KeyPress:
            if (!static_cast<QKeyEvent *>(event)->matches(QKeySequence::Paste) || field->isReadOnly())
                return false;
            paste(field, QClipboard::Clipboard);
            event->accept();
            return true;
        case QEvent::MouseButtonRelease: {
            const auto *mouse = static_cast<QMouseEvent *>(event);
            if (watched != field || mouse->button() != Qt::MiddleButton || field->isReadOnly()
                || !QGuiApplication::clipboard()->supportsSelection())
                return false;
            field->deselect();
            paste(field, QClipboard::Selection);
            event->accept();
            return true;
        }
        case QEvent::ContextMenu: {
            // A selector and a number field show the menu of their text part, as Qt does.
            const QWidget *holder = field->parentWidget();
            const bool part = qobject_cast<const QComboBox *>(holder) || qobject_cast<const QAbstractSpinBox *>(holder);
            const Qt::ContextMenuPolicy policy = field->contextMenuPolicy();
            if (policy != Qt::DefaultContextMenu && !(part && policy == Qt::NoContextMenu))
                return false;
            showMenu(field, static_cast<QContextMenuEvent *>(event));
            return true;
        }
        default:
            return false;
        }
    }
};

PasteRules *rules()
{
    static QPointer<PasteRules> shared;
    if (!shared)
        shared = new PasteRules(QCoreApplication::instance());
    return shared;
}

} // namespace

void takeOverPaste(QLineEdit *field)
{
    field->installEventFilter(rules());
    QWidget *holder = field->parentWidget();
    if (qobject_cast<QComboBox *>(holder) || qobject_cast<QAbstractSpinBox *>(holder))
        holder->installEventFilter(rules());
}
