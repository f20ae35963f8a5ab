#pragma once

// The layer's one place for the window system: how a form's window gets along with a window
// manager or compositor. Private to the layer; TForm asks it and keeps the classic form's face.

#include <QElapsedTimer>
#include <QMargins>
#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QRect>
#include <QSize>
#include <QString>

class QWidget;
class QWindow;

// The window system the program runs on, decided once the toolkit has started.
enum class WindowSystem { X11, Wayland, Offscreen, Other };
WindowSystem windowSystem();

// Whether the layer draws the forms' frame itself: on a Wayland compositor that leaves the
// decoration to the program, where Qt's own title bar knows nothing of a fixed window.
bool drawsOwnFrame();

// Why the display cannot show the program's windows, or empty when it can. Qt draws into
// images of 16 bits or more per pixel and has no way to show them on a display of fewer colours,
// such as an 8-bit PseudoColor X server: there it fails inside its painting.
QString unsupportedDisplay();
// Whether the connection to the display has broken. The first call, once the toolkit has
// started, notes the connection; later calls only read its state, from any thread.
bool displayConnectionLost();

// A window manager's frame is never wider than this on any side; a larger margin measured from
// the window tree means the window has not been framed yet.
constexpr int MaxPlausibleFrameMargin = 100;
// Where no window system event reports a frame that comes late, the frame is looked for again
// this often, this many times; the same interval serves other looks after a window manager's
// change that may not be complete yet.
constexpr int FrameLookInterval = 20; // milliseconds
constexpr int FrameLooks = 50;
// After a refused state or size, a window manager may still move the window where the state
// would have put it; for this long the fixed window goes back to its place after any move.
constexpr int PlaceHoldTime = 1000; // milliseconds
// The classic frame the form descriptions' outer sizes include: sizing borders, the thinner
// border of a fixed window, and the caption.
constexpr int ClassicSizingBorder = 4;
constexpr int ClassicFixedBorder = 3;
constexpr int ClassicCaption = 19;

// The frame as measured, or none while it is not plausible yet: before the window manager has
// framed a window, the frame measured from the window tree can come out negative or as large as
// the screen.
QMargins plausibleFrame(const QMargins &frame);
// Where the frame's top-left corner goes to centre a window of the outer size on the work area;
// that corner stays inside the work area, however large the window.
QPoint centredFramePosition(const QSize &outer, const QRect &area);
// The client area inside the outer size with a classic frame.
QSize classicClientSize(const QSize &outer, bool sizeable);

// Brings back the modal window that blocks the others, if it was minimised on its own from
// outside, and raises and activates it.
void raiseModalWindow();

// A form's window toward the window system: its role (dialog or main window, owner, modality),
// the fixed size and the states it refuses, fitting the frame and centring on the work area.
class FormWindow : public QObject
{
    Q_OBJECT
public:
    explicit FormWindow(QWidget *form);

    struct Role
    {
        bool dialog = false;
        bool systemMenu = true;
        bool minimize = true;
        bool maximize = true;
        bool fixed = false;
        bool drawnFrame = false;
    };
    // The window flags that give the window its role and title bar buttons.
    static Qt::WindowFlags flags(const Role &role);

    // A fixed window refuses maximised and full-screen states and resizes; its client area is
    // given the size, and it grows only where the window system would otherwise end the program.
    void setFixed(bool fixed) { m_fixed = fixed; }
    void setDialog(bool dialog) { m_dialog = dialog; }
    void fixClientSize(QWidget *client, const QSize &size);
    bool isFixedSize() const;
    // The outer size to fit once the window's frame is known; invalid for none.
    void fitOuterSize(const QSize &outer) { m_outerToFit = outer; }
    void setCentred(bool centred) { m_centred = centred; }
    // The window that owns this one while it is shown modally; none otherwise.
    void showModallyFor(QWidget *owner);

    // Called before a hidden window is shown: restores its state and places it.
    void placeForShowing();
    // Called each time the window is shown, hidden or not, once it has its native window.
    void prepareShowing();
    // The form's UpdateRequest: whether a refused state is to be dropped once it is painted.
    bool dropsAfterPaint(const QEvent *event) const;
    void painted();

    void centre();
    // The window system reports a change of the native window's geometry or properties, which may
    // be the window manager's frame; a form waiting for its frame looks for it.
    static void frameNotice(quintptr nativeWindow);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void watchWindow();
    void stateChanged(Qt::WindowState state);
    void carryOwnedWindows(bool minimised);
    void keepPlace();
    void refused();
    void keepNormalState();
    void letGrow(bool grow);
    void dropLargeState();
    void fitFrame();
    void holdSize();

    QWidget *m_form;
    bool m_fixed = false;
    bool m_growing = false;
    bool m_dialog = false;
    // Minimised by its owner, which brings it back.
    bool m_carried = false;
    bool m_taskbarLeft = false;
    // Where the fixed window's frame stands, and how long ago a state or size was refused.
    QPoint m_place;
    bool m_placeKnown = false;
    QElapsedTimer m_sinceRefusal;
    bool m_centred = false;
    QSize m_outerToFit;
    QMargins m_frame;
    bool m_centrePending = false;
    bool m_stateDropped = false;
    bool m_dropAfterPaint = false;
    QPointer<QWindow> m_watched;
    QPointer<QWidget> m_owner;
    bool m_frameLookQueued = false;
    int m_frameLooks = 0;
};
