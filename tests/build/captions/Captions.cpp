#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QFile>
#include <QGenericPlugin>
#include <QTimer>
#include <QWidget>

// Loaded into the real program through QT_QPA_GENERIC_PLUGINS=zemlocaptions:FILE, it opens the
// Messages window as its menu entry does, writes the caption of every shown window, button and
// menu entry, one `window.name=caption` a line, and ends the program, so a check can read which
// form descriptions the program was built from.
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
        QTimer::singleShot(0, report, [report, file] {
            // The entry's handler runs in a moment, and the report after it, in the Messages
            // window's modal loop.
            for (QWidget *window : QApplication::topLevelWidgets()) {
                if (auto *messages = window->findChild<QAction *>(QStringLiteral("Messages1"))) {
                    messages->trigger();
                    break;
                }
            }
            QTimer::singleShot(0, report, [file] {
                QStringList lines;
                for (QWidget *window : QApplication::topLevelWidgets()) {
                    if (!window->isVisible())
                        continue;
                    const QString in = window->objectName() + QLatin1Char('.');
                    lines << window->objectName() + QLatin1Char('=') + window->windowTitle();
                    for (QAbstractButton *button : window->findChildren<QAbstractButton *>())
                        lines << in + button->objectName() + QLatin1Char('=') + button->text();
                    for (QAction *entry : window->findChildren<QAction *>()) {
                        if (!entry->objectName().isEmpty())
                            lines << in + entry->objectName() + QLatin1Char('=') + entry->text();
                    }
                }
                QFile out(file);
                if (out.open(QIODevice::WriteOnly | QIODevice::Text))
                    out.write(lines.join(QLatin1Char('\n')).toUtf8() + '\n');
                // Ends the modal loop and the program's own.
                QCoreApplication::quit();
            });
        });
        return report;
    }
};

#include "Captions.moc"
