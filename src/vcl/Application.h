#pragma once

#include "Classes.h"

#include <QPointer>
#include <QString>

#include <exception>
#include <functional>
#include <memory>
#include <vector>

class QApplication;
class TForm;

// The application object: it starts the toolkit, creates the forms, runs the event loop and
// shows the message of any exception that escapes an event handler.
class TApplication
{
public:
    TApplication();
    ~TApplication();
    TApplication(const TApplication &) = delete;
    TApplication &operator=(const TApplication &) = delete;

    void Initialize();
    TProperty<QString> Title;

    // Creates a form from its description and stores it in `reference`. The first form
    // created is the main form: closing it ends the run.
    template <typename Form>
    void CreateForm(Form *&reference)
    {
        auto *form = new Form;
        reference = form;
        adopt(form, [&reference] { reference = nullptr; });
        form->setupUi(form);
        form->Loaded();
    }

    // Shows the main form and runs the event loop until the main form is closed; the forms
    // are freed afterwards.
    void Run();
    // Ends the event loop that Run() started, whatever windows are still shown.
    void Terminate();
    void HandleException(const std::exception &exception);
    void HandleException();
    TForm *MainForm() const;
    // Frees every form created so far, the main form last.
    void FreeForms();

private:
    void adopt(TForm *form, std::function<void()> forget);
    void showException(const QString &message);

    std::unique_ptr<QApplication> m_app;
    QString m_title;
    QPointer<TForm> m_mainForm;
    bool m_running = false;
    struct Owned
    {
        QPointer<TForm> form;
        std::function<void()> forget;
    };
    std::vector<Owned> m_forms;
};

extern TApplication *Application;
