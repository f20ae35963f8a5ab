#include "Forms.h"

#include "Accessibility.h"
#include "ComCtrls.h"
#include "Controls.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QCloseEvent>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QHideEvent>
#include <QIcon>
#include <QLayout>
#include <QMenuBar>
#include <QMessageBox>
#include <QMetaMethod>
#include <QPainter>
#include <QPixmapCache>
#include <QProxyStyle>
#include <QRegularExpression>
#include <QScreen>
#include <QStyleFactory>
#include <QStyleOption>
#include <QTimer>
#include <QWindow>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <mutex>
#include <set>
#include <stdexcept>

#if defined(__GLIBC__)
#include <cerrno>
#endif

namespace {

const char TabOrderProperty[] = "TabOrder";
const char OnClickProperty[] = "OnClick";

QString describe(const QObject *form, const QObject *component)
{
    return QStringLiteral("%1 (%2), component %3")
        .arg(form->objectName(), QString::fromLatin1(form->metaObject()->className()), component->objectName());
}

[[noreturn]] void formError(const QObject *form, const QObject *component, const QString &what)
{
    throw std::invalid_argument(QStringLiteral("Form %1: %2").arg(describe(form, component), what).toStdString());
}

// A setting that the form description gives a component, such as TabOrder or OnClick: a declared
// property of the layer's classes, or a dynamic property of any other component. Where a class
// declares it is looked up once per class, not for each of the few hundred widgets of a window.
QVariant formSetting(const QObject *component, const char *name)
{
    static std::map<std::pair<const QMetaObject *, const char *>, int> declared;
    const QMetaObject *meta = component->metaObject();
    auto found = declared.find({meta, name});
    if (found == declared.end())
        found = declared.emplace(std::make_pair(meta, name), meta->indexOfProperty(name)).first;
    if (found->second >= 0)
        return meta->property(found->second).read(component);
    return component->dynamicPropertyNames().contains(name) ? component->property(name) : QVariant();
}

// A component's place in the focus order of its parent, or -1 if it takes no place.
int tabOrderOf(const QObject *component)
{
    bool numbered = false;
    const int order = formSetting(component, TabOrderProperty).toInt(&numbered);
    return numbered ? order : -1;
}

bool isPage(const QWidget *widget)
{
    return qobject_cast<const TTabSheet *>(widget);
}

// Holds back the toolkit's messages while it starts. When no platform plugin can start, most
// often because there is no display to connect to, Qt ends the process through a fatal message
// and several lines of advice; the program says instead in one line what is missing and which
// platforms were tried, and ends with exit code 1. Once the toolkit runs, the held messages
// are passed on as they came.
class StartupMessages
{
public:
    explicit StartupMessages(const char *program)
        : m_program(program)
    {
        s_active = this;
        m_previous = qInstallMessageHandler(&StartupMessages::handle);
    }

    ~StartupMessages()
    {
        qInstallMessageHandler(m_previous);
        s_active = nullptr;
        for (const Held &held : m_held) {
            const QMessageLogContext context(held.file.constData(), held.line, held.function.constData(),
                                             held.category.constData());
            qt_message_output(held.type, context, held.text);
        }
    }

    StartupMessages(const StartupMessages &) = delete;
    StartupMessages &operator=(const StartupMessages &) = delete;

private:
    struct Held
    {
        QtMsgType type;
        QByteArray category;
        QByteArray file;
        QByteArray function;
        int line;
        QString text;
    };

    static void handle(QtMsgType type, const QMessageLogContext &context, const QString &text)
    {
        StartupMessages *self = s_active;
        if (!self) {
            qt_message_output(type, context, text);
            return;
        }
        std::lock_guard<std::mutex> lock(self->m_mutex);
        if (type == QtFatalMsg)
            self->fail();
        self->m_held.push_back({type, context.category, context.file, context.function, context.line, text});
    }

    // The platform plugin loader reports each platform it could not start, after the
    // messages that say why.
    [[noreturn]] void fail() const
    {
        static const QRegularExpression platform(QStringLiteral("Qt platform plugin \"([^\"]+)\""));
        QStringList tried;
        QStringList reasons;
        for (const Held &held : m_held) {
            const QRegularExpressionMatch named = platform.match(held.text);
            if (held.category != "qt.qpa.plugin" || !named.hasMatch()) {
                reasons << held.text.simplified();
                continue;
            }
            QString entry = QLatin1Char('"') + named.captured(1) + QLatin1Char('"');
            if (!reasons.isEmpty())
                entry += QStringLiteral(": ") + reasons.join(QStringLiteral(", "));
            tried << entry;
            reasons.clear();
        }
        QString line = QString::fromLocal8Bit(m_program) + QStringLiteral(": no display to connect to");
        if (tried.isEmpty())
            line += QStringLiteral(" (no Qt platform plugin could start)");
        else
            line += QStringLiteral(" (tried the Qt platform%1 %2)")
                        .arg(tried.size() > 1 ? QStringLiteral("s") : QString(), tried.join(QStringLiteral("; ")));
        std::fputs(line.toLocal8Bit().append('\n').constData(), stderr);
        std::fflush(stderr);
        // Past a fatal message Qt aborts, and the half-built toolkit cannot be unwound.
        std::_Exit(1);
    }

    static inline StartupMessages *s_active = nullptr;
    QtMessageHandler m_previous = nullptr;
    QByteArray m_program;
    std::vector<Held> m_held;
    std::mutex m_mutex;
};

// Fusion, except that the panel of a text field is drawn once for each size, state and palette
// and then copied. Fusion strokes it antialiased at every paint, which was most of the cost of
// showing a window full of text fields; the copy is the same pixels. Scaled painting, where a
// copy would be resampled, and patterned bases are still drawn every time.
class ClassicStyle : public QProxyStyle
{
public:
    ClassicStyle()
        : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion")))
    {
    }

    void drawPrimitive(PrimitiveElement element, const QStyleOption *option, QPainter *painter,
                       const QWidget *widget) const override
    {
        const auto *frame = qstyleoption_cast<const QStyleOptionFrame *>(option);
        // A spin box draws its field's panel itself, and Fusion draws none there.
        const bool inSpinBox = widget && qobject_cast<const QAbstractSpinBox *>(widget->parentWidget());
        if (element != PE_PanelLineEdit || !frame || inSpinBox || painter->transform().type() > QTransform::TxTranslate
            || painter->device()->devicePixelRatio() != 1.0 || option->palette.base().style() != Qt::SolidPattern
            || painter->opacity() != 1.0 || painter->compositionMode() != QPainter::CompositionMode_SourceOver) {
            QProxyStyle::drawPrimitive(element, option, painter, widget);
            return;
        }
        const QString key = QStringLiteral("zemlo-edit-%1x%2-%3-%4-%5-%6-%7")
                                .arg(option->rect.width())
                                .arg(option->rect.height())
                                .arg(uint(option->state))
                                .arg(option->palette.cacheKey())
                                .arg(frame->lineWidth)
                                .arg(uint(frame->features))
                                .arg(int(option->direction));
        QPixmap panel;
        if (!QPixmapCache::find(key, &panel)) {
            panel = QPixmap(option->rect.size());
            panel.fill(Qt::transparent);
            QStyleOptionFrame atOrigin(*frame);
            atOrigin.rect.moveTo(0, 0);
            QPainter onPanel(&panel);
            QProxyStyle::drawPrimitive(element, &atOrigin, &onPanel, widget);
            onPanel.end();
            QPixmapCache::insert(key, panel);
        }
        painter->drawPixmap(option->rect.topLeft(), panel);
    }
};

} // namespace

TForm::TForm(QWidget *parent)
    : QMainWindow(parent)
{
    installAccessibility();
    s_underConstruction = this;
}

TForm::~TForm()
{
    if (s_underConstruction == this)
        s_underConstruction = nullptr;
}

void TForm::Loaded()
{
    if (s_underConstruction == this)
        s_underConstruction = nullptr;
    applyWindowSettings();
    bindHandlers();
    buildFocusChain();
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

static bool sizedByCompositor()
{
    return QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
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
    const Qt::WindowType type = mainForm && mainForm != this ? Qt::Dialog : Qt::Window;
    Qt::WindowFlags flags = type | Qt::CustomizeWindowHint | Qt::WindowTitleHint;
    if (m_borderIcons & biSystemMenu)
        flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
    if (m_borderIcons & biMinimize)
        flags |= Qt::WindowMinimizeButtonHint;
    if ((m_borderIcons & biMaximize) && m_borderStyle == bsSizeable)
        flags |= Qt::WindowMaximizeButtonHint;
    setWindowFlags(flags);

    QWidget *client = centralWidget();
    if (m_clientSize.isValid() && client) {
        if (m_borderStyle == bsSingle) {
            client->setFixedSize(m_clientSize);
            // A Wayland compositor's maximised or full-screen state must be answered with the
            // size it configures, or it ends the program; a window that cannot grow cannot. There
            // the window keeps its minimum only and takes its size back once the state is undone.
            layout()->setSizeConstraint(sizedByCompositor() ? QLayout::SetMinimumSize : QLayout::SetFixedSize);
        } else {
            resize(m_clientSize.width(),
                   m_clientSize.height() + (menuWidget() ? menuWidget()->sizeHint().height() : 0));
        }
    } else if (m_outerSize.isValid()) {
        // The frame is unknown until the window is first exposed; the client area is corrected then.
        // The controls were laid out in the client area a classic frame leaves inside the outer
        // size, so the window never shrinks below that, whatever frame it gets.
        setMinimumSize(designedClientSize());
        resize(m_outerSize);
    }
}

bool TForm::isFixedSize() const
{
    return m_borderStyle == bsSingle
        && (minimumSize() == maximumSize() || (layout() && layout()->sizeConstraint() == QLayout::SetMinimumSize));
}

// The client area inside the outer size with a classic frame: 4 px sizing borders (3 px for a
// fixed border) and a 19 px caption.
QSize TForm::designedClientSize() const
{
    const int border = m_borderStyle == bsSizeable ? 4 : 3;
    return m_outerSize - QSize(2 * border, 2 * border + 19);
}

void TForm::bindHandlers()
{
    const QMetaObject *meta = metaObject();
    for (QObject *component : findChildren<QObject *>()) {
        const QByteArray name = formSetting(component, OnClickProperty).toString().toLatin1();
        if (name.isEmpty())
            continue;
        // A handler is a slot of the form that takes the component that fired: Name(TObject *Sender).
        const int index = meta->indexOfSlot(name + "(TObject*)");
        if (index < 0)
            formError(this, component,
                      QStringLiteral("OnClick names %1, which is not a handler of %2")
                          .arg(QString::fromLatin1(name), QString::fromLatin1(meta->className())));
        const QMetaMethod handler = meta->method(index);

        // The handler runs after the control has finished its own event, so that a menu entry
        // or button is released before a handler that opens a modal window starts its loop.
        // A window that a modal window blocks runs no command, neither when the entry or button
        // fires nor when its handler's turn comes: Qt blocks only the mouse and the keys, while
        // QAction::trigger() and QAbstractButton::click(), which the accessibility interface's
        // Press calls, still fire.
        auto dispatch = [this, handler, component] {
            if (isBlockedByModal())
                return;
            QTimer::singleShot(0, this, [this, handler, sender = QPointer<QObject>(component)] {
                if (sender && !isBlockedByModal())
                    invokeHandler(handler, sender);
            });
        };
        if (auto *button = qobject_cast<QAbstractButton *>(component))
            connect(button, &QAbstractButton::clicked, this, dispatch);
        else if (auto *action = qobject_cast<QAction *>(component))
            connect(action, &QAction::triggered, this, dispatch);
        else
            formError(this, component, QStringLiteral("this kind of component has no OnClick event"));
    }
}

bool TForm::isBlockedByModal() const
{
    // Whether `window` belongs to `owner`, across windows (QWidget::isAncestorOf stops at one).
    const auto belongsTo = [](const QWidget *window, const QWidget *owner) {
        for (const QWidget *w = window; w; w = w->parentWidget()) {
            if (w == owner)
                return true;
        }
        return false;
    };
    const QWidget *modal = QApplication::activeModalWidget();
    if (!modal || belongsTo(this, modal))
        return false;
    // A window-modal window blocks only the windows it belongs to.
    return modal->windowModality() == Qt::ApplicationModal || belongsTo(modal, this);
}

void TForm::invokeHandler(const QMetaMethod &handler, TObject *sender)
{
    try {
        handler.invoke(this, Qt::DirectConnection, Q_ARG(TObject *, sender));
    } catch (const std::exception &exception) {
        Application->HandleException(exception);
    } catch (...) {
        Application->HandleException();
    }
}

void TForm::buildFocusChain()
{
    // Focus orders count within a parent: the window itself, a page, or a control that holds
    // others. Tab visits a parent's controls in ascending order, each control's own children
    // right after it, and a page control's pages in the order of their tabs.
    auto parentOf = [this](QWidget *widget) -> QWidget * {
        for (QWidget *p = widget->parentWidget(); p; p = p->parentWidget()) {
            if (p == this || tabOrderOf(p) >= 0 || isPage(p))
                return p;
        }
        return this;
    };

    std::map<QWidget *, std::map<int, QWidget *>> byParent;
    for (QWidget *widget : findChildren<QWidget *>()) {
        const int order = tabOrderOf(widget);
        if (order < 0)
            continue;
        auto &siblings = byParent[parentOf(widget)];
        const auto [it, inserted] = siblings.emplace(order, widget);
        if (!inserted)
            formError(this, widget,
                      QStringLiteral("TabOrder %1 is already taken by %2").arg(order).arg(it->second->objectName()));
    }

    QList<QWidget *> chain;
    std::function<void(QWidget *)> visit = [&](QWidget *parent) {
        const auto found = byParent.find(parent);
        if (found != byParent.end()) {
            for (const auto &[order, widget] : found->second) {
                chain.append(widget);
                visit(widget);
            }
        }
        if (auto *pages = qobject_cast<QTabWidget *>(parent)) {
            for (int i = 0; i < pages->count(); ++i)
                visit(pages->widget(i));
        }
    };
    visit(this);

    for (qsizetype i = 1; i < chain.size(); ++i)
        setTabOrder(chain[i - 1], chain[i]);
    if (!chain.isEmpty())
        chain.first()->setFocus();
    claimAccelerators(chain);
}

void TForm::claimAccelerators(const QList<QWidget *> &chain)
{
    // As in a classic dialog, the first owner of an accelerator letter takes it: menu entries
    // first, then the controls in focus order. A later button that shares the letter keeps its
    // underline but gives up the shortcut, so Alt+letter always does the same thing.
    std::set<int> taken;
    auto claim = [&taken](const QString &caption) {
        const QKeySequence key = QKeySequence::mnemonic(caption);
        return key.isEmpty() || taken.insert(key[0].toCombined()).second;
    };
    if (auto *bar = qobject_cast<QMenuBar *>(menuWidget())) {
        for (QAction *action : bar->actions())
            claim(action->text());
    }
    for (QWidget *widget : chain) {
        if (auto *pages = qobject_cast<QTabWidget *>(widget)) {
            for (int i = 0; i < pages->count(); ++i)
                claim(pages->tabText(i));
        } else if (auto *button = qobject_cast<QAbstractButton *>(widget)) {
            if (!claim(button->text()))
                button->setShortcut(QKeySequence());
        }
    }
}

void TForm::setVisible(bool visible)
{
    if (visible && !isVisible()) {
        // A window comes back in the state it was closed in, as a classic form keeps its window
        // state between showings. Qt keeps a maximised state over a hide, but shows the window
        // with its maximised size as its own, so that the window manager has nothing else to
        // restore it to, and a move to the centre then ends the state.
        const Qt::WindowStates large = windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen);
        if (large) {
            const Qt::WindowStates state = windowState();
            const QSize normal = normalGeometry().size();
            setWindowState(state & ~large);
            resize(normal);
            if (m_position == poScreenCenter)
                centreOnScreen();
            setWindowState(state);
        } else if (m_position == poScreenCenter) {
            centreOnScreen();
            m_centrePending = true;
            m_frameLooks = 0;
        }
    }
    if (visible) {
        watchWindow();
        // The offscreen platform has no window manager to tell; there a transient parent only
        // throws its made-up frame and activation off.
        if (QGuiApplication::platformName() != QLatin1String("offscreen"))
            windowHandle()->setTransientParent(m_owner ? m_owner->windowHandle() : nullptr);
    }
    QMainWindow::setVisible(visible);
}

void TForm::watchWindow()
{
    if (!windowHandle())
        create();
    QWindow *window = windowHandle();
    if (window == m_watched)
        return;
    m_watched = window;
    window->installEventFilter(this);
    // Runs as soon as the window system or a title bar changes the state, before the widget
    // has been laid out for it.
    connect(window, &QWindow::windowStateChanged, this, &TForm::keepNormalState);
}

// A fixed-size window is never maximised or full screen: whoever asks for it, a window manager
// that ignores the size hints, a key binding or a title bar button, the state is undone at once.
void TForm::keepNormalState()
{
    QWindow *window = windowHandle();
    if (!window || m_borderStyle != bsSingle)
        return;
    if (!(window->windowStates() & (Qt::WindowMaximized | Qt::WindowFullScreen)))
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

void TForm::dropLargeState()
{
    if (QWindow *window = windowHandle())
        window->setWindowStates(window->windowStates() & ~(Qt::WindowMaximized | Qt::WindowFullScreen));
}

// Another program or the window manager may resize a fixed-size window whatever its size hints
// say; the window takes its size back.
void TForm::holdSize()
{
    // Until the window is framed and placed at a showing, its size is its own.
    QWindow *window = windowHandle();
    if (!window || !isFixedSize() || !isVisible() || m_frame.isNull() || m_centrePending
        || (window->windowStates() & (Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen)))
        return;
    if (m_stateDropped) {
        m_stateDropped = window->size() != minimumSize();
        return;
    }
    if (window->size() != minimumSize()) {
        QTimer::singleShot(0, this, [this] {
            if (isFixedSize() && size() != minimumSize())
                resize(minimumSize());
        });
    }
}

bool TForm::event(QEvent *event)
{
    // The window paints and shows itself at its new size in this update; the state goes after.
    const bool drop = event->type() == QEvent::UpdateRequest && m_dropAfterPaint && size() != minimumSize();
    const bool handled = QMainWindow::event(event);
    if (drop) {
        m_dropAfterPaint = false;
        dropLargeState();
    }
    return handled;
}

bool TForm::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    if (watched == windowHandle() && (type == QEvent::Expose || type == QEvent::Move))
        fitFrame();
    if (watched == windowHandle() && type == QEvent::Resize)
        holdSize();
    return QMainWindow::eventFilter(watched, event);
}

// The window manager frames the window anew at each showing, and the frame's size is known only
// once it has. The first time, fit the outer size the description asks for; each time, centre
// the frame, not just the client area. A maximised window has a frame of its own, which is not
// the one to centre by.
// Before the window manager has framed a window, the frame measured from the window tree can
// come out negative or as large as the screen; it is not known yet then.
static QMargins framed(const QMargins &frame)
{
    const auto plausible = [](int margin) { return margin >= 0 && margin <= 100; };
    if (plausible(frame.left()) && plausible(frame.top()) && plausible(frame.right()) && plausible(frame.bottom()))
        return frame;
    return {};
}

void TForm::fitFrame()
{
    const QMargins frame = framed(windowHandle()->frameMargins());
    if (windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen))
        return;
    if (frame.isNull()) {
        // A window manager may frame the window after its last event to the window; look again
        // for a while.
        if (m_centrePending && isVisible() && m_frameLooks++ < 50)
            QTimer::singleShot(20, this, [this] {
                if (isVisible() && windowHandle())
                    fitFrame();
            });
        return;
    }
    if (m_frame.isNull() && m_outerSize.isValid() && !m_clientSize.isValid())
        resize(m_outerSize.shrunkBy(frame).expandedTo(minimumSize()));
    m_frame = frame;
    if (m_centrePending) {
        m_centrePending = false;
        centreOnScreen();
    }
}

void TForm::centreOnScreen()
{
    ensurePolished();
    if (layout())
        layout()->activate();
    const QScreen *target = screen() ? screen() : QGuiApplication::primaryScreen();
    if (!target)
        return;
    QWindow *window = windowHandle();
    const QMargins frame = !m_frame.isNull() ? m_frame : window ? framed(window->frameMargins()) : QMargins();
    const QSize outer = size().grownBy(frame);
    const QRect area = target->availableGeometry();
    const QPoint frameAt(area.x() + (area.width() - outer.width()) / 2,
                         area.y() + (area.height() - outer.height()) / 2);
    if (!window || (!isVisible() && frame.isNull()))
        move(frameAt); // for a window not framed yet, a position is the frame's
    else if (isVisible())
        window->setFramePosition(frameAt);
    else
        setGeometry(QRect(frameAt + QPoint(frame.left(), frame.top()), size()));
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
    m_owner = owner != this ? owner : nullptr;
    setWindowModality(Qt::ApplicationModal);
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
    QMainWindow::hideEvent(event);
}

TApplication::TApplication()
    : Title([this] { return m_title; },
            [this](const QString &title) {
                m_title = title;
                if (QCoreApplication::instance())
                    QCoreApplication::setApplicationName(title);
            })
{
}

TApplication::~TApplication()
{
    if (QCoreApplication::instance())
        FreeForms();
    // Run() ends the toolkit. Without it, this runs among the exit handlers, after the toolkit's
    // own globals are gone, where ending the toolkit would crash: the process is ending anyway.
    (void)m_app.release();
}

void TApplication::Initialize()
{
    if (!QCoreApplication::instance()) {
        // The program takes no command line: the toolkit sees the program's name only.
#if defined(__GLIBC__)
        static char *argv[] = {program_invocation_name, nullptr};
#else
        static char name[] = "application";
        static char *argv[] = {name, nullptr};
#endif
        static int argc = 1;
        StartupMessages messages(QFileInfo(QFile::decodeName(argv[0])).fileName().toLocal8Bit());
        m_app = std::make_unique<QApplication>(argc, argv);
    }
    // One style on every desktop. A desktop's own style may hide accelerator letters until Alt is
    // held, and its wider frames and margins clip captions and text in controls whose sizes the
    // form descriptions give in pixels.
    QApplication::setStyle(new ClassicStyle);
    installInputRules();

    // The classic window font. Wine's copy has its metrics, but it holds bitmaps drawn for
    // 96 dpi that turn blocky and widely spaced when scaled; Liberation Sans is close enough
    // where it is missing or the screen is scaled.
    const QString classicFont = QStringLiteral("/usr/share/wine/fonts/ms_sans_serif.ttf");
    if (qApp->devicePixelRatio() == 1.0 && QFile::exists(classicFont))
        QFontDatabase::addApplicationFont(classicFont);
    QFont::insertSubstitutions(QStringLiteral("MS Sans Serif"),
                               {QStringLiteral("Liberation Sans"), QStringLiteral("Arial")});

    // The program's icon lives in its resources under MAINICON, one PNG per size.
    QIcon icon;
    for (int size : {16, 32, 48}) {
        const QString path = QStringLiteral(":/MAINICON/%1.png").arg(size);
        if (QFile::exists(path))
            icon.addPixmap(QPixmap(path, "PNG"));
    }
    if (!icon.isNull())
        QApplication::setWindowIcon(icon);

    if (!m_title.isEmpty())
        QCoreApplication::setApplicationName(m_title);
}

void TApplication::adopt(TForm *form, std::function<void()> forget)
{
    m_forms.push_back({form, std::move(forget)});
    if (!m_mainForm)
        m_mainForm = form;
}

void TApplication::Run()
{
    if (m_mainForm) {
        m_mainForm->show();
        m_running = true;
        QApplication::exec();
        m_running = false;
    }
    FreeForms();
    m_app.reset();
}

void TApplication::Terminate()
{
    // Only the loop of a run: ending the toolkit's loops at any other time would also end the
    // next loop that starts, such as a modal showing's.
    if (m_running)
        QCoreApplication::exit(0);
}

void TApplication::FreeForms()
{
    while (!m_forms.empty()) {
        Owned owned = std::move(m_forms.back());
        m_forms.pop_back();
        delete owned.form.data();
        owned.forget();
    }
}

void TApplication::HandleException(const std::exception &exception)
{
    showException(QString::fromUtf8(exception.what()));
}

void TApplication::HandleException()
{
    showException(QStringLiteral("Unknown exception."));
}

void TApplication::showException(const QString &message)
{
    QMessageBox box(QMessageBox::Critical, m_title, message, QMessageBox::Ok, QApplication::activeWindow());
    box.setObjectName(QStringLiteral("ExceptionMessage"));
    box.exec();
}

namespace {
TApplication theApplication;
}

TApplication *Application = &theApplication;
