#pragma once

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStringList>

// A multi-line text control. Tab moves the focus instead of typing a tab, and the lines of the
// form description become its text.
class TMemo : public QPlainTextEdit
{
    Q_OBJECT
public:
    enum TScrollStyle { ssNone, ssHorizontal, ssVertical, ssBoth };
    Q_ENUM(TScrollStyle)

    explicit TMemo(QWidget *parent = nullptr);

    void setLines(const QStringList &lines);
    QStringList lines() const;
    void setScrollBars(TScrollStyle style);
    void setWordWrap(bool wrap);

protected:
    void insertFromMimeData(const QMimeData *source) override;
};

// A push button. A window has no default button, so Enter never clicks it.
class TButton : public QPushButton
{
    Q_OBJECT
public:
    explicit TButton(QWidget *parent = nullptr);
};

// A single-line text field that holds text of any length.
class TEdit : public QLineEdit
{
    Q_OBJECT
public:
    explicit TEdit(QWidget *parent = nullptr);

    // A field is shown from the start of its text, not scrolled to the end.
    void setText(const QString &text);
};

// A drop-down list with an editable text field. Typed words stay as typed, case included, and
// are never added to the list; a text equal to an item selects it, any other leaves no item
// selected. Nothing is completed while typing.
class TComboBox : public QComboBox
{
    Q_OBJECT
public:
    explicit TComboBox(QWidget *parent = nullptr);

    void setText(const QString &text);
    QString text() const { return currentText(); }
    void setItemHeight(int height);
    int itemHeight() const { return m_itemHeight; }
    void showPopup() override;

private:
    void settleTypedText();

    int m_itemHeight = 0;
};
