// bench_experiment SIMULATOR MODEL REPLICATIONS AT_ONCE: runs the experiment with ExperimentRunner, as the
// workbench does, and prints "wall_s SECONDS" and "used N" (replications that ran through).
#include "experimentrunner.h"
#include "replicationseeds.h"
#include "textfile.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>

#include <cstdio>

// Fills a plan from the four arguments, lets ExperimentRunner carry it out inside the
// application's event loop, which the finished signal ends, and prints the time and the count. The
// clock starts after the model is read and the runner is built, so neither is measured.
// Replications with a failure text go to stderr and aren't counted. The exit code is 0 when the
// count equals the number asked for, 1 when it doesn't and 2 for a wrong number of arguments.
int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 5) {
        std::fprintf(stderr, "usage: bench_experiment SIMULATOR MODEL REPLICATIONS AT_ONCE\n");
        return 2;
    }
    ExperimentRunner::Plan plan;
    plan.simulator = QString::fromLocal8Bit(argv[1]);
    plan.modelText = TextFile::read(QString::fromLocal8Bit(argv[2]));
    plan.modelFileName = QFileInfo(QString::fromLocal8Bit(argv[2])).fileName();
    plan.replications = std::atoi(argv[3]);
    plan.atOnce = std::atoi(argv[4]);
    plan.seedBase = ReplicationSeeds::defaultBase;
    plan.temporaryParent = QDir::tempPath();
    ExperimentRunner runner(plan);
    QObject::connect(&runner, &ExperimentRunner::finished, &app, &QCoreApplication::quit);
    QElapsedTimer clock;
    clock.start();
    runner.start();
    app.exec();
    const double seconds = clock.nsecsElapsed() / 1e9;
    int used = 0;
    for (const auto &r : runner.replications()) {
        if (r.failure.isEmpty())
            ++used;
        else
            std::fprintf(stderr, "%s: %s\n", qPrintable(r.label), qPrintable(r.failure));
    }
    std::printf("wall_s %.3f\nused %d\n", seconds, used);
    return used == plan.replications ? 0 : 1;
}
