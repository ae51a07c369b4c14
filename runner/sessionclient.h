#pragma once

#include "sessionprotocol.h"
#include "sessionstate.h"

#include <QElapsedTimer>
#include <QObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

#include <memory>

// One session of the simulator over a model: the process, its events read as they come and its
// commands sent back. Nothing here waits: the process talks through signals, and the views hear of
// changes at most ten times a second.
class SessionClient : public QObject
{
    Q_OBJECT

public:
    static constexpr int updateIntervalMs = 100;
    // How long "halt" may take before the process is killed.
    static constexpr int haltGraceMs = 3000;

    explicit SessionClient(QObject *parent = nullptr);
    // Kills a process still running: no simulator outlives its session.
    ~SessionClient() override;

    // Starts gpssDir's simulator on a copy of modelText named after documentName, in a working folder
    // of the session's own. Returns false with error() set when the copy or the process can't be made
    // (over() may have come already).
    bool start(const QString &gpssDir, const QString &documentName, const QString &modelText);

    const SessionState &state() const { return m_state; }
    // The session's working folder: the simulator writes its results there.
    QString workingDirectory() const;
    // Why the session failed; empty while it is sound.
    QString error() const { return m_error; }
    bool isRunning() const { return m_process.state() != QProcess::NotRunning; }
    // over() has come: the process exited (or never started) and every event it wrote is read.
    bool isOver() const { return m_over; }
    // The simulator's process id, 0 when none was started.
    qint64 processId() const { return m_processId; }

    void step(qint64 count = 1);
    void run();
    void pause();
    void setStopPoint(int line, bool on);
    void watch(const QStringList &attributes);
    void unwatch(const QStringList &attributes);
    void show();
    // Asks the simulator to end now with the results so far; kills it if it doesn't within haltGraceMs.
    void halt();
    // Ends the process at once.
    void kill();

signals:
    // The state changed; at most once every updateIntervalMs.
    void changed();
    // The process is gone and all it wrote is read; error() says what went wrong, if anything.
    void over();

private:
    void send(const QByteArray &command);
    void goOn();
    void readEvents();
    void noteChange();
    void emitChanged();
    void processFinished(int exitCode, QProcess::ExitStatus status);
    void processError(QProcess::ProcessError error);
    void fail(const QString &message);
    void finish();

    QProcess m_process;
    std::unique_ptr<QTemporaryDir> m_folder;
    SessionProtocol m_protocol;
    SessionState m_state;
    QString m_error;
    QTimer m_updateTimer;
    QTimer m_haltTimer;
    QElapsedTimer m_sinceUpdate;
    qint64 m_processId = 0;
    bool m_processDone = false;
    bool m_over = false;
    // The end is told after the last change is.
    bool m_overPending = false;
};
