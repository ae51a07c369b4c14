#include "gpssrun.h"

#include "dialogs.h"
#include "processstart.h"
#include "runnames.h"
#include "runtarget.h"
#include "textfile.h"
#include "workingdirectory.h"

#include <QDir>
#include <QFile>

namespace {

const QString simulatorProgram = QStringLiteral("gpsspc.exe");
const QString reportProgram = QStringLiteral("gpssrept.exe");
const QString resultsFile = QStringLiteral("report.gps");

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

} // namespace

GpssRun::GpssRun(RunTarget &target, QString gpssDir, QWidget *mainWindow)
    : m_target(target), m_gpssDir(std::move(gpssDir)), m_mainWindow(mainWindow)
{}

QString GpssRun::MakeTempCopy(const QString &documentName)
{
    const QString path = QDir(m_gpssDir).filePath(RunNames::tempCopyName(documentName));
    TextFile::write(path, m_target.modelText());
    return path;
}

bool GpssRun::RunGpssProgram(const QString &programFileName, const QStringList &arguments)
{
    const int code = ProcessStart::run(m_gpssDir, programFileName, arguments, m_mainWindow);
    if (code == 0)
        return false;
    const QString stage = programFileName == simulatorProgram ? QStringLiteral(" при моделировании!!!")
                                                              : QStringLiteral(" при создании отчета!!!");
    Dialogs::error(m_target.window(), QStringLiteral("Ошибка №") + QString::number(code) + stage);
    return true;
}

void StartRun(RunTarget &target, const QString &gpssPath, QWidget *mainWindow)
{
    // Absolute, so that the report window's path holds whatever the current directory is later.
    const QString gpssDir = QDir(gpssPath).absolutePath();
    WorkingDirectoryGuard workingDirectory;
    changeWorkingDirectory(gpssPath);
    GpssRun run(target, gpssDir, mainWindow);

    if (target.modelText().isEmpty()) {
        Dialogs::error(target.window(), QStringLiteral("Нет модели!!!"));
        workingDirectory.restore();
        return;
    }

    const QString documentName = target.documentName();
    TempCopyRemover copy(run.MakeTempCopy(documentName));
    const bool simulatorFailed =
        run.RunGpssProgram(simulatorProgram, {QLatin1Char('@') + RunNames::tempCopyName(documentName)});
    copy.removeNow();
    if (!simulatorFailed &&
        Dialogs::confirm(target.window(), QStringLiteral("Моделирование завершено.\rСоздать отчёт?"),
                         QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes) {
        const QString report = RunNames::reportName(documentName);
        if (!run.RunGpssProgram(reportProgram, {resultsFile, report})) {
            target.openReport(QDir(gpssDir).filePath(report), report);
            target.tile();
        }
    }
    workingDirectory.restore();
}
