// bench_liveview GPSS_DIR MODEL: the workbench's watched run of MODEL as a user has it, with the
// "Состояние модели" window and a chart of Q$LINE open: from "Продолжить" to the session's finished
// event. Prints live_s (seconds), then what the views drew.
#include "dialogs.h"
#include "editunit.h"
#include "fakehost.h"
#include "livechartwindow.h"
#include "modelsession.h"
#include "sessioncontrol.h"
#include "statewindow.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include <cstdio>
#include <functional>

namespace {

// The question at the end is answered No: the report is not the benchmark's.
class NoReport : public Dialogs::Provider
{
public:
    QMessageBox::StandardButton message(QWidget *, const Dialogs::Message &) override
    {
        return QMessageBox::No;
    }
    Dialogs::FileAnswer openFile(QWidget *, const Dialogs::FileRequest &) override { return {}; }
    Dialogs::FileAnswer saveFile(QWidget *, const Dialogs::FileRequest &) override { return {}; }
    Dialogs::FileAnswer chooseFolder(QWidget *, const Dialogs::FileRequest &) override { return {}; }
    Dialogs::NumberAnswer number(QWidget *, const Dialogs::NumberRequest &) override { return {}; }
    bool print(QWidget *, QPrinter *) override { return false; }
    bool printerSetup(QWidget *, QPrinter *) override { return false; }
    void withdraw(const QObject *) override {}
};

// Runs the event loop until done() holds, looking every millisecond; false after timeoutMs. The loop
// sleeps between looks: a spinning one would take the processor the simulator needs.
bool waitFor(const std::function<bool()> &done, int timeoutMs)
{
    if (done())
        return true;
    QEventLoop loop;
    QTimer look;
    look.setTimerType(Qt::PreciseTimer);
    QObject::connect(&look, &QTimer::timeout, &loop, [&] {
        if (done())
            loop.quit();
    });
    QTimer::singleShot(timeoutMs, &loop, [&] { loop.exit(1); });
    look.start(1);
    return loop.exec() == 0;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: bench_liveview GPSS_DIR MODEL\n");
        return 2;
    }
    NoReport dialogs;
    Dialogs::setProvider(&dialogs);
    FakeHost host;
    host.gpss = QString::fromLocal8Bit(argv[1]);
    TEditForm *editor = host.create();
    editor->LoadFile(QString::fromLocal8Bit(argv[2]));
    SessionControl *control = editor->sessionControl();
    control->actions().Watch1->trigger();
    // Paused, and the window has heard so: "Продолжить" is on.
    if (!waitFor([&] { return control->session() && control->actions().Continue1->isEnabled(); }, 30000)) {
        std::fprintf(stderr, "bench_liveview: the session did not start\n");
        return 1;
    }
    // ZELVAR_BENCH_VIEWS names the views to open (default "state,chart"), to tell their costs apart.
    const QString views = qEnvironmentVariableIsSet("ZELVAR_BENCH_VIEWS")
                              ? qEnvironmentVariable("ZELVAR_BENCH_VIEWS")
                              : QStringLiteral("state,chart");
    if (views.contains(QLatin1String("state")))
        control->actions().ModelState1->trigger();
    if (views.contains(QLatin1String("chart")))
        control->actions().Chart1->trigger();
    auto *chart = editor->findChild<LiveChartWindow *>();
    if (views.contains(QLatin1String("chart")) != bool(chart) ||
        views.contains(QLatin1String("state")) != bool(editor->findChild<StateWindow *>())) {
        std::fprintf(stderr, "bench_liveview: the views did not open\n");
        return 1;
    }
    if (chart)
        chart->addAttribute(QStringLiteral("Q$LINE"));
    QApplication::processEvents();

    ModelSession *session = control->session();
    QElapsedTimer timer;
    timer.start();
    control->actions().Continue1->trigger();
    if (session->view().paused) {
        std::fprintf(stderr, "bench_liveview: \"Продолжить\" did not start the run\n");
        return 1;
    }
    if (!waitFor([&] { return session->isFinished(); }, 600 * 1000)) {
        std::fprintf(stderr, "bench_liveview: the session did not finish\n");
        return 1;
    }
    const double seconds = timer.nsecsElapsed() / 1e9;
    const qsizetype points = chart ? chart->points(QStringLiteral("Q$LINE")).size() : 0;
    std::printf("live_s %.6f\npoints %lld\n", seconds, static_cast<long long>(points));
    // The end: the question (answered No) and the session gone.
    waitFor([&] { return !control->isActive(); }, 30000);
    return !chart || points > 0 ? 0 : 1;
}
