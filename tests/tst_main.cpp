#include "Program.h"
#include "Unit2.h"

#include <QMenuBar>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStyle>
#include <QTest>

using namespace Texts;

class TestMainWindow : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void windowSettings();
    void controls_data();
    void controls();
    void menuEntries();
    void logLines_data();
    void logLines();
    void logStartsAtLineOneWithFocus();
    void inertCommands_data();
    void inertCommands();
    void tabOrder();
    void logIsEditable();
    void captionsFit();

private:
    QStringList currentLog() const { return Form1->Memo1->toPlainText().split(QLatin1Char('\n')); }
};

void TestMainWindow::initTestCase()
{
    startApplication();
}

void TestMainWindow::init()
{
    QVERIFY(showMainWindow());
}

void TestMainWindow::cleanup()
{
    Application->FreeForms();
    QVERIFY(!Form1);
    QVERIFY(!Form2);
}

void TestMainWindow::windowSettings()
{
    QCOMPARE(Application->MainForm(), Form1);
    QCOMPARE(Form1->objectName(), QStringLiteral("Form1"));
    QCOMPARE(Form1->windowTitle(), QStringLiteral("Zemlo by Kestrin"));
    QCOMPARE(QCoreApplication::applicationName(), QStringLiteral("Zemlo by Kestrin"));

    QCOMPARE(Form1->centralWidget()->geometry().size(), QSize(792, 358));
    QCOMPARE(Form1->centralWidget()->y(), Form1->menuBar()->height());
    QCOMPARE(Form1->minimumSize(), Form1->maximumSize());
    QCOMPARE(Form1->size(), Form1->minimumSize());

    const Qt::WindowFlags flags = Form1->windowFlags();
    QVERIFY(flags & Qt::WindowMinimizeButtonHint);
    QVERIFY(flags & Qt::WindowSystemMenuHint);
    QVERIFY(!(flags & Qt::WindowMaximizeButtonHint));

    QCOMPARE(Form1->backgroundRole(), QPalette::Button);
    // Accelerator letters are drawn underlined at all times, not only while Alt is held.
    QCOMPARE(Form1->style()->name(), QStringLiteral("fusion"));
    QCOMPARE(Form1->style()->styleHint(QStyle::SH_UnderlineShortcut, nullptr, Form1), 1);
    QCOMPARE(Form1->font().family(), QStringLiteral("MS Sans Serif"));
    QCOMPARE(Form1->font().pixelSize(), 11);
    QCOMPARE(Form1->Memo1->font(), Form1->font());
    // The classic face where it is installed, else its metric twin; never a wider fallback.
    const QString resolved = QFontInfo(Form1->font()).family();
    QVERIFY2(resolved == QLatin1String("MS Sans Serif") || resolved == QLatin1String("Liberation Sans"),
             qPrintable(resolved));

    // Centred on the screen, frame included.
    const QRect screen = Form1->screen()->availableGeometry();
    const QRect frame = Form1->frameGeometry();
    QVERIFY2(qAbs(frame.center().x() - screen.center().x()) <= 1, qPrintable(QString::number(frame.x())));
    QVERIFY2(qAbs(frame.center().y() - screen.center().y()) <= 1, qPrintable(QString::number(frame.y())));
}

void TestMainWindow::controls_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QRect>("geometry");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<int>("tabOrder");

    QTest::newRow("log view") << "Memo1" << "TMemo" << QRect(8, 0, 777, 321) << QString() << 0;
    QTest::newRow("Stop") << "Button2" << "TButton" << QRect(632, 328, 75, 25) << "S&top" << 1;
    QTest::newRow("Disconnect") << "Button3" << "TButton" << QRect(712, 328, 75, 25) << "Disc&onnect" << 2;
}

void TestMainWindow::controls()
{
    QFETCH(QString, name);
    QFETCH(QString, kind);
    QFETCH(QRect, geometry);
    QFETCH(QString, caption);
    QFETCH(int, tabOrder);

    QWidget *control = component(Form1, name);
    QCOMPARE(QString::fromLatin1(control->metaObject()->className()), kind);
    QCOMPARE(control->parentWidget(), Form1->centralWidget());
    QCOMPARE(control->geometry(), geometry);
    QCOMPARE(control->property("TabOrder").toInt(), tabOrder);
    if (auto *button = qobject_cast<QPushButton *>(control)) {
        QCOMPARE(button->text(), caption);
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
        QVERIFY2(!entry->menu(), qPrintable(entry->objectName()));
    }
    QCOMPARE(names, QStringList({"File1", "Messages1", "Setup1", "Help1", "Kestrin1"}));
    QCOMPARE(captions, QStringList({"&File", "&Messages", "&Setup", "&Help", "K&estrin"}));
    QCOMPARE(component<QAction>(Form1, QStringLiteral("Messages1"))->property("OnClick").toString(),
             QStringLiteral("Messages1Click"));
}

void TestMainWindow::logLines_data()
{
    QTest::addColumn<int>("line");
    QTest::addColumn<QString>("expected");

    const auto stamp = [](const char *time, const char *tag) {
        return QStringLiteral("2006-07-12 %1  %2>").arg(QLatin1String(time), QLatin1String(tag));
    };
    QTest::newRow("4: Uns A") << 4 << stamp("1207", "Uns") + A;
    QTest::newRow("5: Hlo B") << 5 << stamp("1208", "Hlo") + B;
    QTest::newRow("6: Uns C") << 6 << stamp("1217", "Uns") + C;
    QTest::newRow("7: Uns D") << 7 << stamp("1227", "Uns") + D;
    const char *eTimes[] = {"1230", "1232", "1249", "1302"};
    for (int i = 0; i < 4; ++i)
        QTest::addRow("%d: Uns E", 8 + i) << 8 + i << stamp(eTimes[i], "Uns") + E;
    QTest::newRow("12: Uns C") << 12 << stamp("1302", "Uns") + C;
    const char *laterETimes[] = {"1311", "1317", "1351", "1416"};
    for (int i = 0; i < 4; ++i)
        QTest::addRow("%d: Uns E", 13 + i) << 13 + i << stamp(laterETimes[i], "Uns") + E;
    QTest::newRow("18: Dis F") << 18 << stamp("1424", "Dis") + F;
}

void TestMainWindow::logLines()
{
    QFETCH(int, line);
    QFETCH(QString, expected);
    const QStringList lines = currentLog();
    QCOMPARE(lines.size(), 20);
    QCOMPARE(lines.at(line - 1), expected);
}

void TestMainWindow::logStartsAtLineOneWithFocus()
{
    const QStringList lines = currentLog();
    QCOMPARE(lines.at(3), QStringLiteral("2006-07-12 1207  Uns>Sorry to busy to be engaged in chatting."));

    // The operator's own lines: the greeting, the bands and the programs, in their places.
    const QRegularExpression format(QStringLiteral("^2006-07-12 (\\d{4})  (Con|Hlo|Uns|Dis)>(.+)$"));
    for (const QString &line : lines)
        QVERIFY2(format.match(line).hasMatch(), qPrintable(line));
    const auto text = [&](int n) { return format.match(lines.at(n - 1)).captured(3); };
    const auto stamp = [&](int n) { return lines.at(n - 1).left(21); };
    QCOMPARE(stamp(1), QStringLiteral("2006-07-12 1157  Con>"));
    QVERIFY(text(1).startsWith(QStringLiteral("God aften/good evening - de ")));
    QVERIFY(text(1).contains(QStringLiteral("/SH LOC")) && text(1).contains(QStringLiteral("/SHLOC")));
    QCOMPARE(stamp(17), QStringLiteral("2006-07-12 1424  Dis>"));
    QVERIFY(text(17).startsWith(QStringLiteral("God morning/good morning - de ")));
    QCOMPARE(text(17).mid(30), text(1).mid(28));
    for (int n : {2, 19}) {
        QVERIFY(text(n).startsWith(QStringLiteral("QRV 50 MHz, 70 MHz, 144 MHz and 432 MHz.")));
        QCOMPARE(text(n), text(2));
    }
    for (int n : {3, 20}) {
        QVERIFY(text(n).startsWith(QStringLiteral("Programmer of ")));
        QCOMPARE(text(n), text(3));
    }
    QCOMPARE(stamp(2), QStringLiteral("2006-07-12 1157  Con>"));
    QCOMPARE(stamp(3), QStringLiteral("2006-07-12 1157  Con>"));
    QCOMPARE(stamp(19), QStringLiteral("2006-07-12 1424  Dis>"));
    QCOMPARE(stamp(20), QStringLiteral("2006-07-12 1424  Dis>"));

    QCOMPARE(focusedComponent(), QStringLiteral("Memo1"));
    QCOMPARE(Form1->Memo1->textCursor().position(), 0);
    QCOMPARE(Form1->Memo1->verticalScrollBar()->value(), 0);
    QCOMPARE(Form1->Memo1->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    QCOMPARE(Form1->Memo1->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    QCOMPARE(Form1->Memo1->lineWrapMode(), QPlainTextEdit::WidgetWidth);
    QVERIFY(!Form1->Memo1->isReadOnly());
}

void TestMainWindow::inertCommands_data()
{
    QTest::addColumn<QString>("target");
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
    QTest::qWait(20);
    QCOMPARE(Form1->Memo1->toPlainText(), before);
    QVERIFY(!Form2);
    QVERIFY(!QApplication::activePopupWidget());
    const QWidgetList windows = QApplication::topLevelWidgets();
    QCOMPARE(std::count_if(windows.begin(), windows.end(), [](const QWidget *w) { return w->isVisible(); }), 1);
    QVERIFY(Form1->isVisible());
}

void TestMainWindow::tabOrder()
{
    QWindow *window = Form1->windowHandle();
    QStringList forward{focusedComponent()};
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
    QVERIFY(!Form1->Memo1->toPlainText().contains(QLatin1Char('\t')));
}

void TestMainWindow::logIsEditable()
{
    QWindow *window = Form1->windowHandle();
    typeText(window, QStringLiteral("73 de test"));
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
        QVERIFY2(metrics.horizontalAdvance(button->text().remove(QLatin1Char('&'))) + 8 <= button->width(), name);
        QVERIFY2(metrics.height() + 4 <= button->height(), name);
    }
    const QMenuBar *bar = Form1->menuBar();
    int right = 0;
    for (QAction *entry : bar->actions())
        right = qMax(right, bar->actionGeometry(entry).right());
    QVERIFY(right < bar->width());
}

QTEST_MAIN(TestMainWindow)
#include "tst_main.moc"
