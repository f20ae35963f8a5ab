/*
 * Checks window geometry, window flags and the frame that the program draws itself. The first
 * tests feed tables of numbers to free functions and to FormWindow::flags, needing at most an
 * unshown widget. The later ones build a real form through FramedForm, show it, wait until it is
 * exposed, and then measure or click the drawn caption, buttons and borders. The same border and
 * caption sizes run through both groups, so changing one of them in the layer means updating
 * several tables here.
 */
#include "vcl/DrawnFrame.h"
#include "vcl/WindowSystem.h"

#include <QApplication>
#include <QLabel>
#include <QLayout>
#include <QMainWindow>
#include <QMenuBar>
#include <QToolButton>
#include <QtTest>

// The arithmetic that decides where a form's window goes and what its frame is. A desktop's frame
// or work area is one more row.
class TestWindowSystem : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test pairs a slot ending in _data with the slot of the same name and runs that slot once
    // per row. The two names must be changed together, or QFETCH finds no table. drawnFrameFlags
    // and drawnCaptionColours have no table and run once.
    void plausibleFrame_data();
    void plausibleFrame();
    void centredFramePosition_data();
    void centredFramePosition();
    void classicClientSize_data();
    void classicClientSize();
    void flags_data();
    void flags();
    void drawnFrameFlags();
    void drawnFrameEdges_data();
    void drawnFrameEdges();
    void drawnFrameLayout_data();
    void drawnFrameLayout();
    void drawnFrameButtons_data();
    void drawnFrameButtons();
    void drawnCaptionColours();
    void drawnBorderCursor_data();
    void drawnBorderCursor();
};

void TestWindowSystem::plausibleFrame_data()
{
    QTest::addColumn<QMargins>("measured");
    QTest::addColumn<QMargins>("frame");
    // left, top, right, bottom
    QTest::newRow("openbox") << QMargins(1, 23, 1, 5) << QMargins(1, 23, 1, 5);
    QTest::newRow("metacity's tall title bar") << QMargins(10, 47, 10, 10) << QMargins(10, 47, 10, 10);
    QTest::newRow("no frame") << QMargins() << QMargins();
    QTest::newRow("largest plausible margin")
        << QMargins(MaxPlausibleFrameMargin, 0, 0, 0) << QMargins(MaxPlausibleFrameMargin, 0, 0, 0);
    // A single bad margin discards the whole measurement: the three margins of 4 are fine by
    // themselves, yet the expected result is an empty frame, not a clamped one.
    QTest::newRow("one past the largest") << QMargins(4, MaxPlausibleFrameMargin + 1, 4, 4) << QMargins();
    QTest::newRow("not framed yet, negative") << QMargins(-1, 23, 1, 5) << QMargins();
    QTest::newRow("not framed yet, the screen") << QMargins(0, 0, 1128, 392) << QMargins();
}

void TestWindowSystem::plausibleFrame()
{
    QFETCH(QMargins, measured);
    QFETCH(QMargins, frame);
    // The leading :: is needed because the test method has the same name as the function under
    // test and would hide it.
    QCOMPARE(::plausibleFrame(measured), frame);
}

void TestWindowSystem::centredFramePosition_data()
{
    QTest::addColumn<QSize>("outer");
    QTest::addColumn<QRect>("area");
    QTest::addColumn<QPoint>("frameAt");
    QTest::newRow("whole screen") << QSize(800, 400) << QRect(0, 0, 1920, 1080) << QPoint(560, 340);
    QTest::newRow("panel along the top") << QSize(800, 400) << QRect(0, 30, 1920, 1050) << QPoint(560, 355);
    QTest::newRow("dock along the left") << QSize(800, 400) << QRect(64, 0, 1856, 1080) << QPoint(592, 340);
    // Half the spare room is added to the area's origin, and an odd pixel is rounded down: 48 +
    // (1024 - 789) / 2 = 48 + 117 = 165 across, and 24 + (720 - 619) / 2 = 24 + 50 = 74 down.
    QTest::newRow("panels on two sides") << QSize(789, 619) << QRect(48, 24, 1024, 720) << QPoint(165, 74);
    QTest::newRow("second screen") << QSize(800, 400) << QRect(1920, 0, 1280, 1024) << QPoint(2160, 312);
    QTest::newRow("exactly the work area") << QSize(1024, 744) << QRect(0, 24, 1024, 744) << QPoint(0, 24);
    // The two axes are handled separately. Centring across would give (640 - 798) / 2 = -79, so x
    // stops at the area's left edge, while y is still centred: (480 - 405) / 2 gives 37.
    QTest::newRow("wider than a small screen") << QSize(798, 405) << QRect(0, 0, 640, 480) << QPoint(0, 37);
    QTest::newRow("larger than a small work area") << QSize(789, 619) << QRect(0, 24, 640, 456) << QPoint(0, 24);
    // The limit is the area's own corner, not zero. Plain centring would put x near 1846, which is
    // on the screen to the left.
    QTest::newRow("larger, on a second screen") << QSize(789, 619) << QRect(1920, 0, 640, 480) << QPoint(1920, 0);
}

void TestWindowSystem::centredFramePosition()
{
    QFETCH(QSize, outer);
    QFETCH(QRect, area);
    QFETCH(QPoint, frameAt);
    QCOMPARE(::centredFramePosition(outer, area), frameAt);
}

void TestWindowSystem::classicClientSize_data()
{
    QTest::addColumn<QSize>("outer");
    QTest::addColumn<bool>("sizeable");
    QTest::addColumn<QSize>("client");
    // The classic frame takes 4 on each side and a caption of 19: 789 - 8 = 781 and 619 - 8 - 19 =
    // 592. With a fixed border of 3, the next row gives 798 - 6 = 792 and 407 - 6 - 19 = 382.
    QTest::newRow("sizing borders") << QSize(789, 619) << true << QSize(781, 592);
    QTest::newRow("fixed border") << QSize(798, 407) << false << QSize(792, 382);
}

void TestWindowSystem::classicClientSize()
{
    QFETCH(QSize, outer);
    QFETCH(bool, sizeable);
    QFETCH(QSize, client);
    QCOMPARE(::classicClientSize(outer, sizeable), client);
}

void TestWindowSystem::flags_data()
{
    QTest::addColumn<bool>("dialog");
    QTest::addColumn<bool>("maximize");
    QTest::addColumn<bool>("minimize");
    QTest::addColumn<Qt::WindowType>("type");
    QTest::newRow("main window") << false << true << true << Qt::Window;
    QTest::newRow("fixed main window") << false << false << true << Qt::Window;
    QTest::newRow("dialog") << true << true << false << Qt::Dialog;
}

void TestWindowSystem::flags()
{
    QFETCH(bool, dialog);
    QFETCH(bool, maximize);
    QFETCH(bool, minimize);
    QFETCH(Qt::WindowType, type);
    FormWindow::Role role;
    role.dialog = dialog;
    role.maximize = maximize;
    role.minimize = minimize;
    const Qt::WindowFlags flags = FormWindow::flags(role);
    // Comparing the masked type is stricter than testing a flag, since Qt::Dialog contains the
    // Qt::Window bit and a dialog would pass a test for Qt::Window.
    QCOMPARE(flags & Qt::WindowType_Mask, type);
    QCOMPARE(flags.testFlag(Qt::WindowMaximizeButtonHint), maximize);
    QCOMPARE(flags.testFlag(Qt::WindowMinimizeButtonHint), minimize);
    QVERIFY(flags.testFlag(Qt::WindowCloseButtonHint));
    // With this hint Qt leaves out its default title-bar hints, so the buttons are those the role
    // asks for.
    QVERIFY(flags.testFlag(Qt::CustomizeWindowHint));
}

void TestWindowSystem::drawnFrameFlags()
{
    // Where the layer draws the frame, the window asks for none of the compositor's or Qt's, and
    // keeps that once set: Qt drops the frameless hint of a window that asks for title-bar buttons.
    for (const bool dialog : {false, true}) {
        FormWindow::Role role;
        role.dialog = dialog;
        role.drawnFrame = true;
        const Qt::WindowFlags flags = FormWindow::flags(role);
        QCOMPARE(flags & Qt::WindowType_Mask, dialog ? Qt::Dialog : Qt::Window);
        // The flags are read back from a real widget because Qt adjusts them as the widget takes
        // them; the value returned by FormWindow::flags would not show that a hint had been
        // dropped.
        QWidget window;
        window.setWindowFlags(flags);
        QVERIFY(window.windowFlags().testFlag(Qt::FramelessWindowHint));
    }
}

void TestWindowSystem::drawnFrameEdges_data()
{
    QTest::addColumn<bool>("sizeable");
    QTest::addColumn<QPoint>("at");
    QTest::addColumn<Qt::Edges>("edges");
    const Qt::Edges none;
    // A sizeable form of 789 x 619: a border of 4, the corners reaching 23 along each side.
    QTest::newRow("inside") << true << QPoint(400, 300) << none;
    QTest::newRow("on the caption") << true << QPoint(400, 10) << none;
    // A column accepts exactly its declared type, so a single edge has to be wrapped in Qt::Edges.
    // Two edges joined with | already have that type, but need parentheses because << binds
    // tighter.
    QTest::newRow("left side") << true << QPoint(0, 300) << Qt::Edges(Qt::LeftEdge);
    QTest::newRow("left side's last pixel") << true << QPoint(3, 300) << Qt::Edges(Qt::LeftEdge);
    QTest::newRow("just inside the left side") << true << QPoint(4, 300) << none;
    QTest::newRow("right side") << true << QPoint(786, 300) << Qt::Edges(Qt::RightEdge);
    QTest::newRow("top side") << true << QPoint(400, 0) << Qt::Edges(Qt::TopEdge);
    QTest::newRow("bottom side") << true << QPoint(400, 618) << Qt::Edges(Qt::BottomEdge);
    QTest::newRow("top-left corner") << true << QPoint(0, 0) << (Qt::TopEdge | Qt::LeftEdge);
    QTest::newRow("bottom-right corner") << true << QPoint(788, 618) << (Qt::BottomEdge | Qt::RightEdge);
    QTest::newRow("corner along the bottom") << true << QPoint(770, 617) << (Qt::BottomEdge | Qt::RightEdge);
    // The corner begins at 789 - 23 = 766, so x = 765 is the last pixel that resizes by the bottom
    // alone, and 770 in the row above lies in the corner.
    QTest::newRow("past the corner along the bottom") << true << QPoint(765, 617) << Qt::Edges(Qt::BottomEdge);
    QTest::newRow("corner along the right side") << true << QPoint(787, 600) << (Qt::BottomEdge | Qt::RightEdge);
    QTest::newRow("corner along the top") << true << QPoint(22, 1) << (Qt::TopEdge | Qt::LeftEdge);
    QTest::newRow("top-right corner along the side") << true << QPoint(788, 20) << (Qt::TopEdge | Qt::RightEdge);
    // Coordinates start at 0, so the last pixel inside is (788, 618) and a point equal to the size
    // is already outside.
    QTest::newRow("outside") << true << QPoint(789, 619) << none;
    // A fixed form has no border to resize by, anywhere.
    QTest::newRow("fixed, bottom-right corner") << false << QPoint(797, 400) << none;
    QTest::newRow("fixed, left side") << false << QPoint(0, 200) << none;
    QTest::newRow("fixed, top side") << false << QPoint(400, 0) << none;
}

void TestWindowSystem::drawnFrameEdges()
{
    QFETCH(bool, sizeable);
    QFETCH(QPoint, at);
    QFETCH(Qt::Edges, edges);
    const QSize size = sizeable ? QSize(789, 619) : QSize(798, 401);
    QCOMPARE(drawnFrameEdgesAt(at, size, sizeable), edges);
}

// A form with a menu bar and a client area, as the form descriptions make them.
struct FramedForm
{
    // The frame is made last, when the menu bar, the client and the size rule are in place, so it
    // is tested on a finished form. The form owns the menu bar and the client.
    explicit FramedForm(bool sizeable, const DrawnFrame::Buttons &buttons = {})
    {
        form.setWindowTitle(QStringLiteral("Form"));
        form.setMenuBar(new QMenuBar);
        form.menuBar()->addAction(QStringLiteral("File"));
        client = new QLabel(QStringLiteral("client"));
        form.setCentralWidget(client);
        if (!sizeable) {
            client->setFixedSize(792, 358);
            // The layout now holds the form at its size hint, so a fixed form follows its contents
            // and no explicit resize is needed.
            form.layout()->setSizeConstraint(QLayout::SetFixedSize);
        } else {
            form.resize(789, 619);
        }
        frame = new DrawnFrame(&form, sizeable, buttons);
    }
    // Names come in the order in which findChildren returns the buttons, which the tests expect to
    // be left to right.
    QStringList buttons() const
    {
        QStringList names;
        for (const QToolButton *b : frame->caption()->findChildren<QToolButton *>())
            names << b->accessibleName();
        return names;
    }
    // This looks up the object name, whereas buttons() reads the accessible name, so the tests
    // need both to be the same text on a button.
    QToolButton *button(const QString &name) const { return frame->caption()->findChild<QToolButton *>(name); }

    QMainWindow form;
    QLabel *client;
    DrawnFrame *frame;
};

void TestWindowSystem::drawnFrameLayout_data()
{
    QTest::addColumn<bool>("sizeable");
    QTest::addColumn<QMargins>("margins");
    QTest::addColumn<QRect>("caption");
    // The top margin is border plus caption, 3 + 19 = 22, and the caption starts inside the border
    // at (3, 3). For the sizeable form it is 4 + 19 = 23, with a caption width of 789 - 8 = 781.
    QTest::newRow("fixed") << false << QMargins(3, 22, 3, 3) << QRect(3, 3, 792, 19);
    QTest::newRow("sizeable") << true << QMargins(4, 23, 4, 4) << QRect(4, 4, 781, 19);
}

void TestWindowSystem::drawnFrameLayout()
{
    QFETCH(bool, sizeable);
    QFETCH(QMargins, margins);
    QFETCH(QRect, caption);
    QCOMPARE(drawnFrameMargins(sizeable), margins);
    FramedForm f(sizeable);
    f.form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f.form));
    QCOMPARE(f.frame->caption()->geometry(), caption);
    // The calculated rectangle must agree with the one the widget really has, since both are
    // compared with the same expected value.
    QCOMPARE(drawnCaptionRect(f.form.size(), sizeable), caption);
    // The frame takes its room from the form's contents: the menu bar comes right below the
    // caption, and the client area keeps its size, which a fixed form grows by.
    QCOMPARE(f.form.menuBar()->geometry().topLeft(), QPoint(margins.left(), margins.top()));
    // QRect::right() is the last pixel inside the rectangle, hence the - 1: on a form 798 wide
    // with a margin of 3, the client ends at 794.
    QCOMPARE(f.client->geometry().right(), f.form.width() - 1 - margins.right());
    QCOMPARE(f.client->geometry().bottom(), f.form.height() - 1 - margins.bottom());
    if (!sizeable) {
        QCOMPARE(f.client->size(), QSize(792, 358));
        // The menu bar's height depends on style and font, so it is read from the form. The width
        // is certain: 792 + 3 + 3 = 798.
        QCOMPARE(f.form.size(), QSize(792, 358 + f.form.menuBar()->height()).grownBy(margins));
        QCOMPARE(f.form.minimumSize(), f.form.maximumSize());
    } else {
        QCOMPARE(f.form.size(), QSize(789, 619));
    }
}

void TestWindowSystem::drawnFrameButtons_data()
{
    QTest::addColumn<bool>("sizeable");
    QTest::addColumn<bool>("minimize");
    QTest::addColumn<bool>("maximize");
    QTest::addColumn<bool>("close");
    QTest::addColumn<QStringList>("buttons");
    QTest::newRow("fixed main window") << false << true << false << true << QStringList{"Minimise", "Close"};
    QTest::newRow("sizeable dialog") << true << true << true << true << QStringList{"Minimise", "Maximise", "Close"};
    QTest::newRow("without a system menu") << true << true << false << false << QStringList{"Minimise"};
}

void TestWindowSystem::drawnFrameButtons()
{
    QFETCH(bool, sizeable);
    QFETCH(bool, minimize);
    QFETCH(bool, maximize);
    QFETCH(bool, close);
    QFETCH(QStringList, buttons);
    FramedForm f(sizeable, {minimize, maximize, close});
    f.form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f.form));
    QCOMPARE(f.buttons(), buttons);
    // Starting at -1 lets the first button sit at x = 0. Each later one must begin beyond the
    // previous right edge, which proves both the order and that none overlap.
    int lastRight = -1;
    for (QToolButton *b : f.frame->caption()->findChildren<QToolButton *>()) {
        // Mouse only: the keyboard's way to these is the compositor's.
        QCOMPARE(b->focusPolicy(), Qt::NoFocus);
        QVERIFY(b->isVisible());
        QVERIFY(f.frame->caption()->rect().contains(b->geometry()));
        QVERIFY(b->geometry().left() > lastRight);
        lastRight = b->geometry().right();
    }
    // The last button ends within a few pixels of the caption's right edge, whichever buttons were
    // asked for; a form with Minimise alone leaves no gap for the others.
    QVERIFY(lastRight >= f.frame->caption()->width() - 4);
    if (maximize) {
        QTest::mouseClick(f.button("Maximise"), Qt::LeftButton);
        // The window system may change the state later than the click, so the condition is polled.
        // The second click finds the button under the same name, which therefore must not change
        // while the form is maximised.
        QTRY_VERIFY(f.form.isMaximized());
        QTest::mouseClick(f.button("Maximise"), Qt::LeftButton);
        QTRY_VERIFY(!f.form.isMaximized());
    }
    if (minimize) {
        QTest::mouseClick(f.button("Minimise"), Qt::LeftButton);
        QTRY_VERIFY(f.form.isMinimized());
        // A minimised window still counts as visible in Qt, which tells minimising apart from
        // hiding. The form is then restored for the next step, and closing comes last because it
        // hides the form.
        QVERIFY(f.form.isVisible());
        f.form.showNormal();
    }
    if (close) {
        QTest::mouseClick(f.button("Close"), Qt::LeftButton);
        QTRY_VERIFY(!f.form.isVisible());
    }
}

void TestWindowSystem::drawnCaptionColours()
{
    FramedForm f(false, {true, false, true});
    QWidget other;
    other.show();
    f.form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f.form));
    const QPalette colours = f.frame->caption()->palette();
    // A point of the caption's own ground, past the title and before the buttons.
    const QPoint ground(f.frame->caption()->width() - 60, 1);
    // Every call renders the caption anew, so the polling comparisons below see a repaint that
    // comes late.
    const auto groundColour = [&] { return f.frame->caption()->grab().toImage().pixelColor(ground); };
    f.form.activateWindow();
    // activateWindow() is a request that the window system may turn down, while setActiveWindow()
    // sets Qt's own idea of the active window. Using both lets the test run on more platforms.
    QApplication::setActiveWindow(&f.form);
    QTRY_VERIFY(f.form.isActiveWindow());
    QTRY_COMPARE(groundColour().rgb(), colours.color(QPalette::Active, QPalette::Highlight).rgb());
    other.activateWindow();
    QApplication::setActiveWindow(&other);
    QTRY_VERIFY(!f.form.isActiveWindow());
    QTRY_COMPARE(groundColour().rgb(), colours.color(QPalette::Inactive, QPalette::Dark).rgb());
    // If the palette gave both states one colour, the two comparisons above would pass even for a
    // caption that never changed.
    QVERIFY(colours.color(QPalette::Active, QPalette::Highlight) != colours.color(QPalette::Inactive, QPalette::Dark));
}

void TestWindowSystem::drawnBorderCursor_data()
{
    QTest::addColumn<bool>("sizeable");
    QTest::addColumn<QPoint>("at");
    QTest::addColumn<Qt::CursorShape>("cursor");
    QTest::newRow("sizeable, bottom-right corner") << true << QPoint(-2, -2) << Qt::SizeFDiagCursor;
    QTest::newRow("sizeable, bottom-left corner") << true << QPoint(1, -2) << Qt::SizeBDiagCursor;
    QTest::newRow("sizeable, right side") << true << QPoint(-2, 300) << Qt::SizeHorCursor;
    QTest::newRow("sizeable, bottom side") << true << QPoint(400, -2) << Qt::SizeVerCursor;
    QTest::newRow("fixed, bottom-right corner") << false << QPoint(-2, -2) << Qt::ArrowCursor;
    QTest::newRow("fixed, right side") << false << QPoint(-2, 200) << Qt::ArrowCursor;
}

// The pointer over the border shows where the form can be resized, and over a fixed form's
// border that it cannot. Negative coordinates count from the form's right or bottom edge.
void TestWindowSystem::drawnBorderCursor()
{
    QFETCH(bool, sizeable);
    QFETCH(QPoint, at);
    QFETCH(Qt::CursorShape, cursor);
    FramedForm f(sizeable);
    f.form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f.form));
    // On the sizeable form, (-2, -2) becomes (787, 617). Counting from the far edge suits the
    // fixed form too, whose height is known only once it is laid out.
    const QPoint inForm(at.x() < 0 ? f.form.width() + at.x() : at.x(), at.y() < 0 ? f.form.height() + at.y() : at.y());
    QWidget *side = nullptr;
    // Several widgets share this name, and the one under the point is picked. geometry() is
    // relative to the parent, so the test holds while the borders are direct children of the form.
    for (QWidget *w : f.form.findChildren<QWidget *>(QStringLiteral("border")))
        if (w->geometry().contains(inForm))
            side = w;
    QVERIFY(side);
    // Without tracking, a widget gets mouse moves only while a button is held, so a sizeable
    // border needs it to change the cursor on hover.
    QCOMPARE(side->hasMouseTracking(), sizeable);
    const QPointF local = side->mapFrom(&f.form, inForm);
    QMouseEvent move(QEvent::MouseMove, local, side->mapToGlobal(local), Qt::NoButton, {}, {});
    // sendEvent() returns after the event has been handled, so the cursor can be checked at once
    // without polling.
    QCoreApplication::sendEvent(side, &move);
    QCOMPARE(side->cursor().shape(), cursor);
}

// The tests create widgets, so they need the QApplication that this macro sets up when Qt Widgets
// is included.
QTEST_MAIN(TestWindowSystem)
#include "tst_windowsystem.moc"
