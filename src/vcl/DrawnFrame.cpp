/*
 * Draws a window's caption and border as child widgets of the form and lets the mouse move,
 * resize, minimise, maximise and close the window through them. DrawnFrame reserves margins on the
 * form, builds the caption, its buttons and four border strips, then filters the form's events to
 * keep them placed and painted. Margins, caption placement and edge hit testing take the border
 * width from one helper, so they agree. Drags are handed to the window system through QWindow and
 * not tracked here. place() also tells the caption where its buttons begin, which limits the
 * title's width.
 */
#include "DrawnFrame.h"

#include "WindowSystem.h"

#include <QEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QToolButton>
#include <QWindow>

#include <algorithm>

namespace {

int borderOf(bool sizeable)
{
    return sizeable ? ClassicSizingBorder : ClassicFixedBorder;
}

// The classic title-bar button inside the caption.
constexpr QSize CaptionButton(16, 14);
constexpr int CaptionButtonSpacing = 2;
constexpr int CaptionIcon = 16;

// Opposite corners share a diagonal: top left and bottom right take one cursor, top right and
// bottom left the other. No edges gives the plain arrow, which is what a fixed form's border
// shows.
Qt::CursorShape cursorFor(Qt::Edges edges)
{
    const bool horizontal = edges & (Qt::LeftEdge | Qt::RightEdge);
    const bool vertical = edges & (Qt::TopEdge | Qt::BottomEdge);
    if (horizontal && vertical)
        return edges == (Qt::LeftEdge | Qt::TopEdge) || edges == (Qt::RightEdge | Qt::BottomEdge) ? Qt::SizeFDiagCursor
                                                                                                  : Qt::SizeBDiagCursor;
    if (horizontal)
        return Qt::SizeHorCursor;
    if (vertical)
        return Qt::SizeVerCursor;
    return Qt::ArrowCursor;
}

class Caption : public QWidget
{
public:
    Caption(QWidget *form, bool maximizable)
        : QWidget(form)
        , m_form(form)
        , m_maximizable(maximizable)
    {
        setObjectName(QStringLiteral("caption"));
    }

    // The x, in caption coordinates, where the leftmost button starts. DrawnFrame::place() writes
    // it on each layout; at 0 the title gets no width.
    int buttonsLeft = 0;

protected:
    void paintEvent(QPaintEvent *) override
    {
        // Title, icon, active state and palette are read afresh on each paint and no copy is kept,
        // so a change to one of them needs only an update() of the caption.
        QPainter painter(this);
        const bool active = m_form->isActiveWindow();
        const QPalette &colours = palette();
        painter.fillRect(rect(), colours.color(active ? QPalette::Highlight : QPalette::Dark));
        int left = 2;
        const QIcon icon = m_form->windowIcon();
        if (!icon.isNull()) {
            icon.paint(&painter, QRect(left, (height() - CaptionIcon) / 2, CaptionIcon, CaptionIcon));
            left += CaptionIcon + 3;
        }
        QFont bold = font();
        bold.setBold(true);
        painter.setFont(bold);
        painter.setPen(colours.color(active ? QPalette::HighlightedText : QPalette::Window));
        // With all three buttons in a caption 200 wide, buttonsLeft is 148; an icon moves left to
        // 2 + 16 + 3 = 21, so the title gets 148 - 21 - 2 = 125 pixels. The floor of 0 covers a
        // caption too narrow for any text. Eliding must measure with the bold font that draws the
        // text, or the title could overrun.
        const QRect text(left, 0, std::max(0, buttonsLeft - left - CaptionButtonSpacing), height());
        painter.drawText(text, Qt::AlignLeft | Qt::AlignVCenter,
                         QFontMetrics(bold).elidedText(m_form->windowTitle(), Qt::ElideRight, text.width()));
    }

    // The caption moves the window; the compositor follows the pointer from the press on.
    void mousePressEvent(QMouseEvent *event) override
    {
        // windowHandle() is null until the form has a native window. Accepting the event below,
        // whatever the button, keeps the press from travelling on to the form.
        if (event->button() == Qt::LeftButton && m_form->windowHandle()
            && !(m_form->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen)))
            m_form->windowHandle()->startSystemMove();
        event->accept();
    }

    void mouseDoubleClickEvent(QMouseEvent *event) override
    {
        if (event->button() == Qt::LeftButton && m_maximizable)
            m_form->isMaximized() ? m_form->showNormal() : m_form->showMaximized();
        event->accept();
    }

private:
    QWidget *m_form;
    bool m_maximizable;
};

// One side of the border: on a sizeable form a press resizes the form by the edges under it.
class Side : public QWidget
{
public:
    Side(QWidget *form, bool sizeable)
        : QWidget(form)
        , m_form(form)
        , m_sizeable(sizeable)
    {
        setObjectName(QStringLiteral("border"));
        // Without tracking, moves arrive only while a button is held, and the cursor would not
        // change as the pointer passes over the border.
        setMouseTracking(sizeable);
    }

protected:
    Qt::Edges edgesAt(const QPoint &at) const
    {
        // Tested in the form's coordinates, because one strip can report two edges near its ends,
        // which its own coordinates could not tell.
        return drawnFrameEdgesAt(mapTo(m_form, at), m_form->size(), m_sizeable);
    }

    void mouseMoveEvent(QMouseEvent *event) override { setCursor(cursorFor(edgesAt(event->position().toPoint()))); }

    void mousePressEvent(QMouseEvent *event) override
    {
        const Qt::Edges edges = edgesAt(event->position().toPoint());
        if (event->button() == Qt::LeftButton && edges && m_form->windowHandle() && !m_form->isMaximized())
            m_form->windowHandle()->startSystemResize(edges);
        event->accept();
    }

    // The classic raised edge: light inside, dark outside.
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        const QRect all = rect().translated(pos()); // in the form
        const QRect form = m_form->rect();
        // Shifting by the strip's position lets each of the four strips draw the same two
        // form-sized rectangles, clipped to its own part, so the lines meet at the corners.
        painter.translate(-pos());
        painter.setClipRect(all);
        painter.setPen(palette().color(QPalette::Shadow));
        // drawRect paints its outline one pixel beyond the given width and height, hence the extra
        // -1 on the right and bottom.
        painter.drawRect(form.adjusted(0, 0, -1, -1));
        painter.setPen(palette().color(QPalette::Light));
        painter.drawRect(form.adjusted(1, 1, -2, -2));
    }

private:
    QWidget *m_form;
    bool m_sizeable;
};

} // namespace

QMargins drawnFrameMargins(bool sizeable)
{
    const int border = borderOf(sizeable);
    // Left, top, right, bottom: the caption lies below the top border, so only the top margin
    // includes its height.
    return {border, border + ClassicCaption, border, border};
}

QRect drawnCaptionRect(const QSize &size, bool sizeable)
{
    const int border = borderOf(sizeable);
    return {border, border, std::max(0, size.width() - 2 * border), ClassicCaption};
}

// Gives no edges for a fixed form, a point inside the border, or a point outside the form, which a
// drag with the button held can report.
Qt::Edges drawnFrameEdgesAt(const QPoint &at, const QSize &size, bool sizeable)
{
    if (!sizeable || !QRect(QPoint(), size).contains(at))
        return {};
    const int border = borderOf(sizeable);
    // If the border were 4 and the caption 18, corner would be 22: on a 200 by 100 form, (10, 1)
    // is on the top and within 22 of the left, giving top and left, while (100, 1) gives top
    // alone.
    const int corner = border + ClassicCaption;
    const bool left = at.x() < border, right = at.x() >= size.width() - border;
    const bool top = at.y() < border, bottom = at.y() >= size.height() - border;
    if (!left && !right && !top && !bottom)
        return {};
    Qt::Edges edges;
    // On a side, the corner reaches along it.
    if (left || (at.x() < corner && (top || bottom)))
        edges |= Qt::LeftEdge;
    if (right || (at.x() >= size.width() - corner && (top || bottom)))
        edges |= Qt::RightEdge;
    if (top || (at.y() < corner && (left || right)))
        edges |= Qt::TopEdge;
    if (bottom || (at.y() >= size.height() - corner && (left || right)))
        edges |= Qt::BottomEdge;
    return edges;
}

DrawnFrame::DrawnFrame(QWidget *form, bool sizeable, const Buttons &buttons)
    : QObject(form)
    , m_form(form)
    , m_sizeable(sizeable)
{
    setObjectName(QStringLiteral("drawnFrame"));
    form->setContentsMargins(drawnFrameMargins(sizeable));
    // Caption, strips and this object are all children of the form, which deletes them with
    // itself.
    auto *caption = new Caption(form, buttons.maximize);
    m_caption = caption;
    for (QWidget *&side : m_sides)
        side = new Side(form, sizeable);

    // The buttons are the mouse's way to what the keyboard reaches through the compositor; they
    // take no focus and are not in the Tab chain.
    const auto button = [this](const QString &name, QStyle::StandardPixmap pixmap, auto clicked) {
        auto *b = new QToolButton(m_caption);
        // The name is also a key: place() looks for "Close" and eventFilter() for "Maximise", so a
        // renamed button must be renamed there too.
        b->setObjectName(name);
        b->setAccessibleName(name);
        b->setToolTip(name);
        b->setFocusPolicy(Qt::NoFocus);
        b->setIcon(m_form->style()->standardIcon(pixmap, nullptr, b));
        b->setFixedSize(CaptionButton);
        b->setIconSize(CaptionButton - QSize(4, 4));
        connect(b, &QToolButton::clicked, m_form, clicked);
        return b;
    };
    QWidget *f = form;
    // Creation order matters: place() walks the caption's buttons from last to first, so the one
    // created last ends up rightmost.
    if (buttons.minimize)
        button(QStringLiteral("Minimise"), QStyle::SP_TitleBarMinButton, [f] { f->showMinimized(); });
    if (buttons.maximize)
        button(QStringLiteral("Maximise"), QStyle::SP_TitleBarMaxButton,
               [f] { f->isMaximized() ? f->showNormal() : f->showMaximized(); });
    if (buttons.close)
        button(QStringLiteral("Close"), QStyle::SP_TitleBarCloseButton, [f] { f->close(); });
    form->installEventFilter(this);
    place();
}

void DrawnFrame::place()
{
    const QSize size = m_form->size();
    const int border = borderOf(m_sizeable);
    const QRect caption = drawnCaptionRect(size, m_sizeable);
    m_caption->setGeometry(caption);
    // Controls added to the form after the frame would be stacked above it; raising the caption
    // and strips on each pass puts them back on top.
    m_caption->raise();
    // The buttons stand at the caption's right end in the classic order.
    int right = caption.width() - CaptionButtonSpacing;
    const QList<QToolButton *> buttons = m_caption->findChildren<QToolButton *>(Qt::FindDirectChildrenOnly);
    // In a caption 200 wide, right starts at 198: Close goes to 182 and leaves a gap down to 180,
    // Maximise goes to 164 and Minimise to 148, which becomes buttonsLeft.
    for (auto it = buttons.crbegin(); it != buttons.crend(); ++it) {
        right -= CaptionButton.width();
        (*it)->move(right, (caption.height() - CaptionButton.height()) / 2);
        // Close stands apart from the others.
        right -= (*it)->objectName() == QLatin1String("Close") ? CaptionButtonSpacing : 0;
    }
    static_cast<Caption *>(m_caption)->buttonsLeft = right;
    const int w = size.width(), h = size.height();
    // Top and bottom strips span the full width and the side strips fit between them, so the
    // corners belong to the top and bottom.
    m_sides[0]->setGeometry(0, 0, w, border);
    m_sides[1]->setGeometry(0, h - border, w, border);
    m_sides[2]->setGeometry(0, border, border, h - 2 * border);
    m_sides[3]->setGeometry(w - border, border, border, h - 2 * border);
    for (QWidget *side : m_sides)
        side->raise();
}

// Only observes: the base class returns false, so the form still handles each event itself.
bool DrawnFrame::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_form) {
        switch (event->type()) {
        case QEvent::Resize:
        case QEvent::Show:
            place();
            break;
        case QEvent::WindowTitleChange:
        case QEvent::WindowIconChange:
        case QEvent::ActivationChange:
        case QEvent::PaletteChange:
            m_caption->update();
            break;
        // The form's new state is already set when this event arrives, so isMaximized() picks the
        // matching icon. A form without that button finds null and skips this.
        case QEvent::WindowStateChange:
            if (auto *maximise = m_caption->findChild<QToolButton *>(QStringLiteral("Maximise")))
                maximise->setIcon(m_form->style()->standardIcon(m_form->isMaximized() ? QStyle::SP_TitleBarNormalButton
                                                                                      : QStyle::SP_TitleBarMaxButton,
                                                                nullptr, maximise));
            break;
        default:
            break;
        }
    }
    return QObject::eventFilter(watched, event);
}
