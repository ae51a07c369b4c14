#pragma once

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStringList>

// The operation words of `gpsspc.exe --keywords` at simulator, the truth about its dialect; on
// failure, empty and `problem` says why.
inline QStringList simulatorOperations(const QString &simulator, QString &problem)
{
    if (!QFile::exists(simulator)) {
        problem = QStringLiteral("the simulator is not built: ") + simulator;
        return {};
    }
    QProcess run;
    run.start(simulator, {QStringLiteral("--keywords")});
    if (!run.waitForFinished(30000) || run.exitStatus() != QProcess::NormalExit || run.exitCode() != 0) {
        problem = simulator + QStringLiteral(" --keywords failed: ") + run.errorString() +
                  QString::fromUtf8(run.readAllStandardError());
        return {};
    }
    QStringList operations;
    const QRegularExpression word(QStringLiteral("^[A-Z]+$"));
    for (const QString &line : QString::fromUtf8(run.readAllStandardOutput()).split(QLatin1Char('\n'))) {
        const QString w = line.trimmed();
        if (w.isEmpty())
            continue;
        if (!word.match(w).hasMatch()) {
            problem = simulator + QStringLiteral(" --keywords printed a line that is not a word: ") + w;
            return {};
        }
        operations << w;
    }
    if (operations.size() < 20)
        problem = simulator + QStringLiteral(" --keywords printed too few words: ") + operations.join(' ');
    return operations;
}
