/*
 * Runs an experiment on this machine from a window's model, or passes it on to be prepared for a
 * cluster. StartExperiment() asks for the settings and RunExperiment() does the work: it checks
 * the simulator, fills a plan, and waits in a local event loop while the runner's signals drive
 * the progress console. Afterwards it takes one of three ways out: a notice after an abort, a
 * report of model errors, or the summary, the last two written to the same file and opened in the
 * target.
 */
#include "experimentrun.h"

#include "apperror.h"
#include "clusterpreparation.h"
#include "consolewindow.h"
#include "dialogs.h"
#include "errorguard.h"
#include "experimentprogress.h"
#include "experimentrunner.h"
#include "gpssnames.h"
#include "replicationseeds.h"
#include "rundirectory.h"
#include "runnames.h"
#include "runtarget.h"
#include "textfile.h"

#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileInfo>

// Relies on the report name ending in a four-character ".rpt": "bank.rpt" is cut to "bank" and
// becomes "bank.exp.rpt".
QString experimentReportName(const QString &documentName)
{
    QString name = RunNames::reportName(documentName);
    name.chop(4); // ".rpt"
    return name + QStringLiteral(".exp.rpt");
}

void StartExperiment(RunTarget &target, const QString &gpssPath, QWidget *mainWindow)
{
    if (target.modelText().isEmpty()) {
        Dialogs::error(target.window(), QStringLiteral("Нет модели!!!"));
        return;
    }
    ExperimentDialog dialog(target.window());
    // Prepared for a cluster, the experiment runs there: the dialog has done its job.
    QObject::connect(&dialog, &ExperimentDialog::clusterRequested, &dialog, guarded([&target, &dialog] {
        if (PrepareForCluster(target, dialog.choice(), &dialog))
            dialog.reject();
    }));
    if (dialog.exec() != QDialog::Accepted)
        return;
    RunExperiment(target, gpssPath, mainWindow, dialog.choice());
}

void RunExperiment(RunTarget &target, const QString &gpssPath, QWidget *mainWindow,
                   const ExperimentDialog::Choice &choice)
{
    // Repeats StartExperiment()'s check, so that it also holds for a caller that brings its own
    // choice.
    if (target.modelText().isEmpty()) {
        Dialogs::error(target.window(), QStringLiteral("Нет модели!!!"));
        return;
    }
    const QString gpssDir = QDir(gpssPath).absolutePath();
    // The empty path is tested by itself because QDir takes it for the current directory, which
    // would pass the exists() test.
    if (gpssPath.isEmpty() || !QDir(gpssDir).exists())
        throw AppError(QStringLiteral("Каталог GPSS '%1' не найден").arg(gpssPath));
    const QString runDir = RunDirectory::forGpssDirectory(gpssDir);
    const QString simulator = QDir(gpssDir).filePath(GpssNames::simulator());
    if (!QFileInfo(simulator).isExecutable()) {
        Dialogs::error(target.window(), QStringLiteral("Ошибка №2 при моделировании!!!"));
        return;
    }

    // Taken once, so the console title, the plan and the report go by one name however long the
    // run lasts.
    const QString documentName = target.documentName();
    ExperimentRunner::Plan plan;
    plan.simulator = simulator;
    plan.modelText = target.modelText();
    plan.modelFileName = RunNames::filePart(documentName);
    plan.replications = choice.replications;
    plan.atOnce = choice.atOnce;
    // The seeds note in the summary below names this same base; the two must change together.
    plan.seedBase = ReplicationSeeds::defaultBase;
    plan.temporaryParent = QDir::tempPath();
    ExperimentRunner runner(plan);

    ConsoleWindow console(QStringLiteral("Эксперимент: ") + RunNames::filePart(documentName), mainWindow);
    console.appendOutput(QStringLiteral("Прогонов: %1, одновременно: %2\n")
                             .arg(choice.replications)
                             .arg(choice.atOnce)
                             .toUtf8());
    // The bar tells how far the experiment has come; the console keeps only what went wrong.
    QElapsedTimer clock;
    clock.start();
    console.showProgress(0, choice.replications, ExperimentProgress::text(0, choice.replications, 0));
    console.setAbortQuestion(QStringLiteral("Прервать эксперимент? Идущие прогоны будут остановлены, "
                                            "сводка не будет составлена."));
    QObject::connect(&console, &ConsoleWindow::abortRequested, &runner, &ExperimentRunner::abort);
    // Stops following the count once the runner is aborted, because replications ending after that
    // are still reported. If 3 of 10 had ended before the abort, the notice says 3 even when the
    // bar has moved on.
    int endedWhole = 0; // replications that ended before the experiment was ended
    QObject::connect(
        &runner, &ExperimentRunner::replicationEnded, &console,
        [&console, &clock, &runner, &endedWhole](int number, int ended, int total, const QString &failure) {
            if (!runner.wasAborted())
                endedWhole = ended;
            // The time left is scaled from the time spent: 4 of 10 ended in 20 s gives 20000 * 6 /
            // 4 = 30000 ms, shown as 30 s.
            console.showProgress(ended, total, ExperimentProgress::text(ended, total, clock.elapsed()));
            if (!failure.isEmpty())
                console.appendOutput(QStringLiteral("Прогон %1: %2\n").arg(number).arg(failure).toUtf8());
        });
    // Holds this function here until the runner has finished, which keeps the local objects that
    // the slots refer to alive. The connection is made before start() so that the signal finds the
    // loop.
    QEventLoop loop;
    QObject::connect(&runner, &ExperimentRunner::finished, &loop, &QEventLoop::quit);
    runner.start();
    console.show();
    loop.exec();
    console.hide();
    // An abort doesn't leave the loop by itself; it goes to the runner, and the loop still waits
    // for finished. Tested first, so an aborted experiment writes nothing to the report path.
    if (runner.wasAborted()) {
        Dialogs::notice(target.window(), QStringLiteral("Эксперимент прерван: прогонов завершено %1 из %2, "
                                                        "сводка не составлена.")
                                             .arg(endedWhole)
                                             .arg(choice.replications));
        return;
    }

    ExperimentSummary::Header header;
    const QString report = experimentReportName(documentName);
    const QString reportPath = QDir(runDir).filePath(report);
    // With errors in the model there are no figures to summarise, so the errors take the summary's
    // place under the same name.
    if (!runner.modelErrors().isEmpty()) {
        // Its lines lead to the model like a run's report: double-click, F4.
        TextFile::write(reportPath, ExperimentSummary::modelErrors(RunNames::filePart(documentName),
                                                                   runner.modelErrors()));
        target.openSummary(reportPath, report);
        target.tile();
        return;
    }
    header.title = RunNames::filePart(documentName);
    header.confidence = choice.confidence;
    header.seeds = ExperimentSummary::seedsNote(ReplicationSeeds::defaultBase);
    // Uses the same builder as ClusterExperiment::summarize(), so a change of its format reaches
    // both. The file must be written before openSummary() is given its path.
    TextFile::write(reportPath, ExperimentSummary::build(header, runner.replications()));
    target.openSummary(reportPath, report);
    target.tile();
}
