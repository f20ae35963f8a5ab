#include "Program.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLineEdit>
#include <QMenuBar>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTabBar>
#include <QTabWidget>
#include <QWindow>
#include <QtTest>

// The windows at the screen density given by QT_SCALE_FACTOR: the 96-dpi geometry scales as a
// whole, so every control still lies inside its parent, none covers another, every caption
// fits its control and the main window stays fixed. The test runs once per factor.
class TestDensity : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void scale_data();
    void scale();
    void layout_data();
    void layout();
    void captions_data();
    void captions();
    void mainWindowFixed();

private:
    QWidget *window(const QString &name) const;
    qreal m_factor = 1;
};

void TestDensity::initTestCase()
{
    m_factor = qEnvironmentVariableIsSet("QT_SCALE_FACTOR") ? qEnvironmentVariable("QT_SCALE_FACTOR").toDouble() : 1;
    QVERIFY(showBothWindows());
    // Every page in turn, so the controls of hidden pages get their real geometry too.
    auto *pages = component<QTabWidget>(Form2, QStringLiteral("PageControl1"));
    for (int i = pages->count() - 1; i >= 0; --i) {
        pages->setCurrentIndex(i);
        QApplication::processEvents();
    }
    pages->setCurrentIndex(2);
}

void TestDensity::cleanupTestCase()
{
    Application->FreeForms();
}

QWidget *TestDensity::window(const QString &name) const
{
    return name == QLatin1String("Form1") ? static_cast<QWidget *>(Form1) : static_cast<QWidget *>(Form2);
}

void TestDensity::scale_data()
{
    QTest::addColumn<QString>("form");
    QTest::newRow("main window") << "Form1";
    QTest::newRow("Messages window") << "Form2";
}

void TestDensity::scale()
{
    QFETCH(QString, form);
    QWidget *w = window(form);
    QCOMPARE(w->devicePixelRatioF(), m_factor);
    // The image of the window has the device pixels of the factor: the layout is scaled, not redone.
    const QPixmap image = w->grab();
    QCOMPARE(image.size(), (QSizeF(w->size()) * m_factor).toSize());
}

void TestDensity::layout_data()
{
    scale_data();
}

void TestDensity::layout()
{
    QFETCH(QString, form);
    QStringList faults;
    QMap<QWidget *, QList<QWidget *>> siblings;
    for (QWidget *control : components(window(form))) {
        QWidget *parent = control->parentWidget();
        if (!parent->rect().contains(control->geometry()))
            faults << QStringLiteral("%1 %2 leaves its parent %3 %4")
                          .arg(control->objectName(), QDebug::toString(control->geometry()), parent->objectName(),
                               QDebug::toString(parent->rect()));
        siblings[parent].append(control);
    }
    for (auto it = siblings.cbegin(); it != siblings.cend(); ++it) {
        // The pages of a page control share one place, and only one is shown at a time.
        if (qobject_cast<QStackedWidget *>(it.key()))
            continue;
        const QList<QWidget *> &group = it.value();
        for (qsizetype i = 0; i < group.size(); ++i) {
            for (qsizetype j = i + 1; j < group.size(); ++j) {
                if (group[i]->geometry().intersects(group[j]->geometry()))
                    faults << QStringLiteral("%1 overlaps %2").arg(group[i]->objectName(), group[j]->objectName());
            }
        }
    }
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
}

void TestDensity::captions_data()
{
    scale_data();
}

void TestDensity::captions()
{
    QFETCH(QString, form);
    QWidget *w = window(form);
    QStringList faults;
    auto plain = [](QString caption) { return caption.remove(QLatin1Char('&')); };
    auto needs = [&faults](const QString &what, int needed, int available) {
        if (needed > available)
            faults << QStringLiteral("%1 needs %2 px, has %3").arg(what).arg(needed).arg(available);
    };
    for (auto *button : w->findChildren<QAbstractButton *>()) {
        if (button->objectName().isEmpty() || button->text().isEmpty())
            continue;
        // The caption with the frame's margin on each side.
        const int margin = button->style()->pixelMetric(QStyle::PM_ButtonMargin, nullptr, button);
        needs(button->objectName(), button->fontMetrics().horizontalAdvance(plain(button->text())) + margin,
              button->width());
    }
    for (auto *box : w->findChildren<QComboBox *>()) {
        for (int i = 0; i < box->count(); ++i)
            needs(box->objectName() + QLatin1Char(' ') + box->itemText(i),
                  box->lineEdit()->fontMetrics().horizontalAdvance(box->itemText(i)),
                  box->lineEdit()->contentsRect().width());
    }
    for (auto *spin : w->findChildren<QSpinBox *>()) {
        // Numbers of a few digits, such as the 15 of row 3, are shown whole.
        needs(spin->objectName(), spin->fontMetrics().horizontalAdvance(QStringLiteral("-999")),
              spin->findChild<QLineEdit *>()->contentsRect().width());
    }
    for (auto *pages : w->findChildren<QTabWidget *>()) {
        QTabBar *bar = pages->tabBar();
        needs(pages->objectName() + QStringLiteral(" tabs"), bar->sizeHint().width(), pages->width());
        for (int i = 0; i < bar->count(); ++i)
            needs(pages->objectName() + QLatin1Char(' ') + plain(bar->tabText(i)),
                  bar->fontMetrics().horizontalAdvance(plain(bar->tabText(i))), bar->tabRect(i).width());
    }
    if (auto *menu = qobject_cast<QMainWindow *>(w)->menuWidget()) {
        auto *bar = qobject_cast<QMenuBar *>(menu);
        for (QAction *entry : bar->actions()) {
            const QRect place = bar->actionGeometry(entry);
            needs(entry->objectName(), bar->fontMetrics().horizontalAdvance(plain(entry->text())), place.width());
            if (!bar->rect().contains(place))
                faults << entry->objectName() + QStringLiteral(" lies outside the menu bar");
        }
    }
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
}

void TestDensity::mainWindowFixed()
{
    QCOMPARE(Form1->minimumSize(), Form1->maximumSize());
    QCOMPARE(Form1->size(), Form1->minimumSize());
    QCOMPARE(Form1->centralWidget()->size(), QSize(792, 358));
    QCOMPARE(Form1->size(), QSize(792, 358 + Form1->menuWidget()->height()));
    // The window system sees the same fixed size in device pixels.
    const QSize device = (QSizeF(Form1->size()) * m_factor).toSize();
    QCOMPARE(Form1->windowHandle()->minimumSize(), Form1->windowHandle()->maximumSize());
    QCOMPARE(Form1->grab().size(), device);
}

QTEST_MAIN(TestDensity)
#include "tst_density.moc"
