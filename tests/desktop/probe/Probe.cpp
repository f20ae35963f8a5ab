#include <QFile>
#include <QGenericPlugin>
#include <QGuiApplication>
#include <QTimer>
#include <QWindow>

#include <algorithm>

// Loaded into the real program through QT_QPA_GENERIC_PLUGINS=zemloprobe:FILE, it writes what
// the application object tells the desktop about the program once the event loop runs, so a
// check can read metadata that lives only in the executable.
// With zemlostate:FILE, it asks for the window state written into FILE ("maximized" or
// "fullscreen") on the first window shown, as a title bar button does, or closes that window
// ("close"), and empties the file.
class Probe : public QGenericPlugin
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID QGenericPluginFactoryInterface_iid FILE "Probe.json")
public:
    QObject *create(const QString &key, const QString &file) override
    {
        if (key.compare(QLatin1String("zemlostate"), Qt::CaseInsensitive) == 0)
            return requester(file);
        if (key.compare(QLatin1String("zemloprobe"), Qt::CaseInsensitive) != 0)
            return nullptr;
        // The application deletes the plugin's object when it ends.
        auto *report = new QObject;
        QTimer::singleShot(0, report, [file] {
            QFile out(file);
            if (!out.open(QIODevice::WriteOnly | QIODevice::Text))
                return;
            const QStringList lines = {
                QStringLiteral("organizationName=") + QCoreApplication::organizationName(),
                QStringLiteral("applicationName=") + QCoreApplication::applicationName(),
                QStringLiteral("applicationVersion=") + QCoreApplication::applicationVersion(),
                QStringLiteral("desktopFileName=") + QGuiApplication::desktopFileName(),
            };
            out.write(lines.join(QLatin1Char('\n')).toUtf8() + '\n');
        });
        return report;
    }

private:
    static QObject *requester(const QString &file)
    {
        auto *poll = new QTimer;
        QObject::connect(poll, &QTimer::timeout, poll, [file] {
            QFile in(file);
            if (!in.open(QIODevice::ReadWrite | QIODevice::Text))
                return;
            const QByteArray word = in.readAll().trimmed();
            const Qt::WindowState state = word == "maximized" ? Qt::WindowMaximized
                : word == "fullscreen"                        ? Qt::WindowFullScreen
                                                              : Qt::WindowNoState;
            const QWindowList windows = QGuiApplication::topLevelWindows();
            const auto shown = std::find_if(windows.begin(), windows.end(), [](QWindow *w) { return w->isVisible(); });
            if ((state == Qt::WindowNoState && word != "close") || shown == windows.end())
                return;
            in.resize(0);
            if (state == Qt::WindowNoState)
                (*shown)->close();
            else
                (*shown)->setWindowStates((*shown)->windowStates() | state);
        });
        poll->start(50);
        return poll;
    }
};

#include "Probe.moc"
