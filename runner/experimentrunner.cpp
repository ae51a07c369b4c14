/*
 * Runs replications as a pool of simulator processes driven by the event loop. start() makes the
 * temporary folder and launches the first process; each end arrives in ended(), which turns the
 * outcome into a stored replication, then calls launchMore() to refill the pool and finishIfDone()
 * to see whether the experiment is over. m_running holds the processes that have not been
 * accounted for yet, m_done the results by number, and m_next the next number to launch.
 */
#include "experimentrunner.h"

#include "processstart.h"

#include "apperror.h"
#include "gpssnames.h"
#include "replicationresults.h"
#include "replicationseeds.h"
#include "textfile.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>

namespace {

// How long a replication asked to stop may take before it is killed.
constexpr int abortGraceMs = 2000;

QString folderName(int number)
{
    // Four digits at least: 7 gives run-0007, while 12345 stays run-12345.
    return QStringLiteral("run-%1").arg(number, 4, 10, QLatin1Char('0'));
}

} // namespace

ExperimentRunner::ExperimentRunner(Plan plan, QObject *parent) : QObject(parent), m_plan(std::move(plan))
{
    // With a limit of zero, launchMore() would start nothing and the experiment would never
    // finish.
    m_plan.atOnce = std::max(1, m_plan.atOnce);
}

ExperimentRunner::~ExperimentRunner()
{
    // Processes still running when the runner goes are ended with it.
    for (QProcess *process : m_running.keys()) {
        // Disconnected before the kill, or the resulting finish would reach ended() and launch the
        // next replication from inside the destructor.
        process->disconnect(this);
        process->kill();
        process->waitForFinished(abortGraceMs);
        delete process;
    }
}

void ExperimentRunner::start()
{
    // Refused before anything starts: a text the simulator's code page can't hold.
    TextFile::toBytes(m_plan.modelText);
    QDir().mkpath(m_plan.temporaryParent);
    m_root = std::make_unique<QTemporaryDir>(
        QDir(m_plan.temporaryParent).filePath(QStringLiteral("zelvar-experiment-XXXXXX")));
    if (!m_root->isValid())
        throw AppError(QStringLiteral("Не удаётся создать временный каталог эксперимента в '%1': %2")
                           .arg(m_plan.temporaryParent, m_root->errorString()));
    m_folder = m_root->path();
    launchMore();
    // With zero replications nothing was launched, and this call is what still brings finished().
    finishIfDone();
}

void ExperimentRunner::launchMore()
{
    // The first replication runs alone: a model with errors is then reported once, not by every
    // replication, and the experiment stops there.
    if (!modelErrors().isEmpty())
        return;
    while (!m_aborting && m_running.size() < m_plan.atOnce && m_next <= m_plan.replications) {
        // With atOnce 4, start() launches only number 1 and returns here at number 2; once 1 has
        // ended, 2 to 5 start together, and later ends are refilled one by one.
        if (m_next > 1 && m_ended == 0)
            return;
        // m_next moves on before launch() runs, so a nested call to launchMore() can't take the
        // same number twice.
        launch(m_next++);
    }
}

QStringList ExperimentRunner::modelErrors() const
{
    // value() gives an empty replication while number 1 has not ended, so an empty list means
    // either no errors or not known yet.
    return m_done.value(1).modelErrors;
}

void ExperimentRunner::launch(int number)
{
    const QString dir = QDir(m_folder).filePath(folderName(number));
    const QString copyName = QLatin1Char('$') + m_plan.modelFileName;
    const ReplicationSeeds::ReplicationModel model =
        ReplicationSeeds::replicationModel(m_plan.modelText, m_plan.seedBase, number);

    auto *process = new QProcess(this);
    // Registered before anything can fail, because ended() ignores a process it doesn't find here.
    m_running.insert(process, number);
    // Kept on the process, as model is gone when ended() needs the line to interpret the results.
    process->setProperty("insertedLine", model.insertedLine);
    process->setProgram(m_plan.simulator);
    process->setArguments({QLatin1Char('@') + copyName});
    process->setWorkingDirectory(dir);
    process->setStandardInputFile(QProcess::nullDevice());
    // The simulator's progress is not shown for many runs at once; its errors are in its results.
    process->setStandardOutputFile(QProcess::nullDevice());
    process->setStandardErrorFile(QProcess::nullDevice());
    connect(process, &QProcess::finished, this, [this, process] { ended(process); });
    // A failed start need not be followed by finished(), so it is caught here; a crash is left to
    // finished(), which does follow it.
    connect(process, &QProcess::errorOccurred, this, [this, process](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart)
            ended(process);
    });

    QString writeError;
    if (!QDir().mkpath(dir)) {
        writeError = QStringLiteral("не удаётся создать каталог '%1'").arg(dir);
    } else {
        // An exception must not escape: launch() also runs from ended(), inside the event loop. It
        // becomes the failure of this replication alone.
        try {
            TextFile::write(QDir(dir).filePath(copyName), model.text);
        } catch (const AppError &error) {
            writeError = error.message();
        }
    }
    if (!writeError.isEmpty()) {
        process->setProperty("failure", writeError);
        // Reported from the event loop, like every other end.
        QTimer::singleShot(0, process, [this, process] { ended(process); });
        return;
    }
    process->start(QIODevice::NotOpen);
}

void ExperimentRunner::ended(QProcess *process)
{
    const auto found = m_running.find(process);
    if (found == m_running.end())
        return; // a failed start reports both an error and, sometimes, a finish
    const int number = found.value();
    // Erased before launchMore() below, which counts m_running to find a free place.
    m_running.erase(found);

    const QString dir = QDir(m_folder).filePath(folderName(number));
    ExperimentSummary::Replication replication;
    replication.label = QStringLiteral("Прогон %1").arg(number);
    const QString program = QFileInfo(m_plan.simulator).fileName();
    // The order matters: a process that was never started has no results to read, and once an
    // abort is asked for, even a replication that ended by itself counts as interrupted.
    if (process->property("failure").isValid()) {
        replication.failure = process->property("failure").toString();
    } else if (process->error() == QProcess::FailedToStart) {
        replication.failure = QStringLiteral("программа %1 не запускается: %2")
                                  .arg(QDir::toNativeSeparators(m_plan.simulator),
                                       ProcessStart::whyNotStarted(m_plan.simulator));
    } else if (m_aborting) {
        replication.failure = QStringLiteral("прерван");
    } else {
        const ResultsFile::Run run = ResultsFile::read(QDir(dir).filePath(GpssNames::resultsFile()));
        replication.reports = ReplicationResults::figures(run);
        const int insertedLine = process->property("insertedLine").toInt();
        replication.failure = ReplicationResults::failure(run, insertedLine);
        replication.modelErrors = ReplicationResults::modelErrors(run, insertedLine);
        // A crash replaces whatever the results say, but an exit code is reported only when they
        // name no failure, so the more precise text survives.
        if (process->exitStatus() == QProcess::CrashExit)
            replication.failure = QStringLiteral("%1 завершился аварийно").arg(program);
        else if (replication.failure.isEmpty() && process->exitCode() != 0)
            replication.failure =
                QStringLiteral("%1 завершился с кодом %2").arg(program).arg(process->exitCode());
    }
    QDir(dir).removeRecursively();
    // Not deleted directly, since this may be running inside one of the process's own signals.
    process->deleteLater();

    ++m_ended;
    m_done.insert(number, replication);
    // Emitted before the refill, so a slot that calls abort() here keeps further replications from
    // starting.
    emit replicationEnded(number, m_ended, m_plan.replications, replication.failure);
    launchMore();
    finishIfDone();
}

void ExperimentRunner::abort()
{
    if (m_finished || m_aborting)
        return;
    m_aborting = true;
    for (QProcess *process : m_running.keys()) {
        process->terminate();
        // The process is the timer's context: if it has ended and been deleted within the grace
        // time, the kill is dropped.
        QTimer::singleShot(abortGraceMs, process, [process] { process->kill(); });
    }
    finishIfDone();
}

void ExperimentRunner::finishIfDone()
{
    if (m_finished || !m_running.isEmpty())
        return;
    // Replications are left and nothing stops them, so this is not the end. After the last of 10
    // is launched, m_next is 11 and the test no longer holds.
    if (!m_aborting && m_next <= m_plan.replications && modelErrors().isEmpty())
        return;
    // Set first, so finished() is announced once however often this is called.
    m_finished = true;
    // Null when abort() comes before start().
    if (m_root) {
        m_root->remove();
        m_root.reset();
    }
    // Announced from the event loop, so a caller that starts and then waits never misses it.
    QTimer::singleShot(0, this, &ExperimentRunner::finished);
}

QList<ExperimentSummary::Replication> ExperimentRunner::replications() const
{
    // Processes end in any order and a hash keeps none: ends 1, 3, 2 are listed as 1, 2, 3.
    QList<int> numbers = m_done.keys();
    std::sort(numbers.begin(), numbers.end());
    QList<ExperimentSummary::Replication> list;
    for (int number : numbers)
        list.append(m_done.value(number));
    return list;
}
