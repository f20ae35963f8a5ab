/*
 * Checks the Messages window, Form2, and its dealings with the main window, Form1: layout,
 * starting values, accessible names, Tab order, modality and keyboard handling. The rows table
 * holds the expected state of eighteen lines of controls on three pages; data functions hand out
 * indexes or names taken from it, and the tests compare the live controls with them. Tests that
 * need the window up and modal pass a lambda to whileMessagesShown and often go on to look at what
 * is left once it has closed. init() and cleanup() run around each data row, so a test must not
 * count on what an earlier one typed.
 */
#include "Program.h"
#include "Unit2.h"

#include <QAccessible>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <algorithm>

namespace {

using namespace Texts;

// One line of controls: a text field, a mode selector and a number field side by side, with the
// place and the values they must start with. tabStops, rowControls and accessibleNames read the
// same entries, so a changed expectation is edited once, in the table.
struct Row
{
    // Object name of the tab sheet. The digit at index 8 is what the data functions use to choose
    // the page's caption, so a name of another shape would break them.
    const char *page;
    // Counted from 1 at the top of the page. On the Unsolicited page it is also part of the
    // accessible name; the other two pages have one row, whose name carries no number.
    int number;
    // Top edge in the page's own coordinates. On TabSheet3 it is 8 + 32 * (number - 1), which puts
    // row 3 at 72 and row 16 at 488.
    int y;
    // Object names of the three parts. Their numbers need not agree with each other or with the
    // row: row 9 pairs Edit14 with ComboBox13, and row 10 pairs Edit13 with ComboBox14.
    const char *edit, *combo, *spin;
    QString text;
    // The selector's starting text. An empty string means that no item is chosen, which
    // rowControls expects as index -1.
    const char *mode;
    int value;
    // A disabled number field still has a focus number, but Tab passes over it.
    bool spinEnabled;
    // Focus numbers of the text field, the selector and the number field, in that order. They
    // count within one page and none occurs twice there.
    int order[3];
};

// The focus numbers do not always run along a row. Rows 7 and 8 interleave 18, 20, 22 with 19, 21,
// 23, so Tab goes Edit9, Edit10, ComboBox9, ComboBox10 and leaves out the two disabled number
// fields.
const Row rows[] = {
    {"TabSheet1", 1, 72, "Edit5", "ComboBox5", "SpinEdit5", Busy, "Random", 0, true, {0, 1, 2}},
    {"TabSheet2", 1, 72, "Edit4", "ComboBox4", "SpinEdit4", Busy, "Random", 0, true, {0, 1, 2}},
    {"TabSheet3", 1, 8, "Edit1", "ComboBox1", "SpinEdit1", Background, "Ones", 0, true, {0, 1, 2}},
    {"TabSheet3", 2, 40, "Edit2", "ComboBox2", "SpinEdit2", GoodNight, "Random", 0, true, {3, 4, 5}},
    {"TabSheet3", 3, 72, "Edit3", "ComboBox3", "SpinEdit3", Busy, "Every", 15, true, {6, 7, 8}},
    {"TabSheet3", 4, 104, "Edit6", "ComboBox6", "SpinEdit6", Transformers, "Random", 0, true, {9, 10, 11}},
    {"TabSheet3", 5, 136, "Edit7", "ComboBox7", "SpinEdit7", {}, "", 0, false, {12, 13, 14}},
    {"TabSheet3", 6, 168, "Edit8", "ComboBox8", "SpinEdit8", {}, "", 0, false, {15, 16, 17}},
    {"TabSheet3", 7, 200, "Edit9", "ComboBox9", "SpinEdit9", {}, "", 0, false, {18, 20, 22}},
    {"TabSheet3", 8, 232, "Edit10", "ComboBox10", "SpinEdit10", {}, "", 0, false, {19, 21, 23}},
    {"TabSheet3", 9, 264, "Edit14", "ComboBox13", "SpinEdit13", {}, "", 0, false, {31, 32, 33}},
    {"TabSheet3", 10, 296, "Edit13", "ComboBox14", "SpinEdit14", {}, "", 0, false, {30, 35, 34}},
    {"TabSheet3", 11, 328, "Edit11", "ComboBox11", "SpinEdit11", {}, "", 0, false, {24, 26, 28}},
    {"TabSheet3", 12, 360, "Edit12", "ComboBox12", "SpinEdit12", {}, "", 0, false, {25, 27, 29}},
    {"TabSheet3", 13, 392, "Edit18", "ComboBox17", "SpinEdit17", {}, "", 0, false, {43, 44, 45}},
    {"TabSheet3", 14, 424, "Edit17", "ComboBox18", "SpinEdit18", {}, "", 0, false, {42, 47, 46}},
    {"TabSheet3", 15, 456, "Edit15", "ComboBox15", "SpinEdit15", {}, "", 0, false, {36, 38, 40}},
    {"TabSheet3", 16, 488, "Edit16", "ComboBox16", "SpinEdit16", {}, "", 0, false, {37, 39, 41}},
};

// The controls of a page that Tab visits, in the order their focus numbers give.
QStringList tabStops(const char *page)
{
    // Each stop is paired with its focus number first, because pairs sort by their first member;
    // the name would only decide between equal numbers.
    QList<std::pair<int, QString>> stops;
    for (const Row &row : rows) {
        if (qstrcmp(row.page, page) != 0)
            continue;
        stops.append({row.order[0], QLatin1String(row.edit)});
        stops.append({row.order[1], QLatin1String(row.combo)});
        // Qt gives no focus to a disabled widget, so a disabled number field must not be expected
        // as a stop. The Unsolicited page therefore has 36 stops from 16 rows: 4 rows with three
        // and 12 with two.
        if (row.spinEnabled)
            stops.append({row.order[2], QLatin1String(row.spin)});
    }
    std::sort(stops.begin(), stops.end());
    QStringList names;
    for (const auto &stop : stops)
        names << stop.second;
    return names;
}

} // namespace

class TestMessagesWindow : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void windowSettings();
    void pages();
    void rowControls_data();
    void rowControls();
    void accessibleNames_data();
    void accessibleNames();
    void focusTraversal_data();
    void focusTraversal();
    void modalShowing();
    void windowKindsHoldAtEveryShowing();
    void valuesAndPageKeptAcrossShowings();
    void enterEscOkCancelKeepWindowOpen();
    void altCAlwaysSelectsConnection();
    void resizeKeepsControlsInPlace();
    void messagesByMouseAndByMenuKeyboardMode();
    void keysTypedAhead_data();
    void keysTypedAhead();
    void keysAfterClosing();
};

// QtTest calls this before each test function and again before each of its data rows, so the main
// window is up anew every time. When the check here fails, the test function itself is not run.
void TestMessagesWindow::init()
{
    QVERIFY(showMainWindow());
}

// Runs after a test even when one of its checks failed, so that windows a test left behind do not
// reach the next one.
void TestMessagesWindow::cleanup()
{
    Application->FreeForms();
}

// Looks at the window three times: Form2 must be null before the first opening, carry its settings
// while shown, and afterwards still be the same object, only hidden.
void TestMessagesWindow::windowSettings()
{
    QVERIFY(!Form2);
    // Held as a QPointer: a window freed and made anew, even at the same address, does not pass.
    QPointer<TForm2> created;
    // A failing check inside the lambda returns from the lambda alone, not from the test function,
    // so the outer QVERIFY on the result is needed as well. The other tests built on
    // whileMessagesShown follow the same pattern.
    QVERIFY(whileMessagesShown([&] {
        created = Form2;
        QCOMPARE(Form2->objectName(), QStringLiteral("Form2"));
        QCOMPARE(Form2->windowTitle(), QStringLiteral("Zemlo by Kestrin - Messages"));
        QCOMPARE(Form2->windowModality(), Qt::ApplicationModal);
        const Qt::WindowFlags flags = Form2->windowFlags();
        QVERIFY(flags & Qt::WindowSystemMenuHint);
        QVERIFY(flags & Qt::WindowMinimizeButtonHint);
        QVERIFY(flags & Qt::WindowMaximizeButtonHint);
        // Equal minimum and maximum sizes would pin the window to one size; they must differ for
        // it to be resizable.
        QVERIFY(Form2->minimumSize() != Form2->maximumSize());
        QCOMPARE(Form2->frameGeometry().size(), QSize(789, 619));
        const QRect screen = Form2->screen()->availableGeometry();
        // One pixel of difference is allowed because the centre of a rectangle with an even side
        // is rounded to a whole pixel.
        QVERIFY(qAbs(Form2->frameGeometry().center().x() - screen.center().x()) <= 1);
        QVERIFY(qAbs(Form2->frameGeometry().center().y() - screen.center().y()) <= 1);
        QCOMPARE(Form2->backgroundRole(), QPalette::Button);
        QCOMPARE(Form2->font().family(), QStringLiteral("MS Sans Serif"));
        QCOMPARE(Form2->font().pixelSize(), 11);
        // The client area holds every control.
        const QRect client = Form2->centralWidget()->rect();
        // Only direct children are compared: a nested control's geometry is relative to its own
        // parent, so it could not be held against the client rectangle.
        for (QWidget *child : Form2->centralWidget()->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
            QVERIFY2(client.contains(child->geometry()), qPrintable(child->objectName()));
    }));
    QVERIFY(created);
    // The global still points to the window that was shown, so closing hides the window and does
    // not replace it. The QPointer above would have become null had the window been deleted.
    QCOMPARE(Form2, created.data());
    QVERIFY(!Form2->isVisible());
}

// Checks the page control and the two buttons on a window that is created but not shown, since
// their geometry, captions and focus numbers do not depend on a showing.
void TestMessagesWindow::pages()
{
    Application->CreateForm(Form2);
    auto *pages = component<TPageControl>(Form2, QStringLiteral("PageControl1"));
    QCOMPARE(pages->parentWidget(), Form2->centralWidget());
    QCOMPARE(pages->geometry(), QRect(8, 8, 769, 545));
    QCOMPARE(pages->count(), 3);
    const QStringList names{"TabSheet1", "TabSheet2", "TabSheet3"};
    const QStringList captions{"&Connection", "&Hello", "&Unsolicited"};
    for (int i = 0; i < 3; ++i) {
        QCOMPARE(pages->widget(i), component<TTabSheet>(Form2, names[i]));
        QCOMPARE(pages->tabText(i), captions[i]);
    }
    // The window starts on the last page, Unsolicited. Tests that type into that page's fields
    // without turning to it first rely on this.
    QCOMPARE(pages->currentIndex(), 2);

    const struct
    {
        const char *name, *caption;
        QRect geometry;
        int order;
    } buttons[] = {{"Button1", "&OK", {624, 560, 75, 25}, 1}, {"Button2", "&Cancel", {704, 560, 75, 25}, 2}};
    for (const auto &b : buttons) {
        auto *button = component<TButton>(Form2, QLatin1String(b.name));
        QCOMPARE(button->parentWidget(), Form2->centralWidget());
        QCOMPARE(button->text(), QLatin1String(b.caption));
        QCOMPARE(button->geometry(), b.geometry);
        QCOMPARE(button->property("TabOrder").toInt(), b.order);
        // The caption is measured without its ampersand, which marks the accelerator and is not
        // drawn, and must leave at least 8 pixels of the button's width free.
        QVERIFY(button->fontMetrics().horizontalAdvance(button->text().remove(QLatin1Char('&'))) + 8
                <= button->width());
    }
    QCOMPARE(pages->property("TabOrder").toInt(), 0);
}

void TestMessagesWindow::rowControls_data()
{
    // Only the index travels through the test data; the test looks the row up again, so Row needs
    // no registration as a Qt meta type.
    QTest::addColumn<int>("index");
    for (int i = 0; i < int(std::size(rows)); ++i) {
        const Row &row = rows[i];
        // Index 8 is the character after "TabSheet", so '1' gives Connection, '2' gives Hello and
        // anything else Unsolicited.
        const char *page = row.page[8] == '1' ? "Connection" : row.page[8] == '2' ? "Hello" : "Unsolicited";
        QTest::addRow("%s row %d%s", page, row.number, row.spinEnabled ? "" : ", disabled number") << i;
    }
}

// Compares one table entry with the three live controls it names: parent, place, text, choices,
// range and focus numbers. Each entry is a test row of its own, so a failure names the row it
// belongs to.
void TestMessagesWindow::rowControls()
{
    QFETCH(int, index);
    const Row &row = rows[index];
    Application->CreateForm(Form2);
    QWidget *page = component(Form2, QLatin1String(row.page));

    auto *edit = component<TEdit>(Form2, QLatin1String(row.edit));
    auto *combo = component<TComboBox>(Form2, QLatin1String(row.combo));
    auto *spin = component<TSpinEdit>(Form2, QLatin1String(row.spin));
    for (QWidget *control : {static_cast<QWidget *>(edit), static_cast<QWidget *>(combo), static_cast<QWidget *>(spin)})
        QCOMPARE(control->parentWidget(), page);

    QCOMPARE(edit->geometry(), QRect(8, row.y, 609, 21));
    QCOMPARE(combo->geometry(), QRect(624, row.y, 73, 21));
    QCOMPARE(spin->geometry(), QRect(704, row.y, 49, 22));

    QCOMPARE(edit->text(), row.text);
    // Setting a line edit's text moves the cursor to its end, so position 0 shows that it was put
    // back and that a long text is seen from its beginning.
    QCOMPARE(edit->cursorPosition(), 0);
    // A plain QLineEdit stops at 32767 characters; this proves that the limit was lifted.
    QVERIFY(edit->maxLength() > 1000000);
    QVERIFY(edit->isEnabled());

    // The selectors share three items; ComboBox1 alone has a fourth, "Ones", which is also its
    // starting mode and so has index 3.
    QStringList items{"Inactive", "Every", "Random"};
    if (qstrcmp(row.combo, "ComboBox1") == 0)
        items << "Ones";
    QStringList actual;
    for (int i = 0; i < combo->count(); ++i)
        actual << combo->itemText(i);
    QCOMPARE(actual, items);
    QVERIFY(combo->isEditable());
    QCOMPARE(combo->currentText(), QLatin1String(row.mode));
    // indexOf gives -1 for the empty mode of the unused rows, the same value a combo box reports
    // when nothing is chosen.
    QCOMPARE(combo->currentIndex(), int(items.indexOf(QLatin1String(row.mode))));
    QCOMPARE(combo->itemHeight(), 13);
    QVERIFY(combo->isEnabled());

    QCOMPARE(spin->value(), row.value);
    // Both limits at 0 stand for no limits: the Qt range underneath must then span the whole of
    // int. This is why row 3 can start at 15 although its maximum reads 0.
    QCOMPARE(spin->minValue(), 0);
    QCOMPARE(spin->maxValue(), 0);
    QCOMPARE(spin->minimum(), std::numeric_limits<int>::min());
    QCOMPARE(spin->maximum(), std::numeric_limits<int>::max());
    QCOMPARE(spin->singleStep(), 1);
    QCOMPARE(spin->isEnabled(), row.spinEnabled);

    QCOMPARE(edit->property("TabOrder").toInt(), row.order[0]);
    QCOMPARE(combo->property("TabOrder").toInt(), row.order[1]);
    QCOMPARE(spin->property("TabOrder").toInt(), row.order[2]);
}

void TestMessagesWindow::accessibleNames_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("page");
    QTest::addColumn<QString>("row");
    for (int i = 0; i < int(std::size(rows)); ++i) {
        const Row &r = rows[i];
        const char *page = r.page[8] == '1' ? "Connection" : r.page[8] == '2' ? "Hello" : "Unsolicited";
        // Gives "Unsolicited message 3" for the third row of the last page, and "Hello message"
        // for the single row of the Hello page.
        const QString row = r.page[8] == '3' ? QStringLiteral("Unsolicited message %1").arg(r.number)
                                             : QStringLiteral("%1 message").arg(QLatin1String(page));
        QTest::addRow("%s row %d", page, r.number) << i << QString::fromLatin1(page) << row;
    }
}

// A screen reader says the name and then the role, so a name says which row and which part of
// it, and leaves the kind of control to the role: "Unsolicited message 3", then "text".
void TestMessagesWindow::accessibleNames()
{
    QFETCH(int, index);
    QFETCH(QString, page);
    QFETCH(QString, row);
    Application->CreateForm(Form2);
    // A plain show() is enough here, as modality plays no part. Rows of the Connection and Hello
    // pages are looked up while their page is not the current one, so names have to be right on
    // hidden pages too.
    Form2->show();
    QVERIFY(QTest::qWaitForWindowExposed(Form2));

    const struct
    {
        const char *component;
        QAccessible::Role role;
        QString name;
    } parts[] = {
        {rows[index].edit, QAccessible::EditableText, row},
        {rows[index].combo, QAccessible::ComboBox, row + QStringLiteral(" mode")},
        {rows[index].spin, QAccessible::SpinBox, row + QStringLiteral(" number")},
    };
    for (const auto &part : parts) {
        QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(
            component(Form2, QLatin1String(part.component)));
        QVERIFY(iface);
        QCOMPARE(iface->role(), part.role);
        QCOMPARE(iface->text(QAccessible::Name), part.name);
        // The row sits on its page, and the page directly on the page control.
        QAccessibleInterface *onPage = iface->parent();
        QCOMPARE(onPage->text(QAccessible::Name), page);
        // Qt keeps the pages of a tab widget in an inner stack; the accessible parent has to be
        // the page control itself, with that stack left out.
        QCOMPARE(onPage->parent()->object(), Form2->PageControl1);
    }
}

void TestMessagesWindow::focusTraversal_data()
{
    QTest::addColumn<int>("page");
    QTest::addColumn<QStringList>("stops");
    QTest::newRow("Connection") << 0 << tabStops("TabSheet1");
    QTest::newRow("Hello") << 1 << tabStops("TabSheet2");
    QTest::newRow("Unsolicited") << 2 << tabStops("TabSheet3");
}

// Walks one whole round with Tab and one back with Shift+Tab, noting the focused component after
// each key. The names are gathered while the window is up and compared after it has closed.
void TestMessagesWindow::focusTraversal()
{
    QFETCH(int, page);
    QFETCH(QStringList, stops);
    // The page control stands at both ends because the round must close. For Connection that makes
    // seven names, PageControl1, Edit5, ComboBox5, SpinEdit5, Button1, Button2, PageControl1, and
    // so six key presses.
    const QStringList cycle = QStringList{"PageControl1"} + stops + QStringList{"Button1", "Button2", "PageControl1"};

    QStringList forward, backward;
    QVERIFY(whileMessagesShown([&] {
        QWindow *window = Form2->windowHandle();
        Form2->PageControl1->setCurrentIndex(page);
        Form2->PageControl1->setFocus();
        forward << focusedComponent();
        for (qsizetype i = 1; i < cycle.size(); ++i) {
            QTest::keyClick(window, Qt::Key_Tab);
            forward << focusedComponent();
        }
        // The way back starts where the forward round ended, on the page control, so the result
        // has to be the same list in reverse.
        backward << focusedComponent();
        for (qsizetype i = 1; i < cycle.size(); ++i) {
            // Qt reports Shift+Tab as the key Backtab with Shift held, so both are given.
            QTest::keyClick(window, Qt::Key_Backtab, Qt::ShiftModifier);
            backward << focusedComponent();
        }
    }));
    QCOMPARE(forward, cycle);
    QStringList reversed = cycle;
    std::reverse(reversed.begin(), reversed.end());
    QCOMPARE(backward, reversed);
}

// Sends typing, mouse clicks and an accessible Press to the main window while the Messages window
// is modal, and proves that none of them has an effect. Afterwards the main window must work as
// before.
void TestMessagesWindow::modalShowing()
{
    const QString log = Form1->Memo1->toPlainText();
    // Both spies are set before the window opens, so the triggering that opens it is counted too.
    QSignalSpy stop(Form1->Button2, &QPushButton::clicked);
    QSignalSpy messages(Form1->Messages1, &QAction::triggered);
    QVERIFY(whileMessagesShown([&] {
        QCOMPARE(QApplication::activeModalWidget(), Form2);
        QVERIFY(Form2->isActiveWindow());
        // The menu bar let go of its entry before the modal showing began.
        QTRY_VERIFY(!Form1->menuBar()->activeAction());
        // The main window takes no input while the Messages window is up.
        QWindow *main = Form1->windowHandle();
        typeText(main, QStringLiteral("typed"));
        // Mouse events go to the native window, so a widget's position has to be mapped into
        // Form1's coordinates first.
        QTest::mouseClick(main, Qt::LeftButton, {}, Form1->Button2->mapTo(Form1, Form1->Button2->rect().center()));
        QTest::mouseClick(main, Qt::LeftButton, {},
                          Form1->menuBar()->mapTo(Form1, Form1->menuBar()->actionGeometry(Form1->Messages1).center()));
        // Nor does the entry's accessible Press, which fires the entry whatever blocks its window.
        QAccessibleInterface *bar = QAccessible::queryAccessibleInterface(Form1->menuBar());
        for (int i = 0; i < bar->childCount(); ++i) {
            if (bar->child(i)->object() == Form1->Messages1)
                bar->child(i)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        }
        // One triggering opened the window and one came from the accessible Press. A mouse click
        // that got through the modal window would have made it three.
        QTRY_COMPARE(messages.count(), 2);
        // The signal has come; this leaves time for a reaction that might be queued behind it
        // before the window's state is checked.
        QTest::qWait(50);
        // Still up and still the modal window: the clicks reached nothing behind it.
        QVERIFY(Form2->isVisible());
        QCOMPARE(QApplication::activeModalWidget(), Form2);
    }));
    QCOMPARE(Form1->Memo1->toPlainText(), log);
    QCOMPARE(stop.count(), 0);
    QCOMPARE(messages.count(), 2);
    // The main window takes input again, with the focus where it was.
    QVERIFY(activate(Form1));
    QCOMPARE(focusedComponent(), QStringLiteral("Memo1"));
    typeText(Form1->windowHandle(), QStringLiteral("x"));
    // The letter lands before the old text, so the caret was still at the start of the log, and
    // nothing of what was typed during the modal showing had been added.
    QCOMPARE(Form1->Memo1->toPlainText(), QStringLiteral("x") + log);
}

// A screen reader may first ask at any time, and keeps the kind of window it was told: the
// Messages window is a dialog before, while and after it is shown, and only modal while shown.
void TestMessagesWindow::windowKindsHoldAtEveryShowing()
{
    Application->CreateForm(Form2);
    const auto kind = [](QWidget *window) {
        QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(window);
        return std::make_pair(iface->role(), bool(iface->state().modal));
    };
    const auto hidden = std::make_pair(QAccessible::Dialog, false);
    const auto shown = std::make_pair(QAccessible::Dialog, true);
    const auto main = std::make_pair(QAccessible::Window, false);
    QCOMPARE(kind(Form2), hidden);
    QCOMPARE(kind(Form1), main);
    // The second round matters because the same window object is used again: its role and its
    // modal state must change in the same way as the first time.
    for (int showing = 0; showing < 2; ++showing) {
        QVERIFY(whileMessagesShown([&] {
            QCOMPARE(kind(Form2), shown);
            QCOMPARE(kind(Form1), main);
        }));
        QCOMPARE(kind(Form2), hidden);
    }
}

// Changes values in the first showing by typing, by arrow key and by turning the page, then opens
// the window again and expects the same object with the same values and page.
void TestMessagesWindow::valuesAndPageKeptAcrossShowings()
{
    QPointer<TForm2> first;
    QVERIFY(whileMessagesShown([&] {
        first = Form2;
        QCOMPARE(Form2->PageControl1->currentWidget(), Form2->TabSheet3);
        QWindow *window = Form2->windowHandle();
        // Ctrl+A selects what the control holds, so the typed text replaces it instead of being
        // added to it.
        const auto typeInto = [window](QWidget *control, const QString &text) {
            control->setFocus();
            QTest::keyClick(window, Qt::Key_A, Qt::ControlModifier);
            typeText(window, text);
        };
        typeInto(Form2->Edit7, QStringLiteral("QRT at 22 UTC"));
        typeInto(Form2->ComboBox7, QStringLiteral("Sometimes"));
        typeInto(Form2->ComboBox8, QStringLiteral("ever"));
        QTest::keyClick(window, Qt::Key_Tab); // a typed mode is not completed to an item
        // Differs from the item "Random" only in case. It must stay as typed after Enter, with no
        // item chosen.
        typeInto(Form2->ComboBox3, QStringLiteral("random"));
        QTest::keyClick(window, Qt::Key_Return);
        typeInto(Form2->SpinEdit1, QStringLiteral("-5"));
        typeInto(Form2->SpinEdit3, QStringLiteral("1234"));
        Form2->ComboBox2->setFocus();
        QTest::keyClick(window, Qt::Key_Up); // picks the item above "Random"
        // A number field takes over its typed text when it is left, so the focus is moved on
        // before anything is read back.
        Form2->Edit2->setFocus(); // leaving the fields commits them
        QTest::keyClick(window, Qt::Key_H, Qt::AltModifier);
        QCOMPARE(Form2->PageControl1->currentWidget(), Form2->TabSheet2);
        typeInto(Form2->Edit4, QStringLiteral("Hi from the Hello page"));
    }));
    QVERIFY(Form2);
    QVERIFY(whileMessagesShown([&] {
        QVERIFY(first);
        QCOMPARE(Form2, first.data());
        QCOMPARE(Form2->PageControl1->currentWidget(), Form2->TabSheet2);
        QCOMPARE(Form2->Edit4->text(), QStringLiteral("Hi from the Hello page"));
        QCOMPARE(Form2->Edit7->text(), QStringLiteral("QRT at 22 UTC"));
        QCOMPARE(Form2->ComboBox7->currentText(), QStringLiteral("Sometimes"));
        QCOMPARE(Form2->ComboBox7->count(), 3);
        QCOMPARE(Form2->ComboBox8->currentText(), QStringLiteral("ever"));
        QCOMPARE(Form2->ComboBox3->currentText(), QStringLiteral("random"));
        QCOMPARE(Form2->ComboBox3->currentIndex(), -1);
        // By default an editable Qt combo box adds the entered text to its list on Enter; the
        // count of 3 shows that this does not happen here.
        QCOMPARE(Form2->ComboBox3->count(), 3);
        QCOMPARE(Form2->ComboBox2->currentText(), QStringLiteral("Every"));
        QCOMPARE(Form2->SpinEdit1->value(), -5);
        QCOMPARE(Form2->SpinEdit3->value(), 1234);
        // A field nobody touched keeps its starting text as well.
        QCOMPARE(Form2->Edit1->text(), Background);
    }));
    // The log still has its 20 lines, so neither showing wrote to it.
    QCOMPARE(Form1->Memo1->toPlainText().split(QLatin1Char('\n')).size(), 20);
}

// Presses the keys that would normally close a dialog, then both buttons, and expects the window
// to stay up and modal with its fields unchanged.
void TestMessagesWindow::enterEscOkCancelKeepWindowOpen()
{
    QVERIFY(whileMessagesShown([&] {
        QWindow *window = Form2->windowHandle();
        const QString text = Form2->Edit3->text();
        const QString mode = Form2->ComboBox3->currentText();
        Form2->Edit3->setFocus();
        QTest::keyClick(window, Qt::Key_Return);
        // Key_Return is the main Enter key and Key_Enter the one on the number pad; Qt tells them
        // apart, so both are tried.
        QTest::keyClick(window, Qt::Key_Enter);
        QTest::keyClick(window, Qt::Key_Escape);
        Form2->ComboBox3->setFocus();
        QTest::keyClick(window, Qt::Key_Return);
        QTest::keyClick(window, Qt::Key_Escape);
        for (QPushButton *button : {Form2->Button1, Form2->Button2}) {
            // A click and Space press the button; Enter does not, as the window has no default button.
            QSignalSpy clicked(button, &QPushButton::clicked);
            QTest::mouseClick(window, Qt::LeftButton, {}, button->mapTo(Form2, button->rect().center()));
            QCOMPARE(clicked.count(), 1);
            button->setFocus();
            QTest::keyClick(window, Qt::Key_Return);
            QTest::keyClick(window, Qt::Key_Enter);
            // Still the one click made by the mouse: neither Enter key pressed the focused button.
            // Space below brings the count to 2.
            QCOMPARE(clicked.count(), 1);
            QTest::keyClick(window, Qt::Key_Space);
            QCOMPARE(clicked.count(), 2);
        }
        QTest::keyClick(window, Qt::Key_O, Qt::AltModifier);
        // Qt presses a button for its mnemonic with an animation whose click comes after about 100
        // ms, so the window is looked at only once that has passed.
        QTest::qWait(150);
        QVERIFY(Form2->isVisible());
        QCOMPARE(QApplication::activeModalWidget(), Form2);
        QCOMPARE(Form2->Edit3->text(), text);
        QCOMPARE(Form2->ComboBox3->currentText(), mode);
    }));
}

// The Connection page and the Cancel button both claim Alt+C. Qt passes an ambiguous shortcut from
// one owner to the next on repeated presses, so three presses in a row would show any alternation.
void TestMessagesWindow::altCAlwaysSelectsConnection()
{
    QVERIFY(whileMessagesShown([&] {
        QWindow *window = Form2->windowHandle();
        QSignalSpy cancel(Form2->Button2, &QPushButton::clicked);
        for (int press = 0; press < 3; ++press) {
            // Going back to the last page makes each press prove a page change of its own.
            Form2->PageControl1->setCurrentIndex(2);
            Form2->Edit1->setFocus();
            QTest::keyClick(window, Qt::Key_C, Qt::AltModifier);
            QCOMPARE(Form2->PageControl1->currentIndex(), 0);
            QVERIFY(focusedComponent() != QStringLiteral("Button2"));
        }
        QTest::keyClick(window, Qt::Key_U, Qt::AltModifier);
        QCOMPARE(Form2->PageControl1->currentIndex(), 2);
        QCOMPARE(cancel.count(), 0);
    }));
}

// Notes the geometry of each descendant, enlarges the window and expects the named controls to
// stay where they were, with no layout stretching them.
void TestMessagesWindow::resizeKeepsControlsInPlace()
{
    QVERIFY(whileMessagesShown([&] {
        QHash<QWidget *, QRect> before;
        const auto controls = Form2->centralWidget()->findChildren<QWidget *>();
        for (QWidget *w : controls)
            before.insert(w, w->geometry());
        Form2->resize(1100, 800);
        QTRY_COMPARE(Form2->size(), QSize(1100, 800));
        for (QWidget *w : controls) {
            // Unnamed widgets and those whose names start with "qt_" are Qt's own inner parts, not
            // controls of the form, and are left out of the comparison.
            if (!w->objectName().isEmpty() && !w->objectName().startsWith(QLatin1String("qt_")))
                QCOMPARE(w->geometry(), before.value(w));
        }
    }));
}

void TestMessagesWindow::messagesByMouseAndByMenuKeyboardMode()
{
    QWindow *main = Form1->windowHandle();
    int shown = 0;
    // The second argument is the way the window is opened. Here a click on the menu bar entry does
    // it, and the first lambda only counts that the window came up.
    QVERIFY(whileMessagesShown([&] { ++shown; },
                               [&] {
                                   QTest::mouseClick(
                                       main, Qt::LeftButton, {},
                                       Form1->menuBar()->mapTo(
                                           Form1, Form1->menuBar()->actionGeometry(Form1->Messages1).center()));
                               }));
    // Alt alone puts the menu bar in keyboard mode; the entry's letter then chooses it.
    QVERIFY(activate(Form1));
    QVERIFY(whileMessagesShown([&] { ++shown; },
                               [&] {
                                   QTest::keyPress(main, Qt::Key_Alt);
                                   QTest::keyRelease(main, Qt::Key_Alt);
                                   QTest::keyClick(main, Qt::Key_M);
                               }));
    QCOMPARE(shown, 2);
    // Once the window has closed, the menu bar must have left its keyboard mode; otherwise the
    // next keys would go to the menu and not to the log.
    QVERIFY(!Form1->menuBar()->activeAction());
    QVERIFY(activate(Form1));
    QCOMPARE(focusedComponent(), QStringLiteral("Memo1"));
}

void TestMessagesWindow::keysTypedAhead_data()
{
    QTest::addColumn<int>("tabs");
    QTest::addColumn<QString>("edit");
    // The focus starts on the page's tab.
    QTest::newRow("one Tab: row 1's text") << 1 << "Edit1";
    // Edit1, ComboBox1 and SpinEdit1 take the first three Tabs, focus numbers 0 to 2, and the
    // fourth reaches Edit2.
    QTest::newRow("four Tabs: row 2's text") << 4 << "Edit2";
}

// Keys typed on the main window right after Alt+M, before the Messages window is up, go to the
// control that has the focus there, in order; none reaches the main window.
void TestMessagesWindow::keysTypedAhead()
{
    QFETCH(int, tabs);
    QFETCH(QString, edit);
    const QString log = Form1->Memo1->toPlainText();
    QStringList texts;
    QVERIFY(activate(Form1));
    QVERIFY(whileMessagesShown(
        [&] {
            for (const char *name : {"Edit1", "Edit2", "Edit3"})
                texts << component<QLineEdit>(Form2, QLatin1String(name))->text();
        },
        [&] {
            // Sent to the control with the focus without running the event loop in between, as
            // keys come that are read in one go.
            QWidget *log = QApplication::focusWidget();
            QTest::keyClick(log, Qt::Key_M, Qt::AltModifier);
            for (int i = 0; i < tabs; ++i)
                QTest::keyClick(log, Qt::Key_Tab);
            QTest::keyClick(log, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClicks(log, QStringLiteral("typed ahead"));
        }));
    QStringList expected{Background, GoodNight, Busy};
    // Only the field reached by the Tabs changes; the other two keep their starting texts, which
    // shows that Ctrl+A and the typing went to one control.
    expected[edit == QLatin1String("Edit1") ? 0 : 1] = QStringLiteral("typed ahead");
    QCOMPARE(texts, expected);
    QCOMPARE(Form1->Memo1->toPlainText(), log);
}

// A key that comes for the Messages window after it has closed, as the window system sends it
// until it has moved the focus on, goes to the window that has the focus, not into the closed
// window's controls.
void TestMessagesWindow::keysAfterClosing()
{
    const QString log = Form1->Memo1->toPlainText();
    QVERIFY(whileMessagesShown([] { component<QLineEdit>(Form2, QStringLiteral("Edit1"))->setFocus(); }));
    QVERIFY(activate(Form1));
    // The key goes to the native window of the hidden form, which still exists because closing
    // does not delete the form.
    QTest::keyClick(Form2->windowHandle(), Qt::Key_Q);
    // Letters are counted, not positions, so the check holds wherever the caret stands in the log.
    QTRY_COMPARE(Form1->Memo1->toPlainText().count(QLatin1Char('q')), log.count(QLatin1Char('q')) + 1);
    QCOMPARE(component<QLineEdit>(Form2, QStringLiteral("Edit1"))->text(), Background);
}

// The class with Q_OBJECT is defined in a source file, so the moc output has to be included after
// it for the program to link.
QTEST_MAIN(TestMessagesWindow)
#include "tst_unit2.moc"
