#include "Application.h"

#include "Controls.h"
#include "Forms.h"
#include "Style.h"
#include "WindowSystem.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QIcon>
#include <QImage>
#include <QMessageBox>
#include <QRegularExpression>
#include <QResource>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <thread>

#if defined(__GLIBC__)
#include <cerrno>
#endif

namespace {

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

// Qt ends the process with exit() from inside the event loop when the connection to the X
// server breaks, after a warning that says so, and Xlib adds lines of its own. exit() would run
// the exit handlers while the windows are still up, against a toolkit that is half torn down.
// The program says in one line that the display is gone and ends at once with exit code 1, as
// when there is no display at the start. A broken Wayland connection ends the same way, where
// Qt would say so twice in words of its own.
class DisplayLoss
{
public:
    static void watch(const QByteArray &program)
    {
        s_program = program;
        (void)displayConnectionLost(); // notes the connection while the toolkit is whole
        s_passOn = qInstallMessageHandler(&DisplayLoss::handle);
    }

private:
    static void handle(QtMsgType type, const QMessageLogContext &context, const QString &text)
    {
        // Anything the toolkit says once the connection has broken, such as a failed shared
        // memory segment for a window being painted, is part of the same end.
        if (type != QtDebugMsg && type != QtInfoMsg
            && (text.startsWith(QLatin1String("The X11 connection broke"))
                || text.startsWith(QLatin1String("The Wayland connection broke"))
                || text.startsWith(QLatin1String("The Wayland connection experienced a fatal error"))
                || displayConnectionLost())) {
            // The toolkit's threads may each meet the broken connection; the first one ends the
            // process and the others wait for it.
            static std::atomic_flag ending = ATOMIC_FLAG_INIT;
            if (ending.test_and_set()) {
                for (;;)
                    std::this_thread::sleep_for(std::chrono::hours(1));
            }
            const QByteArray line = s_program + ": the connection to the display was lost\n";
            std::fputs(line.constData(), stderr);
            std::fflush(stderr);
            std::_Exit(1);
        }
        if (s_passOn)
            s_passOn(type, context, text);
    }

    static inline QByteArray s_program;
    static inline QtMessageHandler s_passOn = nullptr;
};

} // namespace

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
    // While the loop still runs, the process is ending through exit() from inside it, and the
    // toolkit's own globals may already be gone: the forms are left as they are.
    if (QCoreApplication::instance() && !m_running)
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
        const QByteArray program = QFileInfo(QFile::decodeName(argv[0])).fileName().toLocal8Bit();
        {
            StartupMessages messages(program);
            m_app = std::make_unique<QApplication>(argc, argv);
        }
        DisplayLoss::watch(program);
        const QString unsupported = unsupportedDisplay();
        if (!unsupported.isEmpty()) {
            std::fputs((program + ": " + unsupported.toLocal8Bit() + '\n').constData(), stderr);
            std::fflush(stderr);
            // Nothing has been shown yet; ending the toolkit here would only draw more messages.
            std::_Exit(1);
        }
    }
    // One style on every desktop. A desktop's own style may hide accelerator letters until Alt is
    // held, and its wider frames and margins clip captions and text in controls whose sizes the
    // form descriptions give in pixels.
    QApplication::setStyle(newClassicStyle());
    installInputRules();
    // A main menu stays in its window, whose size the form description gives with it. Without
    // this, each new menu bar first asks the session bus whether the desktop shows menus
    // elsewhere: a blocking call that the program's own set-up queues on Qt's D-Bus thread.
    QCoreApplication::setAttribute(Qt::AA_DontUseNativeMenuBar);

    // The classic window font. Wine's copy has its metrics, but it holds bitmaps drawn for
    // 96 dpi that turn blocky and widely spaced when scaled; Liberation Sans is close enough
    // where it is missing or the screen is scaled.
    const QString classicFont = QStringLiteral("/usr/share/wine/fonts/ms_sans_serif.ttf");
    if (qApp->devicePixelRatio() == 1.0 && QFile::exists(classicFont))
        QFontDatabase::addApplicationFont(classicFont);
    QFont::insertSubstitutions(QStringLiteral("MS Sans Serif"),
                               {QStringLiteral("Liberation Sans"), QStringLiteral("Arial")});

    // The program's icon lives in its resources under MAINICON, one square image per size, held
    // as its pixels (ARGB of 32 bits): decoding a PNG would load every image-format plugin at
    // start.
    QIcon icon;
    for (int size : {16, 32, 48}) {
        const QByteArray pixels = QResource(QStringLiteral(":/MAINICON/%1.argb").arg(size)).uncompressedData();
        QImage image(size, size, QImage::Format_ARGB32);
        if (pixels.size() != image.sizeInBytes())
            continue;
        std::memcpy(image.bits(), pixels.constData(), pixels.size());
        icon.addPixmap(QPixmap::fromImage(std::move(image)));
    }
    if (!icon.isNull())
        QApplication::setWindowIcon(icon);

    if (!m_title.isEmpty())
        QCoreApplication::setApplicationName(m_title);
}

TForm *TApplication::MainForm() const
{
    return m_mainForm;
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
