#include "Style.h"

#include <QAbstractSpinBox>
#include <QPainter>
#include <QPixmapCache>
#include <QProxyStyle>
#include <QStyleFactory>
#include <QStyleOption>

namespace {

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

QStyle *newClassicStyle()
{
    return new ClassicStyle;
}
