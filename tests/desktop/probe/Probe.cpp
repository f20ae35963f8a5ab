#include <QFile>
#include <QGenericPlugin>
#include <QGuiApplication>
#include <QTimer>

// Loaded into the real program through QT_QPA_GENERIC_PLUGINS=zemloprobe:FILE, it writes what
// the application object tells the desktop about the program once the event loop runs, so a
// check can read metadata that lives only in the executable.
class Probe : public QGenericPlugin
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID QGenericPluginFactoryInterface_iid FILE "Probe.json")
public:
    QObject *create(const QString &key, const QString &file) override
    {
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
};

#include "Probe.moc"
