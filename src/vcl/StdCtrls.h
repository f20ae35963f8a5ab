#pragma once

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStringList>

#include <optional>

// A multi-line text control. Tab moves the focus instead of typing a tab, and the lines of the
// form description become its text.
class TMemo : public QPlainTextEdit
{
    Q_OBJECT
public:
    enum TScrollStyle { ssNone, ssHorizontal, ssVertical, ssBoth };
    Q_ENUM(TScrollStyle)
    Q_PROPERTY(QStringList Lines READ lines WRITE setLines)
    Q_PROPERTY(TScrollStyle ScrollBars READ scrollBars WRITE setScrollBars)
    Q_PROPERTY(bool WordWrap READ wordWrap WRITE setWordWrap)
    Q_PROPERTY(int TabOrder READ tabOrder WRITE setTabOrder)

    explicit TMemo(QWidget *parent = nullptr);

    void setLines(const QStringList &lines);
    QStringList lines() const;
    void setScrollBars(TScrollStyle style);
    TScrollStyle scrollBars() const { return m_scrollBars; }
    void setWordWrap(bool wrap);
    bool wordWrap() const { return lineWrapMode() != NoWrap; }
    int tabOrder() const { return m_tabOrder; }
    void setTabOrder(int order) { m_tabOrder = order; }

protected:
    void insertFromMimeData(const QMimeData *source) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    TScrollStyle m_scrollBars = ssNone;
    int m_tabOrder = -1;
};

// A push button. A window has no default button, so Enter never clicks it.
class TButton : public QPushButton
{
    Q_OBJECT
    Q_PROPERTY(QString OnClick READ onClick WRITE setOnClick)
    Q_PROPERTY(int TabOrder READ tabOrder WRITE setTabOrder)
public:
    explicit TButton(QWidget *parent = nullptr);

    // The name of the form's handler that a click runs; empty for none.
    QString onClick() const { return m_onClick; }
    void setOnClick(const QString &handler) { m_onClick = handler; }
    int tabOrder() const { return m_tabOrder; }
    void setTabOrder(int order) { m_tabOrder = order; }

private:
    QString m_onClick;
    int m_tabOrder = -1;
};

// A single-line text field that holds text of any length.
class TEdit : public QLineEdit
{
    Q_OBJECT
    Q_PROPERTY(int TabOrder READ tabOrder WRITE setTabOrder)
public:
    explicit TEdit(QWidget *parent = nullptr);

    // A field is shown from the start of its text, not scrolled to the end.
    void setText(const QString &text);

    int tabOrder() const { return m_tabOrder; }
    void setTabOrder(int order) { m_tabOrder = order; }

private:
    int m_tabOrder = -1;
};

// A drop-down list with an editable text field. Typed words stay as typed, case included, and
// are never added to the list; a text equal to an item selects it, any other leaves no item
// selected. Nothing is completed while typing.
class TComboBox : public QComboBox
{
    Q_OBJECT
    Q_PROPERTY(QString Text READ text WRITE setText)
    Q_PROPERTY(int ItemHeight READ itemHeight WRITE setItemHeight)
    Q_PROPERTY(int TabOrder READ tabOrder WRITE setTabOrder)
public:
    explicit TComboBox(QWidget *parent = nullptr);

    void setText(const QString &text);
    QString text() const { return currentText(); }
    void setItemHeight(int height);
    int itemHeight() const { return m_itemHeight; }
    int tabOrder() const { return m_tabOrder; }
    void setTabOrder(int order) { m_tabOrder = order; }
    void showPopup() override;

private:
    void settleTypedText();

    int m_itemHeight = 0;
    std::optional<QString> m_designedText;
    int m_tabOrder = -1;
};
