// Replications as processes: with the bundled simulator of the build for seeds and intervals, with
// stand-in scripts for failures and abort.
#include "experimentprogress.h"
#include "experimentrunner.h"
#include "experimentstats.h"
#include "fakeprograms.h"

#include <QDir>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>
#include <sys/types.h>

namespace {

// M/M/1 with mean interarrival 100 and mean service 80: utilisation 0.8.
const QString mm1 = QStringLiteral("* M/M/1, rho = 0.8\n"
                                   "XPDIS    FUNCTION  RN1,C24\n"
                                   "0,0/.1,.104/.2,.222/.3,.355/.4,.509/.5,.69/.6,.915/.7,1.2/.75,1.38\n"
                                   ".8,1.6/.84,1.83/.88,2.12/.9,2.3/.92,2.52/.94,2.81/.95,2.99/.96,3.2\n"
                                   ".97,3.5/.98,3.9/.99,4.6/.995,5.3/.998,6.2/.999,7/.9998,8\n"
                                   "         GENERATE  100,FN$XPDIS\n"
                                   "         QUEUE     LINE\n"
                                   "         SEIZE     MACH\n"
                                   "         DEPART    LINE\n"
                                   "         ADVANCE   80,FN$XPDIS\n"
                                   "         RELEASE   MACH\n"
                                   "         TERMINATE 1\n"
                                   "         START     %1\n"
                                   "         END\n");

const QString bundledSimulator = QStringLiteral(ZELVAR_GPSS_BIN "/gpsspc.exe");

// Runs the plan to its end; false when it did not end in time. list gets the replications either way.
bool runToEnd(ExperimentRunner &runner, QList<ExperimentSummary::Replication> &list, int timeoutMs = 120000)
{
    // Made before start(), so that a finish signalled within that call is caught.
    QSignalSpy finished(&runner, &ExperimentRunner::finished);
    runner.start();
    // wait() looks only for a signal still to come, so one already caught is asked about first.
    // Without that, an experiment over at once would use up the time and count as late.
    const bool ended = !finished.isEmpty() || finished.wait(timeoutMs);
    list = runner.replications();
    return ended;
}

double figure(const ExperimentSummary::Replication &r, const QString &name)
{
    // value(0) gives an empty report when the replication has none, so a failed run ends in the
    // NaN below instead of an index past the end. A 0 there would look like a measured figure.
    for (const auto &f : r.reports.value(0))
        if (f.name == name)
            return f.value;
    return std::nan("");
}

} // namespace

class TestExperimentRunner : public QObject
{
    Q_OBJECT

private slots:
    // Runs the same plan twice with seed base 77, four at once and then one at a time, and
    // compares the utilisations exactly. A replication's seeds must depend on its number and the
    // base, not on when it runs or beside which others.
    void seedsGiveReproducibleDistinctRuns()
    {
        const QString simulator = bundledSimulator;
        QVERIFY2(QFileInfo(simulator).isExecutable(), qPrintable(simulator + QStringLiteral(" is missing")));
        QTemporaryDir temp;
        QList<double> first;
        // Once all at once, once one after the other: replication k is the same either way.
        for (int atOnce : {4, 1}) {
            ExperimentRunner runner(
                {simulator, mm1.arg(2000), QStringLiteral("mm1.gps"), 4, atOnce, 77, temp.path()});
            QList<ExperimentSummary::Replication> list;
            QVERIFY2(runToEnd(runner, list), "the experiment did not finish in time");
            QVERIFY(runner.isFinished());
            QCOMPARE(list.size(), 4);
            QList<double> utils;
            for (int k = 0; k < 4; ++k) {
                QCOMPARE(list[k].label, QStringLiteral("Прогон %1").arg(k + 1));
                QVERIFY2(list[k].failure.isEmpty(), qPrintable(list[k].failure));
                utils << figure(list[k], QStringLiteral("FACILITY MACH UTIL."));
            }
            // The first pass sets the reference; the second must equal it, value by value in
            // replication order.
            if (first.isEmpty())
                first = utils;
            else
                QCOMPARE(utils, first);
        }
        // Four replications make six pairs; equal values in one of them would point to shared
        // seeds.
        for (int i = 0; i < first.size(); ++i)
            for (int j = i + 1; j < first.size(); ++j)
                QVERIFY2(first[i] != first[j], "two replications gave the same utilisation");
        QCOMPARE(QDir(temp.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries), QStringList());
    }

    void intervalOfUtilisationCoversTheTruth()
    {
        const QString simulator = bundledSimulator;
        QVERIFY2(QFileInfo(simulator).isExecutable(), qPrintable(simulator + QStringLiteral(" is missing")));
        QTemporaryDir temp;
        // Mean service 80 over mean interarrival 100 gives the true 0.8. The seed base is fixed,
        // so the outcome repeats from run to run. A 95 per cent interval misses the truth for
        // about one base in twenty, so a failure after changing the base needn't mean that the
        // runner is wrong.
        ExperimentRunner runner(
            {simulator, mm1.arg(5000), QStringLiteral("mm1.gps"), 30, 2, 20261216, temp.path()});
        QList<ExperimentSummary::Replication> list;
        QVERIFY2(runToEnd(runner, list), "the experiment did not finish in time");
        QCOMPARE(list.size(), 30);
        QList<double> utils;
        for (const auto &r : list) {
            QVERIFY2(r.failure.isEmpty(), qPrintable(r.failure));
            utils << figure(r, QStringLiteral("FACILITY MACH UTIL."));
        }
        const auto s = ExperimentStats::summarize(utils, 0.95);
        // The width is bounded as well, since a very wide interval would cover 0.8 whatever the
        // figures; a width of zero would mean that the replications didn't vary.
        QVERIFY2(s.halfWidth > 0 && s.halfWidth < 0.05, qPrintable(QString::number(s.halfWidth)));
        QVERIFY2(s.mean - s.halfWidth <= 0.8 && 0.8 <= s.mean + s.halfWidth,
                 qPrintable(QStringLiteral("%1 +/- %2").arg(s.mean).arg(s.halfWidth)));
    }

    // Four replications, two at once, of which the script fails two: number 2 by an error record
    // and exit code 2, number 3 by ending with code 0 and no report.gps. Numbers 1 and 4 write a
    // small whole report, so a failure must not stop the runs after it.
    void failedReplicationIsNamedAndLeftOut()
    {
        QTemporaryDir temp;
        const QString fake = temp.filePath(QStringLiteral("gpsspc.exe"));
        // Replication 2 meets an error on line 3 of its copy (line 2 of the model: the seeds come first).
        QVERIFY(FakePrograms::writeScript(
            fake,
            "case \"$PWD\" in\n"
            "*/run-0002) printf 'ZELVAR-GPSS-RESULTS\\t1\\nMODEL\\tm\\nERROR\\t3\\tделение на ноль\\n"
            "END\\t0\\n' > report.gps; exit 2 ;;\n"
            "*/run-0003) exit 0 ;;\n"
            "esac\n"
            "printf 'ZELVAR-GPSS-RESULTS\\t1\\nMODEL\\tm\\nREPORT\\t1\\nCLOCK\\t0\\t100\\t1\\t1\\t0\\t0\\n"
            "ENDREPORT\\nEND\\t0\\n' > report.gps"));
        ExperimentRunner runner(
            {fake, QStringLiteral("GENERATE 1\nTERMINATE 1"), QStringLiteral("m.gps"), 4, 2, 1, temp.path()});
        QSignalSpy ended(&runner, &ExperimentRunner::replicationEnded);
        QList<ExperimentSummary::Replication> list;
        QVERIFY2(runToEnd(runner, list), "the experiment did not finish in time");
        QCOMPARE(list.size(), 4);
        QCOMPARE(list[0].failure, QString());
        QCOMPARE(list[1].failure, QStringLiteral("Строка 2: деление на ноль"));
        // Exit code 0 isn't enough: without a results file the replication counts as failed.
        QCOMPARE(list[2].failure, QStringLiteral("нет файла результатов report.gps"));
        QCOMPARE(list[3].failure, QString());
        QCOMPARE(ended.size(), 4);
        // The last signal carries the number ended and the total, both 4, so failed runs count as
        // ended.
        QCOMPARE(ended.last().at(1).toInt(), 4);
        QCOMPARE(ended.last().at(2).toInt(), 4);
        const QString summary = ExperimentSummary::build({QStringLiteral("m.gps"), 95, QString()}, list);
        QVERIFY2(summary.contains(QStringLiteral("использовано в расчёте: 2.")), qPrintable(summary));
        QVERIFY2(summary.contains(QStringLiteral("Прогон 2: Строка 2: деление на ноль")),
                 qPrintable(summary));
    }

    // A model with errors is run once: the first replication finds them and the experiment stops there.
    void modelWithErrorsStopsAtTheFirstReplication()
    {
        QTemporaryDir temp;
        const QString fake = temp.filePath(QStringLiteral("gpsspc.exe"));
        QVERIFY(FakePrograms::writeScript(
            fake, "printf 'ZELVAR-GPSS-RESULTS\\t1\\nMODEL\\tm\\nERROR\\t3\\tнеизвестная операция SEIZ\\n"
                  "ERROR\\t5\\tметка AWAY не определена\\nEND\\t0\\n' > report.gps; exit 1"));
        ExperimentRunner runner(
            {fake, QStringLiteral("GENERATE 1\nSEIZ A"), QStringLiteral("m.gps"), 6, 3, 1, temp.path()});
        QSignalSpy ended(&runner, &ExperimentRunner::replicationEnded);
        QList<ExperimentSummary::Replication> list;
        QVERIFY2(runToEnd(runner, list), "the experiment did not finish in time");
        QCOMPARE(ended.size(), 1);
        QCOMPARE(list.size(), 1);
        QCOMPARE(runner.modelErrors(), (QStringList{QStringLiteral("Строка 2: неизвестная операция SEIZ"),
                                                    QStringLiteral("Строка 4: метка AWAY не определена")}));
        const QString report = ExperimentSummary::modelErrors(QStringLiteral("m.gps"), runner.modelErrors());
        QVERIFY2(report.contains(QStringLiteral("\n   Строка 2: неизвестная операция SEIZ\n")),
                 qPrintable(report));
        // This report lists the errors only; a mention of Student's distribution would mean that
        // the part on intervals was printed too.
        QVERIFY2(!report.contains(QStringLiteral("Стьюдента")), qPrintable(report));
    }

    void progressText_data()
    {
        QTest::addColumn<int>("ended");
        QTest::addColumn<int>("total");
        QTest::addColumn<qint64>("elapsedMs");
        QTest::addColumn<QString>("text");
        // With no run ended there is no mean duration to go by, so no time left is given.
        QTest::newRow("at the start") << 0 << 10 << qint64(0) << QStringLiteral("Прогонов: 0 из 10");
        // The time left is the mean per ended run times the runs to go: 3000 ms over 2 is 1500 ms,
        // times 8 is 12 s.
        QTest::newRow("seconds") << 2 << 10 << qint64(3000)
                                 << QStringLiteral("Прогонов: 2 из 10, осталось около 12 с");
        // 40.5 s times 3 is 121.5 s, shown as 122 s, so the half second is rounded up.
        QTest::newRow("minutes") << 1 << 4 << qint64(40500)
                                 << QStringLiteral("Прогонов: 1 из 4, осталось около 2 мин 2 с");
        // 60 s times 99 is 5940 s, that is 1 h 39 min.
        QTest::newRow("hours") << 1 << 100 << qint64(60000)
                               << QStringLiteral("Прогонов: 1 из 100, осталось около 1 ч 39 мин");
        QTest::newRow("done") << 10 << 10 << qint64(9000) << QStringLiteral("Прогонов: 10 из 10");
    }

    void progressText()
    {
        QFETCH(int, ended);
        QFETCH(int, total);
        QFETCH(qint64, elapsedMs);
        QFETCH(QString, text);
        QCOMPARE(ExperimentProgress::text(ended, total, elapsedMs), text);
    }

    // The program's folder doesn't exist, so the start itself fails, and the runner still has to
    // reach its end. Unlike errors in the model, this doesn't stop the experiment at the first
    // replication: all three are listed, each with the reason.
    void simulatorThatWontStartFailsEveryReplication()
    {
        QTemporaryDir temp;
        ExperimentRunner runner({temp.filePath(QStringLiteral("missing/gpsspc.exe")),
                                 QStringLiteral("GENERATE 1"), QStringLiteral("m.gps"), 3, 2, 1,
                                 temp.path()});
        QList<ExperimentSummary::Replication> list;
        QVERIFY2(runToEnd(runner, list, 30000), "the experiment did not finish in time");
        QVERIFY(runner.isFinished());
        QCOMPARE(list.size(), 3);
        // Said in words a user acts on: which program, and why.
        const QString said =
            QStringLiteral("программа %1 не запускается: файла нет")
                .arg(QDir::toNativeSeparators(temp.filePath(QStringLiteral("missing/gpsspc.exe"))));
        for (const auto &r : list)
            QCOMPARE(r.failure, said);
    }

    void abortEndsEveryRunAndRemovesEveryFolder()
    {
        QTemporaryDir temp;
        // Kept apart from the work folder, because the pids must outlast the run folders, which
        // the abort removes.
        QTemporaryDir pids;
        const QString fake = temp.filePath(QStringLiteral("gpsspc.exe"));
        // The first run, which runs alone, ends at once with a good report. Each later run says it
        // started (its pid, outside its folder) and then waits to be ended.
        QVERIFY(FakePrograms::writeScript(
            fake, "case \"$PWD\" in\n"
                  "*/run-0001) printf 'ZELVAR-GPSS-RESULTS\\t1\\nMODEL\\tm\\nREPORT\\t1\\n"
                  "CLOCK\\t0\\t100\\t1\\t1\\t0\\t0\\nENDREPORT\\nEND\\t0\\n' > report.gps; exit 0 ;;\n"
                  "esac\n"
                  "echo $$ > \"$PIDS/$(basename \"$PWD\")\"\nexec sleep 60"));
        // Set before start(), as the scripts inherit their environment from this process.
        qputenv("PIDS", pids.path().toLocal8Bit());
        ExperimentRunner runner(
            {fake, QStringLiteral("GENERATE 1"), QStringLiteral("m.gps"), 6, 3, 1, temp.path() + "/work"});
        QSignalSpy finished(&runner, &ExperimentRunner::finished);
        runner.start();
        const QString folder = runner.folder();
        QVERIFY(QFileInfo(folder).isDir());
        // Wait until three runs have written their pids (the content, not just the files).
        QStringList pidFiles;
        // The shell creates the file before echo fills it; the newline at the end shows that the
        // pid is complete.
        QTRY_VERIFY2_WITH_TIMEOUT(
            [&] {
                pidFiles = QDir(pids.path()).entryList(QDir::Files);
                if (pidFiles.size() != 3)
                    return false;
                for (const QString &f : pidFiles) {
                    QFile file(QDir(pids.path()).filePath(f));
                    if (!file.open(QIODevice::ReadOnly) || !file.readAll().endsWith('\n'))
                        return false;
                }
                return true;
            }(),
            qPrintable(QStringLiteral("%1 of 3 runs wrote their pids").arg(pidFiles.size())), 30000);
        // Run 1 has ended and its folder is gone already; the three running have theirs, and the
        // two waiting have none yet.
        QCOMPARE(QDir(folder).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size(), 3);

        runner.abort();
        QVERIFY2(!finished.isEmpty() || finished.wait(30000), "the experiment did not end after the abort");
        QVERIFY(runner.wasAborted());
        QVERIFY2(!QFileInfo::exists(folder), qPrintable(folder));
        // entryList() is empty for a missing folder too, so this holds whether or not work itself
        // stays.
        QCOMPARE(QDir(temp.path() + "/work").entryList(QDir::NoDotAndDotDot | QDir::AllEntries),
                 QStringList());
        for (const QString &f : pidFiles) {
            QFile file(QDir(pids.path()).filePath(f));
            QVERIFY(file.open(QIODevice::ReadOnly));
            const pid_t pid = pid_t(file.readAll().trimmed().toLong());
            QVERIFY(pid > 0);
            // Signal 0 sends nothing and only asks whether the process exists. One that has ended
            // but hasn't been waited for still counts as existing, so this also shows that it was
            // collected. The script's exec keeps the shell's pid, so the pid recorded is that of
            // sleep.
            QVERIFY2(::kill(pid, 0) != 0, qPrintable(QStringLiteral("run %1 still alive").arg(f)));
        }
        // The first and the three started ended; none of the two waiting was started after the abort.
        const QList<ExperimentSummary::Replication> ended = runner.replications();
        QCOMPARE(ended.size(), 4);
        QCOMPARE(ended.first().failure, QString());
        for (qsizetype i = 1; i < ended.size(); ++i)
            QCOMPARE(ended.at(i).failure, QStringLiteral("прерван"));
        qunsetenv("PIDS");
    }
};

QTEST_GUILESS_MAIN(TestExperimentRunner)
#include "tst_experimentrunner.moc"
