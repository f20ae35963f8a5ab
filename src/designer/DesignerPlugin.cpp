// The layer's classes for Qt Designer and Qt's form builder: with this plugin on their plugin
// path they create the classes themselves, so their property editor shows the classic settings.
#include "vcl/ComCtrls.h"
#include "vcl/Forms.h"
#include "vcl/Menus.h"
#include "vcl/Spin.h"
#include "vcl/StdCtrls.h"

#include <QtUiPlugin/QDesignerCustomWidgetCollectionInterface>
#include <QtUiPlugin/QDesignerCustomWidgetInterface>

#include <functional>

namespace {

// Describes one widget class to Designer from stored values, so a new class needs an entry in the
// plugin's list and no subclass of its own.
class LayerWidget : public QDesignerCustomWidgetInterface
{
public:
    // The name must be the exact class name, since form descriptions refer to the widget by it,
    // and the header is what generated code includes. With container set, Designer lets other
    // widgets be dropped inside.
    LayerWidget(const char *name, const char *header, bool container, std::function<QWidget *(QWidget *)> create)
        : m_name(QLatin1String(name))
        , m_header(QLatin1String(header))
        , m_container(container)
        , m_create(std::move(create))
    {
    }

    QString name() const override { return m_name; }
    QString group() const override { return QStringLiteral("Classic controls"); }
    QString toolTip() const override { return m_name; }
    QString whatsThis() const override { return {}; }
    QString includeFile() const override { return m_header; }
    QIcon icon() const override { return {}; }
    bool isContainer() const override { return m_container; }
    // The new widget goes to the caller, or to the parent when there is one; nothing is kept here.
    QWidget *createWidget(QWidget *parent) override { return m_create(parent); }

private:
    QString m_name;
    QString m_header;
    bool m_container;
    std::function<QWidget *(QWidget *)> m_create;
};

// Turns a type into an entry: the lambda remembers the type for later, so widget<TEdit> yields an
// entry whose createWidget() makes a TEdit. The caller owns the result.
template <typename Widget>
LayerWidget *widget(const char *name, const char *header, bool container = false)
{
    return new LayerWidget(name, header, container, [](QWidget *parent) { return new Widget(parent); });
}

} // namespace

class DesignerPlugin : public QObject, public QDesignerCustomWidgetCollectionInterface
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID "org.qt-project.Qt.QDesignerCustomWidgetCollectionInterface")
    Q_INTERFACES(QDesignerCustomWidgetCollectionInterface)

public:
    DesignerPlugin()
        : m_widgets({
            widget<TForm>("TForm", "vcl/Forms.h", true),
            widget<TMemo>("TMemo", "vcl/StdCtrls.h"),
            widget<TButton>("TButton", "vcl/StdCtrls.h"),
            widget<TEdit>("TEdit", "vcl/StdCtrls.h"),
            widget<TComboBox>("TComboBox", "vcl/StdCtrls.h"),
            widget<TSpinEdit>("TSpinEdit", "vcl/Spin.h"),
            widget<TPageControl>("TPageControl", "vcl/ComCtrls.h", true),
            widget<TTabSheet>("TTabSheet", "vcl/ComCtrls.h", true),
            widget<TMainMenu>("TMainMenu", "vcl/Menus.h"),
        })
    {
    }

    // The entries are plain objects without a QObject parent, so the plugin has to delete them
    // itself.
    ~DesignerPlugin() override { qDeleteAll(m_widgets); }

    // Copies the list but not the entries: the pointers stay the plugin's and are valid only while
    // it lives.
    QList<QDesignerCustomWidgetInterface *> customWidgets() const override { return m_widgets; }

private:
    QList<QDesignerCustomWidgetInterface *> m_widgets;
};

#include "DesignerPlugin.moc"
