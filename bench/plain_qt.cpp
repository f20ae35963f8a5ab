// The yardstick for the program's speed and memory: the same two windows written the obvious
// way in plain Qt Widgets, with no toolkit layer and no form description. Widgets are placed
// by hand, the Messages window is built at the first Messages command and shown with one
// QDialog::exec(); titles, sizes, texts, rows and initial values are the program's.
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QLayout>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QSpinBox>
#include <QTabWidget>

#include <climits>
#include <cstdlib>

namespace {

const char *const A = "Sorry to busy to be engaged in chatting.";
const char
    *const B = "Hello OM, happy to see you connecting. I think you are looking for my web site. Please go to it now.";
const char *const C = "Good night. If you have any information please send it to me and I will put it on my site at "
                      "regular intervals, i.e. 6 UTC and 16 UTC. When updated I will mail all you.";
const char *const D = "Hello, I will be in background and foreground from time to time. Just click \"move to "
                      "foreground\" or \"move to background\" in Power Point.";
const char *const E = "I have a container full of 24 VAC 10 A transformers to sell. 5 EUR each. 10 pieces for "
                      "40 EUR and 100 pieces for 300 EUR.";
const char *const F = "Thanks for chatting even if I perhaps did not write anything but not so busy now so I have "
                      "to leave chat. Will be back later.";
// Tail of the connect and disconnect greetings; its leading space and dash join it to the text
// that logText() puts in front.
const char *const G = " - de Kai Ravn, N0CALL, locator JO65XX. See where I am with the chat's look-ups "
                      "of my callsign: /SH LOC N0CALL (telnet) or /SHLOC N0CALL (web).";
const char *const H = "QRV 50 MHz, 70 MHz, 144 MHz and 432 MHz. Web sites I edit: www.example.org/vhf-contest and "
                      "www.example.net/beacons";
const char *const K = "Programmer of Zemlo, Lirva Logger and Tarnby Beacon Monitor.";

// Builds the log as one string with newlines only between the rows, so the 20 rows end without an
// empty line. The row 1207, Uns, A becomes "2006-07-12 1207  Uns>Sorry to busy to be engaged in
// chatting."
QString logText()
{
    const struct
    {
        const char *time, *tag;
        // A QString, unlike its neighbours, because some rows join a greeting to G at run time and
        // the result needs an owner.
        QString text;
    } lines[] = {
        {"1157", "Con", QStringLiteral("God aften/good evening") + G},
        {"1157", "Con", H},
        {"1157", "Con", K},
        {"1207", "Uns", A},
        {"1208", "Hlo", B},
        {"1217", "Uns", C},
        {"1227", "Uns", D},
        {"1230", "Uns", E},
        {"1232", "Uns", E},
        {"1249", "Uns", E},
        {"1302", "Uns", E},
        {"1302", "Uns", C},
        {"1311", "Uns", E},
        {"1317", "Uns", E},
        {"1351", "Uns", E},
        {"1416", "Uns", E},
        {"1424", "Dis", QStringLiteral("God morning/good morning") + G},
        {"1424", "Dis", F},
        {"1424", "Dis", H},
        {"1424", "Dis", K},
    };
    QStringList text;
    // The three-argument arg() substitutes in one pass, so a %1 inside a message would stay as
    // text.
    for (const auto &line : lines)
        text << QStringLiteral("2006-07-12 %1  %2>%3").arg(line.time, line.tag, line.text);
    return text.join('\n');
}

// Lines up the window's middle with the middle of the usable screen area. On a 1920 by 1080 area
// at the origin, a 789 by 619 window moves to (959 - 394, 539 - 309) = (565, 230). The size must
// be final before the call, and the window frame is not counted.
void centre(QWidget *window)
{
    const QRect area = window->screen()->availableGeometry();
    window->move(area.center() - window->rect().center());
}

// One message row: text, mode and number, at the row's y on its page.
void addRow(QWidget *page, int y, const QString &text, const QString &mode, int number, bool numberEnabled,
            bool ones = false)
{
    auto *edit = new QLineEdit(text, page);
    edit->setGeometry(8, y, 609, 21);
    edit->setMaxLength(INT_MAX);
    // The constructor leaves the cursor at the end, which would scroll a long message to its tail;
    // this shows its start.
    edit->setCursorPosition(0);
    auto *combo = new QComboBox(page);
    combo->setEditable(true);
    // Pressing Enter on a typed mode must not add it to the list.
    combo->setInsertPolicy(QComboBox::NoInsert);
    combo->addItems({"Inactive", "Every", "Random"});
    if (ones)
        combo->addItem("Ones");
    // Adding the first item to the empty box may select it. For an empty mode findText() gives -1,
    // which clears the selection, so an unused row shows a blank box and not "Inactive".
    combo->setCurrentIndex(combo->findText(mode));
    combo->setGeometry(624, y, 73, 21);
    auto *spin = new QSpinBox(page);
    // The range comes before the value, because setValue() clamps to the range in force, by
    // default 0 to 99.
    spin->setRange(INT_MIN, INT_MAX);
    spin->setValue(number);
    spin->setEnabled(numberEnabled);
    spin->setGeometry(704, y, 49, 22);
}

// Each page's rows, repeated `times` times below themselves for the benchmark of how the cost
// grows with the rows (the program's generated form does the same); the window grows with them.
QDialog *makeMessagesWindow(QWidget *parent, int times)
{
    auto *dialog = new QDialog(parent);
    dialog->setWindowTitle("Zemlo by Kestrin - Messages");
    const int grow = (times - 1) * 512;
    dialog->resize(789, 619 + grow);
    auto *pages = new QTabWidget(dialog);
    pages->setGeometry(8, 8, 769, 545 + grow);
    auto *connection = new QWidget;
    auto *hello = new QWidget;
    auto *unsolicited = new QWidget;
    for (int copy = 0; copy < times; ++copy) {
        addRow(connection, 72 + 32 * copy, A, "Random", 0, true);
        addRow(hello, 72 + 32 * copy, A, "Random", 0, true);
        const int top = 512 * copy;
        addRow(unsolicited, top + 8, D, "Ones", 0, true, true);
        addRow(unsolicited, top + 40, C, "Random", 0, true);
        addRow(unsolicited, top + 72, A, "Every", 15, true);
        addRow(unsolicited, top + 104, E, "Random", 0, true);
        for (int y = 136; y <= 488; y += 32)
            addRow(unsolicited, top + y, QString(), QString(), 0, false);
    }
    pages->addTab(connection, "&Connection");
    pages->addTab(hello, "&Hello");
    pages->addTab(unsolicited, "&Unsolicited");
    pages->setCurrentIndex(2);
    auto *ok = new QPushButton("&OK", dialog);
    ok->setGeometry(624, 560 + grow, 75, 25);
    auto *cancel = new QPushButton("&Cancel", dialog);
    cancel->setGeometry(704, 560 + grow, 75, 25);
    return dialog;
}

} // namespace

int main(int argc, char **argv)
{
    // --rows N: N times the message rows (1 unless given).
    int times = 1;
    for (int i = 1; i + 1 < argc; ++i) {
        if (qstrcmp(argv[i], "--rows") == 0)
            times = qMax(1, atoi(argv[i + 1]));
    }
    QApplication app(argc, argv);
    QMainWindow window;
    window.setWindowTitle("Zemlo by Kestrin");
    auto *client = new QWidget;
    client->setFixedSize(792, 358);
    window.setCentralWidget(client);
    window.layout()->setSizeConstraint(QLayout::SetFixedSize);

    auto *log = new QPlainTextEdit(client);
    log->setGeometry(8, 0, 777, 321);
    log->setPlainText(logText());
    log->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    log->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    auto *stop = new QPushButton("S&top", client);
    stop->setGeometry(632, 328, 75, 25);
    auto *disconnect = new QPushButton("Disc&onnect", client);
    disconnect->setGeometry(712, 328, 75, 25);

    QDialog *messages = nullptr;
    QMenuBar *bar = window.menuBar();
    bar->addAction("&File");
    QObject::connect(bar->addAction("&Messages"), &QAction::triggered, &window, [&] {
        if (!messages)
            messages = makeMessagesWindow(&window, times);
        centre(messages);
        messages->exec();
    });
    bar->addAction("&Setup");
    bar->addAction("&Help");
    bar->addAction("K&estrin");

    log->setFocus();
    window.adjustSize();
    centre(&window);
    window.show();
    return app.exec();
}
