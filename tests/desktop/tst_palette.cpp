/*
 * Applies a light and a dark palette to the whole application, renders the windows into images and
 * judges them by their pixels. For each form it compares a bare spot with the palette's button
 * colour, then measures how strongly the button captions stand out from their own background; the
 * log and the message field get the same measurement. Colour and contrast faults of the forms are
 * gathered in a list and reported together at the end. Both forms must have been shown by
 * initTestCase.
 */
#include "Program.h"

#include <QPalette>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <QtTest>

#include <cmath>

// The windows take their colours from the desktop's palette, light or dark, with the
// button-face colour as their background, and their text stays legible on it.
class TestPalette : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void palette_data();
    void palette();
};

namespace {

// Window, Button and Base all differ here, so a control painted with the wrong one of them gives a
// different pixel colour.
QPalette darkPalette()
{
    QPalette p;
    p.setColor(QPalette::Window, QColor(0x2a, 0x2e, 0x32));
    p.setColor(QPalette::Button, QColor(0x31, 0x36, 0x3b));
    p.setColor(QPalette::Base, QColor(0x1b, 0x1e, 0x20));
    p.setColor(QPalette::AlternateBase, QColor(0x23, 0x26, 0x29));
    for (auto role : {QPalette::WindowText, QPalette::ButtonText, QPalette::Text})
        p.setColor(role, QColor(0xfc, 0xfc, 0xfc));
    p.setColor(QPalette::Highlight, QColor(0x3d, 0xae, 0xe9));
    p.setColor(QPalette::HighlightedText, QColor(0xfc, 0xfc, 0xfc));
    p.setColor(QPalette::Light, QColor(0x40, 0x46, 0x4c));
    p.setColor(QPalette::Midlight, QColor(0x38, 0x3d, 0x42));
    p.setColor(QPalette::Mid, QColor(0x22, 0x25, 0x28));
    p.setColor(QPalette::Dark, QColor(0x18, 0x1a, 0x1c));
    p.setColor(QPalette::Shadow, QColor(0x0c, 0x0d, 0x0e));
    // Must follow the calls above: setColor without a group writes all groups and would overwrite
    // these disabled colours.
    p.setColor(QPalette::Disabled, QPalette::Text, QColor(0x6e, 0x71, 0x75));
    p.setColor(QPalette::Disabled, QPalette::ButtonText, QColor(0x6e, 0x71, 0x75));
    return p;
}

// Relative luminance as WCAG defines it, from 0 for black to 1 for white: each sRGB channel is
// made linear, then weighted.
double luminance(QColor c)
{
    auto channel = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
    return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
}

// Runs from 1 for equal luminance to 21 for black on white, (1 + 0.05) / (0 + 0.05). The order of
// the arguments does not matter.
double contrast(QColor a, QColor b)
{
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The strongest contrast of any pixel in a part of an image against its background: for a
// caption or a line of text, the contrast of the glyphs' own colour.
double textContrast(const QImage &image, const QRect &area, QColor background)
{
    // 1 is the lowest possible contrast, so an area with nothing drawn in it fails the 4.5 limit.
    double best = 1;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x)
            best = std::max(best, contrast(image.pixelColor(x, y), background));
    }
    return best;
}

QRect inWindow(const QWidget *w, const QRect &r)
{
    return QRect(w->mapTo(w->window(), r.topLeft()), r.size());
}

} // namespace

void TestPalette::initTestCase()
{
    QVERIFY(showBothWindows());
}

void TestPalette::cleanupTestCase()
{
    Application->FreeForms();
}

void TestPalette::palette_data()
{
    QTest::addColumn<QPalette>("desktop");
    QTest::newRow("light") << QApplication::style()->standardPalette();
    QTest::newRow("dark") << darkPalette();
}

void TestPalette::palette()
{
    QFETCH(QPalette, desktop);
    QApplication::setPalette(desktop);
    // Lets the palette change be handled before anything is rendered.
    QApplication::processEvents();

    const QColor face = desktop.color(QPalette::Button);
    QStringList faults;
    for (TForm *form : {static_cast<TForm *>(Form1), static_cast<TForm *>(Form2)}) {
        QCOMPARE(form->backgroundRole(), QPalette::Button);
        const QImage image = form->grab().toImage();
        // A spot of bare window between the controls shows the background.
        const QPoint bare = form->centralWidget()->mapTo(form, QPoint(3, 3));
        if (image.pixelColor(bare) != face)
            faults << QStringLiteral("%1 background is %2, not the button face %3")
                          .arg(form->objectName(), image.pixelColor(bare).name(), face.name());

        for (auto *button : form->findChildren<QPushButton *>()) {
            if (button->objectName().isEmpty() || !button->isVisible())
                continue;
            // Cuts 4 pixels off each side to leave out the frame, so the top left corner lies on
            // the button's face and serves as its background; a 75 by 25 button leaves 67 by 17.
            const QRect inside = inWindow(button, button->rect().adjusted(4, 4, -4, -4));
            const QColor buttonFace = image.pixelColor(inside.topLeft());
            const double c = textContrast(image, inside, buttonFace);
            if (c < 4.5)
                faults << QStringLiteral("%1 caption contrast %2").arg(button->objectName()).arg(c, 0, 'f', 2);
        }
    }

    auto *log = component<QPlainTextEdit>(Form1, QStringLiteral("Memo1"));
    const QImage logImage = log->viewport()->grab().toImage();
    // One pixel in from the bottom right corner, where no text is expected; the comparison with
    // Base confirms that the spot is bare.
    const QColor base = logImage.pixelColor(logImage.width() - 2, logImage.height() - 2);
    QCOMPARE(base, desktop.color(QPalette::Base));
    const double logContrast = textContrast(logImage, logImage.rect(), base);
    if (logContrast < 4.5)
        faults << QStringLiteral("log text contrast %1").arg(logContrast, 0, 'f', 2);

    auto *edit = component(Form2, QStringLiteral("Edit1"));
    const QImage editImage = edit->grab().toImage();
    const double editContrast = textContrast(editImage, edit->rect().adjusted(3, 3, -3, -3),
                                             desktop.color(QPalette::Base));
    if (editContrast < 4.5)
        faults << QStringLiteral("message text contrast %1").arg(editContrast, 0, 'f', 2);
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
}

QTEST_MAIN(TestPalette)
#include "tst_palette.moc"
