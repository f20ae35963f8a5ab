#include "Program.h"
#include "vcl/ComCtrls.h"
#include "vcl/Menus.h"
#include "vcl/Spin.h"
#include "vcl/StdCtrls.h"

#include <QBuffer>
#include <QFile>
#include <QFormBuilder>
#include <QMap>
#include <QTabWidget>
#include <QTest>
#include <QXmlStreamReader>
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
    std::unique_ptr<QWidget> read(QIODevice *description)
    {
        return std::unique_ptr<QWidget>(load(description));
    }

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

QObject *objectOf(QObject *form, const QString &name)
{
    return form->objectName() == name ? form : form->findChild<QObject *>(name);
}

QString describe(const Setting &setting, const QVariant &value)
{
    return QStringLiteral("%1.%2 = %3").arg(setting.object, setting.property, QDebug::toString(value));
}

} // namespace

// Qt's form builder reads every setting of each form description into the layer's classes as the
// program does: each setting is a property, which Designer's property editor shows.
// FIXME: Check a writing and a second reading too. In Qt 6.4 the builder's writer writes no
// property of an enum type (Qt's own, such as focusPolicy, included), writes a main window's
// client area into a layout that its reader rejects, and its reader crashes on the inner layouts
// it writes for a scroll area; Designer writes through code of its own that is not public.
class TestDesigner : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void readsAsTheProgram_data();
    void readsAsTheProgram();
    void pluginDeclaresSettings_data();
    void pluginDeclaresSettings();
};

void TestDesigner::initTestCase()
{
    Application->Initialize();
}

void TestDesigner::cleanup()
{
    Application->FreeForms();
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

    QFile source(file);
    QVERIFY(source.open(QIODevice::ReadOnly));
    const QByteArray description = source.readAll();
    const QList<Setting> settings = settingsOf(description);
    QVERIFY(settings.size() > 10);

    LayerFormBuilder builder;
    QBuffer original;
    original.setData(description);
    original.open(QIODevice::ReadOnly);
    const std::unique_ptr<QWidget> read = builder.read(&original);
    QVERIFY2(read, qPrintable(builder.errorString()));
    QVERIFY(qobject_cast<TForm *>(read.get()));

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
            faults << describe(setting, value) + QStringLiteral(" as read, ") + describe(setting, program->property(name))
                          + QStringLiteral(" in the program");
    }
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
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
    QFile source(file);
    QVERIFY(source.open(QIODevice::ReadOnly));
    const QByteArray description = source.readAll();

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
