#include "Helpers.h"
#include "vcl/Accessibility.h"
#include "vcl/ComCtrls.h"
#include "vcl/Forms.h"
#include "vcl/Spin.h"
#include "vcl/StdCtrls.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QTest>
#include <QWidget>

#include <algorithm>
#include <map>
#include <vector>

// What the toolkit tells a screen reader when something changes. Qt sends these notices only
// while accessibility is on, which takes a platform with a bridge: this runs on X with an
// accessibility bus, and records the notices instead of sending them.
class TestAnnouncements : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { Application->Initialize(); }
    void modeChangesAreAnnounced_data();
    void modeChangesAreAnnounced();
    void focusedTabBarLandsOnTheTabInFront();
    void windowNotShownYetTellsNothing();
    void textSetAgainIsNotTold();
    void focusMoveIsToldOnce_data();
    void focusMoveIsToldOnce();
    void reopenedWindowKeepsItsControlsAsTold_data();
    void reopenedWindowKeepsItsControlsAsTold();
};

namespace {

// What the toolkit would hand a screen reader, recorded instead of sent.
struct AccessibleEvent
{
    QObject *object;
    QAccessible::Event type;
    int child;
    QString value;
    // A text change as a screen reader gets it: at `position`, `removed` gave way to `inserted`.
    int position = 0;
    // An insertion leaves `removed` empty and a removal leaves `inserted` empty, so textAfter can
    // replay all three kinds of change with one replace call.
    QString removed, inserted;
};

class AccessibleEvents
{
public:
    AccessibleEvents()
    {
        s_events = &m_events;
        setAccessibilityOutput(record);
        QAccessible::setActive(true);
        if (!QAccessible::isActive())
            qFatal("accessibility cannot be turned on here: run this test on X with an accessibility bus");
    }
    ~AccessibleEvents()
    {
        QAccessible::setActive(false);
        setAccessibilityOutput(nullptr);
        s_events = nullptr;
    }

    // The values of the value changes sent for `object`, in order.
    QStringList values(const QObject *object) const
    {
        QStringList found;
        for (const AccessibleEvent &e : m_events) {
            if (e.object == object && e.type == QAccessible::ValueChanged)
                found << e.value;
        }
        return found;
    }

    // The text that replaying the text changes of `object` on `before` leaves.
    QString textAfter(const QObject *object, QString before) const
    {
        // Each position refers to the text left by the changes before it, so the order matters.
        // From "Every", inserting "W" at 5 and "k" at 6 gives "EveryWk"; a "W" announced twice
        // would leave a surplus letter.
        for (const AccessibleEvent &e : m_events) {
            if (e.object == object
                && (e.type == QAccessible::TextUpdated || e.type == QAccessible::TextInserted
                    || e.type == QAccessible::TextRemoved))
                before.replace(e.position, e.removed.size(), e.inserted);
        }
        return before;
    }

    const std::vector<AccessibleEvent> &all() const { return m_events; }
    void clear() { m_events.clear(); }

private:
    // Qt takes a plain function pointer here, hence a static method and the static s_events. The
    // event is only borrowed for the call, so its data is copied out.
    static void record(QAccessibleEvent *event)
    {
        AccessibleEvent e{event->object(), event->type(), event->child(), {}, 0, {}, {}};
        if (event->type() == QAccessible::ValueChanged)
            e.value = static_cast<QAccessibleValueChangeEvent *>(event)->value().toString();
        if (event->type() == QAccessible::TextInserted) {
            auto *t = static_cast<QAccessibleTextInsertEvent *>(event);
            e.position = t->changePosition();
            e.inserted = t->textInserted();
        } else if (event->type() == QAccessible::TextRemoved) {
            auto *t = static_cast<QAccessibleTextRemoveEvent *>(event);
            e.position = t->changePosition();
            e.removed = t->textRemoved();
        } else if (event->type() == QAccessible::TextUpdated) {
            auto *t = static_cast<QAccessibleTextUpdateEvent *>(event);
            e.position = t->changePosition();
            e.removed = t->textRemoved();
            e.inserted = t->textInserted();
        }
        s_events->push_back(e);
    }

    std::vector<AccessibleEvent> m_events;
    static inline std::vector<AccessibleEvent> *s_events = nullptr;
};

} // namespace

void TestAnnouncements::modeChangesAreAnnounced_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<QStringList>("heard");

    // The expected values count from "Every", the second item: one step up is "Inactive", two
    // steps down pass "Random" and end on "Ones".
    QTest::newRow("Up key") << "Up" << QStringList{"Inactive"};
    QTest::newRow("Down key twice") << "Down Down" << QStringList{"Random", "Ones"};
    QTest::newRow("item chosen from the list") << "list" << QStringList{"Random"};
    QTest::newRow("typed") << "type" << QStringList{"EveryW", "EveryWk"};
    // Backspace on the selected text announces the empty value first. The plain "R" and "Ra" also
    // demand that typing is not completed to "Random".
    QTest::newRow("typed over with an item's text") << "retype" << QStringList{"", "R", "Ra"};
}

void TestAnnouncements::modeChangesAreAnnounced()
{
    QFETCH(QString, how);
    QFETCH(QStringList, heard);

    QWidget window;
    auto *combo = new TComboBox(&window);
    combo->addItems({"Inactive", "Every", "Random", "Ones"});
    combo->setText(QStringLiteral("Every"));
    window.show();
    QVERIFY(activate(&window));
    combo->setFocus();
    QAccessibleInterface *box = QAccessible::queryAccessibleInterface(combo);
    QCOMPARE(box->role(), QAccessible::ComboBox);

    AccessibleEvents events;
    if (how == QLatin1String("list")) {
        combo->showPopup();
        QTRY_VERIFY(combo->view()->isVisible());
        const QRect row = combo->view()->visualRect(combo->model()->index(2, 0));
        QTest::mouseClick(combo->view()->viewport(), Qt::LeftButton, {}, row.center());
        QTRY_VERIFY(!combo->view()->isVisible());
    } else if (how == QLatin1String("type")) {
        combo->lineEdit()->end(false);
        QTest::keyClicks(combo, QStringLiteral("Wk"));
    } else if (how == QLatin1String("retype")) {
        combo->lineEdit()->selectAll();
        QTest::keyClick(combo, Qt::Key_Backspace);
        QTest::keyClicks(combo, QStringLiteral("Ra"));
    } else {
        for (const QString &key : how.split(QLatin1Char(' ')))
            QTest::keyClick(combo, key == QLatin1String("Up") ? Qt::Key_Up : Qt::Key_Down);
    }

    if (how == QLatin1String("list")) {
        // Back from its list, the selector tells where the focus is once the pick has become its
        // mode, and tells neither the new text nor the new value on the way.
        QTRY_VERIFY(!events.all().empty() && events.all().back().type == QAccessible::Focus);
        QStringList told;
        for (const AccessibleEvent &e : events.all()) {
            if (e.object == combo || e.object == combo->lineEdit())
                told << QString::number(int(e.type), 16);
        }
        told.removeDuplicates();
        QCOMPARE(told, QStringList{QString::number(int(QAccessible::Focus), 16)});
        QCOMPARE(box->text(QAccessible::Value), heard.last());
        return;
    }
    // Each change is announced once on the selector, and its edit field reports its new text.
    QCOMPARE(events.values(combo), heard);
    QCOMPARE(events.textAfter(combo->lineEdit(), QStringLiteral("Every")), heard.last());
    QCOMPARE(box->text(QAccessible::Value), heard.last());
}

void TestAnnouncements::focusedTabBarLandsOnTheTabInFront()
{
    TForm form;
    auto *client = new QWidget;
    auto *pages = new TPageControl(client);
    auto *button = new TButton(client);
    for (const char *caption : {"&Cats", "&Dogs", "&Birds"})
        pages->addTab(new TTabSheet, QLatin1String(caption));
    form.setCentralWidget(client);
    form.Loaded();
    form.show();
    QVERIFY(activate(&form));
    pages->setCurrentIndex(1);
    // Focus starts elsewhere, so that moving it to the tab bar below is a real change and raises
    // events.
    button->setFocus();
    QAccessibleInterface *list = QAccessible::queryAccessibleInterface(pages->tabBar());

    // Qt announces the whole tab list first; the tab in front follows.
    AccessibleEvents events;
    pages->tabBar()->setFocus();
    // Polls, since the event for the tab may arrive after setFocus has returned. The empty test
    // must come first, because back() on an empty vector is undefined. Child 1 is "&Dogs", the tab
    // set in front.
    QTRY_VERIFY(!events.all().empty() && events.all().back().child == 1);
    const AccessibleEvent &last = events.all().back();
    QCOMPARE(last.type, QAccessible::Focus);
    QCOMPARE(last.object, pages->tabBar());
    QVERIFY(list->child(1)->state().focused);
    QVERIFY(!list->child(0)->state().focused);
    QVERIFY(!list->child(2)->state().focused);
}

// A text set again to what it was has not changed, and a screen reader would read it again.
// Building a window and filling in its values tells a screen reader nothing until the window is
// first shown; from then on its changes are told, hidden or not.
void TestAnnouncements::windowNotShownYetTellsNothing()
{
    AccessibleEvents events;
    TForm form;
    auto *client = new QWidget;
    auto *edit = new TEdit(client);
    auto *combo = new TComboBox(client);
    auto *spin = new TSpinEdit(client);
    form.setCentralWidget(client);
    edit->setAccessibleName(QStringLiteral("Hello message"));
    edit->setText(QStringLiteral("Good night, 73"));
    combo->addItems({"Inactive", "Every", "Random"});
    combo->setText(QStringLiteral("Random"));
    combo->setAccessibleName(QStringLiteral("Hello message mode"));
    spin->setValue(15);
    spin->setEnabled(false);
    form.Loaded();
    const auto toldOfForm = [&] {
        QStringList told;
        for (const AccessibleEvent &e : events.all()) {
            if (e.object == &form || form.isAncestorOf(qobject_cast<QWidget *>(e.object)))
                told << QStringLiteral("%1 %2").arg(e.object->metaObject()->className()).arg(int(e.type), 0, 16);
        }
        return told;
    };
    QCOMPARE(toldOfForm(), QStringList());

    form.show();
    QVERIFY(activate(&form));
    QTRY_VERIFY(toldOfForm().contains(QStringLiteral("TForm %1").arg(int(QAccessible::ObjectShow), 0, 16)));

    form.hide();
    events.clear();
    edit->setText(QStringLiteral("Hello, CQ from the north"));
    QCOMPARE(events.textAfter(edit, QStringLiteral("Good night, 73")), QStringLiteral("Hello, CQ from the north"));
}

void TestAnnouncements::textSetAgainIsNotTold()
{
    QWidget window;
    auto *combo = new TComboBox(&window);
    combo->addItems({"Inactive", "Every"});
    combo->setText(QStringLiteral("Every"));
    window.show();
    QVERIFY(activate(&window));
    combo->setFocus();

    AccessibleEvents events;
    combo->lineEdit()->setText(QStringLiteral("Every"));
    combo->lineEdit()->setText(QStringLiteral("Inactive"));
    QCOMPARE(events.textAfter(combo->lineEdit(), QStringLiteral("Every")), QStringLiteral("Inactive"));
    int told = 0;
    for (const AccessibleEvent &e : events.all())
        told += e.object == combo->lineEdit() && e.type == QAccessible::TextUpdated;
    QCOMPARE(told, 1);
}

void TestAnnouncements::focusMoveIsToldOnce_data()
{
    // The controls in focus order: 0 a text field, 1 a selector, 2 a text field.
    QTest::addColumn<int>("from");
    QTest::addColumn<bool>("forward");
    QTest::addColumn<int>("to");

    QTest::newRow("Tab to a text field") << 1 << true << 2;
    QTest::newRow("Shift+Tab to a text field") << 1 << false << 0;
    QTest::newRow("Tab to a selector") << 0 << true << 1;
}

// A move of the focus is told by the notice of where it lands; the selections that Qt changes on
// the way, the old field's text unselected and the new one's selected, are not told before it.
// What the user selects afterwards is told as it happens.
void TestAnnouncements::focusMoveIsToldOnce()
{
    QFETCH(int, from);
    QFETCH(bool, forward);
    QFETCH(int, to);

    TForm form;
    auto *client = new QWidget;
    auto *combo = new TComboBox(client);
    combo->addItems({"Inactive", "Every"});
    combo->setText(QStringLiteral("Every"));
    const QList<QWidget *> controls{new TEdit(client), combo, new TEdit(client)};
    static_cast<TEdit *>(controls[0])->setText(QStringLiteral("Good night, 73"));
    static_cast<TEdit *>(controls[2])->setText(QStringLiteral("Hello, CQ from the north"));
    for (int i = 0; i < controls.size(); ++i)
        controls[i]->setGeometry(0, 30 * i, 100, 22);
    QWidget::setTabOrder(controls[0], controls[1]);
    QWidget::setTabOrder(controls[1], controls[2]);
    form.setCentralWidget(client);
    form.show();
    QVERIFY(activate(&form));
    const auto fieldOf = [combo](QWidget *control) {
        return control == combo ? combo->lineEdit() : static_cast<QLineEdit *>(control);
    };
    controls[from]->setFocus();
    QTRY_VERIFY(controls[from]->hasFocus());
    // The field left holds a selection that the move takes away.
    fieldOf(controls[from])->selectAll();

    AccessibleEvents events;
    QTest::keyClick(&form, forward ? Qt::Key_Tab : Qt::Key_Backtab);
    QTRY_VERIFY(controls[to]->hasFocus());
    QVERIFY(fieldOf(controls[to])->hasSelectedText());
    QVERIFY(!fieldOf(controls[from])->hasSelectedText());

    QStringList told;
    for (const AccessibleEvent &e : events.all()) {
        if (e.type == QAccessible::Focus || e.type == QAccessible::TextSelectionChanged
            || e.type == QAccessible::TextCaretMoved)
            told << QStringLiteral("%1 of control %2")
                        .arg(int(e.type))
                        .arg(controls.indexOf(qobject_cast<QWidget *>(e.object)));
    }
    QCOMPARE(told, QStringList{QStringLiteral("%1 of control %2").arg(int(QAccessible::Focus)).arg(to)});

    events.clear();
    QTest::keyClick(controls[to], Qt::Key_Home, Qt::ShiftModifier);
    bool selectionTold = false;
    for (const AccessibleEvent &e : events.all())
        selectionTold = selectionTold || e.type == QAccessible::TextSelectionChanged;
    QVERIFY(selectionTold);
}

QTEST_MAIN(TestAnnouncements)
#include "tst_announcements.moc"

void TestAnnouncements::reopenedWindowKeepsItsControlsAsTold_data()
{
    QTest::addColumn<QString>("whileClosed");
    QTest::addColumn<int>("toldAtReopening");

    QTest::newRow("nothing changed") << "" << 0;
    QTest::newRow("a control hidden") << "hide" << 1;
    QTest::newRow("a hidden control shown") << "show" << 1;
    QTest::newRow("a control hidden and shown again") << "hide show" << 0;
}

// A screen reader keeps each control's state as it was last told: what it was told of the
// controls, from the first showing on, must leave it with the states they have, while they
// show and hide with their window at each closing and reopening.
void TestAnnouncements::reopenedWindowKeepsItsControlsAsTold()
{
    QFETCH(QString, whileClosed);
    QFETCH(int, toldAtReopening);

    AccessibleEvents events;
    TForm form;
    auto *client = new QWidget;
    form.setCentralWidget(client);
    auto *edit = new TEdit(client);
    edit->setAccessibleName(QStringLiteral("Hello message"));
    auto *combo = new TComboBox(client);
    combo->addItems({"Inactive", "Every"});
    auto *spin = new TSpinEdit(client);
    auto *spare = new TEdit(client);
    spare->move(0, 40);
    spare->hide();
    form.Loaded();

    form.show();
    QVERIFY(activate(&form));
    // What the reader reads of the window's controls once it is shown, then what it is told.
    std::map<QObject *, bool> showing;
    const QList<QWidget *> controls = client->findChildren<QWidget *>();
    for (QWidget *control : controls)
        showing[control] = control->isVisible();
    events.clear();
    const auto follow = [&] {
        int told = 0;
        for (const AccessibleEvent &e : events.all()) {
            if (e.object == &form || !showing.count(e.object))
                continue;
            if (e.type == QAccessible::ObjectShow || e.type == QAccessible::ObjectHide) {
                showing[e.object] = e.type == QAccessible::ObjectShow;
                ++told;
            }
        }
        events.clear();
        return told;
    };

    for (int round = 0; round < 2; ++round) {
        form.hide();
        QCOMPARE(follow(), 0);
        for (const QString &step : whileClosed.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
            if (step == QLatin1String("hide"))
                edit->hide();
            else
                (edit->isHidden() ? edit : spare)->show();
        }
        form.show();
        QVERIFY(activate(&form));
        QCOMPARE(follow(), round == 0 ? toldAtReopening : 0);
        for (QWidget *control : controls)
            QVERIFY2(showing[control] == control->isVisible(), qPrintable(control->metaObject()->className()));
        // The window itself is still told at each showing.
        form.hide();
        const bool windowTold = std::any_of(events.all().begin(), events.all().end(), [&](const AccessibleEvent &e) {
            return e.object == &form && e.type == QAccessible::ObjectHide;
        });
        QVERIFY(windowTold);
        follow();
        form.show();
        QVERIFY(activate(&form));
        follow();
        whileClosed.clear();
    }
}
