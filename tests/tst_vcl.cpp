/*
 * Checks the toolkit layer over Qt: number fields, selectors, memos, page controls, forms, menus
 * and keys typed ahead. Most tests build a small window in code, put the focus somewhere, send
 * real key or mouse events to its native window and read the controls back. Form tests use Fixture
 * or CommandForm, where Loaded() has to follow the setting up of the controls and their properties
 * because it is what acts on them. The drawing tests compare pixels with Qt's own Fusion style,
 * and the accessibility tests read the interfaces a screen reader would use.
 */
#include "Helpers.h"
#include "vcl/ComCtrls.h"
#include "vcl/Forms.h"
#include "vcl/Menus.h"
#include "vcl/Spin.h"
#include "vcl/StdCtrls.h"
#include "vcl/TypeAhead.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QClipboard>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QScreen>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStyleFactory>
#include <QTabBar>
#include <QTest>
#include <QTimer>

#include <limits>
#include <memory>

namespace {

// A form put together in code: a page control with two pages and a button, each control
// given the focus number it would carry in a form description.
struct Fixture
{
    // The form owns the rest: the client becomes its central widget, and the pages and the button
    // are below the client. The client has to be declared before the page control and the button,
    // which take it as their parent while members are initialised in order.
    std::unique_ptr<TForm> form = std::make_unique<TForm>();
    QWidget *client = new QWidget;
    TPageControl *pages = new TPageControl(client);
    TTabSheet *first = new TTabSheet;
    TTabSheet *second = new TTabSheet;
    TButton *button = new TButton(client);

    // Sets up the controls but does not call Loaded(). Tests first add their fields and change
    // focus numbers, then call it themselves.
    Fixture()
    {
        form->setObjectName(QStringLiteral("FixtureForm"));
        form->setCentralWidget(client);
        // The captions "&Cats" and "&Close" claim the same letter on purpose;
        // firstAcceleratorOwnerWins is built on that.
        pages->addTab(first, QStringLiteral("&Cats"));
        pages->addTab(second, QStringLiteral("&Dogs"));
        pages->setObjectName(QStringLiteral("Pages1"));
        button->setObjectName(QStringLiteral("Button1"));
        button->setText(QStringLiteral("&Close"));
        // The button is first in the focus order although the page control was created first, so
        // the order must come from the property and not from creation.
        pages->setProperty("TabOrder", 1);
        button->setProperty("TabOrder", 0);
    }

    // Adds a text field to a page, with its name and its focus number on that page. The page owns
    // the field; the order takes effect only when Loaded() is called afterwards.
    TEdit *edit(QWidget *page, const char *name, int order)
    {
        auto *e = new TEdit(page);
        e->setObjectName(QLatin1String(name));
        e->setProperty("TabOrder", order);
        return e;
    }
};

} // namespace

// A window with one command, bound to a menu entry and to a button as a form description binds it.
class CommandForm : public TForm
{
    Q_OBJECT
public:
    // Entry and button name the same handler in their OnClick property, and no connect() is made
    // here.
    CommandForm()
    {
        setCentralWidget(new QWidget);
        auto *bar = new TMainMenu(this);
        setMenuBar(bar);
        entry = new QAction(QStringLiteral("&Go"), this);
        entry->setObjectName(QStringLiteral("Go1"));
        entry->setProperty("OnClick", QStringLiteral("Go1Click"));
        bar->addAction(entry);
        button = new TButton(centralWidget());
        button->setObjectName(QStringLiteral("Button1"));
        button->setText(QStringLiteral("&Run"));
        button->setProperty("OnClick", QStringLiteral("Go1Click"));
        // Has to come last: the entry, the button and their OnClick properties must exist before
        // the names in them can be bound to the slot.
        Loaded();
    }

    QAction *entry;
    TButton *button;
    // How often the command has run. It is kept apart from the signals, because a signal may fire
    // without the command running.
    int ran = 0;

public slots:
    // Found through the text in the OnClick properties, so renaming the slot means changing both
    // of those strings as well.
    void Go1Click(TObject *) { ++ran; }
};

// Test functions are private slots, which QtTest finds and calls in the order of declaration. A
// slot ending in _data fills the table for the test of the same name, which then runs once for
// each row.
class TestToolkit : public QObject
{
    Q_OBJECT

private slots:
    // Runs once, before the first test.
    void initTestCase() { Application->Initialize(); }

    void spinEditTyping_data();
    void spinEditTyping();
    void spinEditBounds();
    void comboBoxText();
    void comboBoxKeepsTypedText_data();
    void comboBoxKeepsTypedText();
    void comboBoxPicksItems();
    void comboBoxListOpensAsQtDrawsIt();
    void comboBoxAccessibleList();
    void fieldsNameWhatTheyControl_data();
    void fieldsNameWhatTheyControl();
    void textFieldsDrawAsFusion_data();
    void textFieldsDrawAsFusion();
    void standardIconsAsFusion_data();
    void standardIconsAsFusion();
    void memoTabMovesFocus();
    void memoFocusChangeRepaintsTheTextOnly_data();
    void memoFocusChangeRepaintsTheTextOnly();
    void pasteIntoSingleLine_data();
    void pasteIntoSingleLine();
    void unownedAltChordsTypeNothing_data();
    void unownedAltChordsTypeNothing();
    void focusChainFollowsOrdersPerParent();
    void duplicateFocusOrderFails();
    void firstAcceleratorOwnerWins();
    void showModalReturnsOnClose();
    void blockedWindowRunsNoCommand_data();
    void blockedWindowRunsNoCommand();
    void modalWindowIsAModalDialog();
    void heldKeysDoNotOutliveTheirWindow();
    void pageTabsTellTheirPlace();
    void pagesHangUnderTheirPageControl();
    void focusMarkShownFromTheStart();
    void pageKeysTurnThePage_data();
    void pageKeysTurnThePage();
    void logLinesReadWhereShown();
    void textsReadWhole_data();
    void textsReadWhole();
};

void TestToolkit::spinEditTyping_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");
    // The cases come from the shared helpers: what is typed and what the field must show once it
    // has been left.
    for (const NumberTyping &row : numberTypings())
        QTest::newRow(row.name) << row.typed << row.shown;
}

// Empties a number field, types the case's text and leaves the field. The text shown and the value
// must then agree.
void TestToolkit::spinEditTyping()
{
    QFETCH(QString, typed);
    QFETCH(QString, shown);

    QWidget window;
    auto *spin = new TSpinEdit(&window);
    // The second field is there to take the focus, as leaving the number field is what settles the
    // typed text.
    auto *other = new TEdit(&window);
    other->move(0, 40);
    spin->setValue(NumberFieldStart);
    window.show();
    QVERIFY(activate(&window));
    spin->setFocus();
    spin->selectAll();
    // Delete clears the selected starting value first, so cases that type little or nothing do not
    // fall back on an untouched field.
    QTest::keyClick(window.windowHandle(), Qt::Key_Delete);
    typeText(window.windowHandle(), typed);
    other->setFocus();
    QCOMPARE(spin->text(), shown);
    QCOMPARE(spin->value(), shown.toInt());
}

// Walks through the two meanings of the limits: both 0 means unbounded, otherwise values are
// pulled to the nearer limit.
void TestToolkit::spinEditBounds()
{
    TSpinEdit unbounded;
    unbounded.setValue(15);
    unbounded.setMinValue(0);
    unbounded.setMaxValue(0);
    QCOMPARE(unbounded.value(), 15);
    // 15 - 16 gives -1, below the minimum of 0 that was set, so the limits really are off.
    unbounded.stepBy(-16);
    QCOMPARE(unbounded.value(), -1);
    unbounded.setValue(std::numeric_limits<int>::max());
    // At the top of int a further step must stay put and not wrap to a negative number.
    unbounded.stepBy(1);
    QCOMPARE(unbounded.value(), std::numeric_limits<int>::max());

    TSpinEdit bounded;
    bounded.setMinValue(1);
    bounded.setMaxValue(10);
    bounded.setValue(50);
    QCOMPARE(bounded.value(), 10);
    bounded.setValue(-3);
    QCOMPARE(bounded.value(), 1);
}

// setText chooses an item only on an exact match, case included: "Random" gives index 2, "random"
// gives -1 but is still shown. The list never grows from it.
void TestToolkit::comboBoxText()
{
    TComboBox combo;
    combo.addItems({"Inactive", "Every", "Random"});
    combo.setText(QStringLiteral("Random"));
    QCOMPARE(combo.currentIndex(), 2);
    combo.setText(QString());
    QCOMPARE(combo.currentIndex(), -1);
    QCOMPARE(combo.currentText(), QString());
    combo.setText(QStringLiteral("random"));
    QCOMPARE(combo.currentIndex(), -1);
    QCOMPARE(combo.currentText(), QStringLiteral("random"));
    QCOMPARE(combo.count(), 3);
}

void TestToolkit::comboBoxKeepsTypedText_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("ending");
    QTest::addColumn<int>("index");

    // How the typing ends: Tab, Enter, the focus moved elsewhere, or the window closed and shown again.
    for (const char *ending : {"Tab", "Enter", "focus elsewhere", "window shown again"}) {
        QTest::addRow("lower-case word, %s", ending) << "ever" << ending << -1;
        QTest::addRow("prefix of an item, %s", ending) << "Ev" << ending << -1;
        QTest::addRow("item in other case, %s", ending) << "random" << ending << -1;
        QTest::addRow("item in capitals, %s", ending) << "RANDOM" << ending << -1;
        QTest::addRow("word that is no item, %s", ending) << "Sometimes" << ending << -1;
        QTest::addRow("item exactly, %s", ending) << "Random" << ending << 2;
        QTest::addRow("emptied, %s", ending) << "" << ending << -1;
    }
}

void TestToolkit::comboBoxKeepsTypedText()
{
    QFETCH(QString, typed);
    QFETCH(QString, ending);
    QFETCH(int, index);

    QWidget window;
    auto *combo = new TComboBox(&window);
    combo->addItems({"Inactive", "Every", "Random"});
    // Starting from "Every" makes the typed "ever" and "Ev" telling: a completer would turn them
    // back into the item.
    combo->setText(QStringLiteral("Every"));
    auto *other = new TEdit(&window);
    other->move(0, 40);
    window.show();
    QVERIFY(activate(&window));
    QWindow *handle = window.windowHandle();
    combo->setFocus();
    combo->lineEdit()->selectAll();
    // The "emptied" rows type nothing, so the field has to be cleared by a key and not by typing
    // over the selection.
    QTest::keyClick(handle, Qt::Key_Delete);
    typeText(handle, typed);
    // Nothing is completed while typing.
    QCOMPARE(combo->lineEdit()->text(), typed);
    // Qt's inline completion shows the added rest of a word as selected text, so no selection
    // means that nothing was added.
    QVERIFY(!combo->lineEdit()->hasSelectedText());

    if (ending == QLatin1String("Tab")) {
        QTest::keyClick(handle, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), other);
    } else if (ending == QLatin1String("Enter")) {
        QTest::keyClick(handle, Qt::Key_Return);
        // Checked before the focus moves, so that a change made by Enter is not confused with one
        // made by leaving.
        QCOMPARE(combo->currentText(), typed);
        other->setFocus();
    } else if (ending == QLatin1String("focus elsewhere")) {
        QTest::mouseClick(handle, Qt::LeftButton, {}, other->geometry().center());
        QCOMPARE(QApplication::focusWidget(), other);
    } else {
        // The field is not left by a key or a click here; the typed text must also survive the
        // window being hidden and shown.
        window.hide();
        window.show();
        QVERIFY(activate(&window));
    }
    QCOMPARE(combo->currentText(), typed);
    QCOMPARE(combo->currentIndex(), index);
    QCOMPARE(combo->count(), 3);
}

void TestToolkit::comboBoxPicksItems()
{
    QWidget window;
    auto *combo = new TComboBox(&window);
    combo->addItems({"Inactive", "Every", "Random"});
    combo->setText(QString());
    window.show();
    QVERIFY(activate(&window));
    QWindow *handle = window.windowHandle();
    combo->setFocus();

    // Up and Down pick the neighbouring item, starting from no item at all.
    QStringList picked;
    // From index -1 the three Down keys give 0, 1 and 2, and Up goes back to 1. Each step records
    // text and index together, so a mismatch between the two is seen.
    for (Qt::Key key : {Qt::Key_Down, Qt::Key_Down, Qt::Key_Down, Qt::Key_Up}) {
        QTest::keyClick(handle, key);
        picked << QStringLiteral("%1 %2").arg(combo->currentText()).arg(combo->currentIndex());
    }
    QCOMPARE(picked, QStringList({"Inactive 0", "Every 1", "Random 2", "Every 1"}));

    // Picking from the list over a typed word sets the item's text.
    combo->lineEdit()->selectAll();
    // The typed word differs from the item in case only, so the capital letter afterwards can only
    // come from the pick.
    typeText(handle, QStringLiteral("random"));
    combo->showPopup();
    QAbstractItemView *list = combo->view();
    QTRY_VERIFY(list->isVisible());
    const QRect row = list->visualRect(list->model()->index(2, 0));
    // Rows are hit in the list's viewport, because visualRect gives positions in that widget's
    // coordinates.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, row.center());
    QTRY_VERIFY(!list->isVisible());
    QCOMPARE(combo->currentText(), QStringLiteral("Random"));
    QCOMPARE(combo->currentIndex(), 2);
    QCOMPARE(combo->count(), 3);
}

void TestToolkit::comboBoxListOpensAsQtDrawsIt()
{
    // A selector next to an editable Qt combo box with the same items: the list that Alt+Down
    // opens has the same frame and width, with rows of the selector's item height.
    QWidget window;
    QFont font(QStringLiteral("MS Sans Serif"));
    font.setPixelSize(11);
    window.setFont(font);
    auto *combo = new TComboBox(&window);
    auto *plain = new QComboBox(&window);
    plain->setEditable(true);
    // Both boxes get the same items and choice, and below the same size, so differences between
    // their lists can only come from the layer.
    for (QComboBox *box : {static_cast<QComboBox *>(combo), plain}) {
        box->addItems({"Inactive", "Every", "Random"});
        box->setCurrentIndex(1);
    }
    combo->setItemHeight(13);
    combo->setGeometry(8, 40, 73, 21);
    plain->setGeometry(8, 8, 73, 21);
    window.resize(100, 80);
    window.show();
    QVERIFY(activate(&window));

    combo->setFocus();
    QTest::keyClick(window.windowHandle(), Qt::Key_Down, Qt::AltModifier);
    QAbstractItemView *list = combo->view();
    QTRY_VERIFY(list->isVisible());
    // The list is a popup of its own and has to be the one Qt regards as active, which also means
    // that it receives the keys.
    QCOMPARE(QApplication::activePopupWidget(), list->window());
    for (int row = 0; row < 3; ++row)
        QCOMPARE(list->visualRect(list->model()->index(row, 0)).height(), 13);
    plain->showPopup();
    QTRY_VERIFY(plain->view()->isVisible());
    // The list sits in a container window that draws the frame, so the frame is compared there and
    // not on the list view.
    auto *frame = qobject_cast<QFrame *>(list->window());
    auto *plainFrame = qobject_cast<QFrame *>(plain->view()->window());
    QVERIFY(frame && plainFrame);
    QCOMPARE(frame->frameStyle(), plainFrame->frameStyle());
    QCOMPARE(frame->lineWidth(), plainFrame->lineWidth());
    QCOMPARE(list->verticalScrollBarPolicy(), plain->view()->verticalScrollBarPolicy());
    QCOMPARE(frame->width(), plainFrame->width());
    // The plain box's list was opened on top of the other, so it is closed first; Escape then
    // reaches the selector's list.
    plain->hidePopup();
    QTRY_VERIFY(!plain->view()->isVisible());

    QTest::keyClick(list->window()->windowHandle(), Qt::Key_Escape);
    QTRY_VERIFY(!list->isVisible());
    // Escape closes the list without choosing, so the text from before remains.
    QCOMPARE(combo->currentText(), QStringLiteral("Every"));
}

// Reads an editable selector as a screen reader does: the box has two children, the list first and
// the text part second, and tells through its state whether the list is open.
void TestToolkit::comboBoxAccessibleList()
{
    QWidget window;
    auto *combo = new TComboBox(&window);
    combo->addItems({"Inactive", "Every", "Random"});
    combo->setText(QStringLiteral("Random"));
    combo->setAccessibleName(QStringLiteral("Hello message mode"));
    window.show();
    QVERIFY(activate(&window));

    QAccessibleInterface *box = QAccessible::queryAccessibleInterface(combo);
    QVERIFY(box);
    QCOMPARE(box->role(), QAccessible::ComboBox);
    QCOMPARE(box->text(QAccessible::Name), QStringLiteral("Hello message mode"));
    QCOMPARE(box->text(QAccessible::Value), QStringLiteral("Random"));
    QVERIFY(box->state().expandable);
    QVERIFY(!box->state().expanded);
    QCOMPARE(box->childCount(), 2);
    QAccessibleInterface *list = box->child(0);
    QVERIFY(list);
    QCOMPARE(list->role(), QAccessible::List);
    QStringList names;
    for (int i = 0; i < list->childCount(); ++i)
        names << list->child(i)->text(QAccessible::Name);
    QCOMPARE(names, QStringList({"Inactive", "Every", "Random"}));
    QCOMPARE(box->child(1)->role(), QAccessible::EditableText);
    // Typing puts the focus on the text part, which says which selector it belongs to.
    QCOMPARE(box->child(1)->text(QAccessible::Name), QStringLiteral("Hello message mode"));

    box->actionInterface()->doAction(QAccessibleActionInterface::showMenuAction());
    QTRY_VERIFY(combo->view()->isVisible());
    QVERIFY(box->state().expanded);
    // The same action closes the list again when it is open, and the expanded state has to follow
    // both ways.
    box->actionInterface()->doAction(QAccessibleActionInterface::showMenuAction());
    QTRY_VERIFY(!combo->view()->isVisible());
    QVERIFY(!box->state().expanded);
}

void TestToolkit::fieldsNameWhatTheyControl_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("signal");
    for (const char *control : {"field", "selector"}) {
        for (const char *signal : {"text", "Enter"})
            QTest::addRow("%s, %s", control, signal) << control << signal;
    }
}

void TestToolkit::fieldsNameWhatTheyControl()
{
    // A screen reader asks a text field which objects it controls: those connected to its text
    // changes and to Enter, as Qt's own fields tell.
    QFETCH(QString, control);
    QFETCH(QString, signal);
    QWidget window;
    auto *combo = new TComboBox(&window);
    // For the selector, the field under test is the line edit inside it, which has to tell its
    // relations like a field standing alone.
    QLineEdit *edit = control == QLatin1String("field") ? new TEdit(&window) : combo->lineEdit();
    auto *label = new QLabel(&window);
    auto *unrelated = new QLabel(&window);
    if (signal == QLatin1String("text"))
        connect(edit, &QLineEdit::textChanged, label, &QLabel::setText);
    else
        connect(edit, &QLineEdit::returnPressed, label, &QLabel::clear);
    // This label also has a connection, but from the window and not from the field. It must not be
    // listed, which shows that only the field's own signals count.
    connect(&window, &QObject::objectNameChanged, unrelated, &QLabel::clear);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QAccessibleInterface *field = QAccessible::queryAccessibleInterface(edit);
    QVERIFY(field);
    QCOMPARE(field->role(), QAccessible::EditableText);
    QList<QAccessibleInterface *> controlled;
    for (const auto &relation : field->relations(QAccessible::Controlled))
        controlled << relation.first;
    // A selector's own part listens to its field as well.
    QVERIFY(controlled.contains(QAccessible::queryAccessibleInterface(label)));
    QVERIFY(!controlled.contains(QAccessible::queryAccessibleInterface(unrelated)));
    // The selector itself listens to its line edit, so it is among the controlled objects there,
    // and must be absent when the field stands alone.
    QCOMPARE(controlled.contains(QAccessible::queryAccessibleInterface(combo)), control == QLatin1String("selector"));
}

void TestToolkit::textFieldsDrawAsFusion_data()
{
    QTest::addColumn<QString>("state");
    for (const char *state : {"with text", "empty", "focused", "disabled", "read-only", "inactive window"})
        QTest::newRow(state) << state;
}

void TestToolkit::textFieldsDrawAsFusion()
{
    // The layer draws a text field's panel from a copy; it is the same pixels as Fusion's own,
    // the second time as the first, for a field, a selector and a number field alike, at the
    // screen density the run is given.
    QFETCH(QString, state);
    // A widget does not take ownership of a style set on it. The style is declared before the
    // window, so it outlives the widgets that use it.
    std::unique_ptr<QStyle> fusion(QStyleFactory::create(QStringLiteral("Fusion")));
    QWidget window;
    window.resize(300, 200);
    QList<QWidget *> ours, theirs;
    // The first round builds the controls drawn by the layer, the second the same controls 100
    // pixels lower, drawn by Fusion.
    for (int i = 0; i < 2; ++i) {
        auto *edit = new TEdit(&window);
        auto *combo = new TComboBox(&window);
        auto *spin = new TSpinEdit(&window);
        edit->setGeometry(8, 8 + 100 * i, 209, 21);
        combo->setGeometry(8, 40 + 100 * i, 73, 21);
        spin->setGeometry(100, 40 + 100 * i, 49, 22);
        combo->addItems({"Inactive", "Every"});
        for (QWidget *w : {static_cast<QWidget *>(edit), static_cast<QWidget *>(combo), static_cast<QWidget *>(spin)}) {
            (i == 0 ? ours : theirs) << w;
            if (i == 1) {
                w->setStyle(fusion.get());
                // A style set on one widget does not reach its children, so the inner line edits
                // of selector and number field need it as well.
                for (QWidget *child : w->findChildren<QWidget *>())
                    child->setStyle(fusion.get());
            }
        }
        if (state != QLatin1String("empty"))
            edit->setText(QStringLiteral("Sorry to busy to be engaged in chatting."));
        // Text, enabled state and read-only state are set on the text fields only; selectors and
        // number fields look the same in those rows.
        edit->setEnabled(state != QLatin1String("disabled"));
        edit->setReadOnly(state == QLatin1String("read-only"));
    }
    // Takes the focus, so that none of the compared controls has it unless the row asks for it.
    auto *other = new TEdit(&window);
    other->setGeometry(8, 70, 20, 21);
    window.show();
    QVERIFY(activate(&window));
    other->setFocus();
    if (state == QLatin1String("inactive window")) {
        QWidget elsewhere;
        elsewhere.show();
        QVERIFY(activate(&elsewhere));
        QTRY_VERIFY(!window.isActiveWindow());
        // The comparison stays inside this block because the other window lives only here; once it
        // is gone, the first window could become active again.
        for (int i = 0; i < ours.size(); ++i)
            QCOMPARE(ours[i]->grab().toImage(), theirs[i]->grab().toImage());
        return;
    }
    // The second round draws the panels again, when a copy kept from the first round can be in
    // use.
    for (int round = 0; round < 2; ++round) {
        for (int i = 0; i < ours.size(); ++i) {
            // Only one widget can have the focus at a time, so the first picture is taken and kept
            // before the focus moves to its counterpart.
            if (state == QLatin1String("focused")) {
                ours[i]->setFocus();
                QTRY_VERIFY(ours[i]->hasFocus());
                const QImage mine = ours[i]->grab().toImage();
                theirs[i]->setFocus();
                QTRY_VERIFY(theirs[i]->hasFocus());
                QCOMPARE(mine, theirs[i]->grab().toImage());
            } else {
                QCOMPARE(ours[i]->grab().toImage(), theirs[i]->grab().toImage());
            }
        }
    }
}

void TestToolkit::standardIconsAsFusion_data()
{
    QTest::addColumn<int>("which");
    QTest::newRow("menu bar extension") << int(QStyle::SP_ToolBarHorizontalExtensionButton);
    QTest::newRow("critical message") << int(QStyle::SP_MessageBoxCritical);
    QTest::newRow("close button") << int(QStyle::SP_DialogCloseButton);
    QTest::newRow("arrow") << int(QStyle::SP_ArrowDown);
}

void TestToolkit::standardIconsAsFusion()
{
    // The layer makes a standard icon when it is first used; it is Fusion's own at every size and
    // density, in every mode.
    QFETCH(int, which);
    const auto pixmap = QStyle::StandardPixmap(which);
    std::unique_ptr<QStyle> fusion(QStyleFactory::create(QStringLiteral("Fusion")));
    // One icon is asked of a fresh Fusion style and one of the application's style; both must
    // exist before comparing them means anything, since two null icons would agree as well.
    const QIcon theirs = fusion->standardIcon(pixmap);
    const QIcon ours = QApplication::style()->standardIcon(pixmap);
    QVERIFY(!theirs.isNull());
    QVERIFY(!ours.isNull());
    QCOMPARE(ours.availableSizes(), theirs.availableSizes());
    // Four sizes, four densities and three modes make 48 pictures for each icon. The densities
    // include the fractional 1.25 and 1.5, where rounding would show first.
    for (int size : {12, 16, 32, 48}) {
        QCOMPARE(ours.actualSize(QSize(size, size)), theirs.actualSize(QSize(size, size)));
        for (qreal scale : {1.0, 1.25, 1.5, 2.0}) {
            for (QIcon::Mode mode : {QIcon::Normal, QIcon::Disabled, QIcon::Active}) {
                const QPixmap mine = ours.pixmap(QSize(size, size), scale, mode);
                const QPixmap fusions = theirs.pixmap(QSize(size, size), scale, mode);
                QCOMPARE(mine.devicePixelRatio(), fusions.devicePixelRatio());
                QCOMPARE(mine.toImage(), fusions.toImage());
            }
        }
    }
}

// A multi-line text edit by default types a tab character on Tab. Here Tab has to move on, so the
// text must stay "one" both on the way out and on the way back.
void TestToolkit::memoTabMovesFocus()
{
    QWidget window;
    auto *memo = new TMemo(&window);
    // Created after the memo and therefore next in Qt's default focus chain.
    auto *button = new TButton(&window);
    window.show();
    QVERIFY(activate(&window));
    memo->setFocus();
    typeText(window.windowHandle(), QStringLiteral("one"));
    QTest::keyClick(window.windowHandle(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), button);
    QCOMPARE(memo->toPlainText(), QStringLiteral("one"));
    QTest::keyClick(window.windowHandle(), Qt::Key_Backtab, Qt::ShiftModifier);
    QCOMPARE(QApplication::focusWidget(), memo);
    QCOMPARE(memo->toPlainText(), QStringLiteral("one"));
}

namespace {

// Paint events of each widget, counted from a moment on.
class PaintCount : public QObject
{
public:
    // Keyed by the watched object, so one filter serves several widgets; a widget that was never
    // painted reads as 0.
    QHash<const QObject *, int> counts;
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            ++counts[watched];
        // The event is only counted. Returning true would stop it, and the widget would no longer
        // be painted.
        return false;
    }
};

} // namespace

void TestToolkit::memoFocusChangeRepaintsTheTextOnly_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<bool>("selection");
    // Three kinds of focus change, each without and with selected text, since a selection is drawn
    // in another colour when the focus goes and so could cause more repainting.
    QTest::newRow("to another control") << "control" << false;
    QTest::newRow("to another control, with a selection") << "control" << true;
    QTest::newRow("to another window") << "window" << false;
    QTest::newRow("to another window, with a selection") << "window" << true;
    QTest::newRow("back from another window") << "back" << false;
    QTest::newRow("back from another window, with a selection") << "back" << true;
}

// The log gains and loses the focus as other windows open and close; what changes then is the
// caret and the text area, which the text view repaints, not the frame or the scroll bars. The
// window's pixels afterwards are those drawn afresh.
void TestToolkit::memoFocusChangeRepaintsTheTextOnly()
{
    QFETCH(QString, change);
    QFETCH(bool, selection);
    const int flashTime = QApplication::cursorFlashTime();
    // The setting belongs to the whole application, so the old value is kept above and put back at
    // the end.
    QApplication::setCursorFlashTime(0); // a caret that stays, not one that blinks
    QWidget window;
    window.resize(320, 200);
    auto *memo = new TMemo(&window);
    memo->setGeometry(8, 8, 240, 150);
    memo->setScrollBars(TMemo::ssBoth);
    memo->setLines(
        {QStringLiteral("2006-07-12 1207  Uns>first line"), QStringLiteral("second line"), QStringLiteral("third")});
    auto *button = new TButton(&window);
    button->setGeometry(256, 8, 56, 24);
    QWidget other;
    other.resize(100, 60);
    window.show();
    QVERIFY(activate(&window));
    memo->setFocus();
    if (selection) {
        QTextCursor cursor = memo->textCursor();
        cursor.setPosition(3);
        // KeepAnchor leaves the start at 3 and moves only the end, which selects the 17 characters
        // from 3 to 20.
        cursor.setPosition(20, QTextCursor::KeepAnchor);
        memo->setTextCursor(cursor);
    }
    // For the way back, the focus is lost before counting starts, so that only its return is
    // measured.
    if (change == QLatin1String("back")) {
        other.show();
        QVERIFY(activate(&other));
        QVERIFY(!memo->hasFocus());
    }
    // Lets the paints caused by showing and activating finish first, as the counters must begin
    // with a quiet window.
    QTest::qWait(50);

    PaintCount paints;
    // The memo itself stands for its frame. Its viewport, where the text is drawn, is left out on
    // purpose, as that part is expected to repaint.
    const QList<QWidget *> outside = {memo, memo->horizontalScrollBar(), memo->verticalScrollBar()};
    for (QWidget *widget : outside)
        widget->installEventFilter(&paints);
    if (change == QLatin1String("control"))
        button->setFocus();
    else if (change == QLatin1String("window")) {
        other.show();
        QVERIFY(activate(&other));
    } else {
        QVERIFY(activate(&window));
    }
    // Confirms that the focus really changed: the memo has it at the end only in the "back" rows.
    // Without this, a change that never happened would also count no paints.
    QCOMPARE(memo->hasFocus(), change == QLatin1String("back"));
    QTest::qWait(50);
    for (QWidget *widget : outside)
        QCOMPARE(paints.counts.value(widget), 0);
    // Compares what is on the screen with the window drawn afresh, so a repaint that was left out
    // although it was needed would be seen as well.
    QCOMPARE(window.screen()->grabWindow(window.winId()).toImage(), window.grab().toImage());
    QApplication::setCursorFlashTime(flashTime);
}

void TestToolkit::pasteIntoSingleLine_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("route");
    QTest::addColumn<QString>("pasted");
    QTest::addColumn<QString>("expected");

    // The fields start as "[]" with the cursor between the brackets.
    for (const char *control : {"Edit1", "ComboBox1"}) {
        QTest::addRow("%s, LF", control) << control << "Ctrl+V"
                                         << "one\ntwo"
                                         << "[one two]";
        QTest::addRow("%s, CR LF", control) << control << "Ctrl+V"
                                            << "one\r\ntwo"
                                            << "[one two]";
        QTest::addRow("%s, CR", control) << control << "Ctrl+V"
                                         << "one\rtwo"
                                         << "[one two]";
        // The breaks in "a\n\r\n\rb\r\n" are LF, CR LF and CR before the b, and CR LF after it, so
        // three spaces and then one are expected.
        QTest::addRow("%s, blank lines and a break at the end", control) << control << "Ctrl+V"
                                                                         << "a\n\r\n\rb\r\n"
                                                                         << "[a   b ]";
        QTest::addRow("%s, one line", control) << control << "Ctrl+V"
                                               << "73 de OZ"
                                               << "[73 de OZ]";
        QTest::addRow("%s, Shift+Insert", control) << control << "Shift+Insert"
                                                   << "one\r\ntwo"
                                                   << "[one two]";
        QTest::addRow("%s, context menu", control) << control << "menu"
                                                   << "one\r\ntwo"
                                                   << "[one two]";
        QTest::addRow("%s, dropped", control) << control << "drop"
                                              << "one\r\ntwo\nthree"
                                              << "[one two three]";
    }
    // The log has many lines and keeps them.
    QTest::addRow("Memo1, LF") << "Memo1"
                               << "Ctrl+V"
                               << "one\ntwo"
                               << "[one\ntwo]";
    // The memo keeps the break, but its text gives it back as a plain LF.
    QTest::addRow("Memo1, CR LF") << "Memo1"
                                  << "Ctrl+V"
                                  << "one\r\ntwo"
                                  << "[one\ntwo]";
}

// Types "[]", puts the cursor between the brackets and brings in the text by key, menu or drop.
// Then it checks the result, and after that either the undo step or the place of the cursor.
void TestToolkit::pasteIntoSingleLine()
{
    QFETCH(QString, control);
    QFETCH(QString, route);
    QFETCH(QString, pasted);
    QFETCH(QString, expected);

    QWidget window;
    auto *edit = new TEdit(&window);
    auto *combo = new TComboBox(&window);
    combo->addItems({"Inactive", "Every", "Random"});
    combo->setText(QString());
    auto *memo = new TMemo(&window);
    combo->move(0, 30);
    memo->move(0, 60);
    // Both sides are cast to QWidget because the three controls have no closer type in common
    // within one conditional expression.
    QWidget *target = control == QLatin1String("Edit1") ? static_cast<QWidget *>(edit)
        : control == QLatin1String("ComboBox1")         ? static_cast<QWidget *>(combo)
                                                        : static_cast<QWidget *>(memo);
    const auto text = [&] {
        return target == edit ? edit->text() : target == combo ? combo->currentText() : memo->toPlainText();
    };
    window.show();
    QVERIFY(activate(&window));
    target->setFocus();
    QWindow *handle = window.windowHandle();
    typeText(handle, QStringLiteral("[]"));
    QTest::keyClick(handle, Qt::Key_Left);

    if (route == QLatin1String("drop")) {
        auto *data = new QMimeData;
        data->setText(pasted);
        // The events go to the widget that really takes the drop: the selector's inner line edit,
        // the memo's viewport, or the field itself.
        QWidget *receiver = target == combo ? static_cast<QWidget *>(combo->lineEdit())
            : target == memo                ? memo->viewport()
                                            : target;
        QPoint at = receiver->rect().center();
        if (target != memo) {
            // Between the brackets.
            auto *line = static_cast<QLineEdit *>(receiver);
            // The middle of the field lies to the right of the short text, where the cursor
            // position is 2. The point moves left until it reads 1, between the brackets.
            while (at.x() > 0 && line->cursorPositionAt(at) > 1)
                at.rx()--;
        }
        // A drop is sent as the last of three steps, entering, moving and dropping, the sequence a
        // real drag produces. The mime data remains the test's own and is deleted after the last
        // event.
        QDragEnterEvent enter(at, Qt::CopyAction, data, Qt::LeftButton, {});
        QApplication::sendEvent(receiver, &enter);
        QDragMoveEvent move(at, Qt::CopyAction, data, Qt::LeftButton, {});
        QApplication::sendEvent(receiver, &move);
        QDropEvent drop(at, Qt::CopyAction, data, Qt::LeftButton, {});
        QApplication::sendEvent(receiver, &drop);
        QVERIFY(drop.isAccepted());
        delete data;
    } else {
        QGuiApplication::clipboard()->setText(pasted);
        if (route == QLatin1String("Shift+Insert")) {
            QTest::keyClick(handle, Qt::Key_Insert, Qt::ShiftModifier);
        } else if (route == QLatin1String("menu")) {
            // The field's own menu, opened from the keyboard; its Paste entry is chosen.
            QStringList entries;
            // Set before the menu is opened: the entries are compared as soon as sendEvent
            // returns, so the timer has to fire while the menu is up within that call.
            QTimer::singleShot(0, [&] {
                auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
                if (!menu)
                    return;
                for (QAction *action : menu->actions()) {
                    // The text after the tab character is the shortcut shown beside the entry and
                    // is cut off. Separators have no text and appear as empty strings.
                    entries << action->text().section(QLatin1Char('\t'), 0, 0);
                    if (action->text().startsWith(QLatin1String("&Paste")))
                        action->trigger();
                }
                menu->close();
            });
            QWidget *field = target == combo ? static_cast<QWidget *>(combo->lineEdit()) : target;
            QContextMenuEvent event(QContextMenuEvent::Keyboard, field->rect().center());
            QApplication::sendEvent(field, &event);
            QCOMPARE(entries,
                     QStringList({"&Undo", "&Redo", "", "Cu&t", "&Copy", "&Paste", "Delete", "", "Select All"}));
        } else {
            QTest::keyClick(handle, Qt::Key_V, Qt::ControlModifier);
        }
    }
    QCOMPARE(text(), expected);

    // Pasting a single line or into the log still leaves one undo step.
    if (target == memo || !pasted.contains(QRegularExpression(QStringLiteral("[\\r\\n]")))) {
        QTest::keyClick(handle, Qt::Key_Z, Qt::ControlModifier);
        // One undo must return to the bare brackets, so the paste counts as a single step and does
        // not take the typed brackets with it.
        QCOMPARE(text(), QStringLiteral("[]"));
        return;
    }
    // The cursor is where the joined text ends, before the closing bracket, so that what is
    // typed next follows it: a CR LF that becomes one space takes the cursor back by one.
    typeText(handle, QStringLiteral("|"));
    QString typed = expected;
    // Puts the mark before the last character: "[one two]" becomes "[one two|]".
    typed.insert(typed.size() - 1, QLatin1Char('|'));
    QCOMPARE(text(), typed);
}

void TestToolkit::unownedAltChordsTypeNothing_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("chord");
    QTest::addColumn<QString>("owner");

    // Six chords on four controls give 24 rows. An empty owner means that nothing may react; in
    // the other rows just the named button or entry fires.
    for (const char *control : {"Edit1", "ComboBox1", "SpinEdit1", "Memo1"}) {
        QTest::addRow("%s, Alt+X", control) << control << "Alt+X"
                                            << "";
        QTest::addRow("%s, Alt+1", control) << control << "Alt+1"
                                            << "";
        QTest::addRow("%s, Alt+Shift+X", control) << control << "Alt+Shift+X"
                                                  << "";
        QTest::addRow("%s, Alt held over X", control) << control << "Alt held over X"
                                                      << "";
        QTest::addRow("%s, Alt+G owned by a button", control) << control << "Alt+G"
                                                              << "Button1";
        QTest::addRow("%s, Alt+F owned by a menu entry", control) << control << "Alt+F"
                                                                  << "File1";
    }
}

// Sends an Alt chord to a form whose button owns Alt+G and whose menu entry owns Alt+F. No chord
// may type into a control, whether it has an owner or not.
void TestToolkit::unownedAltChordsTypeNothing()
{
    QFETCH(QString, control);
    QFETCH(QString, chord);
    QFETCH(QString, owner);

    TForm form;
    auto *client = new QWidget;
    form.setCentralWidget(client);
    auto *bar = new TMainMenu(&form);
    form.setMenuBar(bar);
    auto *file = bar->addAction(QStringLiteral("&File"));
    auto *button = new TButton(client);
    button->setText(QStringLiteral("&Go"));
    auto *edit = new TEdit(client);
    edit->setText(QStringLiteral("abc"));
    auto *combo = new TComboBox(client);
    combo->addItems({"Inactive", "Every", "Random"});
    combo->setText(QStringLiteral("Every"));
    auto *spin = new TSpinEdit(client);
    spin->setValue(5);
    auto *memo = new TMemo(client);
    memo->setLines({"line"});
    int y = 30;
    for (QWidget *w : std::initializer_list<QWidget *>{edit, combo, spin, memo})
        w->move(0, y += 30);
    const QHash<QString, QWidget *> controls{
        {"Edit1", edit}, {"ComboBox1", combo}, {"SpinEdit1", spin}, {"Memo1", memo}};
    // Reads the four controls at once, so a character that ended up in a control without the focus
    // is noticed too.
    const auto texts = [&] {
        return QStringList{edit->text(), combo->currentText(), spin->text(), memo->toPlainText()};
    };
    QSignalSpy pressed(button, &QPushButton::clicked);
    QSignalSpy chosen(file, &QAction::triggered);
    form.show();
    QVERIFY(activate(&form));
    // Giving the focus to a control with a focus proxy puts it on the proxy, which the comparison
    // near the end allows for.
    controls.value(control)->setFocus();
    const QStringList before = texts();

    QWindow *window = form.windowHandle();
    if (chord == QLatin1String("Alt+X"))
        QTest::keyClick(window, Qt::Key_X, Qt::AltModifier);
    else if (chord == QLatin1String("Alt+1"))
        QTest::keyClick(window, Qt::Key_1, Qt::AltModifier);
    else if (chord == QLatin1String("Alt+Shift+X"))
        QTest::sendKeyEvent(QTest::Click, window, Qt::Key_X, QStringLiteral("X"), Qt::AltModifier | Qt::ShiftModifier);
    else if (chord == QLatin1String("Alt+G"))
        QTest::keyClick(window, Qt::Key_G, Qt::AltModifier);
    else if (chord == QLatin1String("Alt+F"))
        QTest::keyClick(window, Qt::Key_F, Qt::AltModifier);
    else {
        // Alt pressed and released alone opens the menu bar's keyboard mode. With another key in
        // between it must not, although both the press and the release of Alt arrive here.
        QTest::keyPress(window, Qt::Key_Alt);
        QTest::keyClick(window, Qt::Key_X, Qt::AltModifier);
        QTest::keyRelease(window, Qt::Key_Alt, Qt::AltModifier);
    }

    // Waits for the owned chord, as a button's click by mnemonic comes a little after the key.
    QTRY_COMPARE(pressed.count(), owner == QLatin1String("Button1") ? 1 : 0);
    QCOMPARE(chosen.count(), owner == QLatin1String("File1") ? 1 : 0);
    QCOMPARE(texts(), before);
    // The refused chord leaves the focus where it was and the menu bar out of its keyboard mode.
    QCOMPARE(QApplication::focusWidget(),
             controls.value(control)->focusProxy() ? controls.value(control)->focusProxy() : controls.value(control));
    QTRY_VERIFY(!bar->activeAction());
}

// Goes round the form once for each page. The numbers 0 and 1 occur on both pages and on the form
// itself, which is allowed because they count per parent.
void TestToolkit::focusChainFollowsOrdersPerParent()
{
    Fixture f;
    // Page orders count within their page; the page control's pages follow it in tab order.
    f.edit(f.second, "Edit1", 1);
    f.edit(f.second, "Edit2", 0);
    f.edit(f.first, "Edit3", 1);
    f.edit(f.first, "Edit4", 0);
    f.form->Loaded();
    f.form->show();
    QVERIFY(activate(f.form.get()));
    QCOMPARE(focusedComponent(), QStringLiteral("Button1"));

    QStringList visited;
    for (int page = 0; page < 2; ++page) {
        f.pages->setCurrentIndex(page);
        f.button->setFocus();
        QStringList cycle{focusedComponent()};
        // Four Tabs lead from the button through the page control and two fields back to the
        // button. Fields of the hidden page must not appear.
        for (int i = 0; i < 4; ++i) {
            QTest::keyClick(f.form->windowHandle(), Qt::Key_Tab);
            cycle << focusedComponent();
        }
        visited << cycle.join(QLatin1Char(' '));
    }
    QCOMPARE(visited, QStringList({"Button1 Pages1 Edit4 Edit3 Button1", "Button1 Pages1 Edit2 Edit1 Button1"}));
}

// Two controls with the same number under one parent have no defined order, so Loaded() throws.
// The message must name the form and both controls, for the one who has to correct the
// description.
void TestToolkit::duplicateFocusOrderFails()
{
    Fixture f;
    f.edit(f.first, "Edit1", 0);
    f.edit(f.first, "Edit2", 0);
    try {
        f.form->Loaded();
        // Reached only if Loaded() did not throw.
        QFAIL("a form with two controls at one focus order loaded");
    } catch (const std::invalid_argument &error) {
        const QString message = QString::fromUtf8(error.what());
        QVERIFY2(message.contains(QLatin1String("FixtureForm")), error.what());
        QVERIFY2(message.contains(QLatin1String("Edit1")) && message.contains(QLatin1String("Edit2")), error.what());
    }
}

void TestToolkit::firstAcceleratorOwnerWins()
{
    Fixture f;
    // Swaps the fixture's focus numbers so that the page control comes before the button and is
    // the first to claim Alt+C.
    f.pages->setProperty("TabOrder", 0);
    f.button->setProperty("TabOrder", 1);
    f.form->Loaded();
    f.form->show();
    QVERIFY(activate(f.form.get()));
    f.pages->setCurrentIndex(1);
    // The button that came second has lost its shortcut but keeps the ampersand in its caption, so
    // it still looks the same.
    QCOMPARE(f.button->shortcut(), QKeySequence());
    QCOMPARE(f.button->text(), QStringLiteral("&Close"));
    // A second press would go to the other owner if Qt still saw the shortcut as ambiguous, so one
    // press would prove too little.
    for (int press = 0; press < 2; ++press) {
        f.pages->setCurrentIndex(1);
        QTest::keyClick(f.form->windowHandle(), Qt::Key_C, Qt::AltModifier);
        QCOMPARE(f.pages->currentIndex(), 0);
    }
}

void TestToolkit::showModalReturnsOnClose()
{
    Fixture f;
    TEdit *edit = f.edit(f.first, "Edit1", 0);
    f.form->Loaded();
    bool wasModal = false;
    // ShowModal() does not return before the form closes, so the work is queued beforehand and
    // runs in the modal event loop.
    QTimer::singleShot(0, [&] {
        wasModal = QApplication::activeModalWidget() == f.form.get();
        edit->setText(QStringLiteral("kept"));
        f.form->Close();
    });
    QCOMPARE(f.form->ShowModal(), 0);
    QVERIFY(wasModal);
    QVERIFY(!f.form->isVisible());
    QVERIFY(!QApplication::activeModalWidget());
    // Closing only hides the form: its controls can still be read and hold what was set while it
    // was up.
    QCOMPARE(edit->text(), QStringLiteral("kept"));
}

void TestToolkit::blockedWindowRunsNoCommand_data()
{
    QTest::addColumn<QString>("component");
    QTest::addColumn<QString>("invoker");
    QTest::addColumn<bool>("blocked");

    // Component, way of invoking and state of the window give eight rows. The four with a window
    // that takes input show that the command does run when nothing blocks it.
    for (bool blocked : {true, false}) {
        const char *state = blocked ? "behind a modal window" : "taking input";
        for (const char *invoker : {"accessible Press", "code"}) {
            QTest::addRow("menu entry, %s, %s", invoker, state) << "Go1" << invoker << blocked;
            QTest::addRow("button, %s, %s", invoker, state) << "Button1" << invoker << blocked;
        }
    }
}

// Fires a menu entry or a button in code or through its accessible Press, with or without a modal
// window in front. The signal is emitted in each case; the command behind it may run only when the
// form takes input.
void TestToolkit::blockedWindowRunsNoCommand()
{
    QFETCH(QString, component);
    QFETCH(QString, invoker);
    QFETCH(bool, blocked);

    CommandForm form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    const bool isEntry = component == QLatin1String("Go1");

    // The accessible object of the component, as a screen reader or an automation tool reaches it.
    QAccessibleInterface *accessible = nullptr;
    if (isEntry) {
        QAccessibleInterface *bar = QAccessible::queryAccessibleInterface(form.menuBar());
        // A menu entry is an action and not a widget, so its accessible object is looked for among
        // the children of the menu bar.
        for (int i = 0; bar && i < bar->childCount(); ++i) {
            if (bar->child(i)->object() == form.entry)
                accessible = bar->child(i);
        }
    } else {
        accessible = QAccessible::queryAccessibleInterface(form.button);
    }
    QVERIFY(accessible && accessible->actionInterface());

    // The two senders have different types and signals, so the string form of the spy is used,
    // which accepts either.
    QSignalSpy fired(isEntry ? static_cast<QObject *>(form.entry) : form.button,
                     isEntry ? SIGNAL(triggered(bool)) : SIGNAL(clicked(bool)));
    bool done = false;
    const auto invoke = [&] {
        if (invoker == QLatin1String("code")) {
            if (isEntry)
                form.entry->trigger();
            else
                form.button->click();
        } else {
            accessible->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        }
        // Proves that the invocation arrived, so that a count of 0 runs later means a withheld
        // command and not a missed press.
        QTRY_COMPARE(fired.count(), 1);
        // Handlers run in posting order: once this one has run, the command's turn has come.
        QTimer::singleShot(0, [&] { done = true; });
        QTRY_VERIFY(done);
    };

    TForm modal;
    modal.setCentralWidget(new QWidget);
    modal.Loaded();
    if (blocked) {
        QTimer::singleShot(0, [&] {
            // Runs inside the modal event loop, while the other window is blocked.
            invoke();
            QCOMPARE(QApplication::activeModalWidget(), &modal);
            modal.Close();
        });
        modal.ShowModal();
    } else {
        invoke();
    }
    // A check that fails within the lambda leaves only the lambda. done stays false then, and the
    // failure is seen here as well.
    QVERIFY(done);
    QCOMPARE(form.ran, blocked ? 0 : 1);
}

namespace {

// Gives the accessible interface of an object, never null: without one the run is aborted with the
// object's name, so callers can use the result directly.
QAccessibleInterface *accessible(QObject *object)
{
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(object);
    if (!iface)
        qFatal("%s has no accessible interface", qPrintable(object->objectName()));
    return iface;
}

} // namespace

// The same form class is a plain window when shown normally and a modal dialog only within
// ShowModal(). After closing, it is a plain window again.
void TestToolkit::modalWindowIsAModalDialog()
{
    Fixture f;
    f.form->Loaded();
    f.form->show();
    QVERIFY(QTest::qWaitForWindowExposed(f.form.get()));
    QAccessibleInterface *window = accessible(f.form.get());
    QCOMPARE(window->role(), QAccessible::Window);
    QVERIFY(!window->state().modal);

    TForm modal;
    modal.setWindowTitle(QStringLiteral("Modal"));
    modal.Loaded();
    // The values are noted inside the modal loop and compared after it, so a mismatch does not
    // leave the lambda before the form is closed.
    QAccessible::Role shownAs = QAccessible::NoRole;
    bool shownModal = false;
    QTimer::singleShot(0, [&] {
        QAccessibleInterface *iface = accessible(&modal);
        shownAs = iface->role();
        shownModal = iface->state().modal;
        modal.Close();
    });
    modal.ShowModal();
    QCOMPARE(shownAs, QAccessible::Dialog);
    QVERIFY(shownModal);
    QAccessibleInterface *closed = accessible(&modal);
    QCOMPARE(closed->role(), QAccessible::Window);
    QVERIFY(!closed->state().modal);
    QCOMPARE(closed->text(QAccessible::Name), QStringLiteral("Modal"));
    // The form that was open all along kept its role while the other was modal.
    QCOMPARE(window->role(), QAccessible::Window);
}

// Keys typed as a command opens a window wait for that window's focus. A window that closes
// before it has the focus takes none of them, neither then nor at its next showing: they go
// back to the control they were typed into.
void TestToolkit::heldKeysDoNotOutliveTheirWindow()
{
    TForm main;
    auto *typed = new TEdit;
    main.setCentralWidget(typed);
    main.Loaded();
    main.show();
    QVERIFY(QTest::qWaitForWindowActive(&main));
    typed->setFocus();

    TForm opened;
    auto *field = new TEdit;
    opened.setCentralWidget(field);
    opened.Loaded();
    // From here until commandDone(), keys typed into the main window are held, as they might be
    // meant for a window that the command opens.
    TypeAhead::commandFired();
    QTest::keyClicks(typed, QStringLiteral("ahead"));
    opened.show();
    TypeAhead::commandDone();
    // The command is over, but the window it opened does not have the focus yet, so the keys are
    // still held and the field they were typed into is empty.
    QCOMPARE(typed->text(), QString());
    opened.hide();
    // Hiding the window gives up the wait, and the five letters arrive where they were typed.
    QCOMPARE(typed->text(), QStringLiteral("ahead"));

    opened.show();
    QVERIFY(QTest::qWaitForWindowActive(&opened));
    // Anything still held would be given to the window once it has the focus.
    bool flushed = false;
    // A timer with no delay fires only when the event loop gets to it, which gives anything still
    // pending for the window a chance to arrive before the fields are read.
    QTimer::singleShot(0, [&] { flushed = true; });
    QTRY_VERIFY(flushed);
    QCOMPARE(field->text(), QString());
    QCOMPARE(typed->text(), QStringLiteral("ahead"));
}

// Reads the tabs through the tab bar's interface: name without ampersand, place in the list,
// selected state and accelerator. It then narrows the bar until Qt's scroll buttons appear.
void TestToolkit::pageTabsTellTheirPlace()
{
    Fixture f;
    auto *third = new TTabSheet;
    f.pages->addTab(third, QStringLiteral("&Birds"));
    f.form->Loaded();
    f.form->show();
    QVERIFY(QTest::qWaitForWindowExposed(f.form.get()));
    f.pages->setCurrentIndex(1);

    QAccessibleInterface *list = accessible(f.pages->tabBar());
    QCOMPARE(list->role(), QAccessible::PageTabList);
    // Only the tabs count: the scroll buttons are hidden while every tab fits.
    QCOMPARE(list->childCount(), 3);
    const QStringList names{"Cats", "Dogs", "Birds"};
    for (int i = 0; i < 3; ++i) {
        QAccessibleInterface *tab = list->child(i);
        QVERIFY(tab);
        QCOMPARE(tab->role(), QAccessible::PageTab);
        QCOMPARE(tab->text(QAccessible::Name), names[i]);
        QCOMPARE(tab->parent(), list);
        QCOMPARE(list->indexOfChild(tab), i);
        QCOMPARE(tab->state().selected, i == 1);
        // Qt's key codes for the letters are their capital ASCII codes, so the first letter of the
        // name serves as the key: "Cats" gives Alt+C.
        QCOMPARE(tab->text(QAccessible::Accelerator),
                 QKeySequence(Qt::ALT | Qt::Key(names[i].at(0).unicode())).toString(QKeySequence::NativeText));
        QVERIFY(tab->rect().intersects(list->rect()));
    }

    // Squeezed, the tab bar shows its scroll buttons, and they follow the tabs.
    f.pages->setFixedWidth(60);
    // Three tabs and two scroll buttons. The tabs have to keep the indexes 0 to 2, so that a tab's
    // place does not change when the buttons appear.
    QTRY_COMPARE(list->childCount(), 5);
    QCOMPARE(list->child(2)->text(QAccessible::Name), QStringLiteral("Birds"));
    QCOMPARE(list->child(3)->role(), QAccessible::Button);
    QCOMPARE(list->indexOfChild(list->child(4)), 4);
}

// The page control has the tab bar as its first child and then the pages in order. From a field up
// to the form, parent and child must agree at each level.
void TestToolkit::pagesHangUnderTheirPageControl()
{
    Fixture f;
    TEdit *edit = f.edit(f.second, "Edit1", 0);
    f.form->Loaded();
    f.form->show();
    QVERIFY(QTest::qWaitForWindowExposed(f.form.get()));

    QAccessibleInterface *pages = accessible(f.pages);
    QCOMPARE(pages->childCount(), 3);
    QCOMPARE(pages->child(0)->object(), f.pages->tabBar());
    QCOMPARE(pages->child(1)->object(), f.first);
    QCOMPARE(pages->child(2)->object(), f.second);

    // From a control on a page up to the window, each step is a child its parent owns, and none
    // is the stack Qt keeps the pages in.
    QList<QAccessible::Role> roles;
    QAccessibleInterface *node = accessible(edit);
    while (QAccessibleInterface *parent = node->parent()) {
        QVERIFY2(parent->indexOfChild(node) >= 0, qPrintable(parent->text(QAccessible::Name)));
        // Asking downwards for the index just found has to lead back to the same interface; a tree
        // that holds only upwards would confuse a reader that moves both ways.
        QCOMPARE(parent->child(parent->indexOfChild(node)), node);
        roles << parent->role();
        // Stops at the form, so that the last role noted is that of the window and not of
        // something above it.
        if (parent->object() == f.form.get())
            break;
        node = parent;
    }
    QCOMPARE(roles.first(), QAccessible::Client);
    QCOMPARE(roles.last(), QAccessible::Window);
    // LayeredPane is the role of the stacked widget inside a QTabWidget.
    QVERIFY(!roles.contains(QAccessible::LayeredPane));
    QCOMPARE(accessible(f.second)->parent(), pages);
    QVERIFY(!pages->state().focused);
}

// The tab that holds the focus when a window opens is marked as focused before any key is
// pressed, at the first showing and at the next.
void TestToolkit::focusMarkShownFromTheStart()
{
    Fixture f;
    // With the page control first in the order, its tab bar gets the focus when the form opens.
    f.pages->setProperty("TabOrder", 0);
    f.button->setProperty("TabOrder", 1);
    f.form->Loaded();
    QTabBar *tabs = f.pages->tabBar();
    for (int showing = 0; showing < 2; ++showing) {
        f.form->show();
        QVERIFY(activate(f.form.get()));
        QTRY_VERIFY(tabs->hasFocus());
        const QRect tab = tabs->tabRect(tabs->currentIndex());
        // The picture is taken at once, before a key is sent, because a style may hold back its
        // focus mark until the keyboard is used.
        const QImage marked = tabs->grab(tab).toImage();
        f.button->setFocus();
        QTRY_VERIFY(!tabs->hasFocus());
        // The same tab without the focus must look different, otherwise no mark was drawn. The
        // message tells at which showing it was missing.
        QVERIFY2(tabs->grab(tab).toImage() != marked, qPrintable(QStringLiteral("showing %1").arg(showing + 1)));
        // The form keeps its focus widget while hidden, so the tab bar is given the focus again
        // for the next showing to open with it.
        tabs->setFocus();
        f.form->hide();
    }
}

void TestToolkit::pageKeysTurnThePage_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<bool>("shift");
    QTest::addColumn<int>("control");
    QTest::addColumn<int>("page");

    // The controls of each page: 0 a text field, 1 a selector, 2 a spin edit.
    const char *controls[] = {"text field", "selector", "spin edit"};
    // Four keys for each of three controls give 12 rows. The test starts on page 1, so forward
    // leads to page 2 and back to page 0.
    for (int control = 0; control < 3; ++control) {
        // The name's bytes live as long as the statement that adds the row.
        const auto row = [&](const char *key) {
            return QStringLiteral("%1 in a %2").arg(QLatin1String(key), QLatin1String(controls[control])).toLocal8Bit();
        };
        QTest::newRow(row("Ctrl+Tab").constData()) << int(Qt::Key_Tab) << false << control << 2;
        QTest::newRow(row("Ctrl+Shift+Tab").constData()) << int(Qt::Key_Backtab) << true << control << 0;
        QTest::newRow(row("Ctrl+PageDown").constData()) << int(Qt::Key_PageDown) << false << control << 2;
        QTest::newRow(row("Ctrl+PageUp").constData()) << int(Qt::Key_PageUp) << false << control << 0;
    }
}

// From any control of the middle page of three, the keys turn to the next or the previous page,
// and the focus goes with it; the control keeps its value.
void TestToolkit::pageKeysTurnThePage()
{
    QFETCH(int, key);
    QFETCH(bool, shift);
    QFETCH(int, control);
    QFETCH(int, page);

    TForm form;
    auto *client = new QWidget;
    auto *pages = new TPageControl(client);
    pages->setGeometry(0, 0, 300, 200);
    // Indexed by page and then by kind of control, in the order of the numbers used in the test
    // data.
    QList<QList<QWidget *>> controls;
    for (const char *caption : {"&Cats", "&Dogs", "&Birds"}) {
        auto *sheet = new TTabSheet;
        auto *edit = new TEdit(sheet);
        auto *combo = new TComboBox(sheet);
        combo->addItems({"Inactive", "Every", "Random"});
        combo->setText(QStringLiteral("Every"));
        auto *spin = new TSpinEdit(sheet);
        spin->setValue(5);
        combo->move(0, 30);
        spin->move(0, 60);
        controls.append({edit, combo, spin});
        pages->addTab(sheet, QLatin1String(caption));
    }
    form.setCentralWidget(client);
    form.show();
    QVERIFY(activate(&form));
    pages->setCurrentIndex(1);
    controls[1][control]->setFocus();
    // The key is sent only once the control has the focus; otherwise it would test the page
    // control's own keys.
    QTRY_VERIFY(controls[1][control]->hasFocus());

    QTest::keyClick(form.windowHandle(), Qt::Key(key),
                    Qt::ControlModifier | (shift ? Qt::ShiftModifier : Qt::NoModifier));
    QCOMPARE(pages->currentIndex(), page);
    // The focus has to sit on a control of the new page. Left on the hidden page, it would take
    // the next keys out of sight.
    QVERIFY(pages->widget(page)->isAncestorOf(QApplication::focusWidget()));
    // Page keys also have a meaning inside selectors and number fields, where they change the
    // value; these checks show that the page change alone took place.
    QCOMPARE(static_cast<TComboBox *>(controls[1][1])->text(), QStringLiteral("Every"));
    QCOMPARE(static_cast<TSpinEdit *>(controls[1][2])->value(), 5);
}

// Each line of the log is read where it is shown, the first character of each below the one
// before, and a line as shown, a long entry wrapping onto several; the whole text is one run.
void TestToolkit::logLinesReadWhereShown()
{
    TMemo memo;
    memo.resize(300, 200);
    memo.setWordWrap(true);
    // Three entries, of which the middle one is too long for a memo 300 pixels wide and wraps, so
    // more lines are shown than there are entries.
    const QStringList lines{QStringLiteral("2006-07-12 1157  Con>Good night, 73"),
                            QStringLiteral("2006-07-12 1207  Uns>")
                                + QStringLiteral("Hello, CQ from the north. ").repeated(4),
                            QStringLiteral("2006-07-12 1208  Hlo>Hello")};
    memo.setLines(lines);
    memo.show();
    QVERIFY(QTest::qWaitForWindowExposed(&memo));
    QAccessibleTextInterface *reading = accessible(&memo)->textInterface();
    QVERIFY(reading);
    const QString all = lines.join(QLatin1Char('\n'));
    QCOMPARE(reading->characterCount(), int(all.size()));
    int start = -1, end = -1;
    // Asked for the last character, the attributes must cover the text from 0 to its length: there
    // is one run and no break at the line ends.
    reading->attributes(all.size() - 1, &start, &end);
    QCOMPARE(std::make_pair(start, end), std::make_pair(0, int(all.size())));

    // Line by line from the top, as flat review goes.
    QStringList shown;
    QList<int> tops;
    // Each turn starts where the line just read has ended. The check that start equals at proves
    // that the lines leave no gap and do not overlap.
    for (int at = 0; at < reading->characterCount(); at = end) {
        shown << reading->textAtOffset(at, QAccessible::LineBoundary, &start, &end);
        QCOMPARE(start, at);
        const QRect first = reading->characterRect(at);
        // characterRect gives screen coordinates, so the viewport's rectangle is mapped to the
        // screen before the two are compared.
        QVERIFY(QRect(memo.viewport()->mapToGlobal(QPoint(0, 0)), memo.viewport()->size()).contains(first.center()));
        // The point lies a quarter into the character, as one in the right half could be taken for
        // the position after it.
        QCOMPARE(reading->offsetAtPoint(first.topLeft() + QPoint(first.width() / 4, first.height() / 2)), at);
        tops << first.top();
    }
    QVERIFY2(shown.size() > lines.size(), "the long entry wraps");
    // The lines are joined with nothing between them, so each has to bring its own line break; the
    // first one is checked for that below.
    QCOMPARE(shown.join(QString()), all);
    QCOMPARE(shown.first(), lines.first() + QLatin1Char('\n'));
    QCOMPARE(shown.last(), lines.last());
    for (int i = 1; i < tops.size(); ++i)
        QVERIFY2(
            tops[i] > tops[i - 1],
            qPrintable(QStringLiteral("line %1 at %2, the one before at %3").arg(i).arg(tops[i]).arg(tops[i - 1])));
}

void TestToolkit::textsReadWhole_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("text");

    // Twelve characters eight times and two more make 98, too long for the field, which has to
    // scroll to show its end.
    const QString longText = QStringLiteral("Good night, ").repeated(8) + QStringLiteral("73");
    QTest::newRow("text field") << "edit"
                                << "Good night, 73";
    QTest::newRow("text field scrolled to its end") << "edit" << longText;
    // "Weekly" is not among the selector's items, so the text read is that of the field and not of
    // a chosen item.
    QTest::newRow("selector's text") << "selector"
                                     << "Weekly";
}

// A screen reader reads a text run by run, each starting where the last one ended; the runs
// must reach the last character wherever the caret is, and each character's place must lead
// back to it.
void TestToolkit::textsReadWhole()
{
    QFETCH(QString, control);
    QFETCH(QString, text);

    QWidget window;
    window.resize(300, 100);
    QLineEdit *field = nullptr;
    if (control == QLatin1String("edit")) {
        auto *edit = new TEdit(&window);
        edit->setText(text);
        field = edit;
    } else {
        auto *combo = new TComboBox(&window);
        combo->addItems({"Inactive", "Every"});
        combo->setText(text);
        field = combo->lineEdit();
    }
    field->parentWidget()->setGeometry(10, 10, 120, 22);
    window.show();
    QVERIFY(activate(&window));
    field->setFocus();
    // Moves the caret to the end without selecting, which is also what makes a long text scroll.
    field->end(false);
    // A field scrolls its text as it paints.
    field->repaint();

    QAccessibleInterface *iface = accessible(field);
    QAccessibleTextInterface *reading = iface->textInterface();
    QVERIFY(reading);
    QCOMPARE(reading->text(0, reading->characterCount()), text);
    QCOMPARE(reading->cursorPosition(), int(text.size()));
    QStringList runs;
    // Ends after at most one run more than there are characters, so runs that do not advance
    // cannot keep the loop going for ever.
    for (int at = 0, runsRead = 0; at < reading->characterCount() && runsRead <= text.size(); ++runsRead) {
        int start = -1, end = -1;
        reading->attributes(at, &start, &end);
        // The run must contain the position asked for and end after it. With the caret at the end
        // of the text, the last run still has to reach the last character.
        QVERIFY2(start <= at && end > at,
                 qPrintable(QStringLiteral("the run at %1 is %2..%3").arg(at).arg(start).arg(end)));
        runs << reading->text(at, end);
        at = end;
    }
    QCOMPARE(runs.join(QString()), text);

    // The last character, next to the caret, is on screen inside the field.
    const QRect fieldOnScreen(field->mapToGlobal(QPoint(0, 0)), field->size());
    const int last = int(text.size()) - 1;
    QVERIFY(fieldOnScreen.contains(reading->characterRect(last).center()));
    // The last six characters are enough, as they are in view after scrolling. "Weekly" has
    // exactly six, so i starts at 0 there and the comparison with the one before is left out.
    for (int i = int(text.size()) - 6; i <= last; ++i) {
        const QRect place = reading->characterRect(i);
        QVERIFY(place.isValid());
        // Place and position have to lead to each other: the point is taken a quarter into the
        // character, so that it is nearer to its start than to the next one.
        QCOMPARE(reading->offsetAtPoint(place.topLeft() + QPoint(place.width() / 4, place.height() / 2)), i);
        if (i > 0)
            QVERIFY(place.left() >= reading->characterRect(i - 1).right());
    }
}

QTEST_MAIN(TestToolkit)
#include "tst_vcl.moc"
