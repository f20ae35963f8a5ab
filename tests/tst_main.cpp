/*
 * Drives the main window through simulated input and compares its settings, controls, menu bar and
 * log text with fixed expectations. Qt Test calls init() before and cleanup() after each test
 * function and each data row, so every run gets a window of its own and must leave both global
 * form pointers null. A function ending in _data fills a table, and its namesake fetches one row
 * per run. Keys and clicks are sent to the native window handle, so they pass through Qt's own
 * focus, shortcut and menu handling instead of calling a control directly.
 */
#include "Program.h"
#include "Unit2.h"

#include <QFile>
#include <QIcon>
#include <QImage>
#include <QMenuBar>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <functional>

using namespace Texts;

class TestMainWindow : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    // Qt Test runs the slots in the order of their declaration, so this one has to stay ahead of
    // the other tests.
    void startsWithoutImagePlugins();
    void windowSettings();
    void icon_data();
    void icon();
    void controls_data();
    void controls();
    void menuEntries();
    void logLines_data();
    void logLines();
    void logStartsAtLineOneWithFocus();
    void inertCommands_data();
    void inertCommands();
    void menuKeyboardMode_data();
    void menuKeyboardMode();
    void tabOrder();
    void logIsEditable();
    void captionsFit();
    void acceleratorsUnderlined();
    void closingMainWindowEndsRun();

private:
    // One entry per paragraph of the log, however the view wraps it. An empty log gives one empty
    // string, and a line break at the end would add an empty last entry.
    QStringList currentLog() const { return Form1->Memo1->toPlainText().split(QLatin1Char('\n')); }
};

void TestMainWindow::init()
{
    // When this fails, Qt Test skips the test's body and goes on to cleanup().
    QVERIFY(showMainWindow());
}

void TestMainWindow::cleanup()
{
    // The form pointers are globals that outlive a test, so a form left here would leak into the
    // next init(). After closingMainWindowEndsRun() both are null already, and the call then has
    // no form left to free.
    Application->FreeForms();
    QVERIFY(!Form1);
    QVERIFY(!Form2);
}

void TestMainWindow::startsWithoutImagePlugins()
{
    // The start shows the window, its icon included, without loading an image-format plugin.
    // This runs first: a decoded PNG, as the icon test reads, loads them into the process.
    QFile maps(QStringLiteral("/proc/self/maps"));
    // Linux lists every file mapped into the process here, loaded libraries included. Where there
    // is no such list the test is skipped, not failed.
    if (!maps.open(QIODevice::ReadOnly))
        QSKIP("the process's mappings cannot be read here");
    // With no icon at all, the search below would find no plugin and prove nothing.
    QVERIFY(!QApplication::windowIcon().isNull());
    const QList<QByteArray> mapped = maps.readAll().split('\n');
    // split() returns at least one element even for empty input, so only a second one shows that
    // the list was really read.
    QVERIFY(mapped.size() > 1);
    QByteArrayList plugins;
    for (const QByteArray &line : mapped) {
        // Qt keeps its image-format plugins in a directory of this name. One library is mapped in
        // several pieces, so its path can turn up more than once in the failure message.
        if (line.contains("/imageformats/"))
            plugins << line;
    }
    QVERIFY2(plugins.isEmpty(), plugins.join('\n').constData());
}

void TestMainWindow::windowSettings()
{
    QCOMPARE(Application->MainForm(), Form1);
    QCOMPARE(Form1->objectName(), QStringLiteral("Form1"));
    QCOMPARE(Form1->windowTitle(), QStringLiteral("Zemlo by Kestrin"));
    QCOMPARE(QCoreApplication::applicationName(), QStringLiteral("Zemlo by Kestrin"));

    QCOMPARE(Form1->centralWidget()->geometry().size(), QSize(792, 358));
    // The bar's height is not fixed here; the client area only has to begin right below it.
    QCOMPARE(Form1->centralWidget()->y(), Form1->menuBar()->height());
    // Equal limits are what keep the user from resizing the window.
    QCOMPARE(Form1->minimumSize(), Form1->maximumSize());
    QCOMPARE(Form1->size(), Form1->minimumSize());

    const Qt::WindowFlags flags = Form1->windowFlags();
    QVERIFY(flags & Qt::WindowMinimizeButtonHint);
    QVERIFY(flags & Qt::WindowSystemMenuHint);
    QVERIFY(!(flags & Qt::WindowMaximizeButtonHint));

    QCOMPARE(Form1->backgroundRole(), QPalette::Button);
    // family() returns the name asked for, installed or not; the face really used comes from
    // QFontInfo below.
    QCOMPARE(Form1->font().family(), QStringLiteral("MS Sans Serif"));
    // A font sized in points reports -1 here, so this also proves that the size was set in pixels.
    QCOMPARE(Form1->font().pixelSize(), 11);
    QCOMPARE(Form1->Memo1->font(), Form1->font());
    // The classic face where it is installed, else its metric twin; never a wider fallback.
    const QString resolved = QFontInfo(Form1->font()).family();
    QVERIFY2(resolved == QLatin1String("MS Sans Serif") || resolved == QLatin1String("Liberation Sans"),
             qPrintable(resolved));

    // Centred on the screen, frame included.
    const QRect screen = Form1->screen()->availableGeometry();
    const QRect frame = Form1->frameGeometry();
    // One pixel is allowed for rounding. A frame 793 wide on a screen 1024 wide would belong at x
    // 115.5: at 115 its centre is 511, as the screen's is, and at 116 it is 512.
    QVERIFY2(qAbs(frame.center().x() - screen.center().x()) <= 1, qPrintable(QString::number(frame.x())));
    QVERIFY2(qAbs(frame.center().y() - screen.center().y()) <= 1, qPrintable(QString::number(frame.y())));
}

void TestMainWindow::icon_data()
{
    QTest::addColumn<int>("size");
    for (int size : {16, 32, 48})
        QTest::addRow("%d", size) << size;
}

void TestMainWindow::icon()
{
    // The window icon is the drawing's own pixels at every size it is drawn for.
    QFETCH(int, size);
    const QIcon icon = QApplication::windowIcon();
    // Without a drawing of exactly this size, pixmap() below would have to work from another one.
    QVERIFY(icon.availableSizes().contains(QSize(size, size)));
    const QImage drawn(QStringLiteral(ZEMLO_ICONS_DIR "/%1.png").arg(size));
    // A file that cannot be read gives a null image of size 0 by 0, so it fails here.
    QCOMPARE(drawn.size(), QSize(size, size));
    const QImage shown = icon.pixmap(QSize(size, size)).toImage();
    QCOMPARE(shown.size(), drawn.size());
    // Images in different formats never compare equal, so both are brought to one. Premultiplying
    // also turns every fully transparent pixel into zero, so a colour hidden under it makes no
    // difference.
    QCOMPARE(shown.convertToFormat(QImage::Format_ARGB32_Premultiplied),
             drawn.convertToFormat(QImage::Format_ARGB32_Premultiplied));
}

void TestMainWindow::controls_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QRect>("geometry");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<int>("tabOrder");

    // Positions are relative to the central widget and stay within its 792 by 358: the log ends at
    // x 785 and y 321, the buttons at y 353, with 5 pixels between Stop, ending at 707, and
    // Disconnect at 712. The log's empty caption is not compared, as controls() reads captions
    // from buttons only.
    QTest::newRow("log view") << "Memo1"
                              << "TMemo" << QRect(8, 0, 777, 321) << QString() << 0;
    QTest::newRow("Stop") << "Button2"
                          << "TButton" << QRect(632, 328, 75, 25) << "S&top" << 1;
    QTest::newRow("Disconnect") << "Button3"
                                << "TButton" << QRect(712, 328, 75, 25) << "Disc&onnect" << 2;
}

void TestMainWindow::controls()
{
    QFETCH(QString, name);
    QFETCH(QString, kind);
    QFETCH(QRect, geometry);
    QFETCH(QString, caption);
    QFETCH(int, tabOrder);

    QWidget *control = component(Form1, name);
    // The meta-object gives the control's own class, so a plain Qt base class in its place would
    // fail.
    QCOMPARE(QString::fromLatin1(control->metaObject()->className()), kind);
    QCOMPARE(control->parentWidget(), Form1->centralWidget());
    QCOMPARE(control->geometry(), geometry);
    QCOMPARE(control->property("TabOrder").toInt(), tabOrder);
    if (auto *button = qobject_cast<QPushButton *>(control)) {
        QCOMPARE(button->text(), caption);
        // Qt clicks a default or auto-default push button on Enter, so both properties have to be
        // off.
        QVERIFY(!button->autoDefault());
        QVERIFY(!button->isDefault());
    }
}

void TestMainWindow::menuEntries()
{
    auto *bar = component<TMainMenu>(Form1, QStringLiteral("MainMenu1"));
    QCOMPARE(Form1->menuWidget(), bar);
    QStringList names, captions;
    for (QAction *entry : bar->actions()) {
        names << entry->objectName();
        captions << entry->text();
        // An entry without a submenu triggers at once when chosen, which inertCommands() relies
        // on.
        QVERIFY2(!entry->menu(), qPrintable(entry->objectName()));
    }
    QCOMPARE(names, QStringList({"File1", "Messages1", "Setup1", "Help1", "Kestrin1"}));
    QCOMPARE(captions, QStringList({"&File", "&Messages", "&Setup", "&Help", "K&estrin"}));
    // The handler is stored by name, as text in a property. Messages1 has one, and it is the entry
    // that inertCommands() has no row for.
    QCOMPARE(component<QAction>(Form1, QStringLiteral("Messages1"))->property("OnClick").toString(),
             QStringLiteral("Messages1Click"));
}

namespace {

// A greeting: the operator's name, callsign and Maidenhead locator (field, square, subsquare),
// then the chat's look-ups of the same callsign.
QString greeting(const QString &opening)
{
    // The opening is escaped, so it matches literally, and it stays outside the group "same": two
    // greetings with different openings can then be compared by the rest. Each \k<call> must
    // repeat the callsign captured earlier, so a look-up of another callsign does not match. The
    // locator part accepts, for example, JO65AB.
    return QRegularExpression::escape(opening)
        + QStringLiteral("(?<same>[A-Z][a-z]+(?: [A-Z][a-z]+)+, (?<call>[A-Z0-9]{1,3}[0-9][A-Z]{1,4}), "
                         "locator [A-R]{2}[0-9]{2}[A-X]{2}\\. "
                         "See where I am with the chat's look-ups of my callsign: "
                         "/SH LOC \\k<call> \\(telnet\\) or /SHLOC \\k<call> \\(web\\)\\.)");
}

QString exactly(const QString &text)
{
    // Escaping makes full stops and brackets in the text match only themselves. The group is there
    // so that every pattern in the table offers "same".
    return QStringLiteral("(?<same>%1)").arg(QRegularExpression::escape(text));
}

} // namespace

void TestMainWindow::logLines_data()
{
    QTest::addColumn<int>("line");
    QTest::addColumn<QString>("time");
    QTest::addColumn<QString>("tag");
    // The message text as a pattern; its part named "same" is the same as in line `sameAs`.
    QTest::addColumn<QString>("text");
    // Lines are counted from 1, which leaves 0 free to mean that there is nothing to compare with.
    QTest::addColumn<int>("sameAs");

    // The bands are fixed, while the addresses may be any words without spaces, one or several
    // joined by "and".
    const QString bands = QStringLiteral(
        "(?<same>QRV 50 MHz, 70 MHz, 144 MHz and 432 MHz\\. Web sites I edit: \\S+(?: and \\S+)*)");
    const QString programs = QStringLiteral("(?<same>Programmer of \\S.*\\.)");
    // The order of the rows is the order of the lines in the log. sameAs refers to a row by its
    // place: rows 17, 19 and 20 repeat the texts of rows 1, 2 and 3. A row inserted or removed
    // shifts these numbers.
    const struct
    {
        const char *name;
        const char *time, *tag;
        QString text;
        int sameAs;
    } lines[] = {
        {"connection greeting", "1157", "Con", greeting(QStringLiteral("God aften/good evening - de ")), 0},
        {"connection bands", "1157", "Con", bands, 0},
        {"connection programs", "1157", "Con", programs, 0},
        {"too busy", "1207", "Uns", exactly(Busy), 0},
        {"hello, web site", "1208", "Hlo", exactly(WebSite), 0},
        {"good night", "1217", "Uns", exactly(GoodNight), 0},
        {"in background", "1227", "Uns", exactly(Background), 0},
        {"transformers at 1230", "1230", "Uns", exactly(Transformers), 0},
        {"transformers at 1232", "1232", "Uns", exactly(Transformers), 0},
        {"transformers at 1249", "1249", "Uns", exactly(Transformers), 0},
        {"transformers at 1302", "1302", "Uns", exactly(Transformers), 0},
        {"good night at 1302", "1302", "Uns", exactly(GoodNight), 0},
        {"transformers at 1311", "1311", "Uns", exactly(Transformers), 0},
        {"transformers at 1317", "1317", "Uns", exactly(Transformers), 0},
        {"transformers at 1351", "1351", "Uns", exactly(Transformers), 0},
        {"transformers at 1416", "1416", "Uns", exactly(Transformers), 0},
        {"disconnection greeting", "1424", "Dis", greeting(QStringLiteral("God morning/good morning - de ")), 1},
        {"leaving chat", "1424", "Dis", exactly(Leaving), 0},
        {"disconnection bands", "1424", "Dis", bands, 2},
        {"disconnection programs", "1424", "Dis", programs, 3},
    };
    int number = 0;
    for (const auto &l : lines) {
        ++number;
        QTest::addRow("%d, %s", number, l.name)
            << number << QString::fromLatin1(l.time) << QString::fromLatin1(l.tag) << l.text << l.sameAs;
    }
}

void TestMainWindow::logLines()
{
    QFETCH(int, line);
    QFETCH(QString, time);
    QFETCH(QString, tag);
    QFETCH(QString, text);
    QFETCH(int, sameAs);

    const QStringList lines = currentLog();
    // This has to match the number of rows in the table. It also keeps both at() calls below
    // within range, since a failed comparison leaves the function.
    QCOMPARE(lines.size(), 20);
    // Passing all three values in one arg() call replaces them in a single pass, so a percent sign
    // in an inserted value is not taken for a place marker. Row 4 gives "^2006-07-12 1207  Uns>"
    // followed by its text, with two spaces before the tag.
    const QRegularExpression format(QStringLiteral("^2006-07-12 %1  %2>%3$").arg(time, tag, text));
    QVERIFY2(format.isValid(), qPrintable(format.errorString()));
    const QRegularExpressionMatch match = format.match(lines.at(line - 1));
    QVERIFY2(match.hasMatch(), qPrintable(lines.at(line - 1)));
    if (sameAs)
        QVERIFY2(lines.at(sameAs - 1).endsWith(match.captured(u"same")), qPrintable(lines.at(sameAs - 1)));
}

void TestMainWindow::logStartsAtLineOneWithFocus()
{
    QCOMPARE(focusedComponent(), QStringLiteral("Memo1"));
    // Caret and view must be at the top, although the log has been filled with text by now.
    QCOMPARE(Form1->Memo1->textCursor().position(), 0);
    QCOMPARE(Form1->Memo1->verticalScrollBar()->value(), 0);
    QCOMPARE(Form1->Memo1->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    QCOMPARE(Form1->Memo1->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    // Lines wrap at the width of the view, yet the horizontal bar checked above is shown all the
    // same.
    QCOMPARE(Form1->Memo1->lineWrapMode(), QPlainTextEdit::WidgetWidth);
    QVERIFY(!Form1->Memo1->isReadOnly());
}

void TestMainWindow::inertCommands_data()
{
    QTest::addColumn<QString>("target");
    // The letter pressed together with Alt, or 0 for a row that uses the mouse. The letters are
    // those marked with & in the captions.
    QTest::addColumn<int>("altKey");

    QTest::newRow("File by mouse") << "File1" << 0;
    QTest::newRow("Setup by mouse") << "Setup1" << 0;
    QTest::newRow("Help by mouse") << "Help1" << 0;
    QTest::newRow("Kestrin by mouse") << "Kestrin1" << 0;
    QTest::newRow("Stop by mouse") << "Button2" << 0;
    QTest::newRow("Disconnect by mouse") << "Button3" << 0;
    QTest::newRow("Alt+F") << "File1" << int(Qt::Key_F);
    QTest::newRow("Alt+S") << "Setup1" << int(Qt::Key_S);
    QTest::newRow("Alt+H") << "Help1" << int(Qt::Key_H);
    QTest::newRow("Alt+E") << "Kestrin1" << int(Qt::Key_E);
    QTest::newRow("Alt+T") << "Button2" << int(Qt::Key_T);
    QTest::newRow("Alt+O") << "Button3" << int(Qt::Key_O);
}

void TestMainWindow::inertCommands()
{
    QFETCH(QString, target);
    QFETCH(int, altKey);

    const QString before = Form1->Memo1->toPlainText();
    QWindow *window = Form1->windowHandle();
    std::unique_ptr<QSignalSpy> fired;
    // A target that is no action is taken for a button. The spy has to exist before the input is
    // sent, or it would miss the signal.
    if (auto *entry = Form1->findChild<QAction *>(target)) {
        fired = std::make_unique<QSignalSpy>(entry, &QAction::triggered);
        if (!altKey)
            QTest::mouseClick(window, Qt::LeftButton, {},
                              Form1->menuBar()->mapTo(Form1, Form1->menuBar()->actionGeometry(entry).center()));
    } else {
        auto *button = component<QPushButton>(Form1, target);
        fired = std::make_unique<QSignalSpy>(button, &QPushButton::clicked);
        if (!altKey)
            QTest::mouseClick(window, Qt::LeftButton, {}, button->mapTo(Form1, button->rect().center()));
    }
    if (altKey)
        QTest::keyClick(window, Qt::Key(altKey), Qt::AltModifier);

    // The command really fired, and did nothing: no text, no window, no drop-down.
    QTRY_COMPARE(fired->count(), 1);
    // Gives anything the command may have queued time to show up before the checks.
    QTest::qWait(20);
    QCOMPARE(Form1->Memo1->toPlainText(), before);
    QVERIFY(!Form2);
    QVERIFY(!QApplication::activePopupWidget());
    const QWidgetList windows = QApplication::topLevelWidgets();
    // topLevelWidgets() also returns hidden windows, so only the visible ones are counted; the one
    // expected is Form1.
    QCOMPARE(std::count_if(windows.begin(), windows.end(), [](const QWidget *w) { return w->isVisible(); }), 1);
    QVERIFY(Form1->isVisible());
}

void TestMainWindow::menuKeyboardMode_data()
{
    QTest::addColumn<QStringList>("keys");
    // The entry highlighted after the last key, with the keyboard mode still on. Empty means that
    // the mode must be off by then.
    QTest::addColumn<QString>("highlighted");

    // "Alt" is Alt pressed and released alone.
    QTest::newRow("Alt") << QStringList{"Alt"} << "File1";
    QTest::newRow("F10") << QStringList{"F10"} << "File1";
    QTest::newRow("Alt, Right") << QStringList{"Alt", "Right"} << "Messages1";
    // The highlight goes from File to Messages to Setup and back to Messages.
    QTest::newRow("F10, Right, Right, Left") << QStringList{"F10", "Right", "Right", "Left"} << "Messages1";
    QTest::newRow("Alt, Left goes round to the last") << QStringList{"Alt", "Left"} << "Kestrin1";
    QTest::newRow("Alt, Down opens nothing") << QStringList{"Alt", "Down"} << "File1";
    QTest::newRow("Alt, Esc") << QStringList{"Alt", "Escape"} << "";
    QTest::newRow("F10, F10") << QStringList{"F10", "F10"} << "";
    QTest::newRow("Alt, Alt") << QStringList{"Alt", "Alt"} << "";
    QTest::newRow("Alt, letter of Setup") << QStringList{"Alt", "S"} << "";
    QTest::newRow("F10, Right, Right, Enter on Setup") << QStringList{"F10", "Right", "Right", "Return"} << "";
    QTest::newRow("Alt, Enter on File") << QStringList{"Alt", "Return"} << "";
    // "Hover" puts the pointer over Setup: the entry is highlighted, but the bar is not in its
    // keyboard mode, and F10 and Alt still enter it.
    QTest::newRow("pointer over Setup") << QStringList{"Hover"} << "";
    // With the pointer over an entry the mode starts there and not at File, so in the next row one
    // step to the right leads from Setup to Help.
    QTest::newRow("pointer over Setup, F10") << QStringList{"Hover", "F10"} << "Setup1";
    QTest::newRow("pointer over Setup, Alt, Right") << QStringList{"Hover", "Alt", "Right"} << "Help1";
}

void TestMainWindow::menuKeyboardMode()
{
    QFETCH(QStringList, keys);
    QFETCH(QString, highlighted);

    QWindow *window = Form1->windowHandle();
    const QString log = Form1->Memo1->toPlainText();
    // The cast is needed for inKeyboardMode(); menuEntries() checks that the window's menu bar is
    // a TMainMenu.
    auto *bar = static_cast<TMainMenu *>(Form1->menuBar());
    for (const QString &key : keys) {
        if (key == QLatin1String("Hover")) {
            // From outside the bar, so that the pointer really moves onto the entry, which is then
            // drawn as any entry is, not as the chosen one of the keyboard mode.
            const QRect entry = bar->actionGeometry(Form1->Setup1);
            QTest::mouseMove(window, Form1->Memo1->mapTo(Form1, Form1->Memo1->rect().center()));
            QTRY_VERIFY(!bar->activeAction());
            const QImage plain = bar->grab(entry).toImage();
            QTest::mouseMove(window, bar->mapTo(Form1, entry.center()));
            QTRY_COMPARE(bar->activeAction(), Form1->Setup1);
            QCOMPARE(bar->grab(entry).toImage(), plain);
        } else if (key == QLatin1String("Alt")) {
            QTest::keyPress(window, Qt::Key_Alt);
            // The release still carries Alt, since the modifiers of a key event here describe the
            // state before it.
            QTest::keyRelease(window, Qt::Key_Alt, Qt::AltModifier);
        } else {
            const QKeySequence sequence = QKeySequence::fromString(key);
            // Only the first key of the sequence is sent, without modifiers, so each name in a row
            // has to stand for a single key.
            QTest::keyClick(window, sequence[0].key());
        }
    }
    if (highlighted.isEmpty()) {
        // Out of the mode, with the focus back in the log and nothing run or typed; only the
        // pointer still highlights the entry under it.
        if (!keys.contains(QLatin1String("Hover")))
            QTRY_VERIFY(!bar->activeAction());
        QVERIFY(!bar->inKeyboardMode());
        QCOMPARE(focusedComponent(), QStringLiteral("Memo1"));
        QTest::qWait(20);
        QVERIFY(!Form2);
        QCOMPARE(Form1->Memo1->toPlainText(), log);
    } else {
        QVERIFY(bar->inKeyboardMode());
        QCOMPARE(bar->activeAction()->objectName(), highlighted);
        QCOMPARE(Form1->Memo1->toPlainText(), log);
        // Each row that ends inside the mode thus also checks that Escape leaves it and hands the
        // focus back to the log.
        QTest::keyClick(window, Qt::Key_Escape);
        QVERIFY(!bar->inKeyboardMode());
        QCOMPARE(focusedComponent(), QStringLiteral("Memo1"));
    }
}

void TestMainWindow::tabOrder()
{
    QWindow *window = Form1->windowHandle();
    QStringList forward{focusedComponent()};
    // Three steps for three controls: the fourth name shows that the focus comes round to where it
    // began. The backward round therefore starts from the log again.
    for (int i = 0; i < 3; ++i) {
        QTest::keyClick(window, Qt::Key_Tab);
        forward << focusedComponent();
    }
    QCOMPARE(forward, QStringList({"Memo1", "Button2", "Button3", "Memo1"}));
    QStringList backward{focusedComponent()};
    for (int i = 0; i < 3; ++i) {
        QTest::keyClick(window, Qt::Key_Backtab, Qt::ShiftModifier);
        backward << focusedComponent();
    }
    QCOMPARE(backward, QStringList({"Memo1", "Button3", "Button2", "Memo1"}));
    // A text editor would by default insert a tab character instead of passing the focus on.
    QVERIFY(!Form1->Memo1->toPlainText().contains(QLatin1Char('\t')));
}

void TestMainWindow::logIsEditable()
{
    QWindow *window = Form1->windowHandle();
    typeText(window, QStringLiteral("73 de test"));
    // The caret starts at position 0, so the typed text lands directly before the first line's
    // date.
    QVERIFY(Form1->Memo1->toPlainText().startsWith(QStringLiteral("73 de test2006-07-12 1157")));

    // An Alt chord that nothing owns types nothing, as on the classic desktop.
    const QString before = Form1->Memo1->toPlainText();
    QTest::keyClick(window, Qt::Key_X, Qt::AltModifier);
    QCOMPARE(Form1->Memo1->toPlainText(), before);

    Form1->Memo1->selectAll();
    QTest::keyClick(window, Qt::Key_Delete);
    QCOMPARE(Form1->Memo1->toPlainText(), QString());
}

void TestMainWindow::captionsFit()
{
    for (const char *name : {"Button2", "Button3"}) {
        auto *button = component<QPushButton>(Form1, QLatin1String(name));
        const QFontMetrics metrics = button->fontMetrics();
        // The & is only a mark and takes no room when drawn; text() returns a copy, so removing it
        // leaves the button as it was. On a button 75 by 25 the caption may be up to 67 pixels
        // wide and the font up to 21 high.
        QVERIFY2(metrics.horizontalAdvance(button->text().remove(QLatin1Char('&'))) + 8 <= button->width(), name);
        QVERIFY2(metrics.height() + 4 <= button->height(), name);
    }
    const QMenuBar *bar = Form1->menuBar();
    int right = 0;
    for (QAction *entry : bar->actions())
        right = qMax(right, bar->actionGeometry(entry).right());
    // right() is the last pixel inside a rectangle, so it has to be less than the width for the
    // entry to lie within the bar.
    QVERIFY(right < bar->width());
}

void TestMainWindow::acceleratorsUnderlined()
{
    // Accelerator letters are drawn underlined at all times, not only while Alt is held: a caption
    // with its accelerator looks different from the same caption without one.
    const auto differs = [](QWidget *shown, const std::function<void(const QString &)> &setCaption,
                            const QString &caption) {
        // grab() draws the widget as it is now, with no Alt held. The caption is put back after
        // the second picture, so the next entry is tested against an unchanged widget.
        const QImage marked = shown->grab().toImage();
        setCaption(QString(caption).remove(QLatin1Char('&')));
        const QImage plain = shown->grab().toImage();
        setCaption(caption);
        return marked != plain;
    };
    for (QPushButton *button : {Form1->Button2, Form1->Button3}) {
        const auto setText = [button](const QString &text) { button->setText(text); };
        QVERIFY2(differs(button, setText, button->text()), qPrintable(button->objectName()));
    }
    // The whole bar is pictured each time, but only one entry's caption changes between the two
    // pictures, so a difference comes from that entry.
    for (QAction *entry : Form1->menuBar()->actions()) {
        const auto setText = [entry](const QString &text) { entry->setText(text); };
        QVERIFY2(differs(Form1->menuBar(), setText, entry->text()), qPrintable(entry->objectName()));
    }
}

void TestMainWindow::closingMainWindowEndsRun()
{
    // Another window shown without modality does not keep the run going.
    Application->CreateForm(Form2);
    Form2->show();
    QVERIFY(QTest::qWaitForWindowExposed(Form2));
    // The zero timer fires only once Run() is processing events, so the close happens during the
    // run and not before it.
    QTimer::singleShot(0, Form1, [] { Form1->windowHandle()->close(); });
    bool stuck = false;
    QTimer watchdog;
    watchdog.setSingleShot(true);
    // If closing the window does not end the run, this ends it after ten seconds, so the test
    // fails instead of hanging. The flag is declared before the timer and so outlives it.
    connect(&watchdog, &QTimer::timeout, [&stuck] {
        stuck = true;
        QCoreApplication::exit();
    });
    watchdog.start(10000);
    Application->Run();
    QVERIFY(!stuck);
    // Both forms must be gone as soon as Run() returns, before cleanup() frees anything.
    QVERIFY(!Form1);
    QVERIFY(!Form2);
}

// The generated meta-object code is included below because the class is defined in this source
// file, where no separately compiled unit could see it.
QTEST_MAIN(TestMainWindow)
#include "tst_main.moc"
