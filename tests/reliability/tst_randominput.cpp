// Random but legal user input to both windows, from a seed the run prints, with the program's
// invariants checked after every burst of events.
//
// Settings (environment of the test, not of the program):
//   ZEMLO_MONKEY_SEED    seed of the run (default 20060712); a failing run is replayed with it
//   ZEMLO_MONKEY_EVENTS  number of events (default 6000, which CI runs)
//   ZEMLO_MONKEY_BURST   events between two checks of the invariants (default 50)
// A longer run, a few minutes per platform:
//   ZEMLO_MONKEY_EVENTS=200000 ZEMLO_MONKEY_SEED=$RANDOM ctest -R tst_randominput --output-on-failure
#include "Reliability.h"

#include <QMessageBox>
#include <QPointer>
#include <QRandomGenerator>
#include <QTextDocument>
#include <QTimer>
#include <QWheelEvent>

class TstRandomInput : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void randomEvents();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void pushDriver(QWidget *level);
    void tick();
    void sendRandomEvent(TForm *form, bool blocked);
    void checkInvariants();
    void startMessagesSession();
    void endMessagesSession();
    void fail(const QString &what);
    QString where() const;

    quint32 m_seed = 20060712;
    int m_events = 6000;
    int m_burst = 50;
    QRandomGenerator m_random;

    int m_sent = 0;
    bool m_finished = false;
    QString m_lastEvent;
    QStringList m_failures;
    QList<QPair<QPointer<QWidget>, QTimer *>> m_drivers;

    // Set while a key or text event goes to the main window with the log focused: the only
    // time the log may change.
    bool m_typingIntoLog = false;

    QPointer<TForm2> m_firstForm2;
    bool m_form2Created = false;
    bool m_inSession = false;
    int m_sessionLeft = 0;
    int m_sessions = 0;
    QMap<QString, QString> m_messagesValues;
    QString m_logAtSessionStart;
};

namespace {

// The values of the Messages window's controls as its next showing shows them. A number field
// shows its value afresh at every showing, however its text was left. A field finishes its
// editing when it loses the focus, which a window that closes without the focus may leave to
// its next showing: a selector then takes the item its text names, or none.
QMap<QString, QString> messagesValues()
{
    QMap<QString, QString> values = controlValues();
    values.removeIf([](const auto &it) { return !it.key().startsWith(QLatin1String("Form2.")); });
    for (auto *spin : Form2->findChildren<TSpinEdit *>())
        values[QStringLiteral("Form2.") + spin->objectName()] = QString::number(spin->value());
    for (auto *combo : Form2->findChildren<TComboBox *>()) {
        const QString text = combo->currentText();
        values[QStringLiteral("Form2.") + combo->objectName()] = QStringLiteral("%1 [%2]").arg(text).arg(
            combo->findText(text, Qt::MatchFixedString | Qt::MatchCaseSensitive));
    }
    return values;
}

// The component a key sent to `window` reaches: a grab's or a popup's first, else the focus
// of the window itself. On X that can differ from the application's focus widget: a focus
// change that the window system reports while a popup is open moves the focus window but
// leaves the application with no active window, and the window's keys still go to its focus.
QString keysGoTo(QWindow *window)
{
    QObject *target = QWidget::keyboardGrabber();
    if (!target)
        target = QApplication::activePopupWidget();
    if (!target)
        target = window->focusObject();
    for (auto *w = qobject_cast<QWidget *>(target); w; w = w->parentWidget()) {
        if (isComponentName(w->objectName()))
            return w->objectName();
    }
    return {};
}

int setting(const char *name, int fallback)
{
    bool ok = false;
    const int value = qEnvironmentVariableIntValue(name, &ok);
    return ok ? value : fallback;
}

// Text a user may type: accents, right-to-left scripts, combining marks, characters outside
// the basic plane and the marks that steer the direction of text.
const QStringList TypedTexts = {
    QStringLiteral("æøå ÆØÅ"),
    QStringLiteral("שלום עולם"),
    QStringLiteral("مرحبا بالعالم"),
    QStringLiteral("e\u0301 a\u0308\u0304 o\u0328\u0301"),
    QStringLiteral("\u0301\u0301\u0301"),
    QStringLiteral("नमस्ते"),
    QStringLiteral("漢字かな"),
    QStringLiteral("\U0001F4FB\U0001F468\u200D\U0001F469"),
    QStringLiteral("\u202Ereversed\u202C \u200F\u200E"),
    QStringLiteral("OZ1ABC 144.300 MHz"),
    QStringLiteral("-12"),
    QStringLiteral("Every"),
};

// Keys a user may press. Left out: the context-menu key and Shift+F10, whose menu runs a
// nested loop of its own that would stall an in-process test.
const Qt::Key Keys[] = {
    Qt::Key_Tab,       Qt::Key_Backtab, Qt::Key_Return, Qt::Key_Enter,  Qt::Key_Escape,   Qt::Key_Space, Qt::Key_Up,
    Qt::Key_Down,      Qt::Key_Left,    Qt::Key_Right,  Qt::Key_PageUp, Qt::Key_PageDown, Qt::Key_Home,  Qt::Key_End,
    Qt::Key_Backspace, Qt::Key_Delete,  Qt::Key_Insert, Qt::Key_A,      Qt::Key_C,        Qt::Key_E,     Qt::Key_F,
    Qt::Key_H,         Qt::Key_K,       Qt::Key_M,      Qt::Key_O,      Qt::Key_S,        Qt::Key_T,     Qt::Key_U,
    Qt::Key_V,         Qt::Key_X,       Qt::Key_Y,      Qt::Key_Z,      Qt::Key_0,        Qt::Key_1,     Qt::Key_7,
    Qt::Key_9,         Qt::Key_Minus,   Qt::Key_Plus,   Qt::Key_Comma,  Qt::Key_Period,   Qt::Key_F1,    Qt::Key_F4,
};

} // namespace

void TstRandomInput::initTestCase()
{
    m_seed = quint32(setting("ZEMLO_MONKEY_SEED", int(m_seed)));
    m_events = setting("ZEMLO_MONKEY_EVENTS", m_events);
    m_burst = qMax(1, setting("ZEMLO_MONKEY_BURST", m_burst));
    m_random.seed(m_seed);
    qInfo("seed %u, %d events, checks every %d events, platform %s", m_seed, m_events, m_burst,
          qPrintable(QGuiApplication::platformName()));

    QVERIFY(showMainWindow());

    auto *memo = component<TMemo>(Form1, QStringLiteral("Memo1"));
    connect(memo->document(), &QTextDocument::contentsChange, this, [this](int, int removed, int added) {
        if ((removed || added) && !m_typingIntoLog)
            fail(QStringLiteral("the log changed without typing into it"));
    });
}

void TstRandomInput::cleanupTestCase()
{
    Application->FreeForms();
}

void TstRandomInput::fail(const QString &what)
{
    if (m_failures.size() < 20)
        m_failures.append(QStringLiteral("%1 (%2)").arg(what, where()));
}

QString TstRandomInput::where() const
{
    return QStringLiteral("seed %1, event %2: %3").arg(m_seed).arg(m_sent).arg(m_lastEvent);
}

void TstRandomInput::randomEvents()
{
    // The events come from timers, one per modal level: a timer does not fire again while its
    // own slot runs, so a modal loop that an event starts gets a driver of its own.
    qApp->installEventFilter(this);
    pushDriver(nullptr);
    QDeadlineTimer deadline(qMax(60000, m_events * 20));
    while (!m_finished && !deadline.hasExpired())
        QTest::qWait(10);
    qApp->removeEventFilter(this);
    for (const auto &driver : std::as_const(m_drivers))
        driver.second->stop();
    QVERIFY2(m_finished, qPrintable(QStringLiteral("stalled at ") + where()));
    QTRY_VERIFY(!QApplication::activeModalWidget());
    checkInvariants();
    qInfo("%d events sent, %d showings of the Messages window", m_sent, m_sessions);
    QVERIFY2(m_failures.isEmpty(), qPrintable(m_failures.join(QLatin1Char('\n'))));
    QVERIFY2(m_sessions > 0, "the Messages window was never shown");
}

void TstRandomInput::pushDriver(QWidget *level)
{
    auto *timer = new QTimer(this);
    timer->setInterval(0);
    connect(timer, &QTimer::timeout, this, [this, timer] {
        if (!m_finished && !m_drivers.isEmpty() && m_drivers.last().second == timer)
            tick();
    });
    m_drivers.append({level, timer});
    timer->start();
}

bool TstRandomInput::eventFilter(QObject *watched, QEvent *event)
{
    auto *widget = qobject_cast<QWidget *>(watched);
    if (widget && widget->isWindow() && widget->windowModality() != Qt::NonModal) {
        if (event->type() == QEvent::Show && (m_drivers.isEmpty() || m_drivers.last().first != widget)) {
            pushDriver(widget);
        } else if (event->type() == QEvent::Hide && !m_drivers.isEmpty() && m_drivers.last().first == widget) {
            m_drivers.takeLast().second->deleteLater();
        }
    }
    return QObject::eventFilter(watched, event);
}

void TstRandomInput::tick()
{
    // An exception that escapes a handler is shown in a message box; none may come up.
    for (QWidget *w : QApplication::topLevelWidgets()) {
        auto *box = qobject_cast<QMessageBox *>(w);
        if (box && box->isVisible()) {
            fail(QStringLiteral("a message box came up: ") + box->text());
            box->done(0);
            return;
        }
    }
    if (QWidget *popup = QApplication::activePopupWidget(); popup && m_random.bounded(4) == 0) {
        popup->close();
        return;
    }

    const bool modal = Form2 && QApplication::activeModalWidget() == Form2;
    if (modal && !m_inSession)
        startMessagesSession();
    else if (!modal && m_inSession)
        fail(QStringLiteral("the Messages window closed by itself"));
    m_inSession = modal;

    if (m_sent > 0 && m_sent % m_burst == 0)
        checkInvariants();

    if (m_sent >= m_events) {
        if (modal)
            endMessagesSession();
        else
            m_finished = true;
        return;
    }
    if (modal && --m_sessionLeft <= 0) {
        endMessagesSession();
        return;
    }

    ++m_sent;
    if (modal) {
        // Now and then the user tries the main window, which must take no input meanwhile.
        if (m_random.bounded(6) == 0)
            sendRandomEvent(Form1, true);
        else
            sendRandomEvent(Form2, false);
    } else if (m_random.bounded(m_burst * 2) == 0) {
        m_lastEvent = QStringLiteral("Messages command");
        QTest::keyClick(Form1->windowHandle(), Qt::Key_M, Qt::AltModifier);
    } else {
        sendRandomEvent(Form1, false);
    }
}

void TstRandomInput::sendRandomEvent(TForm *form, bool blocked)
{
    QWindow *window = form->windowHandle();
    if (!blocked && QGuiApplication::focusWindow() != window)
        activate(form);
    // A user types and clicks only into the window that has the focus; one that the window
    // system has not given it yet waits for the next turn. Keys sent to a window without the
    // focus would change a field that never has the focus, and so is never put in order when
    // it loses it.
    if (!blocked && QGuiApplication::focusWindow() != window) {
        m_lastEvent = QStringLiteral("nothing: %1 does not have the focus").arg(form->objectName());
        return;
    }
    const QPoint point(m_random.bounded(form->width()), m_random.bounded(form->height()));
    const int kind = m_random.bounded(100);
    Qt::KeyboardModifiers mods;
    if (m_random.bounded(6) == 0)
        mods |= Qt::AltModifier;
    if (m_random.bounded(6) == 0)
        mods |= Qt::ControlModifier;
    if (m_random.bounded(4) == 0)
        mods |= Qt::ShiftModifier;

    const bool toLog = !blocked && form == Form1 && keysGoTo(window) == QLatin1String("Memo1");
    if (kind < 45) {
        const Qt::Key key = Keys[m_random.bounded(int(std::size(Keys)))];
        // Closing the main window would end the run; the Messages command has its own turn.
        if (form == Form1 && !blocked && (mods & Qt::AltModifier) && (key == Qt::Key_F4 || key == Qt::Key_M))
            mods &= ~Qt::AltModifier;
        m_lastEvent = QStringLiteral("key %1 to %2")
                          .arg(QKeySequence(int(key) | int(mods)).toString(), form->objectName());
        m_typingIntoLog = toLog;
        QTest::keyClick(window, key, mods);
        m_typingIntoLog = false;
    } else if (kind < 65) {
        const QString text = TypedTexts.at(m_random.bounded(TypedTexts.size()));
        m_lastEvent = QStringLiteral("text \"%1\" to %2").arg(text, form->objectName());
        m_typingIntoLog = toLog;
        QTest::sendKeyEvent(QTest::Press, window, Qt::Key_unknown, text, Qt::NoModifier);
        QTest::sendKeyEvent(QTest::Release, window, Qt::Key_unknown, text, Qt::NoModifier);
        m_typingIntoLog = false;
    } else if (kind < 85) {
        // Left clicks only on the main window: a middle click pastes the selection into the log.
        const Qt::MouseButton button = form == Form2 && m_random.bounded(4) == 0 ? Qt::MiddleButton : Qt::LeftButton;
        const bool twice = m_random.bounded(5) == 0;
        m_lastEvent = QStringLiteral("%1click %2 at %3,%4 of %5")
                          .arg(twice ? QStringLiteral("double ") : QString())
                          .arg(button == Qt::LeftButton ? QStringLiteral("left") : QStringLiteral("middle"))
                          .arg(point.x())
                          .arg(point.y())
                          .arg(form->objectName());
        if (twice)
            QTest::mouseDClick(window, button, mods & ~Qt::AltModifier, point);
        else
            QTest::mouseClick(window, button, mods & ~Qt::AltModifier, point);
    } else {
        const int steps = int(m_random.bounded(7)) - 3;
        m_lastEvent =
            QStringLiteral("wheel %1 at %2,%3 of %4").arg(steps).arg(point.x()).arg(point.y()).arg(form->objectName());
        // Sent to the window, not to a widget, so that modality applies as for real input.
        QWheelEvent wheel(point, window->mapToGlobal(point), QPoint(), QPoint(0, steps * 120), Qt::NoButton,
                          mods & ~Qt::AltModifier, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(window, &wheel);
    }
}

void TstRandomInput::startMessagesSession()
{
    ++m_sessions;
    m_sessionLeft = 20 + int(m_random.bounded(m_burst * 4));
    m_logAtSessionStart = component<TMemo>(Form1, QStringLiteral("Memo1"))->toPlainText();
    if (!m_messagesValues.isEmpty()) {
        const QMap<QString, QString> now = messagesValues();
        QStringList changed = changedControls(m_messagesValues, now);
        for (QString &name : changed)
            name = QStringLiteral("%1 from \"%2\" to \"%3\"").arg(name, m_messagesValues.value(name), now.value(name));
        if (!changed.isEmpty())
            fail(QStringLiteral("reopening changed ") + changed.join(QLatin1String(", ")));
    }
}

void TstRandomInput::endMessagesSession()
{
    if (QWidget *popup = QApplication::activePopupWidget())
        popup->close();
    m_lastEvent = QStringLiteral("close the Messages window");
    Form2->windowHandle()->close();
    m_inSession = false;
    m_messagesValues = messagesValues();
    if (component<TMemo>(Form1, QStringLiteral("Memo1"))->toPlainText() != m_logAtSessionStart)
        fail(QStringLiteral("the log changed while the Messages window was up"));
}

void TstRandomInput::checkInvariants()
{
    int forms = 0;
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (qobject_cast<TForm2 *>(w))
            ++forms;
    }
    if (forms > 1)
        fail(QStringLiteral("%1 Messages windows exist").arg(forms));
    if (Form2 && !m_form2Created) {
        m_form2Created = true;
        m_firstForm2 = Form2;
    }
    if (m_form2Created && (!m_firstForm2 || Form2 != m_firstForm2.data()))
        fail(QStringLiteral("the Messages window was created again"));
    if (!Form1 || !Form1->isVisible())
        fail(QStringLiteral("the main window is gone"));
    else if (Form1->centralWidget()->size() != QSize(792, 358))
        fail(QStringLiteral("the main window's client area is %1x%2")
                 .arg(Form1->centralWidget()->width())
                 .arg(Form1->centralWidget()->height()));
}

QTEST_MAIN(TstRandomInput)
#include "tst_randominput.moc"
