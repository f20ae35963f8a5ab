/*
 * Feeds extreme input to one control at a time through the clipboard or the keyboard and checks
 * the result. initTestCase takes a snapshot of the control values in a fresh program; each row of
 * input() then starts afresh, confirms that it matches the snapshot, enters its input, leaves the
 * field and takes another reading. The input step is a lambda, because for the Messages window it
 * is run through whileMessagesShown, and it hands its readings back through captured variables.
 * Only after that are the other controls, the target's text and a number field's value judged.
 */
#include "Reliability.h"

#include <QClipboard>
#include <QMimeData>
#include <QTextBlock>
#include <QTextLayout>

#include <limits>

// Input no user means to give, each row one kind: huge pastes, control characters, bytes that
// are not UTF-8, and text a number field cannot hold. Every row must leave the program running,
// leave every other control as it was and leave the target with a value the row foresees.
class TstHostileInput : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void input_data();
    void input();
    void unbrokenLineRunsOn();

private:
    // The controls' values as the program starts, with the Messages window shown once.
    QMap<QString, QString> m_pristine;
};

namespace {

enum class Way { PasteText, PasteBytes, PasteNothing, Type };

// Adds whole units until the length is reached or passed, then cuts the surplus: "abc" to 7 grows
// to 9 characters and is cut to "abcabca". The unit must not be empty, or the loop would never
// end.
QString repeatedTo(const QString &unit, qsizetype length)
{
    QString text;
    text.reserve(length + unit.size());
    while (text.size() < length)
        text += unit;
    text.truncate(length);
    return text;
}

const qsizetype TenMegabytes = 10 * 1024 * 1024;
const QString LogLine = QStringLiteral(
    "2006-07-12 1230  Uns>I have a container full of 24 VAC 10 A transformers to sell. 5 EUR each.\n");

// Puts the codes from 0 to 0x1f, NUL included, and three more between two marker words. A row that
// expects "^begin.*end$" thus notices text cut short at the NUL.
QString controlCharacters()
{
    QString text = QStringLiteral("begin");
    for (ushort c = 0; c < 0x20; ++c)
        text += QChar(c);
    text += QChar(0x7f);
    text += QChar(0x2028);
    text += QChar(0xfeff);
    text += QStringLiteral("end");
    return text;
}

// The space after the last escape is needed: a hex escape takes in as many hex digits as follow,
// and "end" begins with one. The readable words at both ends show whether the text around the bad
// bytes survives.
const QByteArray InvalidUtf8("ok \xff\xfe \xc3\x28 \xed\xa0\x80 \xf0\x9f end");

} // namespace

void TstHostileInput::initTestCase()
{
    // Qt Test runs init before each row but not before initTestCase, so the fresh program for the
    // snapshot is started and freed here by hand.
    init();
    m_pristine = controlValues();
    cleanup();
}

// Each row starts from the program as it starts, so that no row inherits what an earlier row
// left in a field, such as ten megabytes of text and their undo history.
void TstHostileInput::init()
{
    QVERIFY(showMainWindow());
    // An empty visit to the Messages window, the same before the snapshot and before each row, so
    // that both are taken in the same state.
    QVERIFY(whileMessagesShown([] {}));
}

void TstHostileInput::cleanup()
{
    Application->FreeForms();
}

void TstHostileInput::input_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("target");
    QTest::addColumn<int>("way");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("bytes");
    // What the target holds afterwards, and whether it must equal that or only contain it.
    QTest::addColumn<QString>("expected");
    QTest::addColumn<bool>("exact");

    const auto paste = int(Way::PasteText);
    const auto pasteBytes = int(Way::PasteBytes);
    const auto type = int(Way::Type);

    // QString shares its data between copies, so using one long string as both input and expected
    // text does not double the memory.
    const QString tenMegabyteLog = repeatedTo(LogLine, TenMegabytes);
    const QString tenMegabyteLine = repeatedTo(QStringLiteral("Sorry to busy to be engaged in chatting. "),
                                               TenMegabytes);
    const QString millionCharacterLine(1000000, QLatin1Char('W'));
    QString hundredThousandLines;
    for (int i = 1; i <= 100000; ++i)
        hundredThousandLines += QStringLiteral("line %1\n").arg(i);
    const QString modeText = repeatedTo(QStringLiteral("Every"), 100000);

    QTest::newRow("log: paste 10 MB") << "Form1"
                                      << "Memo1" << paste << tenMegabyteLog << QByteArray() << tenMegabyteLog << true;
    QTest::newRow("log: paste a 1-million-character line")
        << "Form1"
        << "Memo1" << paste << millionCharacterLine << QByteArray() << millionCharacterLine << true;
    QTest::newRow("log: paste 100,000 lines")
        << "Form1"
        << "Memo1" << paste << hundredThousandLines << QByteArray() << hundredThousandLines << true;
    QTest::newRow("log: paste NUL and control characters")
        << "Form1"
        << "Memo1" << paste << controlCharacters() << QByteArray() << "^begin.*end$" << false;
    QTest::newRow("log: paste invalid UTF-8")
        << "Form1"
        << "Memo1" << pasteBytes << QString() << InvalidUtf8 << "^ok \uFFFD.* end$" << false;

    // With nothing selected anywhere, a middle click on X pastes a selection that holds nothing.
    QTest::newRow("log: paste a clipboard that holds nothing")
        << "Form1"
        << "Memo1" << int(Way::PasteNothing) << QString() << QByteArray() << QString() << false;
    QTest::newRow("message text: paste a clipboard that holds nothing")
        << "Form2"
        << "Edit3" << int(Way::PasteNothing) << QString() << QByteArray() << QString() << false;

    QTest::newRow("message text: paste 10 MB")
        << "Form2"
        << "Edit3" << paste << tenMegabyteLine << QByteArray() << tenMegabyteLine << true;
    QTest::newRow("message text: paste a 1-million-character line")
        << "Form2"
        << "Edit3" << paste << millionCharacterLine << QByteArray() << millionCharacterLine << true;
    // Only a pattern, unlike the log's exact match: it asks for the first and last numbered line
    // but leaves open what stands between or after them.
    QTest::newRow("message text: paste 100,000 lines")
        << "Form2"
        << "Edit3" << paste << hundredThousandLines << QByteArray() << "^line 1.*line 100000" << false;
    QTest::newRow("message text: paste NUL and control characters")
        << "Form2"
        << "Edit3" << paste << controlCharacters() << QByteArray() << "^begin.*end$" << false;
    QTest::newRow("message text: paste invalid UTF-8")
        << "Form2"
        << "Edit3" << pasteBytes << QString() << InvalidUtf8 << "^ok \uFFFD.* end$" << false;

    QTest::newRow("mode: paste 100,000 characters")
        << "Form2"
        << "ComboBox3" << paste << modeText << QByteArray() << modeText << true;
    QTest::newRow("mode: type NUL and control characters")
        << "Form2"
        << "ComboBox3" << type << controlCharacters() << QByteArray() << "^begin.*end$" << false;

    // `shown` must read as a plain integer, since input() also compares it with the field's
    // numeric value.
    for (const NumberTyping &row : numberTypings())
        QTest::addRow("number: %s", row.name) << "Form2"
                                              << "SpinEdit3" << type << row.typed << QByteArray() << row.shown << true;
    // A refused paste must leave the value that was set beforehand, not an empty field or the
    // leading 99.
    QTest::newRow("number: paste of non-integer text") << "Form2"
                                                       << "SpinEdit3" << paste << QStringLiteral("99 bottles")
                                                       << QByteArray() << QString::number(NumberFieldStart) << true;
    QTest::newRow("number: paste of 10 MB of digits") << "Form2"
                                                      << "SpinEdit3" << paste << QString(TenMegabytes, QLatin1Char('7'))
                                                      << QByteArray() << QString::number(NumberFieldStart) << true;
}

namespace {

// Gives the bare text for comparison with a row, where controlValues adds an index or number in
// brackets for some controls. A control of another type gives an empty string.
QString valueOf(QWidget *control)
{
    if (auto *memo = qobject_cast<TMemo *>(control))
        return memo->toPlainText();
    if (auto *edit = qobject_cast<TEdit *>(control))
        return edit->text();
    if (auto *combo = qobject_cast<TComboBox *>(control))
        return combo->currentText();
    if (auto *spin = qobject_cast<TSpinEdit *>(control))
        return spin->text();
    return {};
}

} // namespace

void TstHostileInput::input()
{
    QFETCH(QString, window);
    QFETCH(QString, target);
    QFETCH(int, way);
    QFETCH(QString, text);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, expected);
    QFETCH(bool, exact);

    QMap<QString, QString> before;
    QMap<QString, QString> after;
    QString value;
    int spinValue = 0;
    // A failed check inside the lambda returns only from the lambda. This flag is set in its last
    // line, so an early return is still noticed outside.
    bool done = false;
    auto enter = [&] {
        TForm *form = window == QLatin1String("Form1") ? static_cast<TForm *>(Form1) : static_cast<TForm *>(Form2);
        QWidget *control = component<QWidget>(form, target);
        const QStringList inherited = changedControls(m_pristine, controlValues());
        QVERIFY2(inherited.isEmpty(), qPrintable(inherited.join(QLatin1String(", "))));
        // Comes before the `before` snapshot, so that this preset does not count as a change and a
        // refused input has a known value to keep.
        if (auto *spin = qobject_cast<TSpinEdit *>(control))
            spin->setValue(NumberFieldStart);
        control->setFocus();
        QTRY_COMPARE(focusedComponent(), target);
        before = controlValues();

        QWindow *handle = form->windowHandle();
        // Selects the old content so that the input replaces it; otherwise an exact row would find
        // old text mixed in.
        if (way != int(Way::PasteNothing))
            QTest::keyClick(handle, Qt::Key_A, Qt::ControlModifier);
        if (way == int(Way::Type)) {
            // Typing nothing would leave the selected text in place, so an empty row deletes it.
            if (text.isEmpty())
                QTest::keyClick(handle, Qt::Key_Delete);
            typeText(handle, text);
        } else {
            // The clipboard takes ownership of this object. With PasteNothing it stays without any
            // format.
            auto *data = new QMimeData;
            if (way == int(Way::PasteNothing))
                ;
            else if (way == int(Way::PasteBytes))
                data->setData(QStringLiteral("text/plain"), bytes);
            else
                data->setText(text);
            QGuiApplication::clipboard()->setMimeData(data);
            QTest::keyClick(handle, Qt::Key_V, Qt::ControlModifier);
        }
        // Leaving the field settles what it holds.
        QTest::keyClick(handle, Qt::Key_Tab);
        QTRY_VERIFY(focusedComponent() != target);
        after = controlValues();
        value = valueOf(control);
        if (auto *spin = qobject_cast<TSpinEdit *>(control))
            spinValue = spin->value();
        done = true;
    };
    if (window == QLatin1String("Form1")) {
        QVERIFY(activate(Form1));
        enter();
    } else {
        QVERIFY(whileMessagesShown(enter));
    }
    QVERIFY(done);

    const QString key = window + QLatin1Char('.') + target;
    QStringList others = changedControls(before, after);
    others.removeAll(key);
    QVERIFY2(others.isEmpty(), qPrintable(others.join(QLatin1String(", "))));

    if (way == int(Way::PasteNothing)) {
        QCOMPARE(after.value(key), before.value(key));
    } else if (exact) {
        // Not QCOMPARE: the message gives just the length and the first 80 characters of a text
        // that may have over ten million.
        QVERIFY2(value == expected,
                 qPrintable(QStringLiteral("%1 characters: %2").arg(value.size()).arg(value.left(80))));
    } else {
        // Lets the dot match line breaks too, which the text may contain. The percent encoding in
        // the message makes control characters readable.
        const QRegularExpression pattern(expected, QRegularExpression::DotMatchesEverythingOption);
        QVERIFY2(pattern.match(value).hasMatch(), qPrintable(value.left(200).toUtf8().toPercentEncoding(" ")));
    }
    if (target.startsWith(QLatin1String("SpinEdit")))
        QCOMPARE(spinValue, expected.toInt());
}

// A word wider than the log runs on behind the horizontal scroll bar. Breaking it anywhere instead
// costs time that grows with the square of its length: a pasted line of a million characters
// then kept the window frozen for about a minute.
void TstHostileInput::unbrokenLineRunsOn()
{
    QVERIFY(activate(Form1));
    auto *memo = component<TMemo>(Form1, QStringLiteral("Memo1"));
    memo->setFocus();
    QGuiApplication::clipboard()->setText(QString(20000, QLatin1Char('W')) + QStringLiteral(" end"));
    QTest::keyClick(Form1->windowHandle(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(Form1->windowHandle(), Qt::Key_V, Qt::ControlModifier);
    // Paints at once, so that the block has been laid out before its lines are counted.
    memo->repaint();
    const QTextBlock block = memo->document()->firstBlock();
    QVERIFY(block.layout());
    // The text is 20000 letters, a space and "end". Broken at the space only, the first line takes
    // 20001 characters with the space, and the second takes "end".
    QCOMPARE(block.layout()->lineCount(), 2);
    QCOMPARE(block.layout()->lineAt(0).textLength(), 20001);
}

QTEST_MAIN(TstHostileInput)
#include "tst_hostileinput.moc"
