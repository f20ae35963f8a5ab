#include "Program.h"
#include "vcl/ComCtrls.h"
#include "vcl/Menus.h"
#include "vcl/Spin.h"
#include "vcl/StdCtrls.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFormBuilder>
#include <QMap>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTest>
#include <QXmlStreamReader>
#include <QtDesigner/QDesignerComponents>
#include <QtDesigner/QDesignerFormEditorInterface>
#include <QtDesigner/QDesignerFormWindowInterface>
#include <QtDesigner/QDesignerFormWindowManagerInterface>
#include <QtDesigner/QDesignerIntegration>
#include <QtDesigner/QDesignerPropertyEditorInterface>
#include <QtDesigner/QDesignerWidgetBoxInterface>
#include <QtDesigner/QDesignerWidgetDataBaseInterface>
#include <QtUiPlugin/QDesignerCustomWidgetInterface>

#include <functional>
#include <map>
#include <memory>

namespace {

// Qt's own reader of form descriptions, the code Qt Designer builds on, with the layer's classes
// known to it as a Designer plugin would make them known.
class LayerFormBuilder : public QFormBuilder
{
public:
    std::unique_ptr<QWidget> read(QIODevice *description) { return std::unique_ptr<QWidget>(load(description)); }

protected:
    QWidget *createWidget(const QString &className, QWidget *parent, const QString &name) override
    {
        static const std::map<QString, std::function<QWidget *(QWidget *)>> layer = {
            {"TForm", [](QWidget *p) { return new TForm(p); }},
            {"TMemo", [](QWidget *p) { return new TMemo(p); }},
            {"TButton", [](QWidget *p) { return new TButton(p); }},
            {"TEdit", [](QWidget *p) { return new TEdit(p); }},
            {"TComboBox", [](QWidget *p) { return new TComboBox(p); }},
            {"TSpinEdit", [](QWidget *p) { return new TSpinEdit(p); }},
            {"TPageControl", [](QWidget *p) { return new TPageControl(p); }},
            {"TTabSheet", [](QWidget *p) { return new TTabSheet(p); }},
            {"TMainMenu", [](QWidget *p) { return new TMainMenu(p); }},
        };
        const auto found = layer.find(className);
        if (found == layer.end())
            return QFormBuilder::createWidget(className, parent, name);
        // As for Qt's own classes, a page is made on its own and then added to its page control.
        QWidget *widget = found->second(qobject_cast<QTabWidget *>(parent) ? nullptr : parent);
        widget->setObjectName(name);
        return widget;
    }
};

// Qt Designer's form editor without its windows, with the layer's plugin on its plugin path: a
// form opened and saved here goes through the same reading and writing as in Designer.
class Designer
{
public:
    Designer()
    {
        QDesignerComponents::initializeResources();
        m_core.reset(QDesignerComponents::createFormEditor(nullptr));
        QDesignerComponents::initializePlugins(m_core.get());
        m_widgetBox.reset(QDesignerComponents::createWidgetBox(m_core.get(), nullptr));
        m_core->setWidgetBox(m_widgetBox.get());
        m_propertyEditor.reset(QDesignerComponents::createPropertyEditor(m_core.get(), nullptr));
        m_core->setPropertyEditor(m_propertyEditor.get());
        m_integration = std::make_unique<QDesignerIntegration>(m_core.get());
    }

    // The description as Designer saves it once it has opened it; empty, with why, if it cannot.
    QByteArray save(const QByteArray &description, QString *error)
    {
        const std::unique_ptr<QDesignerFormWindowInterface> window(
            m_core->formWindowManager()->createFormWindow(nullptr));
        QBuffer source;
        source.setData(description);
        source.open(QIODevice::ReadOnly);
        if (!window->setContents(&source, error))
            return {};
        return window->contents().toUtf8();
    }

    // The plugin file Designer makes the class with, empty for one it only knows by name.
    QString pluginOf(const QString &className) const
    {
        QDesignerWidgetDataBaseInterface *classes = m_core->widgetDataBase();
        const int index = classes->indexOfClassName(className);
        return index < 0 ? QString() : classes->item(index)->pluginPath();
    }

private:
    std::unique_ptr<QDesignerFormEditorInterface> m_core;
    std::unique_ptr<QDesignerWidgetBoxInterface> m_widgetBox;
    std::unique_ptr<QDesignerPropertyEditorInterface> m_propertyEditor;
    std::unique_ptr<QDesignerIntegration> m_integration;
};

struct Setting
{
    QString object;
    QString property;
};

// The properties a form description sets, object by object: those of the window, its controls
// and its menu entries, not those of list items.
QList<Setting> settingsOf(const QByteArray &description)
{
    QList<Setting> settings;
    QStringList objects;
    QStringList elements;
    QXmlStreamReader xml(description);
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            const QString element = xml.name().toString();
            if (element == QLatin1String("widget") || element == QLatin1String("action"))
                objects.append(xml.attributes().value(QLatin1String("name")).toString());
            else if (element == QLatin1String("property") && !elements.isEmpty()
                     && (elements.last() == QLatin1String("widget") || elements.last() == QLatin1String("action")))
                settings.append({objects.last(), xml.attributes().value(QLatin1String("name")).toString()});
            elements.append(element);
        } else if (xml.isEndElement()) {
            const QString element = elements.takeLast();
            if (element == QLatin1String("widget") || element == QLatin1String("action"))
                objects.removeLast();
        }
    }
    if (xml.hasError())
        qWarning("%s", qPrintable(xml.errorString()));
    return settings;
}

// Everything a form description says, as a path to each value and the value: the path names each
// element by its name attribute, or by its place among its unnamed namesakes (list items), so that
// a reordering of settings or a change of layout in the file does not count. A set of flags is
// compared whatever the order of its flags.
QMap<QString, QString> contentOf(const QByteArray &description)
{
    QMap<QString, QString> content;
    QStringList path;
    QList<QMap<QString, int>> unnamed = {{}};
    QString text;
    QXmlStreamReader xml(description);
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            const QString element = xml.name().toString();
            const QString name = xml.attributes().value(QLatin1String("name")).toString();
            path.append(name.isEmpty() ? element + QLatin1Char('#') + QString::number(unnamed.last()[element]++)
                                       : element + QLatin1Char('[') + name + QLatin1Char(']'));
            unnamed.append(QMap<QString, int>());
            const QString where = path.join(QLatin1Char('/'));
            for (const QXmlStreamAttribute &attribute : xml.attributes()) {
                if (attribute.name() != QLatin1String("name"))
                    content.insert(where + QLatin1Char('@') + attribute.name().toString(),
                                   attribute.value().toString());
            }
            text.clear();
        } else if (xml.isCharacters()) {
            text += xml.text();
        } else if (xml.isEndElement()) {
            QString value = text.trimmed();
            if (xml.name() == QLatin1String("set")) {
                QStringList flags = value.split(QLatin1Char('|'));
                flags.sort();
                value = flags.join(QLatin1Char('|'));
            }
            if (!value.isEmpty())
                content.insert(path.join(QLatin1Char('/')), value);
            text.clear();
            path.removeLast();
            unnamed.removeLast();
        }
    }
    if (xml.hasError())
        qWarning("%s", qPrintable(xml.errorString()));
    // A class declaration is named by its class, whatever the order of the declarations.
    QMap<QString, QString> named;
    static const QRegularExpression declaration(QStringLiteral("^((.*/customwidget)#\\d+)(/.*)$"));
    for (auto value = content.cbegin(); value != content.cend(); ++value) {
        const QRegularExpressionMatch match = declaration.match(value.key());
        if (!match.hasMatch()) {
            named.insert(value.key(), value.value());
            continue;
        }
        const QString kind = content.value(match.captured(1) + QStringLiteral("/class#0"));
        named.insert(match.captured(2) + QLatin1Char('[') + kind + QLatin1Char(']') + match.captured(3), value.value());
    }
    return named;
}

QObject *objectOf(QObject *form, const QString &name)
{
    return form->objectName() == name ? form : form->findChild<QObject *>(name);
}

QString describe(const Setting &setting, const QVariant &value)
{
    return QStringLiteral("%1.%2 = %3").arg(setting.object, setting.property, QDebug::toString(value));
}

// What Qt's form builder reads from a description that differs from the program's window, for
// the given settings.
QStringList readAsTheProgram(const QByteArray &description, const QList<Setting> &settings)
{
    LayerFormBuilder builder;
    QBuffer original;
    original.setData(description);
    original.open(QIODevice::ReadOnly);
    const std::unique_ptr<QWidget> read = builder.read(&original);
    if (!read)
        return {builder.errorString()};
    if (!qobject_cast<TForm *>(read.get()))
        return {read->objectName() + QStringLiteral(" is not read as a form")};

    // The same window as the program builds it from the description compiled in.
    TForm *built = nullptr;
    if (read->objectName() == QLatin1String("Form1")) {
        Application->CreateForm(Form1);
        built = Form1;
    } else {
        Application->CreateForm(Form2);
        built = Form2;
    }

    QStringList faults;
    for (const Setting &setting : settings) {
        const QString where = setting.object + QLatin1Char('.') + setting.property;
        QObject *object = objectOf(read.get(), setting.object);
        QObject *program = objectOf(built, setting.object);
        if (!object || !program) {
            faults << setting.object + QStringLiteral(" is missing");
            continue;
        }
        const QByteArray name = setting.property.toLatin1();
        const QVariant value = object->property(name);
        if (!value.isValid()) {
            faults << where + QStringLiteral(" is not read");
            continue;
        }
        if (program->property(name) != value)
            faults << describe(setting, value) + QStringLiteral(" as read, ")
                    + describe(setting, program->property(name)) + QStringLiteral(" in the program");
    }
    return faults;
}

} // namespace

// Qt's form builder reads every setting of each form description into the layer's classes as the
// program does: each setting is a property, which Designer's property editor shows. Saving is
// checked with Designer's own writer: the form builder's writer of Qt 6.4 writes no property of an
// enum type, and Designer does not use it.
class TestDesigner : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void cleanup();
    void readsAsTheProgram_data();
    void readsAsTheProgram();
    void keptBySavingInDesigner_data();
    void keptBySavingInDesigner();
    void pluginDeclaresSettings_data();
    void pluginDeclaresSettings();

private:
    std::unique_ptr<Designer> m_designer;
};

void TestDesigner::initTestCase()
{
    Application->Initialize();
    // Designer looks for plugins in the folder designer of each library path.
    QCoreApplication::addLibraryPath(
        QDir(QStringLiteral(ZEMLO_DESIGNER_PLUGINS)).absoluteFilePath(QStringLiteral("..")));
    m_designer = std::make_unique<Designer>();
}

void TestDesigner::cleanupTestCase()
{
    m_designer.reset();
}

void TestDesigner::cleanup()
{
    Application->FreeForms();
}

// Reads a form description and the settings it gives; false when it cannot be read or gives
// next to nothing, which would let every comparison pass.
static bool readDescription(const QString &file, QByteArray &description, QList<Setting> &settings)
{
    QFile source(file);
    if (!source.open(QIODevice::ReadOnly))
        return false;
    description = source.readAll();
    settings = settingsOf(description);
    return settings.size() > 10;
}

void TestDesigner::readsAsTheProgram_data()
{
    QTest::addColumn<QString>("file");
    QTest::newRow("main window") << ":/forms/Main.ui";
    QTest::newRow("Messages window") << ":/forms/Unit2.ui";
}

void TestDesigner::readsAsTheProgram()
{
    QFETCH(QString, file);

    QByteArray description;
    QList<Setting> settings;
    QVERIFY(readDescription(file, description, settings));

    const QStringList faults = readAsTheProgram(description, settings);
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
}

// A form opened and saved in Designer keeps all its description says: every setting, list item,
// page title, menu entry and the class name the generated code is named after. Qt's form builder
// reads from the saved description what the program builds. A setting dropped by the writer fails
// here even where the dropped value is the default.
void TestDesigner::keptBySavingInDesigner()
{
    QFETCH(QString, file);

    QByteArray description;
    QList<Setting> settings;
    QVERIFY(readDescription(file, description, settings));

    // Designer makes the layer's classes with the plugin, so it sees their properties.
    const QString plugins = QDir(QStringLiteral(ZEMLO_DESIGNER_PLUGINS)).canonicalPath();
    static const QRegularExpression declared(QStringLiteral("/customwidget\\[(\\w+)\\]/class#0$"));
    const QMap<QString, QString> given = contentOf(description);
    for (const QString &key : given.keys()) {
        const QRegularExpressionMatch match = declared.match(key);
        if (match.hasMatch())
            QVERIFY2(QFileInfo(m_designer->pluginOf(match.captured(1))).canonicalPath() == plugins,
                     qPrintable(match.captured(1) + QStringLiteral(" is not made by the plugin")));
    }

    QString error;
    const QByteArray saved = m_designer->save(description, &error);
    QVERIFY2(!saved.isEmpty(), qPrintable(error));

    QStringList faults;
    const QMap<QString, QString> kept = contentOf(saved);
    for (auto value = given.cbegin(); value != given.cend(); ++value) {
        if (!kept.contains(value.key()))
            faults << value.key() + QStringLiteral(" is not saved");
        else if (kept.value(value.key()) != value.value())
            faults << value.key() + QStringLiteral(" = ") + value.value() + QStringLiteral(" is saved as ")
                    + kept.value(value.key());
    }
    faults << readAsTheProgram(saved, settings);
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
}

void TestDesigner::keptBySavingInDesigner_data()
{
    readsAsTheProgram_data();
}

void TestDesigner::pluginDeclaresSettings_data()
{
    readsAsTheProgram_data();
}

// What Designer meets with the layer's plugin on its path: every class of the layer that a
// description names, made by the plugin, declares each setting the description gives it.
void TestDesigner::pluginDeclaresSettings()
{
    QFETCH(QString, file);
    QByteArray description;
    QList<Setting> settings;
    QVERIFY(readDescription(file, description, settings));

    QFormBuilder builder;
    builder.setPluginPath({QStringLiteral(ZEMLO_DESIGNER_PLUGINS)});
    QMap<QString, QDesignerCustomWidgetInterface *> offered;
    for (QDesignerCustomWidgetInterface *widget : builder.customWidgets())
        offered.insert(widget->name(), widget);
    QVERIFY2(!offered.isEmpty(), ZEMLO_DESIGNER_PLUGINS);

    QMap<QString, QString> classOf;
    QXmlStreamReader xml(description);
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement() && xml.name() == QLatin1String("widget"))
            classOf.insert(xml.attributes().value(QLatin1String("name")).toString(),
                           xml.attributes().value(QLatin1String("class")).toString());
    }

    QStringList faults;
    QMap<QString, std::shared_ptr<QWidget>> made;
    for (const Setting &setting : settingsOf(description)) {
        const QString kind = classOf.value(setting.object);
        if (!kind.startsWith(QLatin1Char('T')))
            continue;
        if (!offered.contains(kind)) {
            faults << kind + QStringLiteral(" is not offered");
            continue;
        }
        if (!made.contains(kind))
            made.insert(kind, std::shared_ptr<QWidget>(offered.value(kind)->createWidget(nullptr)));
        const QMetaObject *meta = made.value(kind)->metaObject();
        if (QString::fromLatin1(meta->className()) != kind)
            faults << kind + QStringLiteral(" is made as ") + QString::fromLatin1(meta->className());
        else if (meta->indexOfProperty(setting.property.toLatin1()) < 0)
            faults << kind + QLatin1Char('.') + setting.property + QStringLiteral(" is not declared");
    }
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
}

QTEST_MAIN(TestDesigner)
#include "tst_designer.moc"
