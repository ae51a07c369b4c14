/*
 * Runs the simulator as a child process on a copy of the model in a temporary folder, writes
 * commands to its input one per line, and feeds its output to SessionProtocol, which updates
 * m_state. Changes go through noteChange and emitChanged, which space out changed(). The end comes
 * through processFinished or processError to finish(), which holds over() back while a change is
 * still to be told. An object serves one start(), and once an error is recorded no more output is
 * applied.
 */
#include "sessionclient.h"

#include "processstart.h"

#include "apperror.h"
#include "gpssnames.h"
#include "runnames.h"
#include "textfile.h"

#include <QDir>
#include <QFile>

SessionClient::SessionClient(QObject *parent) : QObject(parent)
{
    m_updateTimer.setSingleShot(true);
    m_updateTimer.setTimerType(Qt::PreciseTimer);
    connect(&m_updateTimer, &QTimer::timeout, this, &SessionClient::emitChanged);
    m_haltTimer.setSingleShot(true);
    connect(&m_haltTimer, &QTimer::timeout, this, &SessionClient::kill);
    connect(&m_process, &QProcess::readyReadStandardOutput, this, &SessionClient::readEvents);
    connect(&m_process, &QProcess::finished, this, &SessionClient::processFinished);
    connect(&m_process, &QProcess::errorOccurred, this, &SessionClient::processError);
    // The simulator's messages on standard error are not the protocol's; they are dropped.
    m_process.setStandardErrorFile(QProcess::nullDevice());
}

SessionClient::~SessionClient()
{
    // The wait below can deliver finished() to this half-destroyed object, so its slots are cut
    // off first. The wait gives the process up to haltGraceMs to end before m_folder is destroyed
    // and the temporary folder deleted.
    disconnect(&m_process, nullptr, this, nullptr);
    if (m_process.state() != QProcess::NotRunning) {
        m_process.kill();
        m_process.waitForFinished(haltGraceMs);
    }
}

QString SessionClient::workingDirectory() const
{
    return m_folder ? m_folder->path() : QString();
}

bool SessionClient::start(const QString &gpssDir, const QString &documentName, const QString &modelText)
{
    Q_ASSERT(!m_folder);
    m_folder =
        std::make_unique<QTemporaryDir>(QDir::temp().filePath(QStringLiteral("zelvar-session-XXXXXX")));
    if (!m_folder->isValid()) {
        m_error = QStringLiteral("Не удаётся создать папку сеанса: %1").arg(m_folder->errorString());
        // No process was started, so over() won't be emitted; the caller learns of the failure
        // from the return value.
        m_processDone = m_over = true;
        return false;
    }
    const QString copyName = RunNames::tempCopyName(documentName);
    try {
        TextFile::write(QDir(m_folder->path()).filePath(copyName), modelText);
    } catch (const AppError &error) {
        m_error = error.message();
        m_processDone = m_over = true;
        return false;
    }
    m_process.setWorkingDirectory(m_folder->path());
    m_process.setProgram(QDir(gpssDir).absoluteFilePath(GpssNames::simulator()));
    // For "/models/line.gps" the argument is "@$line.gps", a name relative to the working folder
    // set above.
    m_process.setArguments({QStringLiteral("--session"), QLatin1Char('@') + copyName});
    m_sinceUpdate.start();
    m_process.start();
    m_processId = m_process.processId();
    return !m_processDone;
}

void SessionClient::send(const QByteArray &command)
{
    // While the process starts, QProcess keeps what is written for it.
    if (m_process.state() != QProcess::NotRunning)
        m_process.write(command + '\n');
}

void SessionClient::step(qint64 count)
{
    goOn();
    send("step " + QByteArray::number(count));
}

void SessionClient::run()
{
    goOn();
    send("run");
}

// Leaves Paused as soon as the simulator is told to go on: the protocol sets Running only at the
// "session" event, so the state would otherwise stay Paused while the model runs. Other phases are
// left alone.
void SessionClient::goOn()
{
    if (m_process.state() != QProcess::NotRunning && m_state.phase == SessionState::Phase::Paused)
        m_state.phase = SessionState::Phase::Running;
}

void SessionClient::pause()
{
    send("pause");
}

void SessionClient::setStopPoint(int line, bool on)
{
    send((on ? "stop " : "clear ") + QByteArray::number(line));
}

void SessionClient::watch(const QStringList &attributes)
{
    if (!attributes.isEmpty())
        send("watch " + attributes.join(QLatin1Char(' ')).toUtf8());
}

void SessionClient::unwatch(const QStringList &attributes)
{
    if (!attributes.isEmpty())
        send("unwatch " + attributes.join(QLatin1Char(' ')).toUtf8());
}

void SessionClient::show()
{
    send("show");
}

void SessionClient::halt()
{
    if (m_process.state() == QProcess::NotRunning)
        return;
    send("halt");
    // finish() stops this timer when the process ends in time.
    m_haltTimer.start(haltGraceMs);
}

void SessionClient::kill()
{
    if (m_process.state() != QProcess::NotRunning)
        m_process.kill();
}

void SessionClient::readEvents()
{
    if (!m_error.isEmpty())
        return;
    const QByteArray bytes = m_process.readAllStandardOutput();
    if (bytes.isEmpty())
        return;
    // Lines before a bad one are already applied, so the change is told even when feed() fails.
    const bool sound = m_protocol.feed(bytes, m_state);
    noteChange();
    if (!sound)
        fail(QStringLiteral("Сеанс моделирования прерван: %1").arg(m_protocol.error()));
}

void SessionClient::noteChange()
{
    if (m_updateTimer.isActive())
        return;
    // A change 30 ms after the last update waits 70 ms, and further changes during the wait are
    // told with it.
    const qint64 left = updateIntervalMs - m_sinceUpdate.elapsed();
    if (left <= 0)
        emitChanged();
    else
        m_updateTimer.start(int(left));
}

void SessionClient::emitChanged()
{
    m_updateTimer.stop();
    m_sinceUpdate.start();
    emit changed();
    // The end was held back by finish() for this update, so listeners get the last state before
    // over().
    if (m_overPending) {
        m_overPending = false;
        m_over = true;
        emit over();
    }
}

void SessionClient::fail(const QString &message)
{
    if (m_error.isEmpty())
        m_error = message;
    kill();
}

void SessionClient::processError(QProcess::ProcessError error)
{
    // After a crash QProcess also emits finished(), which ends the session; after a failed start
    // it doesn't, so that case is ended here.
    if (error != QProcess::FailedToStart)
        return;
    m_error = QStringLiteral("Не удаётся запустить программу моделирования %1: %2.")
                  .arg(QDir::toNativeSeparators(m_process.program()),
                       ProcessStart::whyNotStarted(m_process.program()));
    finish();
}

void SessionClient::processFinished(int exitCode, QProcess::ExitStatus status)
{
    // Output not yet read may hold the "finished" event, so it is applied before the phase is
    // judged.
    readEvents();
    if (m_error.isEmpty() && m_state.phase != SessionState::Phase::Finished) {
        if (status == QProcess::CrashExit)
            m_error = QStringLiteral("Программа %1 завершилась аварийно.").arg(GpssNames::simulator());
        else
            m_error = QStringLiteral("Программа %1 завершилась (код %2), не закончив сеанс.")
                          .arg(GpssNames::simulator())
                          .arg(exitCode);
    }
    finish();
}

void SessionClient::finish()
{
    m_haltTimer.stop();
    if (m_processDone)
        return;
    m_processDone = true;
    if (m_updateTimer.isActive()) {
        m_overPending = true;
    } else {
        m_over = true;
        emit over();
    }
}
