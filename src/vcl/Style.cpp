#include "Style.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QHash>
#include <QIcon>
#include <QIconEngine>
#include <QPainter>
#include <QPointer>
#include <QProxyStyle>
#include <QStyleFactory>
#include <QStyleOption>

namespace {

// A style's standard icon, made when it is first drawn or measured. Fusion decodes its icons from
// PNG files as it makes them, and the first decoding loads every image-format plugin; the menu
// bar alone asks for one at its construction, for a button it shows only when its entries do
// not fit.
class DeferredIcon : public QIconEngine
{
public:
    DeferredIcon(const QProxyStyle *style, QStyle::StandardPixmap which, const QWidget *widget)
        : m_style(style)
        , m_which(which)
        , m_widget(widget)
    {
    }

    void paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State state) override
    {
        icon().paint(painter, rect, Qt::AlignCenter, mode, state);
    }
    QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state) override
    {
        return icon().pixmap(size, mode, state);
    }
    // Given the size in device pixels, where the icon's own pixmap() takes it in logical ones.
    QPixmap scaledPixmap(const QSize &size, QIcon::Mode mode, QIcon::State state, qreal scale) override
    {
        if (scale <= 1.0)
            return icon().pixmap(size, mode, state);
        return icon().pixmap(QSize(qRound(size.width() / scale), qRound(size.height() / scale)), scale, mode, state);
    }
    QSize actualSize(const QSize &size, QIcon::Mode mode, QIcon::State state) override
    {
        return icon().actualSize(size, mode, state);
    }
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override
    {
        return icon().availableSizes(mode, state);
    }
    bool isNull() override { return icon().isNull(); }
    QString key() const override { return QStringLiteral("zemlo-deferred"); }
    QIconEngine *clone() const override { return new DeferredIcon(*this); }

private:
    const QIcon &icon()
    {
        if (!m_made) {
            // A style replaced since leaves the icon to the one in use.
            m_icon = m_style ? m_style->QProxyStyle::standardIcon(m_which, nullptr, m_widget.data())
                             : QApplication::style()->standardIcon(m_which, nullptr, m_widget.data());
            m_made = true;
        }
        return m_icon;
    }

    QPointer<const QProxyStyle> m_style;
    QStyle::StandardPixmap m_which;
    QPointer<const QWidget> m_widget;
    QIcon m_icon;
    bool m_made = false;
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

    QIcon standardIcon(StandardPixmap which, const QStyleOption *option, const QWidget *widget) const override
    {
        if (option)
            return QProxyStyle::standardIcon(which, option, widget);
        return QIcon(new DeferredIcon(this, which, widget));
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
        const PanelKey key{option->rect.size(), uint(option->state),   option->palette.cacheKey(),
                           frame->lineWidth,    uint(frame->features), option->direction};
        auto found = m_panels.constFind(key);
        if (found == m_panels.constEnd()) {
            // Sizes, states and palettes are few; a palette changed many times leaves copies that
            // are never asked for again.
            if (m_panels.size() >= MaxPanels)
                m_panels.clear();
            QPixmap drawn(option->rect.size());
            drawn.fill(Qt::transparent);
            QStyleOptionFrame atOrigin(*frame);
            atOrigin.rect.moveTo(0, 0);
            QPainter onPanel(&drawn);
            QProxyStyle::drawPrimitive(element, &atOrigin, &onPanel, widget);
            onPanel.end();
            found = m_panels.insert(key, drawn);
        }
        const QPixmap &panel = *found;
        painter->drawPixmap(option->rect.topLeft(), panel);
    }

private:
    // What a panel's pixels depend on; a key of numbers, not a formatted string, since the panels
    // are looked up at every paint of every field.
    struct PanelKey
    {
        QSize size;
        uint state;
        qint64 palette;
        int lineWidth;
        uint features;
        Qt::LayoutDirection direction;
        bool operator==(const PanelKey &other) const
        {
            return size == other.size && state == other.state && palette == other.palette
                && lineWidth == other.lineWidth && features == other.features && direction == other.direction;
        }
        friend size_t qHash(const PanelKey &key, size_t seed = 0)
        {
            return qHashMulti(seed, key.size.width(), key.size.height(), key.state, key.palette, key.lineWidth,
                              key.features, int(key.direction));
        }
    };
    static constexpr qsizetype MaxPanels = 64;
    mutable QHash<PanelKey, QPixmap> m_panels;
};

} // namespace

QStyle *newClassicStyle()
{
    return new ClassicStyle;
}
