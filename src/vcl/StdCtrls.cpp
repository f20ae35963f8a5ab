#include "StdCtrls.h"

#include "Accessibility.h"
#include "Clipboard.h"

#include <QAbstractItemView>
#include <QCompleter>
#include <QCoreApplication>
#include <QMimeData>
#include <QPointer>
#include <QStyledItemDelegate>
#include <QValidator>

#include <limits>

TMemo::TMemo(QWidget *parent)
    : QPlainTextEdit(parent)
{
    installAccessibility();
    setTabChangesFocus(true);
    setScrollBars(ssNone);
    // A word wider than the view runs on behind the scroll bar rather than being broken anywhere:
    // Qt's break-anywhere fallback rescans the rest of the line for each wrapped line, so pasting
    // one unbroken line of a million characters took about a minute.
    setWordWrapMode(QTextOption::WordWrap);
}

void TMemo::insertFromMimeData(const QMimeData *source)
{
    // A middle click with nothing selected anywhere hands over a selection with no data at all,
    // and Qt's text control crashes on inserting that.
    if (!source || source->formats().isEmpty())
        return;
    QPlainTextEdit::insertFromMimeData(source);
}

// Qt repaints the whole log, frame and scroll bars included, whenever it gains or loses the focus,
// as when another window opens or closes; in this style only the caret and the text area change,
// and the text view repaints those itself. The log alone lets the repaint go; its view and scroll
// bars take their updates as before.
void TMemo::focusInEvent(QFocusEvent *event)
{
    const bool blocked = testAttribute(Qt::WA_UpdatesDisabled);
    setAttribute(Qt::WA_UpdatesDisabled, true);
    QPlainTextEdit::focusInEvent(event);
    setAttribute(Qt::WA_UpdatesDisabled, blocked);
}

void TMemo::focusOutEvent(QFocusEvent *event)
{
    const bool blocked = testAttribute(Qt::WA_UpdatesDisabled);
    setAttribute(Qt::WA_UpdatesDisabled, true);
    QPlainTextEdit::focusOutEvent(event);
    setAttribute(Qt::WA_UpdatesDisabled, blocked);
}

void TMemo::setLines(const QStringList &lines)
{
    setPlainText(lines.join(QLatin1Char('\n')));
}

QStringList TMemo::lines() const
{
    return toPlainText().split(QLatin1Char('\n'));
}

void TMemo::setScrollBars(TScrollStyle style)
{
    m_scrollBars = style;
    const bool horizontal = style == ssHorizontal || style == ssBoth;
    const bool vertical = style == ssVertical || style == ssBoth;
    setHorizontalScrollBarPolicy(horizontal ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(vertical ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
}

void TMemo::setWordWrap(bool wrap)
{
    setLineWrapMode(wrap ? WidgetWidth : NoWrap);
}

TButton::TButton(QWidget *parent)
    : QPushButton(parent)
{
    setAutoDefault(false);
}

namespace {

// A single-line field holds one line. Qt keeps the line breaks of a paste or a drop inside the
// field, hidden; here each break (LF, CR LF or CR) becomes one space, as in other desktop
// toolkits. Qt passes every change of the text through the field's validator, whatever made it
// (keys, the context menu, a middle click, a drop). When the validator joins lines Qt starts the
// field's undo history afresh, so such a paste cannot be undone.
class SingleLine : public QValidator
{
public:
    using QValidator::QValidator;

    State validate(QString &input, int &pos) const override
    {
        const auto isBreak = [](QChar c) { return c == QLatin1Char('\n') || c == QLatin1Char('\r'); };
        // Runs at every keystroke, over the whole text: Qt's vectorised search keeps that cheap.
        if (!input.contains(QLatin1Char('\n')) && !input.contains(QLatin1Char('\r')))
            return Acceptable;
        QString joined;
        joined.reserve(input.size());
        int cursor = pos;
        for (qsizetype i = 0; i < input.size(); ++i) {
            const QChar c = input.at(i);
            if (c == QLatin1Char('\r') && i + 1 < input.size() && input.at(i + 1) == QLatin1Char('\n')) {
                if (i < pos)
                    --cursor;
                continue; // the LF that follows makes the space
            }
            joined.append(isBreak(c) ? QLatin1Char(' ') : c);
        }
        input = joined;
        pos = cursor;
        return Acceptable;
    }

    static const QValidator *instance()
    {
        static QPointer<SingleLine> shared;
        if (!shared)
            shared = new SingleLine(QCoreApplication::instance());
        return shared;
    }
};

// The classic single-line field, in a text field and in a selector's text alike: no length limit
// where Qt stops at 32767 characters, and one line whatever is pasted or dropped.
void makeClassicField(QLineEdit *field)
{
    field->setMaxLength(std::numeric_limits<int>::max());
    field->setValidator(SingleLine::instance());
    takeOverPaste(field);
}

} // namespace

TEdit::TEdit(QWidget *parent)
    : QLineEdit(parent)
{
    installAccessibility();
    makeClassicField(this);
}

void TEdit::setText(const QString &text)
{
    QLineEdit::setText(text);
    setCursorPosition(0);
}

namespace {

// The list rows are as high as the form description says, like the classic owner-drawn list.
class FixedHeightDelegate : public QStyledItemDelegate
{
public:
    FixedHeightDelegate(int height, QObject *parent)
        : QStyledItemDelegate(parent)
        , m_height(height)
    {
    }

    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        return {QStyledItemDelegate::sizeHint(option, index).width(), m_height};
    }

    int height() const { return m_height; }

private:
    int m_height;
};

// Qt gives an editable box an inline completer that ignores case, and with it matches the typed
// text to an item ignoring case on Enter and on leaving the field, so "ever" became "Every".
// Without a completer the box matches case included, and the text stays as typed. QComboBox
// makes one for any line edit that has none, so the line edit is lent this one while it is
// handed over, and no selector builds a completer only to drop it.
QCompleter *lentCompleter()
{
    static QPointer<QCompleter> completer;
    if (!completer)
        completer = new QCompleter(QCoreApplication::instance());
    return completer;
}

} // namespace

TComboBox::TComboBox(QWidget *parent)
    : QComboBox(parent)
{
    installAccessibility();
    // setEditable() would also build the list's popup window at once; it is built when the
    // list first opens, which most selectors of a window never do.
    auto *edit = new QLineEdit(this);
    edit->setPalette(palette());
    makeClassicField(edit);
    edit->setCompleter(lentCompleter());
    setLineEdit(edit);
    edit->setCompleter(nullptr);
    setInsertPolicy(NoInsert);
    connect(edit, &QLineEdit::editingFinished, this, &TComboBox::settleTypedText);
    // Qt Designer's reader gives the text before the items, and Qt then shows the first item:
    // the text the description gives holds until the user changes it.
    connect(model(), &QAbstractItemModel::rowsInserted, this, [this] {
        if (m_designedText)
            setText(*m_designedText);
    });
    connect(edit, &QLineEdit::textEdited, this, [this] { m_designedText.reset(); });
    connect(this, &QComboBox::activated, this, [this] { m_designedText.reset(); });
}

void TComboBox::settleTypedText()
{
    // Qt keeps the item picked before a word was typed over it; the box holds what was typed.
    const QString typed = lineEdit()->text();
    if (findText(typed, Qt::MatchFixedString | Qt::MatchCaseSensitive) != currentIndex())
        setText(typed);
}

void TComboBox::setText(const QString &text)
{
    m_designedText = text;
    const int index = findText(text, Qt::MatchFixedString | Qt::MatchCaseSensitive);
    setCurrentIndex(index);
    if (index < 0)
        setEditText(text);
}

void TComboBox::setItemHeight(int height)
{
    m_itemHeight = height;
}

void TComboBox::showPopup()
{
    // Replacing the list's delegate rewires a dozen signals, so it waits for the first opening
    // instead of slowing the building of every window full of selectors.
    auto *rows = dynamic_cast<FixedHeightDelegate *>(view()->itemDelegate());
    if (m_itemHeight > 0 && (!rows || rows->height() != m_itemHeight))
        view()->setItemDelegate(new FixedHeightDelegate(m_itemHeight, this));
    QComboBox::showPopup();
}
