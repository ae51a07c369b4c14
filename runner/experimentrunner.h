#pragma once

#include "experimentsummary.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QString>

#include <cstdint>
#include <memory>

class QProcess;
class QTemporaryDir;

// Runs the replications of an experiment as separate simulator processes, at most a given number at
// once. Each replication gets a folder of its own under one temporary folder, its own copy of the model
// with its seeds (ReplicationSeeds), and its results are read as soon as it ends and its folder removed.
// Nothing here waits: the caller runs an event loop until finished().
class ExperimentRunner : public QObject
{
    Q_OBJECT

public:
    struct Plan
    {
        QString simulator;     // the simulator's full path
        QString modelText;     // lines separated by '\n'
        QString modelFileName; // the model's file part; the copy is "$" + it
        int replications = 10;
        int atOnce = 1;
        std::uint64_t seedBase = 0;
        QString temporaryParent; // where the experiment's temporary folder goes
    };

    explicit ExperimentRunner(Plan plan, QObject *parent = nullptr);
    ~ExperimentRunner() override;

    // Makes the temporary folder and starts the first replications. Throws AppError when the folder
    // can't be made or the model can't be written in code page 1251.
    void start();
    // Stops every running replication, starts no more, and removes the temporary folder; finished()
    // follows once every process has ended.
    void abort();

    bool isFinished() const { return m_finished; }
    bool wasAborted() const { return m_aborting; }
    // The experiment's temporary folder (gone once finished).
    QString folder() const { return m_folder; }
    // The errors of the model, found by the first replication; the experiment went no further.
    QStringList modelErrors() const;
    // One per replication that ended, in replication order.
    QList<ExperimentSummary::Replication> replications() const;

signals:
    // A replication ended: its number, how many have ended so far, and its failure (empty if it counts).
    void replicationEnded(int number, int ended, int total, const QString &failure);
    void finished();

private:
    void launchMore();
    void launch(int number);
    void ended(QProcess *process);
    void finishIfDone();

    Plan m_plan;
    QByteArray m_encodedCheck;
    std::unique_ptr<QTemporaryDir> m_root;
    QString m_folder;
    int m_next = 1;
    int m_ended = 0;
    bool m_aborting = false;
    bool m_finished = false;
    QHash<QProcess *, int> m_running;
    QHash<int, ExperimentSummary::Replication> m_done;
};
