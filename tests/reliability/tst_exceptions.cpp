#include "Helpers.h"
#include "ui_BrokenForm.h"
#include "ui_FaultForm.h"
#include "vcl/Forms.h"

#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include <stdexcept>

// A window whose handlers fail in each way a handler can: a standard exception, a class derived
// from one, and a thrown value that is no exception class at all. Button4 only counts its clicks.
class TFaultForm : public TForm, public Ui::TFaultForm
{
    Q_OBJECT
public:
    using TForm::TForm;
    int counted = 0;

public slots:
    void Button1Click(TObject *) { throw std::runtime_error("The radio did not answer."); }
    void Button2Click(TObject *) { throw std::out_of_range("Row 17 does not exist."); }
    void Button3Click(TObject *) { throw 42; }
    void Button4Click(TObject *) { ++counted; }
};

// Its description names Button7Klick, a handler the class does not have.
class TBrokenForm : public TForm, public Ui::TBrokenForm
{
    Q_OBJECT
public:
    using TForm::TForm;

public slots:
    void Button7Click(TObject *) {}
};

TFaultForm *FaultForm = nullptr;
TBrokenForm *BrokenForm = nullptr;

class TstExceptions : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void escapingExceptionIsShownAndLoopGoesOn_data();
    void escapingExceptionIsShownAndLoopGoesOn();
    void missingHandlerFailsAtCreation();

private:
    struct Shown
    {
        int count = 0;
        QString text;
        QMessageBox::Icon icon = QMessageBox::NoIcon;
    };
    // Clicks the given button of the fault window as the user would and answers every exception
    // message that comes up with OK, from inside the message's own modal loop.
    void clickAndAnswer(const QString &button, Shown &shown);
    Shown clicked(const QString &button)
    {
        Shown shown;
        clickAndAnswer(button, shown);
        return shown;
    }
};

void TstExceptions::init()
{
    Application->Initialize();
    Application->CreateForm(FaultForm);
    FaultForm->show();
    QVERIFY(activate(FaultForm));
}

void TstExceptions::cleanup()
{
    Application->FreeForms();
    QVERIFY(!FaultForm);
}

void TstExceptions::clickAndAnswer(const QString &button, Shown &shown)
{
    const int countedBefore = FaultForm->counted;
    QTimer answer;
    answer.setInterval(5);
    connect(&answer, &QTimer::timeout, [&shown] {
        for (QWidget *w : QApplication::topLevelWidgets()) {
            auto *box = qobject_cast<QMessageBox *>(w);
            if (box && box->isVisible() && box->objectName() == QLatin1String("ExceptionMessage")) {
                ++shown.count;
                shown.text = box->text();
                shown.icon = box->icon();
                box->button(QMessageBox::Ok)->click();
            }
        }
    });
    answer.start();
    auto *target = component<QPushButton>(FaultForm, button);
    QTest::mouseClick(FaultForm->windowHandle(), Qt::LeftButton, {}, target->mapTo(FaultForm, target->rect().center()));
    // The handler runs queued; wait until its message has come and gone.
    QTRY_VERIFY(shown.count > 0 || FaultForm->counted > countedBefore);
    QTRY_VERIFY(!QApplication::activeModalWidget());
}

void TstExceptions::escapingExceptionIsShownAndLoopGoesOn_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("message");
    QTest::newRow("standard exception") << "Button1"
                                        << "The radio did not answer.";
    QTest::newRow("derived exception class") << "Button2"
                                             << "Row 17 does not exist.";
    QTest::newRow("thrown value of no exception class") << "Button3"
                                                        << "Unknown exception.";
}

void TstExceptions::escapingExceptionIsShownAndLoopGoesOn()
{
    QFETCH(QString, button);
    QFETCH(QString, message);

    const Shown first = clicked(button);
    QCOMPARE(first.count, 1);
    QCOMPARE(first.text, message);
    QCOMPARE(first.icon, QMessageBox::Critical);

    // The loop goes on: the window is still there, other handlers still run, and the same
    // handler failing again is shown again.
    QVERIFY(FaultForm->isVisible());
    QCOMPARE(clicked(QStringLiteral("Button4")).count, 0);
    QCOMPARE(FaultForm->counted, 1);
    const Shown second = clicked(button);
    QCOMPARE(second.count, 1);
    QCOMPARE(second.text, message);
    QCOMPARE(clicked(QStringLiteral("Button4")).count, 0);
    QCOMPARE(FaultForm->counted, 2);
}

void TstExceptions::missingHandlerFailsAtCreation()
{
    try {
        Application->CreateForm(BrokenForm);
        QFAIL("a description naming a missing handler was accepted");
    } catch (const std::invalid_argument &error) {
        const QString what = QString::fromUtf8(error.what());
        QVERIFY2(what.contains(QLatin1String("Button7")) && what.contains(QLatin1String("Button7Klick")),
                 qPrintable(what));
    }
    // The half-built window is still owned by the application object and freed with it.
    QVERIFY(BrokenForm);
    Application->FreeForms();
    QVERIFY(!BrokenForm);
}

QTEST_MAIN(TstExceptions)
#include "tst_exceptions.moc"
