#include "Forms.h"

#include "Accessibility.h"
#include "Controls.h"
#include "DrawnFrame.h"
#include "Reader.h"
#include "TypeAhead.h"
#include "WindowSystem.h"

#include <QApplication>
#include <QCloseEvent>
#include <QEventLoop>
#include <QHideEvent>
#include <QLayout>
#include <QMenuBar>

#include <cstdlib>

TForm::TForm(QWidget *parent)
    : QMainWindow(parent)
{
    // Created in the body: its creation already sends the form an event.
    m_window = new FormWindow(this);
    installAccessibility();
    setWindowUnderConstruction(this);
}

TForm::~TForm()
{
    if (windowUnderConstruction() == this)
        setWindowUnderConstruction(nullptr);
}

TForm *TForm::underConstruction()
{
    return static_cast<TForm *>(windowUnderConstruction());
}

void TForm::Loaded()
{
    if (windowUnderConstruction() == this)
        setWindowUnderConstruction(nullptr);
    applyWindowSettings();
    bindHandlers(this);
    buildFocusChain(this, qobject_cast<QMenuBar *>(menuWidget()));
}

// The description names the font before any component, so the components take it once when
// they are created instead of being measured and laid out again for a font change.
void TForm::applyFont()
{
    if (m_fontName.isEmpty())
        return;
    QFont font(m_fontName);
    if (m_fontHeight != 0)
        font.setPixelSize(std::abs(m_fontHeight));
    setFont(font);
}

void TForm::applyWindowSettings()
{
    // A window fills itself with the palette's Window colour unless it fills its own background.
    setBackgroundRole(m_color == clBtnFace ? QPalette::Button : QPalette::Base);
    setAutoFillBackground(true);

    // Every form but the main one is a dialog of the main window to the window system, as the
    // classic application owns its secondary forms: kept above the main window, minimised with
    // it and without a taskbar entry of its own. It is typed so before any component is
    // registered with the accessibility bus.
    const TForm *mainForm = Application->MainForm();
    FormWindow::Role role;
    role.dialog = mainForm && mainForm != this;
    role.systemMenu = m_borderIcons.testFlag(biSystemMenu);
    role.minimize = m_borderIcons.testFlag(biMinimize);
    role.maximize = m_borderIcons.testFlag(biMaximize) && m_borderStyle == bsSizeable;
    role.fixed = m_borderStyle == bsSingle;
    role.drawnFrame = drawsOwnFrame() && isWindow();
    setWindowFlags(FormWindow::flags(role));
    // The drawn frame lies inside the form, in its contents margins; the client area keeps its size.
    QMargins frame;
    if (role.drawnFrame && !findChild<DrawnFrame *>()) {
        new DrawnFrame(this, m_borderStyle == bsSizeable, {role.minimize, role.maximize, role.systemMenu});
        frame = drawnFrameMargins(m_borderStyle == bsSizeable);
    }
    m_window->setDialog(role.dialog);
    m_window->setFixed(m_borderStyle == bsSingle);
    m_window->setCentred(m_position == poScreenCenter);

    QWidget *client = centralWidget();
    if (m_clientSize.isValid() && client) {
        if (m_borderStyle == bsSingle)
            m_window->fixClientSize(client, m_clientSize);
        else
            resize(QSize(m_clientSize.width(),
                         m_clientSize.height() + (menuWidget() ? menuWidget()->sizeHint().height() : 0))
                       .grownBy(frame));
    } else if (m_outerSize.isValid()) {
        // The frame is unknown until the window is first exposed; the client area is corrected then.
        // The controls were laid out in the client area a classic frame leaves inside the outer
        // size, so the window never shrinks below that, whatever frame it gets.
        setMinimumSize(classicClientSize(m_outerSize, m_borderStyle == bsSizeable).grownBy(frame));
        resize(m_outerSize);
        m_window->fitOuterSize(m_outerSize);
    }
}

void TForm::setVisible(bool visible)
{
    if (visible && !isVisible()) {
        m_window->setCentred(m_position == poScreenCenter);
        m_window->placeForShowing();
    }
    // A form embedded in another widget, as in Qt Designer's form editor, is no window: it has
    // no window of its own to watch or to make its owner's dialog.
    if (visible && isWindow()) {
        if (!windowHandle())
            create();
        m_window->prepareShowing();
    }
    const bool showing = visible && !isVisible();
    {
        const bool changes = isWindow() && visible != isVisible();
        WindowVisibilityChange change(changes ? this : nullptr, visible);
        QMainWindow::setVisible(visible);
    }
    if (visible)
        TypeAhead::windowShown(windowHandle());
    // The control with the focus shows its mark from the start, as after a Tab: Qt's style marks
    // a focused tab only once the focus has moved by keyboard in the window, and a showing
    // starts the window afresh.
    if (showing)
        setAttribute(Qt::WA_KeyboardFocusChange);
}

bool TForm::event(QEvent *event)
{
    const bool drop = m_window && m_window->dropsAfterPaint(event);
    const bool handled = QMainWindow::event(event);
    if (drop)
        m_window->painted();
    return handled;
}

int TForm::ShowModal()
{
    if (m_modalLoop)
        return 0;
    if (isVisible())
        hide();
    // While it is shown modally the window is the child of the window that was active.
    QWidget *owner = QApplication::activeWindow();
    if (!owner || owner == this)
        owner = Application->MainForm();
    m_window->showModallyFor(owner != this ? owner : nullptr);
    show();
    raise();
    activateWindow();
    QEventLoop loop;
    m_modalLoop = &loop;
    loop.exec(QEventLoop::DialogExec);
    m_modalLoop = nullptr;
    return 0;
}

void TForm::Close()
{
    close();
}

void TForm::closeEvent(QCloseEvent *event)
{
    QMainWindow::closeEvent(event);
    // Closing the main form ends the run, even while another window is shown without modality.
    if (event->isAccepted() && Application->MainForm() == this)
        Application->Terminate();
}

void TForm::hideEvent(QHideEvent *event)
{
    // Minimising hides the window spontaneously; only a real close ends a modal showing.
    if (m_modalLoop && !event->spontaneous())
        m_modalLoop->quit();
    if (!event->spontaneous())
        TypeAhead::windowHidden(windowHandle());
    QMainWindow::hideEvent(event);
}
