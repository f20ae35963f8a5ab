#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QFile>
#include <QGenericPlugin>
#include <QTimer>
#include <QWidget>

// Loaded into the real program through QT_QPA_GENERIC_PLUGINS=zemlocaptions:FILE, it writes the
// caption of every shown window, button and menu entry once the event loop runs, one
// `name=caption` a line, and ends the program, so a check can read which form description the
// program was built from.
class Captions : public QGenericPlugin
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID QGenericPluginFactoryInterface_iid FILE "Captions.json")
public:
    QObject *create(const QString &key, const QString &file) override
    {
        if (key.compare(QLatin1String("zemlocaptions"), Qt::CaseInsensitive) != 0)
            return nullptr;
        // The application deletes the plugin's object when it ends.
        auto *report = new QObject;
        QTimer::singleShot(0, report, [file] {
            QStringList lines;
            for (QWidget *window : QApplication::topLevelWidgets()) {
                if (!window->isVisible())
                    continue;
                lines << window->objectName() + QLatin1Char('=') + window->windowTitle();
                for (QAbstractButton *button : window->findChildren<QAbstractButton *>())
                    lines << button->objectName() + QLatin1Char('=') + button->text();
                for (QAction *entry : window->findChildren<QAction *>()) {
                    if (!entry->objectName().isEmpty())
                        lines << entry->objectName() + QLatin1Char('=') + entry->text();
                }
            }
            QFile out(file);
            if (out.open(QIODevice::WriteOnly | QIODevice::Text))
                out.write(lines.join(QLatin1Char('\n')).toUtf8() + '\n');
            QCoreApplication::quit();
        });
        return report;
    }
};

#include "Captions.moc"
