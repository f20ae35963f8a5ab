#include "Accessibility.h"

#include "Application.h"
#include "ComCtrls.h"
#include "Forms.h"
#include "StdCtrls.h"

#include <QAbstractItemView>
#include <QAccessibleWidget>
#include <QApplication>
#include <QCoreApplication>
#include <QFocusEvent>
#include <QFontMetrics>
#include <QKeySequence>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QStackedWidget>
#include <QTabBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>
#include <QTimer>
#include <QToolButton>

#include <memory>
#include <unordered_map>
#include <vector>

namespace {

QString withoutAmpersands(const QString &caption)
{
    QString plain;
    plain.reserve(caption.size());
    for (qsizetype i = 0; i < caption.size(); ++i) {
        if (caption.at(i) == QLatin1Char('&')) {
            if (i + 1 < caption.size() && caption.at(i + 1) == QLatin1Char('&'))
                plain += caption.at(++i);
            continue;
        }
        plain += caption.at(i);
    }
    return plain;
}

// A window other than the main one is a dialog to a screen reader from the start, so the user
// knows that it belongs to the main window: Qt tells no change of a role, and a reader that asked
// once keeps the answer, even when it was restarted while the window was hidden. While shown
// modally it is also modal, so the user knows that the other windows wait for it.
class FormAccessible : public QAccessibleWidget
{
public:
    explicit FormAccessible(QWidget *form)
        : QAccessibleWidget(form, QAccessible::Window)
    {
    }

    QAccessible::Role role() const override { return isDialog() ? QAccessible::Dialog : QAccessible::Window; }

    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        s.modal = shownModally();
        return s;
    }

private:
    // Without a main form, as when a window is built on its own, only a modal showing tells.
    bool isDialog() const
    {
        const TForm *main = Application->MainForm();
        return main ? widget() != main : shownModally();
    }
    bool shownModally() const { return widget()->isVisible() && widget()->windowModality() != Qt::NonModal; }
};

// Qt names a combo box on Linux by its current text and expects a label to say what it is
// for; these selectors have no label, so a screen reader hears the accessible name instead
// and reads the text as the value.
class ComboBoxAccessible : public QAccessibleWidget
{
public:
    explicit ComboBoxAccessible(QComboBox *box)
        : QAccessibleWidget(box, QAccessible::ComboBox)
    {
        // Qt announces a newly selected item, but a typed text, or a text typed over with
        // the index left as it was, changes the mode silently.
        auto index = std::make_shared<int>(box->currentIndex());
        QObject::connect(box, &QComboBox::currentTextChanged, box, [box, index](const QString &text) {
            if (box->currentIndex() != *index) {
                *index = box->currentIndex();
                return;
            }
            QAccessibleValueChangeEvent event(box, text);
            QAccessible::updateAccessibility(&event);
        });
    }

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Value || (t == QAccessible::Name && widget()->accessibleName().isEmpty()))
            return box()->currentText();
        return QAccessibleWidget::text(t);
    }

    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        s.expandable = true;
        s.expanded = isListShown();
        s.editable = box()->isEditable();
        return s;
    }

    int childCount() const override { return box()->lineEdit() ? 2 : 1; }

    QAccessibleInterface *child(int index) const override
    {
        if (index == 0)
            return QAccessible::queryAccessibleInterface(box()->view());
        if (index == 1 && box()->lineEdit())
            return QAccessible::queryAccessibleInterface(box()->lineEdit());
        return nullptr;
    }

    int indexOfChild(const QAccessibleInterface *child) const override
    {
        if (const auto *list = box()->findChild<QAbstractItemView *>(); list && child->object() == list)
            return 0;
        if (box()->lineEdit() && child->object() == box()->lineEdit())
            return 1;
        return -1;
    }

    QAccessibleInterface *focusChild() const override { return box()->lineEdit() ? child(1) : nullptr; }

    QStringList actionNames() const override { return {showMenuAction(), pressAction()}; }

    void doAction(const QString &action) override
    {
        if (action != showMenuAction() && action != pressAction())
            return;
        if (isListShown())
            box()->hidePopup();
        else
            box()->showPopup();
    }

    QStringList keyBindingsForAction(const QString &) const override { return {}; }

private:
    QComboBox *box() const { return static_cast<QComboBox *>(widget()); }
    // Asks without making the list, which a selector builds only when it first opens.
    bool isListShown() const
    {
        const auto *list = box()->findChild<QAbstractItemView *>();
        return list && list->isVisible();
    }
};

// What the layer's text controls share toward a screen reader: they answer the text and
// editable-text questions themselves.
class TextControlAccessible : public QAccessibleWidget,
                              public QAccessibleTextInterface,
                              public QAccessibleEditableTextInterface
{
public:
    explicit TextControlAccessible(QWidget *control)
        : QAccessibleWidget(control, QAccessible::EditableText)
    {
    }

    void *interface_cast(QAccessible::InterfaceType type) override
    {
        if (type == QAccessible::TextInterface)
            return static_cast<QAccessibleTextInterface *>(this);
        if (type == QAccessible::EditableTextInterface)
            return static_cast<QAccessibleEditableTextInterface *>(this);
        return QAccessibleWidget::interface_cast(type);
    }

protected:
    QAccessible::State textState(bool readOnly) const
    {
        QAccessible::State s = QAccessibleWidget::state();
        s.readOnly = readOnly;
        s.editable = !readOnly;
        s.selectableText = true;
        return s;
    }
};

// The text of a single-line field as a screen reader reads it. Qt answers every question about
// the text's attributes with an empty run, and Orca joins such runs into one that stops a
// character short, so a field was heard without its last character; here the whole text is one
// run. Where each character lies is measured from the caret, which shows how far the text is
// scrolled.
class LineEditAccessible : public TextControlAccessible
{
public:
    explicit LineEditAccessible(QLineEdit *edit)
        : TextControlAccessible(edit)
    {
    }

    // The signals whose receivers the field controls, looked up when a screen reader first asks:
    // Qt asks for an interface at every accessibility event, with no screen reader too, and the
    // look-up by signature was most of the cost of making one.
    QList<QPair<QAccessibleInterface *, QAccessible::Relation>> relations(QAccessible::Relation match) const override
    {
        if (!m_controlling) {
            auto *self = const_cast<LineEditAccessible *>(this);
            self->addControllingSignal(QByteArrayLiteral("textChanged(QString)"));
            self->addControllingSignal(QByteArrayLiteral("returnPressed()"));
            self->m_controlling = true;
        }
        return QAccessibleWidget::relations(match);
    }

    QAccessible::State state() const override
    {
        QAccessible::State s = textState(edit()->isReadOnly());
        s.passwordEdit = edit()->echoMode() != QLineEdit::Normal;
        return s;
    }

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Value)
            return shownText();
        const QString own = QAccessibleWidget::text(t);
        // A selector's text part is named as its selector: once the user types, the focus is
        // there, and Where Am I names the row by it.
        if (t == QAccessible::Name && own.isEmpty() && qobject_cast<TComboBox *>(edit()->parentWidget())) {
            if (QAccessibleInterface *selector = QAccessible::queryAccessibleInterface(edit()->parentWidget()))
                return selector->text(QAccessible::Name);
        }
        return own;
    }

    void setText(QAccessible::Text t, const QString &text) override
    {
        if (t != QAccessible::Value) {
            QAccessibleWidget::setText(t, text);
            return;
        }
        if (!edit()->isReadOnly())
            edit()->setText(text);
    }

    // Text
    void selection(int index, int *start, int *end) const override
    {
        *start = *end = 0;
        if (index == 0 && edit()->hasSelectedText()) {
            *start = edit()->selectionStart();
            *end = edit()->selectionEnd();
        }
    }
    int selectionCount() const override { return edit()->hasSelectedText() ? 1 : 0; }
    void addSelection(int start, int end) override { setSelection(0, start, end); }
    void removeSelection(int index) override
    {
        if (index == 0)
            edit()->deselect();
    }
    void setSelection(int index, int start, int end) override
    {
        if (index == 0)
            edit()->setSelection(start, end - start);
    }
    int cursorPosition() const override { return edit()->cursorPosition(); }
    void setCursorPosition(int position) override { edit()->setCursorPosition(position); }
    QString text(int start, int end) const override { return shownText().mid(start, end - start); }
    int characterCount() const override { return int(edit()->text().size()); }

    QRect characterRect(int offset) const override
    {
        const QString all = shownText();
        if (offset < 0 || offset >= all.size())
            return {};
        const QFontMetrics metrics(edit()->font());
        const QRect caret = edit()->inputMethodQuery(Qt::ImCursorRectangle).toRect();
        const int caretAt = edit()->cursorPosition();
        const int x = caret.center().x() + metrics.horizontalAdvance(all.left(offset))
            - metrics.horizontalAdvance(all.left(caretAt));
        const QRect character(x, caret.y(), metrics.horizontalAdvance(all.mid(offset, 1)), caret.height());
        return {edit()->mapToGlobal(character.topLeft()), character.size()};
    }

    int offsetAtPoint(const QPoint &point) const override
    {
        const QPoint local = edit()->mapFromGlobal(point);
        return edit()->rect().contains(local) ? edit()->cursorPositionAt(local) : -1;
    }

    void scrollToSubstring(int, int end) override { edit()->setCursorPosition(end); }

    QString attributes(int offset, int *start, int *end) const override
    {
        const int count = characterCount();
        if (offset < 0 || offset > count) {
            *start = *end = -1;
            return {};
        }
        *start = 0;
        *end = count;
        return {};
    }

    // Editable text
    void deleteText(int start, int end) override { replaceText(start, end, QString()); }
    void insertText(int offset, const QString &text) override { replaceText(offset, offset, text); }
    void replaceText(int start, int end, const QString &text) override
    {
        if (!edit()->isReadOnly())
            edit()->setText(edit()->text().replace(start, end - start, text));
    }

private:
    QLineEdit *edit() const { return static_cast<QLineEdit *>(widget()); }
    // A hidden text is not read out, as a password field's is not.
    QString shownText() const { return edit()->echoMode() == QLineEdit::Normal ? edit()->text() : QString(); }
    bool m_controlling = false;
};

// The text of a multi-line text control as a screen reader reads it. Qt reports every line's
// first character at the same place, so flat review read the log's lines as one, and a
// magnifier following the caret went wrong: here each character is where the control draws it.
// The whole text is one run, as in a single-line field.
class MemoAccessible : public TextControlAccessible
{
public:
    explicit MemoAccessible(QPlainTextEdit *memo)
        : TextControlAccessible(memo)
    {
    }

    QAccessible::State state() const override
    {
        QAccessible::State s = textState(memo()->isReadOnly());
        s.multiLine = true;
        return s;
    }

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Value)
            return memo()->toPlainText();
        return QAccessibleWidget::text(t);
    }

    void setText(QAccessible::Text t, const QString &text) override
    {
        if (t != QAccessible::Value)
            QAccessibleWidget::setText(t, text);
        else if (!memo()->isReadOnly())
            memo()->setPlainText(text);
    }

    // Text
    void selection(int index, int *start, int *end) const override
    {
        *start = *end = 0;
        const QTextCursor cursor = memo()->textCursor();
        if (index == 0 && cursor.hasSelection()) {
            *start = cursor.selectionStart();
            *end = cursor.selectionEnd();
        }
    }
    int selectionCount() const override { return memo()->textCursor().hasSelection() ? 1 : 0; }
    void addSelection(int start, int end) override { setSelection(0, start, end); }
    void removeSelection(int index) override
    {
        if (index != 0)
            return;
        QTextCursor cursor = memo()->textCursor();
        cursor.clearSelection();
        memo()->setTextCursor(cursor);
    }
    void setSelection(int index, int start, int end) override
    {
        if (index != 0)
            return;
        QTextCursor cursor = cursorAt(start);
        cursor.setPosition(qBound(0, end, characterCount()), QTextCursor::KeepAnchor);
        memo()->setTextCursor(cursor);
    }
    int cursorPosition() const override { return memo()->textCursor().position(); }
    void setCursorPosition(int position) override { memo()->setTextCursor(cursorAt(position)); }
    QString text(int start, int end) const override { return memo()->toPlainText().mid(start, end - start); }
    int characterCount() const override { return memo()->document()->characterCount() - 1; }

    QRect characterRect(int offset) const override
    {
        if (offset < 0 || offset >= characterCount())
            return {};
        const QRect at = memo()->cursorRect(cursorAt(offset));
        const QRect next = memo()->cursorRect(cursorAt(offset + 1));
        // The character ends where the next one starts, unless the line ends with it.
        int width = next.top() == at.top() ? next.left() - at.left() : 0;
        if (width <= 0)
            width = QFontMetrics(memo()->font()).horizontalAdvance(text(offset, offset + 1));
        const QRect character(at.left(), at.top(), qMax(width, 1), at.height());
        return {memo()->viewport()->mapToGlobal(character.topLeft()), character.size()};
    }

    int offsetAtPoint(const QPoint &point) const override
    {
        const QPoint local = memo()->viewport()->mapFromGlobal(point);
        if (!memo()->viewport()->rect().contains(local))
            return -1;
        return memo()->cursorForPosition(local).position();
    }

    void scrollToSubstring(int start, int end) override
    {
        QTextCursor cursor = cursorAt(end);
        memo()->setTextCursor(cursor);
        memo()->ensureCursorVisible();
        cursor.setPosition(qBound(0, start, characterCount()));
        memo()->setTextCursor(cursor);
        memo()->ensureCursorVisible();
    }

    QString attributes(int offset, int *start, int *end) const override
    {
        const int count = characterCount();
        if (offset < 0 || offset > count) {
            *start = *end = -1;
            return {};
        }
        *start = 0;
        *end = count;
        return {};
    }

    // A line is a line as shown: a long entry of the log wraps onto several.
    QString textAtOffset(int offset, QAccessible::TextBoundaryType boundary, int *start, int *end) const override
    {
        if (boundary != QAccessible::LineBoundary || offset < 0 || offset > characterCount())
            return QAccessibleTextInterface::textAtOffset(offset, boundary, start, end);
        const QTextBlock block = memo()->document()->findBlock(offset);
        const QTextLayout *layout = block.layout();
        const QTextLine line = layout ? layout->lineForTextPosition(offset - block.position()) : QTextLine();
        if (!line.isValid())
            return QAccessibleTextInterface::textAtOffset(offset, boundary, start, end);
        *start = block.position() + line.textStart();
        *end = *start + line.textLength();
        // The line break belongs to the line it ends.
        if (line.lineNumber() == layout->lineCount() - 1 && block.next().isValid())
            ++*end;
        return text(*start, *end);
    }

    // Editable text
    void deleteText(int start, int end) override { replaceText(start, end, QString()); }
    void insertText(int offset, const QString &text) override { replaceText(offset, offset, text); }
    void replaceText(int start, int end, const QString &text) override
    {
        if (memo()->isReadOnly())
            return;
        QTextCursor cursor = cursorAt(start);
        cursor.setPosition(qBound(0, end, characterCount()), QTextCursor::KeepAnchor);
        cursor.insertText(text);
    }

private:
    QPlainTextEdit *memo() const { return static_cast<QPlainTextEdit *>(widget()); }
    QTextCursor cursorAt(int offset) const
    {
        QTextCursor cursor(memo()->document());
        cursor.setPosition(qBound(0, offset, characterCount()));
        return cursor;
    }
};

QTabWidget *pageControlOf(const QWidget *page)
{
    QWidget *stack = page->parentWidget();
    auto *pages = stack ? qobject_cast<QTabWidget *>(stack->parentWidget()) : nullptr;
    return pages && pages->indexOf(const_cast<QWidget *>(page)) >= 0 ? pages : nullptr;
}

// The pages sit directly under their page control, after the tabs. The stack that holds them
// is Qt's own layout, and a screen reader would read it out as a nameless layered pane on the
// way into every page.
class PageControlAccessible : public QAccessibleWidget
{
public:
    explicit PageControlAccessible(QTabWidget *pages)
        : QAccessibleWidget(pages, QAccessible::Client)
    {
    }

    // The page control hands its focus to the tab bar, which is the one to report it.
    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        s.focused = false;
        return s;
    }

    int childCount() const override { return int(parts().size()); }

    QAccessibleInterface *child(int index) const override
    {
        const QList<QWidget *> all = parts();
        return index >= 0 && index < all.size() ? QAccessible::queryAccessibleInterface(all.at(index)) : nullptr;
    }

    int indexOfChild(const QAccessibleInterface *child) const override
    {
        return child ? int(parts().indexOf(qobject_cast<QWidget *>(child->object()))) : -1;
    }

private:
    QList<QWidget *> parts() const
    {
        const auto *pages = static_cast<QTabWidget *>(widget());
        QList<QWidget *> all{pages->tabBar()};
        for (int i = 0; i < pages->count(); ++i)
            all.append(pages->widget(i));
        return all;
    }
};

class PageAccessible : public QAccessibleWidget
{
public:
    explicit PageAccessible(QWidget *page)
        : QAccessibleWidget(page, QAccessible::Client)
    {
    }

    QAccessibleInterface *parent() const override
    {
        if (QTabWidget *pages = pageControlOf(widget()))
            return QAccessible::queryAccessibleInterface(pages);
        return QAccessibleWidget::parent();
    }
};

// One tab of a page control's tab bar. It says whether it is the page in front; its place
// among its siblings is what a screen reader reads as "2 of 3".
class PageTabAccessible : public QAccessibleInterface, public QAccessibleActionInterface
{
public:
    PageTabAccessible(QTabBar *tabs, int index)
        : m_tabs(tabs)
        , m_index(index)
    {
    }

    void *interface_cast(QAccessible::InterfaceType type) override
    {
        return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface *>(this) : nullptr;
    }

    bool isValid() const override { return m_tabs && m_index < m_tabs->count(); }
    QObject *object() const override { return nullptr; }
    QWindow *window() const override { return m_tabs ? m_tabs->window()->windowHandle() : nullptr; }
    QAccessible::Role role() const override { return QAccessible::PageTab; }

    QAccessible::State state() const override
    {
        QAccessible::State s;
        if (!isValid()) {
            s.invalid = true;
            return s;
        }
        s.selectable = true;
        s.selected = m_tabs->currentIndex() == m_index;
        s.focusable = m_tabs->focusPolicy() != Qt::NoFocus;
        s.focused = s.selected && m_tabs->hasFocus();
        s.disabled = !m_tabs->isEnabled() || !m_tabs->isTabEnabled(m_index);
        s.invisible = !m_tabs->isVisible() || !m_tabs->isTabVisible(m_index);
        s.offscreen = !s.invisible && !m_tabs->rect().intersects(m_tabs->tabRect(m_index));
        return s;
    }

    QRect rect() const override
    {
        if (!isValid() || !m_tabs->isVisible())
            return {};
        const QRect tab = m_tabs->tabRect(m_index);
        return {m_tabs->mapToGlobal(tab.topLeft()), tab.size()};
    }

    QString text(QAccessible::Text t) const override
    {
        if (!isValid())
            return {};
        switch (t) {
        case QAccessible::Name: {
            const QString name = m_tabs->accessibleTabName(m_index);
            return name.isEmpty() ? withoutAmpersands(m_tabs->tabText(m_index)) : name;
        }
        case QAccessible::Accelerator:
            return QKeySequence::mnemonic(m_tabs->tabText(m_index)).toString(QKeySequence::NativeText);
        case QAccessible::Description:
            return m_tabs->tabToolTip(m_index);
        default:
            return {};
        }
    }

    void setText(QAccessible::Text, const QString &) override {}
    QAccessibleInterface *parent() const override { return QAccessible::queryAccessibleInterface(m_tabs.data()); }
    QAccessibleInterface *child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }
    QAccessibleInterface *childAt(int, int) const override { return nullptr; }

    QStringList actionNames() const override { return {pressAction()}; }

    void doAction(const QString &action) override
    {
        if (isValid() && action == pressAction())
            m_tabs->setCurrentIndex(m_index);
    }

    QStringList keyBindingsForAction(const QString &) const override { return {}; }

private:
    QPointer<QTabBar> m_tabs;
    int m_index;
};

// Qt announces a tab bar that takes the focus as the whole list, and the tab in front only
// when the page changes; a screen reader should land on the tab in front either way.
class TabFocusAnnouncer : public QObject
{
public:
    explicit TabFocusAnnouncer(QTabBar *tabs)
        : QObject(tabs)
    {
        tabs->installEventFilter(this);
    }

    // Queued, so that it follows Qt's own announcement of the tab bar.
    static void announceLater(QTabBar *tabs)
    {
        QTimer::singleShot(0, tabs, [tabs] {
            if (!tabs->hasFocus() || tabs->currentIndex() < 0)
                return;
            QAccessibleEvent event(tabs, QAccessible::Focus);
            event.setChild(tabs->currentIndex());
            QAccessible::updateAccessibility(&event);
        });
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::FocusIn)
            announceLater(static_cast<QTabBar *>(watched));
        return false;
    }
};

// The tabs of a page control, and the scroll buttons only while they are shown: hidden ones
// would count as list members and make the last of three tabs "3 of 5".
class PageTabListAccessible : public QAccessibleWidget
{
public:
    explicit PageTabListAccessible(QTabBar *tabs)
        : QAccessibleWidget(tabs, QAccessible::PageTabList)
    {
        new TabFocusAnnouncer(tabs);
        // Qt's own announcement of a newly focused tab bar is what builds this interface.
        if (tabs->hasFocus())
            TabFocusAnnouncer::announceLater(tabs);
    }

    ~PageTabListAccessible() override
    {
        for (QAccessible::Id id : m_tabIds) {
            if (id)
                QAccessible::deleteAccessibleInterface(id);
        }
    }

    int childCount() const override { return tabs()->count() + int(scrollButtons().size()); }

    QAccessibleInterface *child(int index) const override
    {
        if (index < 0)
            return nullptr;
        if (index < tabs()->count()) {
            if (size_t(index) >= m_tabIds.size())
                m_tabIds.resize(index + 1, 0);
            if (!m_tabIds[index])
                m_tabIds[index] = QAccessible::registerAccessibleInterface(new PageTabAccessible(tabs(), index));
            return QAccessible::accessibleInterface(m_tabIds[index]);
        }
        const QList<QToolButton *> buttons = scrollButtons();
        index -= tabs()->count();
        return index < buttons.size() ? QAccessible::queryAccessibleInterface(buttons.at(index)) : nullptr;
    }

    int indexOfChild(const QAccessibleInterface *child) const override
    {
        if (!child)
            return -1;
        if (child->role() == QAccessible::PageTab) {
            const QAccessible::Id id = QAccessible::uniqueId(const_cast<QAccessibleInterface *>(child));
            for (size_t i = 0; i < m_tabIds.size() && int(i) < tabs()->count(); ++i) {
                if (m_tabIds[i] == id)
                    return int(i);
            }
            return -1;
        }
        const qsizetype button = scrollButtons().indexOf(qobject_cast<QToolButton *>(child->object()));
        return button < 0 ? -1 : tabs()->count() + int(button);
    }

    QAccessibleInterface *childAt(int x, int y) const override
    {
        for (int i = 0; i < childCount(); ++i) {
            QAccessibleInterface *c = child(i);
            if (c && c->rect().contains(x, y))
                return c;
        }
        return nullptr;
    }

    QAccessibleInterface *focusChild() const override
    {
        return tabs()->hasFocus() && tabs()->currentIndex() >= 0 ? child(tabs()->currentIndex()) : nullptr;
    }

private:
    QTabBar *tabs() const { return static_cast<QTabBar *>(widget()); }

    QList<QToolButton *> scrollButtons() const
    {
        QList<QToolButton *> shown;
        for (QToolButton *button : tabs()->findChildren<QToolButton *>(Qt::FindDirectChildrenOnly)) {
            if (!button->isHidden())
                shown.append(button);
        }
        return shown;
    }

    mutable std::vector<QAccessible::Id> m_tabIds;
};

// Where the notices go once they have passed the rules below: to the screen reader's bridge, or
// to a handler that records them.
QAccessible::UpdateHandler noticeOutput = nullptr;
void noticeFilter(QAccessibleEvent *event);

void passOn(QAccessibleEvent *event)
{
    if (noticeOutput) {
        noticeOutput(event);
        return;
    }
    // Without a handler of its own, Qt hands the notice to the platform's bridge.
    QAccessible::installUpdateHandler(nullptr);
    QAccessible::updateAccessibility(event);
    QAccessible::installUpdateHandler(noticeFilter);
}

// While the focus moves, Qt deselects the text of the field left and selects all of the field
// entered, and says so before it says where the focus went: a screen reader then read the new
// field's value twice and "text unselected" for the old one. The move's own notice tells what is
// selected where the focus lands.
class FocusMoves : public QObject
{
public:
    static FocusMoves &instance()
    {
        static auto *moves = new FocusMoves(QCoreApplication::instance());
        return *moves;
    }

    bool moving() const { return m_moving; }
    void arrived() { m_moving = false; }
    // The selector whose list has just closed, until its focus notice is told.
    QComboBox *returning() const { return m_returning; }

    // Returning from its list, a selector takes the focus before the item picked there becomes
    // its text, and Qt then tells the new text as well: the focus notice waits for the pick, and
    // tells the mode once.
    void tellReturnLater(QComboBox *box)
    {
        QTimer::singleShot(0, box, [this, box] {
            m_returning = nullptr;
            if (!box->hasFocus())
                return;
            QAccessibleEvent focus(box, QAccessible::Focus);
            QAccessible::updateAccessibility(&focus);
        });
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        const QEvent::Type type = event->type();
        if ((type == QEvent::FocusIn || type == QEvent::FocusOut) && watched->isWidgetType()) {
            if (!m_moving) {
                m_moving = true;
                // Should no notice of the move follow, the next turn of the event loop ends it.
                QTimer::singleShot(0, this, [this] { m_moving = false; });
            }
            const auto *focus = static_cast<QFocusEvent *>(event);
            if (type == QEvent::FocusIn && focus->reason() == Qt::PopupFocusReason
                && qobject_cast<TComboBox *>(watched)) {
                m_returning = static_cast<QComboBox *>(watched);
                // Without a focus notice by the next turn of the event loop there is none to wait for.
                QTimer::singleShot(0, this, [this] { m_returning = nullptr; });
            }
            if (type == QEvent::FocusIn)
                tellListItemLater(watched);
        }
        return false;
    }

private:
    explicit FocusMoves(QObject *parent)
        : QObject(parent)
    {
        parent->installEventFilter(this);
    }

    // Qt tells that a selector's list took the focus, "a list with 4 items", but not which item
    // is current there: that follows, once.
    static void tellListItemLater(QObject *watched)
    {
        auto *list = qobject_cast<QAbstractItemView *>(watched);
        QWidget *owner = list ? list->window()->parentWidget() : nullptr;
        auto *box = qobject_cast<TComboBox *>(owner);
        if (!box || box->view() != list)
            return;
        QTimer::singleShot(0, list, [list] {
            if (!list->hasFocus() || !list->currentIndex().isValid())
                return;
            QAccessibleEvent item(list, QAccessible::Focus);
            item.setChild(list->currentIndex().row());
            QAccessible::updateAccessibility(&item);
        });
    }

    bool m_moving = false;
    QPointer<QComboBox> m_returning;
};

// A window not shown yet has nothing to tell: building it and filling in its values made Qt
// announce every control, several times over, and a screen reader worked through all of it
// before it announced the window, seconds after it appeared. A reader meets such a window only
// when it appears, and then reads the controls as they are.
bool neverShown(const QAccessibleEvent *event)
{
    static const char shownProperty[] = "toolkitWindowShown";
    QObject *object = event->object();
    if (!object || !object->isWidgetType())
        return false;
    switch (event->type()) {
    case QAccessible::ObjectCreated:
    case QAccessible::ObjectDestroyed:
    case QAccessible::ParentChanged:
        return false;
    default:
        break;
    }
    QWidget *window = static_cast<QWidget *>(object)->window();
    if (window->isVisible()) {
        if (!window->property(shownProperty).toBool())
            window->setProperty(shownProperty, true);
        return false;
    }
    return !window->property(shownProperty).toBool();
}

// A window's controls show and hide with it, and Qt tells each of them on its own: at every
// reopening a screen reader heard of each control twice and read each back, for states it already
// had. Once the controls were told shown, a closing holds back their hiding, and the reopening
// their showing; a control that stays hidden at the reopening is told hidden then, so that the
// reader's states stay those of the controls.
class WindowChanges
{
public:
    static WindowChanges &instance()
    {
        static WindowChanges changes;
        return changes;
    }

    // A window shown or hidden while another one is told of at its own turn; the other's
    // change goes on once it is done.
    std::pair<QWidget *, bool> begin(QWidget *window, bool showing)
    {
        const std::pair<QWidget *, bool> outer{m_window, m_showing};
        m_window = window;
        m_showing = showing;
        return outer;
    }

    void end(QWidget *window, std::pair<QWidget *, bool> outer)
    {
        const bool showing = m_showing;
        m_window = outer.first;
        m_showing = outer.second;
        if (!showing)
            return;
        const auto held = m_held.find(window);
        if (held == m_held.end())
            return;
        const std::vector<QPointer<QWidget>> controls = std::move(held->second);
        m_held.erase(held);
        for (const QPointer<QWidget> &control : controls) {
            if (control && control->window() == window && !control->isVisible()) {
                QAccessibleEvent hidden(control.data(), QAccessible::ObjectHide);
                QAccessible::updateAccessibility(&hidden);
            }
        }
    }

    // Whether the notice is a control's showing or hiding with its window, which the screen
    // reader need not hear.
    bool holds(const QAccessibleEvent *event)
    {
        QObject *object = event->object();
        if (!m_window || object == m_window || !object || !object->isWidgetType())
            return false;
        auto *control = static_cast<QWidget *>(object);
        if (control->window() != m_window)
            return false;
        if (!m_showing && event->type() == QAccessible::ObjectHide) {
            auto held = m_held.find(m_window);
            if (held == m_held.end()) {
                held = m_held.emplace(m_window, std::vector<QPointer<QWidget>>()).first;
                QObject::connect(m_window, &QObject::destroyed, [this, window = m_window] { m_held.erase(window); });
            }
            held->second.emplace_back(control);
            return true;
        }
        if (m_showing && event->type() == QAccessible::ObjectShow) {
            const auto held = m_held.find(m_window);
            if (held == m_held.end())
                return false;
            auto &controls = held->second;
            for (auto it = controls.begin(); it != controls.end(); ++it) {
                if (*it == control) {
                    controls.erase(it);
                    return true;
                }
            }
        }
        return false;
    }

private:
    QWidget *m_window = nullptr;
    bool m_showing = false;
    // Per hidden window, the controls the screen reader was last told are shown.
    std::unordered_map<const QWidget *, std::vector<QPointer<QWidget>>> m_held;
};

void noticeFilter(QAccessibleEvent *event)
{
    if (neverShown(event))
        return;
    const QAccessible::Event type = event->type();
    if ((type == QAccessible::ObjectShow || type == QAccessible::ObjectHide) && WindowChanges::instance().holds(event))
        return;
    FocusMoves &moves = FocusMoves::instance();
    QComboBox *returning = moves.returning();
    if (returning && (event->object() == returning || event->object() == returning->lineEdit())) {
        if (event->type() == QAccessible::Focus)
            moves.tellReturnLater(returning);
        return;
    }
    switch (event->type()) {
    case QAccessible::Focus:
        moves.arrived();
        break;
    case QAccessible::TextUpdated: {
        // Qt tells a text set again to what it was, as a selector does with the item picked
        // anew, as a change: a screen reader then reads the text again.
        const auto *update = static_cast<QAccessibleTextUpdateEvent *>(event);
        if (update->textRemoved() == update->textInserted())
            return;
        break;
    }
    case QAccessible::TextSelectionChanged:
    case QAccessible::TextCaretMoved:
        if (moves.moving())
            return;
        break;
    default:
        break;
    }
    passOn(event);
}

QAccessibleInterface *toolkitAccessible(const QString &className, QObject *object)
{
    auto *widget = object && object->isWidgetType() ? static_cast<QWidget *>(object) : nullptr;
    if (!widget)
        return nullptr;
    if (className == QLatin1String("TForm"))
        return new FormAccessible(widget);
    if (className == QLatin1String("TEdit")
        || (className == QLatin1String("QLineEdit") && qobject_cast<TComboBox *>(widget->parentWidget())))
        return new LineEditAccessible(static_cast<QLineEdit *>(widget));
    if (className == QLatin1String("TMemo"))
        return new MemoAccessible(static_cast<QPlainTextEdit *>(widget));
    if (className == QLatin1String("TComboBox"))
        return new ComboBoxAccessible(static_cast<QComboBox *>(widget));
    if (className == QLatin1String("TPageControl"))
        return new PageControlAccessible(static_cast<QTabWidget *>(widget));
    if (className == QLatin1String("TTabSheet"))
        return new PageAccessible(widget);
    if (className == QLatin1String("QTabBar") && qobject_cast<TPageControl *>(widget->parentWidget()))
        return new PageTabListAccessible(static_cast<QTabBar *>(widget));
    return nullptr;
}

} // namespace

void installAccessibility()
{
    // The factory installed last is asked first, so this one must follow the widgets' own,
    // which the application object installs.
    static const bool installed = [] {
        Q_ASSERT(qApp);
        QAccessible::installFactory(toolkitAccessible);
        FocusMoves::instance();
        QAccessible::installUpdateHandler(noticeFilter);
        return true;
    }();
    Q_UNUSED(installed);
}

WindowVisibilityChange::WindowVisibilityChange(QWidget *window, bool visible)
    : m_window(window)
    , m_showing(visible)
{
    if (m_window)
        m_outer = WindowChanges::instance().begin(m_window, m_showing);
}

WindowVisibilityChange::~WindowVisibilityChange()
{
    if (m_window)
        WindowChanges::instance().end(m_window, m_outer);
}

void setAccessibilityOutput(QAccessible::UpdateHandler handler)
{
    noticeOutput = handler;
}
