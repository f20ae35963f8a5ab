#include "Main.h"
#include "Unit2.h"

#include <QImage>
#include <QPixmap>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <cstdlib>

// Each case builds what it measures from scratch: the windows are freed between iterations,
// with the clock stopped, so an iteration pays what the user's first time pays, apart from the
// caches Qt keeps for the whole run (fonts, glyphs, style).

namespace {

void freeForms(benchmark::State &state)
{
    state.PauseTiming();
    Application->FreeForms();
    state.ResumeTiming();
}

// The main window from its description, as the program builds it at start.
void MainWindowCreate(benchmark::State &state)
{
    for (auto _ : state) {
        Application->CreateForm(Form1);
        benchmark::DoNotOptimize(Form1);
        freeForms(state);
    }
}
BENCHMARK(MainWindowCreate)->Unit(benchmark::kMillisecond);

// The Messages window from its description, as the Messages command builds it on first use.
void MessagesWindowCreate(benchmark::State &state)
{
    for (auto _ : state) {
        state.PauseTiming();
        Application->CreateForm(Form1);
        state.ResumeTiming();
        Application->CreateForm(Form2);
        benchmark::DoNotOptimize(Form2);
        freeForms(state);
    }
}
BENCHMARK(MessagesWindowCreate)->Unit(benchmark::kMillisecond);

// One Messages command on an existing window: shown modally, closed from inside its loop.
void MessagesShowModalClose(benchmark::State &state)
{
    Application->CreateForm(Form1);
    Application->CreateForm(Form2);
    for (auto _ : state) {
        QTimer::singleShot(0, Form2, [] { Form2->Close(); });
        Form1->Messages1Click(Form1->Messages1);
        if (Form2->isVisible()) {
            state.SkipWithError("the Messages window stayed open");
            break;
        }
    }
    Application->FreeForms();
}
BENCHMARK(MessagesShowModalClose)->Unit(benchmark::kMillisecond);

// The first frame of a freshly built window, drawn into an image.
template <typename Build>
void firstRender(benchmark::State &state, Build build)
{
    for (auto _ : state) {
        state.PauseTiming();
        QWidget *window = build();
        state.ResumeTiming();
        const QImage image = window->grab().toImage();
        if (image.isNull()) {
            state.SkipWithError("the window rendered nothing");
            break;
        }
        freeForms(state);
    }
}

void MainWindowFirstRender(benchmark::State &state)
{
    firstRender(state, [] {
        Application->CreateForm(Form1);
        return Form1;
    });
}
BENCHMARK(MainWindowFirstRender)->Unit(benchmark::kMillisecond);

void MessagesWindowFirstRender(benchmark::State &state)
{
    firstRender(state, [] {
        Application->CreateForm(Form1);
        Application->CreateForm(Form2);
        return Form2;
    });
}
BENCHMARK(MessagesWindowFirstRender)->Unit(benchmark::kMillisecond);

// The offscreen platform cannot raise a window and says so at every showing.
QtMessageHandler defaultHandler = nullptr;

void quietRaise(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (!message.contains(QLatin1String("does not support raise()")))
        defaultHandler(type, context, message);
}

} // namespace

int main(int argc, char **argv)
{
    // In-process figures: no X server, no window manager.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    defaultHandler = qInstallMessageHandler(quietRaise);
    Application->Initialize();
    Application->Title = QStringLiteral("Zemlo by Kestrin");
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    Application->FreeForms();
    return 0;
}
