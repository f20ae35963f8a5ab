#include "TypeAhead.h"

#include "WindowSystem.h"

#include <QAbstractNativeEventFilter>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <deque>
#include <memory>

#if defined(ZEMLO_XCB)
#include <xcb/xcb.h>
#endif

namespace {

// Keys reach the program in two steps: the platform reads them from the window system and queues
// them, and the toolkit delivers the queued keys to a window a moment later. A command fires
// during a delivery, when later keys may already be queued; those are held as the toolkit
// delivers them. Under X11 the keys the connection reads from then on are held before the
// toolkit sees them, and are sent again to the program's own window once they may go on: Qt
// reads a key sent back as it reads one from the keyboard, and gives it to its focus window.
class KeyHold : public QObject, public QAbstractNativeEventFilter
{
public:
    static KeyHold *instance()
    {
        static QPointer<KeyHold> hold;
        if (!hold && qGuiApp)
            hold = new KeyHold;
        return hold;
    }

    void fired()
    {
        ++m_commands;
        changed();
    }

    void done()
    {
        if (m_commands > 0)
            --m_commands;
        changed();
    }

    void shown(QWindow *window)
    {
        if (!holding() || !window)
            return;
        // The command has reached its window; the keys now wait for that window alone.
        m_commands = 0;
        m_waitingForNextFocus = false;
        m_target = window;
        m_waitingForFocus = QGuiApplication::focusWindow() != window;
        changed();
    }

    void hidden(QWindow *window)
    {
        if (!window)
            return;
        m_delivered.erase(std::remove_if(m_delivered.begin(), m_delivered.end(),
                                         [window](const Delivered &key) { return key.window == window; }),
                          m_delivered.end());
#if defined(ZEMLO_XCB)
        const auto id = xcb_window_t(window->winId());
        m_read.erase(std::remove_if(m_read.begin(), m_read.end(),
                                    [id](const xcb_key_press_event_t &key) { return key.event == id; }),
                     m_read.end());
#endif
        if (m_target == window) {
            m_target = nullptr;
            m_waitingForFocus = false;
        }
        changed();
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        const QEvent::Type type = event->type();
        if ((type != QEvent::KeyPress && type != QEvent::KeyRelease && type != QEvent::ShortcutOverride)
            || !(watched->isWindowType() || watched->isWidgetType()) || !event->spontaneous())
            return false;
        QWindow *window = watched->isWindowType() ? static_cast<QWindow *>(watched)
                                                  : static_cast<QWidget *>(watched)->window()->windowHandle();
        if (!holding() && m_delivered.empty()) {
            // Qt gives the keys to the window it last knew to have the focus. A window just
            // closed keeps that place until the window system has moved the focus on, and the
            // keys typed meanwhile would change its controls unseen: they wait for the window
            // that takes the focus next.
            // Only a form's window: a list's popup that has just closed hands its keys back to
            // its window as Qt sees fit.
            const Qt::WindowType kind = window ? window->type() : Qt::Widget;
            if (!window || window->isVisible() || (kind != Qt::Window && kind != Qt::Dialog))
                return false;
            QWindow *focus = QGuiApplication::focusWindow();
            if (focus && focus != window && focus->isVisible()) {
                // The focus has moved on already: the key goes there.
                if (type != QEvent::ShortcutOverride) {
                    std::unique_ptr<QEvent> key(event->clone());
                    QCoreApplication::sendEvent(focus, key.get());
                }
                event->accept();
                return true;
            }
            m_waitingForNextFocus = true;
            changed();
        }
        if (type == QEvent::ShortcutOverride) {
            // Claimed, so that no shortcut of the window the key was typed in fires.
            event->accept();
            return true;
        }
        m_delivered.push_back({window, std::unique_ptr<QEvent>(event->clone())});
        return true;
    }

private:
    KeyHold()
        : QObject(qGuiApp)
    {
        qGuiApp->installEventFilter(this);
        connect(qGuiApp, &QGuiApplication::focusWindowChanged, this, [this](QWindow *focus) {
            if (m_waitingForFocus && focus && focus == m_target) {
                m_waitingForFocus = false;
                changed();
            } else if (m_waitingForNextFocus && focus && focus->isVisible() && !m_waitingForFocus) {
                m_waitingForNextFocus = false;
                m_target = focus;
                changed();
            }
        });
        // However the window system answers, typing is never held for long: past this, the keys
        // go to whichever window has the focus, as they would have without waiting.
        m_patience.setSingleShot(true);
        m_patience.setInterval(3000);
        connect(&m_patience, &QTimer::timeout, this, [this] {
            m_commands = 0;
            m_waitingForFocus = false;
            m_waitingForNextFocus = false;
#if defined(ZEMLO_XCB)
            m_inFlight.clear();
#endif
            changed();
        });
#if defined(ZEMLO_XCB)
        if (windowSystem() == WindowSystem::X11) {
            auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
            m_connection = x11 ? x11->connection() : nullptr;
            if (m_connection)
                qGuiApp->installNativeEventFilter(this);
        }
#endif
    }

    bool holding() const
    {
        return m_commands > 0 || m_waitingForFocus || m_waitingForNextFocus;
    }

    void changed()
    {
        if (m_waitingForFocus && (!m_target || !m_target->isVisible()))
            m_waitingForFocus = false;
        // Those the toolkit delivered come first: they were read before the others.
        while (!holding() && !m_delivered.empty()) {
            Delivered key = std::move(m_delivered.front());
            m_delivered.pop_front();
            // A window closed in the meantime takes none of them.
            QWindow *to = m_target && m_target->isVisible() ? m_target.data() : key.window.data();
            if (to && to->isVisible())
                QCoreApplication::sendEvent(to, key.event.get());
        }
        if (holding() || stillInFlight()) {
            if (!m_patience.isActive())
                m_patience.start();
            return;
        }
        if (!sendRead())
            m_patience.stop();
        m_target = nullptr;
    }

#if defined(ZEMLO_XCB)
public:
    bool nativeEventFilter(const QByteArray &type, void *message, qintptr *) override
    {
        if (type != "xcb_generic_event_t")
            return false;
        const auto *event = static_cast<const xcb_generic_event_t *>(message);
        const uint8_t kind = event->response_type & 0x7f;
        if (kind != XCB_KEY_PRESS && kind != XCB_KEY_RELEASE)
            return false;
        const auto *key = static_cast<const xcb_key_press_event_t *>(message);
        if (event->response_type & 0x80) {
            if (m_inFlight.empty() || !sameKey(m_inFlight.front(), *key))
                return false;
            m_inFlight.pop_front();
            if (m_inFlight.empty())
                QTimer::singleShot(0, this, [this] { changed(); });
            // A key sent back may have fired a command; the keys after it wait for that one.
            if (!holding())
                return false;
            m_read.push_back(*key);
            return true;
        }
        if (!holding() && m_inFlight.empty() && m_read.empty())
            return false;
        // Keys that come while earlier ones are still on their way wait behind them.
        m_read.push_back(*key);
        return true;
    }

private:
    static bool sameKey(const xcb_key_press_event_t &a, const xcb_key_press_event_t &b)
    {
        return (a.response_type & 0x7f) == (b.response_type & 0x7f) && a.detail == b.detail && a.state == b.state
            && a.time == b.time;
    }

    bool stillInFlight() const
    {
        return !m_inFlight.empty();
    }

    // Sends the keys held before the toolkit saw them; false if there were none.
    bool sendRead()
    {
        if (m_read.empty())
            return false;
        // To the window the command showed, or where each key was typed; the program's own
        // window receives what is sent to it with no event mask.
        const xcb_window_t target = m_target && m_target->isVisible() ? xcb_window_t(m_target->winId()) : 0;
        for (xcb_key_press_event_t key : m_read) {
            key.response_type &= 0x7f;
            if (target) {
                key.event = target;
                key.child = XCB_NONE;
            }
            xcb_send_event(m_connection, false, key.event, XCB_EVENT_MASK_NO_EVENT,
                           reinterpret_cast<const char *>(&key));
            m_inFlight.push_back(key);
        }
        m_read.clear();
        xcb_flush(m_connection);
        m_patience.start();
        return true;
    }

    xcb_connection_t *m_connection = nullptr;
    std::deque<xcb_key_press_event_t> m_read;
    std::deque<xcb_key_press_event_t> m_inFlight;
#else
public:
    bool nativeEventFilter(const QByteArray &, void *, qintptr *) override
    {
        return false;
    }

private:
    bool stillInFlight() const
    {
        return false;
    }
    bool sendRead()
    {
        return false;
    }
#endif

    struct Delivered
    {
        QPointer<QWindow> window;
        std::unique_ptr<QEvent> event;
    };

    int m_commands = 0;
    bool m_waitingForFocus = false;
    bool m_waitingForNextFocus = false;
    QPointer<QWindow> m_target;
    std::deque<Delivered> m_delivered;
    QTimer m_patience;
};

} // namespace

void TypeAhead::commandFired()
{
    if (KeyHold *hold = KeyHold::instance())
        hold->fired();
}

void TypeAhead::commandDone()
{
    if (KeyHold *hold = KeyHold::instance())
        hold->done();
}

void TypeAhead::windowShown(QWindow *window)
{
    if (KeyHold *hold = KeyHold::instance())
        hold->shown(window);
}

void TypeAhead::windowHidden(QWindow *window)
{
    if (KeyHold *hold = KeyHold::instance())
        hold->hidden(window);
}
