#include "vcl/WindowSystem.h"

#include <QtTest>

// The arithmetic that decides where a form's window goes and what its frame is. A desktop's frame
// or work area is one more row.
class TestWindowSystem : public QObject
{
    Q_OBJECT
private slots:
    void plausibleFrame_data();
    void plausibleFrame();
    void centredFramePosition_data();
    void centredFramePosition();
    void classicClientSize_data();
    void classicClientSize();
    void flags_data();
    void flags();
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
    QTest::newRow("one past the largest") << QMargins(4, MaxPlausibleFrameMargin + 1, 4, 4) << QMargins();
    QTest::newRow("not framed yet, negative") << QMargins(-1, 23, 1, 5) << QMargins();
    QTest::newRow("not framed yet, the screen") << QMargins(0, 0, 1128, 392) << QMargins();
}

void TestWindowSystem::plausibleFrame()
{
    QFETCH(QMargins, measured);
    QFETCH(QMargins, frame);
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
    QTest::newRow("panels on two sides") << QSize(789, 619) << QRect(48, 24, 1024, 720) << QPoint(165, 74);
    QTest::newRow("second screen") << QSize(800, 400) << QRect(1920, 0, 1280, 1024) << QPoint(2160, 312);
    QTest::newRow("exactly the work area") << QSize(1024, 744) << QRect(0, 24, 1024, 744) << QPoint(0, 24);
    QTest::newRow("wider than a small screen") << QSize(798, 405) << QRect(0, 0, 640, 480) << QPoint(0, 37);
    QTest::newRow("larger than a small work area") << QSize(789, 619) << QRect(0, 24, 640, 456) << QPoint(0, 24);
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
    QCOMPARE(flags & Qt::WindowType_Mask, type);
    QCOMPARE(flags.testFlag(Qt::WindowMaximizeButtonHint), maximize);
    QCOMPARE(flags.testFlag(Qt::WindowMinimizeButtonHint), minimize);
    QVERIFY(flags.testFlag(Qt::WindowCloseButtonHint));
    QVERIFY(flags.testFlag(Qt::CustomizeWindowHint));
}

QTEST_GUILESS_MAIN(TestWindowSystem)
#include "tst_windowsystem.moc"
