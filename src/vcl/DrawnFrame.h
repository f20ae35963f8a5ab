#pragma once

// The frame the layer draws around a form where the compositor draws none: a caption with the
// form's icon, title and title-bar buttons, and for a sizeable form a border to resize it by.
// Private to the layer.

#include <QMargins>
#include <QObject>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QWidget>

#include <array>

class QToolButton;

// Where the frame's parts lie in a form of the given outer size: the margins it takes from the
// form's contents, the caption, and which edges of the form a point lies on (none on a form that
// is not sizeable). The corners reach along the edges as far as the caption is high, so that a
// corner is easy to take.
QMargins drawnFrameMargins(bool sizeable);
QRect drawnCaptionRect(const QSize &size, bool sizeable);
Qt::Edges drawnFrameEdgesAt(const QPoint &at, const QSize &size, bool sizeable);

class DrawnFrame : public QObject
{
    Q_OBJECT
public:
    struct Buttons
    {
        bool minimize = true;
        bool maximize = true;
        bool close = true;
    };
    // Draws the frame on the form, from now on for as long as the form lives.
    DrawnFrame(QWidget *form, bool sizeable, const Buttons &buttons);

    QWidget *caption() const { return m_caption; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void place();

    QWidget *m_form;
    bool m_sizeable;
    QWidget *m_caption;
    // The border's four sides, each resizing the form by the edges its point lies on.
    std::array<QWidget *, 4> m_sides{};
};
