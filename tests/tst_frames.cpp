#include "vcl/WindowSystem.h"

#include <QApplication>
#include <QTest>
#include <QWidget>
#include <QWindow>

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <memory>

// A form's window and a window manager's frame on a real X server with no window manager: the
// test frames the window itself, as a window manager does that takes a shown window over late.
class TestFrames : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void unframedWindowIdles();
    void lateFrameIsFitted();
};

namespace {

constexpr QSize ClientSize(300, 200);
constexpr QSize OuterSize(320, 240);
constexpr QMargins Frame(5, 25, 5, 10);

// Timer events delivered to any object of the program while it runs for a while.
class TimerCount : public QObject
{
public:
    int count = 0;
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Timer)
            ++count;
        return false;
    }
};

// A form's window, centred and with an outer size to fit once the frame is known, shown as a
// form shows it.
struct ShownForm
{
    QWidget widget;
    FormWindow *window;

    ShownForm()
        : window(new FormWindow(&widget))
    {
        widget.setWindowTitle(QStringLiteral("frames"));
        widget.resize(ClientSize);
        window->setCentred(true);
        window->fitOuterSize(OuterSize);
        window->placeForShowing();
        (void)widget.winId(); // the native window, made before the form is shown
        window->prepareShowing();
        widget.show();
    }
};

} // namespace

void TestFrames::initTestCase()
{
    QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
    QCOMPARE(windowSystem(), WindowSystem::X11);
}

// With no window manager no frame ever comes; the window does not keep looking for one.
void TestFrames::unframedWindowIdles()
{
    ShownForm form;
    QVERIFY(QTest::qWaitForWindowExposed(&form.widget));
    QTest::qWait(50);
    TimerCount timers;
    qApp->installEventFilter(&timers);
    QTest::qWait(500);
    qApp->removeEventFilter(&timers);
    QCOMPARE(timers.count, 0);
    QCOMPARE(form.widget.size(), ClientSize);
}

// A window manager that frames the shown window reparents it and maps the frame, and then tells
// the window where it stands, in a configure notice that moves nothing; the window then fits the
// outer size to the frame.
void TestFrames::lateFrameIsFitted()
{
    ShownForm form;
    QVERIFY(QTest::qWaitForWindowExposed(&form.widget));
    QTest::qWait(100);
    QCOMPARE(form.widget.size(), ClientSize);

    xcb_connection_t *c = xcb_connect(nullptr, nullptr);
    QVERIFY(c && !xcb_connection_has_error(c));
    const xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    const auto client = xcb_window_t(form.widget.winId());
    std::unique_ptr<xcb_translate_coordinates_reply_t, decltype(&std::free)> at(
        xcb_translate_coordinates_reply(c, xcb_translate_coordinates(c, client, screen->root, 0, 0), nullptr),
        &std::free);
    QVERIFY(at);
    const xcb_window_t frame = xcb_generate_id(c);
    const uint32_t background = screen->black_pixel;
    xcb_create_window(c, XCB_COPY_FROM_PARENT, frame, screen->root, int16_t(at->dst_x - Frame.left()),
                      int16_t(at->dst_y - Frame.top()), uint16_t(ClientSize.width() + Frame.left() + Frame.right()),
                      uint16_t(ClientSize.height() + Frame.top() + Frame.bottom()), 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                      XCB_COPY_FROM_PARENT, XCB_CW_BACK_PIXEL, &background);
    xcb_reparent_window(c, client, frame, int16_t(Frame.left()), int16_t(Frame.top()));
    xcb_map_window(c, frame);
    xcb_flush(c);
    // Exposed again in its frame, the window has not measured the frame yet: Qt measures it anew
    // only after a configure notice.
    QTest::qWait(200);
    QVERIFY(form.widget.windowHandle()->isExposed());
    QCOMPARE(form.widget.size(), ClientSize);
    xcb_configure_notify_event_t notice;
    std::memset(&notice, 0, sizeof notice);
    notice.response_type = XCB_CONFIGURE_NOTIFY;
    notice.event = client;
    notice.window = client;
    notice.x = at->dst_x;
    notice.y = at->dst_y;
    notice.width = uint16_t(ClientSize.width());
    notice.height = uint16_t(ClientSize.height());
    xcb_send_event(c, 0, client, XCB_EVENT_MASK_STRUCTURE_NOTIFY, reinterpret_cast<const char *>(&notice));
    xcb_flush(c);

    QTRY_COMPARE(form.widget.size(), OuterSize.shrunkBy(Frame));
    form.widget.hide();
    xcb_reparent_window(c, client, screen->root, at->dst_x, at->dst_y);
    xcb_destroy_window(c, frame);
    xcb_flush(c);
    xcb_disconnect(c);
}

QTEST_MAIN(TestFrames)
#include "tst_frames.moc"
