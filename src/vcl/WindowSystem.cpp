#include "WindowSystem.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QLayout>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <QWindow>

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

// The compositor, not the program, decides a window's size on Wayland.
bool sizedByCompositor()
{
    return windowSystem() == WindowSystem::Wayland;
}

constexpr Qt::WindowStates LargeStates = Qt::WindowMaximized | Qt::WindowFullScreen;

} // namespace

WindowSystem windowSystem()
{
    // The platform is known once the toolkit has started, and it does not change afterwards.
    if (!qGuiApp)
        return WindowSystem::Other;
    static const WindowSystem decided = decideWindowSystem();
    return decided;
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
    return {area.x() + (area.width() - outer.width()) / 2, area.y() + (area.height() - outer.height()) / 2};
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
}

Qt::WindowFlags FormWindow::flags(const Role &role)
{
    // A dialog is kept above its owner, minimised with it and has no taskbar entry of its own.
    Qt::WindowFlags flags = (role.dialog ? Qt::Dialog : Qt::Window) | Qt::CustomizeWindowHint | Qt::WindowTitleHint;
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
    // A Wayland compositor's maximised or full-screen state must be answered with the size it
    // configures, or it ends the program; a window that cannot grow cannot. There the window
    // keeps its minimum only and takes its size back once the state is undone.
    m_form->layout()->setSizeConstraint(sizedByCompositor() ? QLayout::SetMinimumSize : QLayout::SetFixedSize);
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
    connect(window, &QWindow::windowStateChanged, this, &FormWindow::keepNormalState);
}

// A fixed-size window is never maximised or full screen: whoever asks for it, a window manager
// that ignores the size hints, a key binding or a title bar button, the state is undone at once.
void FormWindow::keepNormalState()
{
    QWindow *window = m_form->windowHandle();
    if (!window || !m_fixed)
        return;
    if (!(window->windowStates() & LargeStates))
        return;
    if (sizedByCompositor()) {
        // The compositor has configured the large size, and it counts the state as held only
        // once the window has shown itself at that size; asked to undo it any sooner, it would
        // let the request pass and keep the state. The size is taken back only after its next
        // configure.
        m_stateDropped = true;
        m_dropAfterPaint = true;
        return;
    }
    dropLargeState();
}

void FormWindow::dropLargeState()
{
    if (QWindow *window = m_form->windowHandle())
        window->setWindowStates(window->windowStates() & ~LargeStates);
}

// Another program or the window manager may resize a fixed-size window whatever its size hints
// say; the window takes its size back.
void FormWindow::holdSize()
{
    // Until the window is framed and placed at a showing, its size is its own.
    QWindow *window = m_form->windowHandle();
    if (!window || !isFixedSize() || !m_form->isVisible() || m_frame.isNull() || m_centrePending
        || (window->windowStates() & (Qt::WindowMinimized | LargeStates)))
        return;
    if (m_stateDropped) {
        m_stateDropped = window->size() != m_form->minimumSize();
        return;
    }
    if (window->size() != m_form->minimumSize()) {
        QTimer::singleShot(0, this, [this] {
            if (isFixedSize() && m_form->size() != m_form->minimumSize())
                m_form->resize(m_form->minimumSize());
        });
    }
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
    if (watched == m_form->windowHandle() && (type == QEvent::Expose || type == QEvent::Move))
        fitFrame();
    if (watched == m_form->windowHandle() && type == QEvent::Resize)
        holdSize();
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
        // A window manager may frame the window after its last event to the window; look again
        // for a while.
        if (m_centrePending && m_form->isVisible() && m_frameLooks++ < FrameLooks)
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
}
