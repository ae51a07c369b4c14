#include "gpssrun.h"

#include "apperror.h"
#include "dialogs.h"
#include "gpssnames.h"
#include "processstart.h"
#include "resultsfile.h"
#include "rundirectory.h"
#include "runnames.h"
#include "runtarget.h"
#include "textfile.h"
#include "workingdirectory.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

namespace {

const QString simulatorProgram = GpssNames::simulator();
const QString reportProgram = GpssNames::reportProgram();
const QString resultsFile = GpssNames::resultsFile();

// Deletes the simulator's copy of the model however the run ends; a copy that won't go is left.
class TempCopyRemover
{
public:
    explicit TempCopyRemover(QString path) : m_path(std::move(path)) {}
    ~TempCopyRemover() { removeNow(); }
    TempCopyRemover(const TempCopyRemover &) = delete;
    TempCopyRemover &operator=(const TempCopyRemover &) = delete;
    void removeNow() { QFile::remove(m_path); }

private:
    QString m_path;
};

// What the simulator's exit code says went wrong (the codes of the bundled simulator).
QString failedRun(int code)
{
    switch (code) {
    case 1:
        return QStringLiteral("В модели найдены ошибки, моделирование не выполнялось (код 1).");
    case 2:
        return QStringLiteral("Моделирование остановлено ошибкой (код 2).");
    case 3:
        return QStringLiteral("Файл модели не прочитан (код 3).");
    default:
        return QStringLiteral("Моделирование завершено с ошибками (код %1).").arg(code);
    }
}

// The question after the simulator: what became of the run, and whether to make the report. A failed
// run names its first error, as the results file has it, and where the user finds them all.
QString reportQuestion(const ProcessStart::Outcome &outcome, const QList<ResultsFile::Error> &errors)
{
    using End = ProcessStart::Outcome::End;
    switch (outcome.end) {
    case End::Aborted:
        return QStringLiteral("Моделирование прервано.\rСоздать отчёт?");
    case End::Crashed:
        return QStringLiteral("Моделирование завершилось аварийно.\rСоздать отчёт?");
    default:
        break;
    }
    if (outcome.code == 0)
        return QStringLiteral("Моделирование завершено.\rСоздать отчёт?");
    QString text = failedRun(outcome.code);
    if (!errors.isEmpty()) {
        text += u'\r' + errors.constFirst().text();
        if (errors.size() > 1)
            text += QStringLiteral("\r… и ещё ошибок: %1").arg(errors.size() - 1);
        const bool lined = std::any_of(errors.cbegin(), errors.cend(),
                                       [](const ResultsFile::Error &e) { return e.line > 0; });
        text += lined ? QStringLiteral("\rВсе ошибки покажет отчёт: двойной щелчок по ошибке или F4 ведёт "
                                       "к её строке в модели.")
                      : QStringLiteral("\rПодробности покажет отчёт.");
    }
    return text + QStringLiteral("\rСоздать отчёт?");
}

// The errors in the results file of the run that started at since; none from a file older than that
// (the simulator could not write it, and the file is an earlier run's).
QList<ResultsFile::Error> runErrors(const QString &runDir, const QDateTime &since)
{
    const QString path = QDir(runDir).filePath(resultsFile);
    const QFileInfo results(path);
    if (!results.isFile() || results.lastModified() < since)
        return {};
    return ResultsFile::read(path).errors;
}

// Why no report window opens after a report program that started; empty when it did its work.
QString reportFailure(const ProcessStart::Outcome &outcome)
{
    using End = ProcessStart::Outcome::End;
    switch (outcome.end) {
    case End::Aborted:
        return QStringLiteral("Создание отчёта прервано.");
    case End::Crashed:
        return QStringLiteral("Программа %1 завершилась аварийно: отчёт не создан.").arg(reportProgram);
    default:
        break;
    }
    if (outcome.code != 0)
        return QStringLiteral("Программа %1 завершилась с кодом %2: отчёт не создан.")
            .arg(reportProgram)
            .arg(outcome.code);
    return QString();
}

} // namespace

GpssRun::GpssRun(RunTarget &target, QString gpssDir, QString runDir, QWidget *mainWindow)
    : m_target(target), m_gpssDir(std::move(gpssDir)), m_runDir(std::move(runDir)), m_mainWindow(mainWindow)
{}

QString GpssRun::MakeTempCopy(const QString &documentName)
{
    const QString path = QDir(m_runDir).filePath(RunNames::tempCopyName(documentName));
    TextFile::write(path, m_target.modelText());
    return path;
}

ProcessStart::Outcome GpssRun::RunGpssProgram(const QString &programFileName, const QStringList &arguments)
{
    const ProcessStart::Outcome outcome =
        ProcessStart::run(m_gpssDir, m_runDir, programFileName, arguments, m_mainWindow);
    if (outcome.started())
        return outcome;
    const QString stage = programFileName == simulatorProgram ? QStringLiteral(" при моделировании!!!")
                                                              : QStringLiteral(" при создании отчета!!!");
    Dialogs::error(m_target.window(), QStringLiteral("Ошибка №") + QString::number(outcome.code) + stage);
    return outcome;
}

void StartRun(RunTarget &target, const QString &gpssPath, QWidget *mainWindow)
{
    // Absolute, so that the report window's path holds whatever the current directory is later.
    const QString gpssDir = QDir(gpssPath).absolutePath();
    WorkingDirectoryGuard workingDirectory;
    changeWorkingDirectory(gpssPath);
    const QString runDir = RunDirectory::forGpssDirectory(gpssDir);
    if (runDir != gpssDir)
        changeWorkingDirectory(runDir);
    GpssRun run(target, gpssDir, runDir, mainWindow);

    if (target.modelText().isEmpty()) {
        Dialogs::error(target.window(), QStringLiteral("Нет модели!!!"));
        workingDirectory.restore();
        return;
    }

    const QString documentName = target.documentName();
    TempCopyRemover copy(run.MakeTempCopy(documentName));
    // File times may be coarser than the clock: a second's leeway still tells an earlier run's file.
    const QDateTime started = QDateTime::currentDateTime().addSecs(-1);
    const ProcessStart::Outcome simulation =
        run.RunGpssProgram(simulatorProgram, {QLatin1Char('@') + RunNames::tempCopyName(documentName)});
    copy.removeNow();
    if (simulation.started())
        run.OfferReport(simulation,
                        simulation.succeeded() ? QList<ResultsFile::Error>() : runErrors(runDir, started));
    workingDirectory.restore();
}

void GpssRun::OfferReport(const ProcessStart::Outcome &simulation, const QList<ResultsFile::Error> &errors)
{
    if (Dialogs::confirm(m_target.window(), reportQuestion(simulation, errors),
                         QMessageBox::Yes | QMessageBox::No) != QMessageBox::Yes)
        return;
    const QString report = RunNames::reportName(m_target.documentName());
    const QString reportPath = QDir(m_runDir).filePath(report);
    // An old report must never pass for the new one.
    if (QFile::exists(reportPath) && !QFile::remove(reportPath))
        throw AppError(QStringLiteral("Не удаётся удалить старый отчёт '%1'").arg(reportPath));
    const ProcessStart::Outcome reporting = RunGpssProgram(reportProgram, {resultsFile, report});
    if (!reporting.started())
        return;
    const QString failure = reportFailure(reporting);
    if (!failure.isEmpty()) {
        Dialogs::error(m_target.window(), failure);
        return;
    }
    m_target.openReport(reportPath, report);
    m_target.tile();
}
