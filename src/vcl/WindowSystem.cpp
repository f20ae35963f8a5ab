#include "WindowSystem.h"

#include <QAbstractNativeEventFilter>
#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QLayout>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#if defined(ZEMLO_XCB)
#include <xcb/xcb.h>
#endif
#if defined(ZEMLO_WAYLAND)
#include <dlfcn.h>
#include <wayland-client.h>
#endif

#include <algorithm>

#include <cstring>
#include <iterator>
#include <map>
#include <memory>
#include <string>

namespace {

WindowSystem decideWindowSystem()
{
    const QString name = QGuiApplication::platformName();
    if (name == QLatin1String("xcb"))
        return WindowSystem::X11;
    if (name.startsWith(QLatin1String("wayland")))
        return WindowSystem::Wayland;
    if (name == QLatin1String("offscreen"))
        return WindowSystem::Offscreen;
    return WindowSystem::Other;
}

#if defined(ZEMLO_WAYLAND)
// Whether the compositor offers to decorate windows itself (xdg-decoration), asked on a short
// connection of the layer's own: Qt says nothing of it. A compositor that cannot be asked is
// taken to decorate, which leaves the windows as Qt makes them. The client library is looked up
// here, where Qt's Wayland plugin has loaded it already, rather than linked: linked, every start
// on X11 would load it for nothing.
bool compositorDecorates()
{
    void *library = dlopen("libwayland-client.so.0", RTLD_LAZY | RTLD_NOLOAD);
    if (!library)
        library = dlopen("libwayland-client.so.0", RTLD_LAZY);
    if (!library)
        return true;
    const auto symbol = [library](const char *name) { return dlsym(library, name); };
    const auto connect = reinterpret_cast<wl_display *(*)(const char *)>(symbol("wl_display_connect"));
    const auto roundtrip = reinterpret_cast<int (*)(wl_display *)>(symbol("wl_display_roundtrip"));
    const auto disconnect = reinterpret_cast<void (*)(wl_display *)>(symbol("wl_display_disconnect"));
    const auto marshal = reinterpret_cast<wl_proxy *(*)(wl_proxy *, uint32_t, const wl_interface *, uint32_t, uint32_t,
                                                        ...)>(symbol("wl_proxy_marshal_flags"));
    const auto version = reinterpret_cast<uint32_t (*)(wl_proxy *)>(symbol("wl_proxy_get_version"));
    const auto addListener = reinterpret_cast<int (*)(wl_proxy *, void (**)(void), void *)>(
        symbol("wl_proxy_add_listener"));
    const auto destroy = reinterpret_cast<void (*)(wl_proxy *)>(symbol("wl_proxy_destroy"));
    const auto *registryInterface = static_cast<const wl_interface *>(symbol("wl_registry_interface"));
    if (!connect || !roundtrip || !disconnect || !marshal || !version || !addListener || !destroy || !registryInterface)
        return true;

    wl_display *display = connect(nullptr);
    if (!display)
        return true;
    bool offered = false;
    static const wl_registry_listener listener = {
        [](void *data, wl_registry *, uint32_t, const char *interface, uint32_t) {
            if (std::strcmp(interface, "zxdg_decoration_manager_v1") == 0)
                *static_cast<bool *>(data) = true;
        },
        [](void *, wl_registry *, uint32_t) {},
    };
    auto *proxy = reinterpret_cast<wl_proxy *>(display);
    wl_proxy *registry = marshal(proxy, WL_DISPLAY_GET_REGISTRY, registryInterface, version(proxy), 0, nullptr);
    bool answered = false;
    if (registry) {
        addListener(registry, reinterpret_cast<void (**)(void)>(const_cast<wl_registry_listener *>(&listener)),
                    &offered);
        answered = roundtrip(display) >= 0;
        destroy(registry);
    }
    disconnect(display);
    return offered || !answered;
}
#else
bool compositorDecorates()
{
    return true;
}
#endif

// The compositor, not the program, decides a window's size on Wayland.
bool sizedByCompositor()
{
    return windowSystem() == WindowSystem::Wayland;
}

constexpr Qt::WindowStates LargeStates = Qt::WindowMaximized | Qt::WindowFullScreen;

#if defined(ZEMLO_XCB)
// What Qt does not say of a window on X11: the window manager's states it has no name for, and
// the states a client asks for on its own behalf. Each is a property or a client message of the
// window manager conventions (EWMH).
namespace x11 {

xcb_connection_t *connection()
{
    auto *native = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return native ? native->connection() : nullptr;
}

xcb_atom_t atom(xcb_connection_t *c, const char *name)
{
    static std::map<std::string, xcb_atom_t> known;
    const auto found = known.find(name);
    if (found != known.end())
        return found->second;
    const xcb_intern_atom_cookie_t cookie = xcb_intern_atom(c, 0, uint16_t(std::strlen(name)), name);
    std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> reply(xcb_intern_atom_reply(c, cookie, nullptr),
                                                                         &std::free);
    const xcb_atom_t value = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    if (value != XCB_ATOM_NONE)
        known.emplace(name, value);
    return value;
}

// Whether the window manager has minimised the window (ICCCM's WM_STATE), asked of the server
// itself: Qt learns it only once it has read the window manager's change.
bool iconic(QWindow *window)
{
    xcb_connection_t *c = connection();
    if (!c)
        return false;
    const xcb_atom_t state = atom(c, "WM_STATE");
    const xcb_get_property_cookie_t cookie = xcb_get_property(c, 0, xcb_window_t(window->winId()), state, state, 0, 2);
    std::unique_ptr<xcb_get_property_reply_t, decltype(&std::free)> reply(xcb_get_property_reply(c, cookie, nullptr),
                                                                          &std::free);
    if (!reply || reply->format != 32 || xcb_get_property_value_length(reply.get()) < 4)
        return false;
    return *static_cast<const uint32_t *>(xcb_get_property_value(reply.get())) == 3; // IconicState
}

// Asks the window manager to add or remove up to two states of a mapped window, as the
// application itself (source 1).
void changeState(QWindow *window, bool add, const char *first, const char *second = nullptr)
{
    xcb_connection_t *c = connection();
    if (!c)
        return;
    xcb_client_message_event_t event;
    std::memset(&event, 0, sizeof event);
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = xcb_window_t(window->winId());
    event.type = atom(c, "_NET_WM_STATE");
    event.data.data32[0] = add ? 1 : 0;
    event.data.data32[1] = atom(c, first);
    event.data.data32[2] = second ? atom(c, second) : 0;
    event.data.data32[3] = 1;
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    xcb_send_event(c, 0, root, XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char *>(&event));
    xcb_flush(c);
}

// A click or a key on a window that a modal window blocks never reaches the widgets, and a
// window manager that hands the focus of a blocked window on to its modal dialog does nothing
// when that dialog was minimised on its own. The user's turn to the blocked window brings the
// modal window back.
class BlockedInput : public QObject, public QAbstractNativeEventFilter
{
public:
    BlockedInput(xcb_connection_t *c, QObject *application)
        : QObject(application)
    {
        const xcb_query_extension_cookie_t cookie = xcb_query_extension(c, 15, "XInputExtension");
        std::unique_ptr<xcb_query_extension_reply_t, decltype(&std::free)> reply(
            xcb_query_extension_reply(c, cookie, nullptr), &std::free);
        m_inputExtension = reply && reply->present ? reply->major_opcode : 0;
    }

    bool nativeEventFilter(const QByteArray &type, void *message, qintptr *) override
    {
        if (type != "xcb_generic_event_t")
            return false;
        const auto *event = static_cast<const xcb_generic_event_t *>(message);
        xcb_window_t target = XCB_NONE;
        switch (event->response_type & 0x7f) {
        case XCB_BUTTON_PRESS:
            target = reinterpret_cast<const xcb_button_press_event_t *>(event)->event;
            break;
        case XCB_KEY_PRESS:
            target = reinterpret_cast<const xcb_key_press_event_t *>(event)->event;
            break;
        case XCB_GE_GENERIC: {
            // Qt takes the pointer through the X Input extension, whose press events name the
            // window at the same place as every device event of that extension.
            const auto *generic = reinterpret_cast<const xcb_ge_generic_event_t *>(event);
            constexpr uint16_t inputButtonPress = 4;
            constexpr uint16_t inputTouchBegin = 18;
            constexpr size_t inputEventWindow = 24;
            if (generic->extension != m_inputExtension
                || (generic->event_type != inputButtonPress && generic->event_type != inputTouchBegin))
                return false;
            std::memcpy(&target, reinterpret_cast<const char *>(event) + inputEventWindow, sizeof target);
            break;
        }
        default:
            return false;
        }
        const QWidget *modal = QApplication::activeModalWidget();
        if (!modal)
            return false;
        for (const QWidget *widget : QApplication::topLevelWidgets()) {
            if (widget != modal && widget->testAttribute(Qt::WA_WState_Created) && widget->internalWinId() == target) {
                QTimer::singleShot(0, qApp, &raiseModalWindow);
                break;
            }
        }
        return false;
    }

private:
    uint8_t m_inputExtension = 0;
};

// A window manager frames a window when it takes it over, and it may do so after the window's
// last event that Qt passes on as a move or an exposure: a configure notice that moves nothing
// (Qt measures the frame anew after each), or the frame's extents written to the window. Each
// asks the window's form to look for its frame once Qt has read the event; without a window
// manager none comes, and nothing runs.
class FrameNotices : public QObject, public QAbstractNativeEventFilter
{
public:
    using QObject::QObject;

    bool nativeEventFilter(const QByteArray &type, void *message, qintptr *) override
    {
        if (type != "xcb_generic_event_t")
            return false;
        const auto *event = static_cast<const xcb_generic_event_t *>(message);
        switch (event->response_type & 0x7f) {
        case XCB_CONFIGURE_NOTIFY:
            FormWindow::frameNotice(reinterpret_cast<const xcb_configure_notify_event_t *>(event)->window);
            break;
        case XCB_PROPERTY_NOTIFY:
            FormWindow::frameNotice(reinterpret_cast<const xcb_property_notify_event_t *>(event)->window);
            break;
        default:
            break;
        }
        return false;
    }
};

void watchFrameNotices()
{
    static QPointer<FrameNotices> filter;
    if (!qApp || filter || windowSystem() != WindowSystem::X11 || !connection())
        return;
    filter = new FrameNotices(qApp);
    qApp->installNativeEventFilter(filter);
}

void watchBlockedInput()
{
    // Once per application object, which owns the filter.
    static QPointer<BlockedInput> filter;
    if (!qApp || filter || windowSystem() != WindowSystem::X11 || !connection())
        return;
    filter = new BlockedInput(connection(), qApp);
    qApp->installNativeEventFilter(filter);
}

} // namespace x11
#else
// Without the X client library the program runs on no X server.
namespace x11 {
bool iconic(QWindow *)
{
    return false;
}
void changeState(QWindow *, bool, const char *, const char * = nullptr)
{
}
void addStateBeforeMap(QWindow *, const char *)
{
}
void watchBlockedInput()
{
}
void watchFrameNotices()
{
}
} // namespace x11
#endif

FormWindow *formWindowOf(const QWidget *widget)
{
    return widget->findChild<FormWindow *>(QString(), Qt::FindDirectChildrenOnly);
}

} // namespace

WindowSystem windowSystem()
{
    // The platform is known once the toolkit has started, and it does not change afterwards.
    if (!qGuiApp)
        return WindowSystem::Other;
    static const WindowSystem decided = decideWindowSystem();
    return decided;
}

bool drawsOwnFrame()
{
    static const bool draws = windowSystem() == WindowSystem::Wayland && !compositorDecorates();
    return draws;
}

bool displayConnectionLost()
{
#if defined(ZEMLO_XCB)
    static xcb_connection_t *const noted = windowSystem() == WindowSystem::X11 ? x11::connection() : nullptr;
    return noted && xcb_connection_has_error(noted);
#else
    return false;
#endif
}

QString unsupportedDisplay()
{
#if defined(ZEMLO_XCB)
    if (windowSystem() != WindowSystem::X11)
        return {};
    xcb_connection_t *connection = x11::connection();
    if (!connection)
        return {};
    // Qt shows its windows in the visual of the screen's root window.
    static const char *const classes[] = {"StaticGray",  "GrayScale", "StaticColor",
                                          "PseudoColor", "TrueColor", "DirectColor"};
    for (auto roots = xcb_setup_roots_iterator(xcb_get_setup(connection)); roots.rem; xcb_screen_next(&roots)) {
        const xcb_screen_t *screen = roots.data;
        for (auto depths = xcb_screen_allowed_depths_iterator(screen); depths.rem; xcb_depth_next(&depths)) {
            for (auto visuals = xcb_depth_visuals_iterator(depths.data); visuals.rem; xcb_visualtype_next(&visuals)) {
                const xcb_visualtype_t *visual = visuals.data;
                if (visual->visual_id != screen->root_visual)
                    continue;
                const bool colours = visual->_class == XCB_VISUAL_CLASS_TRUE_COLOR
                    || visual->_class == XCB_VISUAL_CLASS_DIRECT_COLOR;
                if (colours && depths.data->depth >= 15)
                    continue;
                const char *kind = visual->_class < std::size(classes) ? classes[visual->_class] : "unknown";
                return QStringLiteral("the display has %1-bit %2 colours; the program needs TrueColor of 16 bits "
                                      "or more")
                    .arg(depths.data->depth)
                    .arg(QLatin1String(kind));
            }
        }
    }
#endif
    return {};
}

QMargins plausibleFrame(const QMargins &frame)
{
    const auto plausible = [](int margin) { return margin >= 0 && margin <= MaxPlausibleFrameMargin; };
    if (plausible(frame.left()) && plausible(frame.top()) && plausible(frame.right()) && plausible(frame.bottom()))
        return frame;
    return {};
}

QPoint centredFramePosition(const QSize &outer, const QRect &area)
{
    // A window larger than the work area keeps its title bar and menu bar on it.
    return {area.x() + std::max(0, (area.width() - outer.width()) / 2),
            area.y() + std::max(0, (area.height() - outer.height()) / 2)};
}

QSize classicClientSize(const QSize &outer, bool sizeable)
{
    const int border = sizeable ? ClassicSizingBorder : ClassicFixedBorder;
    return outer - QSize(2 * border, 2 * border + ClassicCaption);
}

FormWindow::FormWindow(QWidget *form)
    : QObject(form)
    , m_form(form)
{
    form->installEventFilter(this);
}

Qt::WindowFlags FormWindow::flags(const Role &role)
{
    // A dialog is kept above its owner, minimised with it and has no taskbar entry of its own.
    const Qt::WindowFlags type = role.dialog ? Qt::Dialog : Qt::Window;
    // Qt's own title bar would offer what the window refuses; the layer draws the frame and its
    // buttons instead. Qt drops the frameless hint of a window that asks for title-bar buttons.
    if (role.drawnFrame)
        return type | Qt::FramelessWindowHint;
    Qt::WindowFlags flags = type | Qt::CustomizeWindowHint | Qt::WindowTitleHint;
    if (role.systemMenu)
        flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
    if (role.minimize)
        flags |= Qt::WindowMinimizeButtonHint;
    if (role.maximize)
        flags |= Qt::WindowMaximizeButtonHint;
#ifdef Q_OS_WIN
    // Windows gives a fixed window the thin frame of a classic single border, which it neither
    // resizes nor maximises; with the sizing frame Qt otherwise gives it, it would offer both.
    if (role.fixed)
        flags |= Qt::MSWindowsFixedSizeDialogHint;
#endif
    return flags;
}

void FormWindow::fixClientSize(QWidget *client, const QSize &size)
{
    client->setFixedSize(size);
    // A least size equal to the largest is what window managers and compositors take for a
    // fixed window.
    m_form->layout()->setSizeConstraint(QLayout::SetFixedSize);
}

// A Wayland compositor's maximised or full-screen state must be answered with the size it
// configures, or it ends the program; a window that cannot grow cannot. Asked for such a state,
// the window may grow until the state is undone.
void FormWindow::letGrow(bool grow)
{
    if (grow == m_growing || !m_form->layout())
        return;
    m_growing = grow;
    m_form->layout()->setSizeConstraint(grow ? QLayout::SetMinimumSize : QLayout::SetFixedSize);
    if (grow)
        m_form->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
}

bool FormWindow::isFixedSize() const
{
    const QLayout *layout = m_form->layout();
    return m_fixed
        && (m_form->minimumSize() == m_form->maximumSize()
            || (layout && layout->sizeConstraint() == QLayout::SetMinimumSize));
}

void FormWindow::showModallyFor(QWidget *owner)
{
    m_owner = owner;
    m_form->setWindowModality(Qt::ApplicationModal);
}

void FormWindow::placeForShowing()
{
    // A window comes back in the state it was closed in, as a classic form keeps its window
    // state between showings. Qt keeps a maximised state over a hide, but shows the window
    // with its maximised size as its own, so that the window manager has nothing else to
    // restore it to, and a move to the centre then ends the state.
    const Qt::WindowStates large = m_form->windowState() & LargeStates;
    if (large) {
        const Qt::WindowStates state = m_form->windowState();
        const QSize normal = m_form->normalGeometry().size();
        m_form->setWindowState(state & ~large);
        m_form->resize(normal);
        if (m_centred)
            centre();
        m_form->setWindowState(state);
    } else if (m_centred) {
        centre();
        m_centrePending = true;
        m_frameLooks = 0;
    }
}

void FormWindow::prepareShowing()
{
    m_taskbarLeft = false;
    x11::watchBlockedInput();
    x11::watchFrameNotices();
    watchWindow();
    // The offscreen platform has no window manager to tell; there a transient parent only
    // throws its made-up frame and activation off.
    if (windowSystem() != WindowSystem::Offscreen)
        m_form->windowHandle()->setTransientParent(m_owner ? m_owner->windowHandle() : nullptr);
}

void FormWindow::watchWindow()
{
    QWindow *window = m_form->windowHandle();
    if (!window || window == m_watched)
        return;
    m_watched = window;
    window->installEventFilter(this);
    // Runs as soon as the window system or a title bar changes the state, before the widget
    // has been laid out for it.
    connect(window, &QWindow::windowStateChanged, this, &FormWindow::stateChanged);
}

void FormWindow::stateChanged(Qt::WindowState state)
{
    keepNormalState();
    carryOwnedWindows(state == Qt::WindowMinimized);
}

// A window shown modally for this one is minimised with it, whether or not the window manager
// does so for a modal dialog; it comes back once the blocked window is activated again. Most
// window managers minimise the dialog themselves, while they minimise this window; it is asked
// of the others once this window has stayed minimised for a moment, and only then, since a
// late request would minimise the dialog again after both came back.
void FormWindow::carryOwnedWindows(bool minimised)
{
    if (windowSystem() != WindowSystem::X11)
        return;
    const auto owned = [this] {
        QList<FormWindow *> found;
        for (QWidget *widget : QApplication::topLevelWidgets()) {
            FormWindow *form = widget != m_form && widget->isVisible() ? formWindowOf(widget) : nullptr;
            if (form && form->m_owner == m_form && widget->windowHandle())
                found << form;
        }
        return found;
    };
    if (!minimised) {
        // What this window minimised comes back with it; a window manager that has not
        // minimised a dialog itself does not bring it back either.
        for (FormWindow *form : owned()) {
            QWindow *window = form->m_form->windowHandle();
            if (form->m_carried && (window->windowStates() & Qt::WindowMinimized))
                window->setWindowStates(window->windowStates() & ~Qt::WindowMinimized);
            form->m_carried = false;
        }
        return;
    }
    QTimer::singleShot(FrameLookInterval, this, [this, owned] {
        QWindow *own = m_form->windowHandle();
        if (!own || !x11::iconic(own))
            return;
        for (FormWindow *form : owned()) {
            QWindow *window = form->m_form->windowHandle();
            if (!(window->windowStates() & Qt::WindowMinimized) && !x11::iconic(window)) {
                form->m_carried = true;
                window->setWindowStates(window->windowStates() | Qt::WindowMinimized);
            }
        }
    });
}

void raiseModalWindow()
{
    QWidget *modal = QApplication::activeModalWidget();
    if (!modal || !modal->isVisible())
        return;
    if (QWindow *window = modal->windowHandle(); window && (window->windowStates() & Qt::WindowMinimized))
        window->setWindowStates(window->windowStates() & ~Qt::WindowMinimized);
    modal->raise();
    modal->activateWindow();
}

// A fixed-size window is never maximised or full screen: whoever asks for it, a window manager
// that ignores the size hints, a key binding or a title bar button, the state is undone at once.
void FormWindow::keepNormalState()
{
    QWindow *window = m_form->windowHandle();
    if (!window || !m_fixed)
        return;
    if (!(window->windowStates() & LargeStates)) {
        // A window that grew for a state but never got larger is fixed again at once, but not
        // while the state it asked for is still to be answered at its size: the compositor's
        // report of the state before, read late, comes here too, and a window fixed then could
        // not take the size the state comes with.
        if (m_growing && !m_dropAfterPaint && m_form->size() == m_form->minimumSize())
            QTimer::singleShot(0, this, [this] {
                QWindow *window = m_form->windowHandle();
                if (window && !m_dropAfterPaint && !(window->windowStates() & LargeStates)
                    && m_form->size() == m_form->minimumSize())
                    letGrow(false);
            });
        return;
    }
    if (sizedByCompositor()) {
        // Asked for by the program itself, as by Qt's title bar, the state comes with a large
        // size to answer; the compositor counts the state as held only once the window has
        // shown itself at that size, and asked to undo it any sooner, it would let the request
        // pass and keep the state. The size is taken back only after its next configure.
        letGrow(true);
        m_stateDropped = true;
        m_dropAfterPaint = true;
        // A compositor that gave the state on its own has configured the fixed size already;
        // the window that did not grow undoes it after a while, or, where the state went again
        // without it growing, is fixed again.
        QTimer::singleShot(PlaceHoldTime, this, [this] {
            QWindow *window = m_form->windowHandle();
            if (!m_dropAfterPaint || !window || m_form->size() != m_form->minimumSize())
                return;
            m_dropAfterPaint = false;
            if (window->windowStates() & LargeStates)
                dropLargeState();
            else
                keepNormalState();
        });
        return;
    }
    // Some window managers leave the window where the state put it once it is undone.
    refused();
    dropLargeState();
}

void FormWindow::dropLargeState()
{
    if (QWindow *window = m_form->windowHandle())
        window->setWindowStates(window->windowStates() & ~LargeStates);
}

// Another program or the window manager may resize a fixed-size window whatever its size hints
// say; the window takes its size back. Any window takes back its least size.
void FormWindow::holdSize()
{
    QWindow *window = m_form->windowHandle();
    // Back at its size in its normal state, which the compositor has configured, the window that
    // grew for a state is fixed again, and the compositor told so.
    if (window && m_growing && !(window->windowStates() & LargeStates) && window->size() == m_form->minimumSize())
        QTimer::singleShot(0, this, [this] {
            QWindow *window = m_form->windowHandle();
            if (window && !(window->windowStates() & LargeStates) && window->size() == m_form->minimumSize())
                letGrow(false);
        });
    // Until the window is framed and placed at a showing, its size is its own.
    if (!window || !m_form->isVisible() || m_frame.isNull() || m_centrePending
        || (window->windowStates() & (Qt::WindowMinimized | LargeStates)))
        return;
    const QSize least = m_form->minimumSize();
    if (!isFixedSize()) {
        if (window->size() != window->size().expandedTo(least))
            QTimer::singleShot(0, this, [this] {
                const QSize size = m_form->size();
                if (!(m_form->windowState() & LargeStates) && size != size.expandedTo(m_form->minimumSize()))
                    m_form->resize(size.expandedTo(m_form->minimumSize()));
            });
        return;
    }
    if (m_stateDropped) {
        m_stateDropped = window->size() != least;
        return;
    }
    if (window->size() != least) {
        // A window manager may maximise in one direction only, a state Qt has no name for; it
        // keeps the size until the state is gone. It may write the state only after the size
        // has come here, so the state is not looked for: asked to remove a state it has not
        // given, a window manager does nothing.
        if (windowSystem() == WindowSystem::X11)
            x11::changeState(window, false, "_NET_WM_STATE_MAXIMIZED_HORZ", "_NET_WM_STATE_MAXIMIZED_VERT");
        refused();
        QTimer::singleShot(0, this, [this] {
            if (isFixedSize() && m_form->size() != m_form->minimumSize())
                m_form->resize(m_form->minimumSize());
        });
    }
}

// A fixed window stays where it stands: for a while after a refused state or size, wherever the
// window manager puts it, it goes back; at any other time, where it is moved at its own size in
// its normal state it stands from then on.
void FormWindow::keepPlace()
{
    QWindow *window = m_form->windowHandle();
    if (!window || !m_fixed || m_centrePending || windowSystem() != WindowSystem::X11
        || (window->windowStates() & (Qt::WindowMinimized | LargeStates)) || window->size() != m_form->minimumSize()
        || plausibleFrame(window->frameMargins()).isNull())
        return;
    const QPoint at = window->framePosition();
    const bool holding = m_placeKnown && m_sinceRefusal.isValid() && !m_sinceRefusal.hasExpired(PlaceHoldTime);
    if (!holding) {
        m_place = at;
        m_placeKnown = true;
        return;
    }
    if (at != m_place) {
        window->setFramePosition(m_place);
        // A window manager still busy undoing the state may pass the move over and send no
        // further event; look again.
        QTimer::singleShot(FrameLookInterval, this, [this] { keepPlace(); });
    }
}

void FormWindow::refused()
{
    m_sinceRefusal.start();
}

bool FormWindow::dropsAfterPaint(const QEvent *event) const
{
    // The window paints and shows itself at its new size in this update; the state goes after.
    return event->type() == QEvent::UpdateRequest && m_dropAfterPaint && m_form->size() != m_form->minimumSize();
}

void FormWindow::painted()
{
    m_dropAfterPaint = false;
    dropLargeState();
}

bool FormWindow::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    if (watched == m_form->windowHandle() && type == QEvent::Close) {
        // Qt ends the native window of a window that closes, and makes a new one at the next
        // showing. A form keeps one native window for its whole life, as a classic form keeps its
        // window handle: the window system, the window manager and a screen reader meet the same
        // window at every showing, and the focus is in place as soon as it is mapped. The form
        // runs its close as Qt would and is hidden; the native window stays.
        QCloseEvent asked;
        QCoreApplication::sendEvent(m_form, &asked);
        if (asked.isAccepted() && !m_form->isHidden())
            m_form->hide();
        event->setAccepted(asked.isAccepted());
        return true;
    }
    // A window that a modal window blocks, activated from a taskbar, a pager or a click, hands
    // the activation on to the modal window, wherever that went.
    if (watched == m_form && type == QEvent::WindowActivate && QApplication::activeModalWidget()
        && QApplication::activeModalWidget() != m_form && !m_form->isAncestorOf(QApplication::activeModalWidget()))
        QTimer::singleShot(0, this, &raiseModalWindow);
    if (watched == m_form->windowHandle() && (type == QEvent::Expose || type == QEvent::Move))
        fitFrame();
    if (watched == m_form->windowHandle() && type == QEvent::Resize)
        holdSize();
    if (watched == m_form->windowHandle() && (type == QEvent::Move || type == QEvent::Resize))
        keepPlace();
    if (watched == m_form->windowHandle() && type == QEvent::Expose && m_dialog && !m_taskbarLeft
        && windowSystem() == WindowSystem::X11 && m_form->windowHandle()->isExposed()) {
        // A dialog has no taskbar entry of its own; some window managers leave a transient dialog
        // one unless it says so itself. A mapped window asks the window manager for a state; Qt
        // writes the window's own state property anew at each showing.
        m_taskbarLeft = true;
        x11::changeState(m_form->windowHandle(), true, "_NET_WM_STATE_SKIP_TASKBAR");
    }
    return QObject::eventFilter(watched, event);
}

// The window manager frames the window anew at each showing, and the frame's size is known only
// once it has. The first time, fit the outer size the description asks for; each time, centre
// the frame, not just the client area. A maximised window has a frame of its own, which is not
// the one to centre by.
void FormWindow::fitFrame()
{
    const QMargins frame = plausibleFrame(m_form->windowHandle()->frameMargins());
    if (m_form->windowState() & LargeStates)
        return;
    if (frame.isNull()) {
        // A window manager may frame the window later. On X11 the window system's notices bring
        // the frame (frameNotice); elsewhere, where nothing reports it, look again for a while.
        if (windowSystem() != WindowSystem::X11 && m_centrePending && m_form->isVisible()
            && m_frameLooks++ < FrameLooks)
            QTimer::singleShot(FrameLookInterval, this, [this] {
                if (m_form->isVisible() && m_form->windowHandle())
                    fitFrame();
            });
        return;
    }
    if (m_frame.isNull() && m_outerToFit.isValid())
        m_form->resize(m_outerToFit.shrunkBy(frame).expandedTo(m_form->minimumSize()));
    m_frame = frame;
    if (m_centrePending) {
        m_centrePending = false;
        centre();
    }
}

void FormWindow::frameNotice(quintptr nativeWindow)
{
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        FormWindow *form = widget->isVisible() && widget->internalWinId() == nativeWindow ? formWindowOf(widget)
                                                                                          : nullptr;
        if (!form || !form->m_centrePending || form->m_frameLookQueued)
            continue;
        form->m_frameLookQueued = true;
        QMetaObject::invokeMethod(
            form,
            [form] {
                form->m_frameLookQueued = false;
                if (form->m_centrePending && form->m_form->isVisible() && form->m_form->windowHandle())
                    form->fitFrame();
            },
            Qt::QueuedConnection);
    }
}

void FormWindow::centre()
{
    m_form->ensurePolished();
    if (m_form->layout())
        m_form->layout()->activate();
    const QScreen *target = m_form->screen() ? m_form->screen() : QGuiApplication::primaryScreen();
    if (!target)
        return;
    QWindow *window = m_form->windowHandle();
    const QMargins frame = !m_frame.isNull() ? m_frame : window ? plausibleFrame(window->frameMargins()) : QMargins();
    const QSize outer = m_form->size().grownBy(frame);
    const QPoint frameAt = centredFramePosition(outer, target->availableGeometry());
    if (!window || (!m_form->isVisible() && frame.isNull()))
        m_form->move(frameAt); // for a window not framed yet, a position is the frame's
    else if (m_form->isVisible())
        window->setFramePosition(frameAt);
    else
        m_form->setGeometry(QRect(frameAt + QPoint(frame.left(), frame.top()), m_form->size()));
    if (!frame.isNull()) {
        m_place = frameAt;
        m_placeKnown = true;
    }
}
