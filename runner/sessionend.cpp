/*
 * Passes the results of an ended session to the report step of GpssRun. A session error, or the
 * lack of a results file, ends in a message box; otherwise the file is copied out of the session's
 * temporary folder and an outcome is put together for OfferReport. The session must still exist
 * during the call, as its folder is deleted with it.
 */
#include "sessionend.h"

#include "apperror.h"
#include "dialogs.h"
#include "gpssnames.h"
#include "gpssrun.h"
#include "resultsfile.h"
#include "rundirectory.h"
#include "runtarget.h"
#include "sessionclient.h"

#include <QDir>
#include <QFile>

void EndSession(RunTarget &target, const QString &gpssPath, const SessionClient &session, bool aborted,
                QWidget *mainWindow)
{
    if (!session.error().isEmpty()) {
        Dialogs::error(target.window(), session.error());
        return;
    }
    const SessionState &state = session.state();
    if (state.resultsFile.isEmpty()) {
        Dialogs::error(target.window(), state.finishMessage.isEmpty()
                                            ? QStringLiteral("Результаты моделирования не записаны.")
                                            : state.finishMessage);
        return;
    }
    const QString gpssDir = QDir(gpssPath).absolutePath();
    const QString runDir = RunDirectory::forGpssDirectory(gpssDir);
    const QString from = QDir(session.workingDirectory()).filePath(state.resultsFile);
    const QString to = QDir(runDir).filePath(GpssNames::resultsFile());
    // QFile::copy doesn't overwrite, so the results of an earlier run are removed first.
    if ((QFile::exists(to) && !QFile::remove(to)) || !QFile::copy(from, to))
        throw AppError(QStringLiteral("Не удаётся записать результаты моделирования в '%1'").arg(to));
    ProcessStart::Outcome outcome;
    outcome.end = aborted ? ProcessStart::Outcome::End::Aborted : ProcessStart::Outcome::End::Exited;
    outcome.code = aborted ? 0 : state.exitCode;
    // The copied file is read for errors only when the outcome isn't a success.
    GpssRun(target, gpssDir, runDir, mainWindow)
        .OfferReport(outcome,
                     outcome.succeeded() ? QList<ResultsFile::Error>() : ResultsFile::read(to).errors);
}
