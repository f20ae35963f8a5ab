#include "StdCtrls.h"

#include "Controls.h"

#include <QAbstractItemView>
#include <QStyledItemDelegate>

#include <limits>

TMemo::TMemo(QWidget *parent)
    : QPlainTextEdit(parent)
{
    setTabChangesFocus(true);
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
    const bool horizontal = style == ssHorizontal || style == ssBoth;
    const bool vertical = style == ssVertical || style == ssBoth;
    setHorizontalScrollBarPolicy(horizontal ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(vertical ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
}

void TMemo::setWordWrap(bool wrap)
{
    setLineWrapMode(wrap ? WidgetWidth : NoWrap);
}

void TMemo::keyPressEvent(QKeyEvent *event)
{
    if (isUnownedAltChord(event)) {
        event->ignore();
        return;
    }
    QPlainTextEdit::keyPressEvent(event);
}

TButton::TButton(QWidget *parent)
    : QPushButton(parent)
{
    setAutoDefault(false);
}

TEdit::TEdit(QWidget *parent)
    : QLineEdit(parent)
{
    setMaxLength(std::numeric_limits<int>::max());
}

void TEdit::setText(const QString &text)
{
    QLineEdit::setText(text);
    setCursorPosition(0);
}

void TEdit::keyPressEvent(QKeyEvent *event)
{
    if (isUnownedAltChord(event)) {
        event->ignore();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

namespace {

// The list rows are as high as the form description says, like the classic owner-drawn list.
class FixedHeightDelegate : public QStyledItemDelegate
{
public:
    FixedHeightDelegate(int height, QObject *parent)
        : QStyledItemDelegate(parent), m_height(height)
    {
    }

    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        return {QStyledItemDelegate::sizeHint(option, index).width(), m_height};
    }

private:
    int m_height;
};

} // namespace

TComboBox::TComboBox(QWidget *parent)
    : QComboBox(parent)
{
    setEditable(true);
    setInsertPolicy(NoInsert);
    lineEdit()->setMaxLength(std::numeric_limits<int>::max());
}

void TComboBox::setText(const QString &text)
{
    const int index = findText(text, Qt::MatchFixedString | Qt::MatchCaseSensitive);
    setCurrentIndex(index);
    if (index < 0)
        setEditText(text);
}

void TComboBox::setItemHeight(int height)
{
    m_itemHeight = height;
    view()->setItemDelegate(new FixedHeightDelegate(height, this));
}

void TComboBox::keyPressEvent(QKeyEvent *event)
{
    if (isUnownedAltChord(event)) {
        event->ignore();
        return;
    }
    QComboBox::keyPressEvent(event);
}
