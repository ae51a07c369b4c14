// The statistics, seeds, results reading and summary of an experiment, without processes.
#include "experimentstats.h"
#include "experimentsummary.h"
#include "replicationresults.h"
#include "replicationseeds.h"

#include <QRegularExpression>
#include <QSet>
#include <QtTest>

#include <cmath>

// Checks the arithmetic and the text of an experiment's results by plain function calls, with no
// process or window. The tests follow the path of the data: seeds go into a copy of the model, a
// results file is parsed into figures or a failure, values become a mean with a half-width, and a
// summary is built from the replications. Rows made in a _data slot feed the slot of the same
// name. The tests share no state, so they can run singly and in any order.
class TestExperimentStats : public QObject
{
    Q_OBJECT

private slots:
    void studentT_data()
    {
        // The quantile is two-sided: at confidence c each tail holds (1 - c) / 2. With one degree
        // of freedom a row can be checked by hand as tan(pi * c / 2); for 0.95 that is tan(85.5°)
        // = 12.7062.
        QTest::addColumn<double>("confidence");
        QTest::addColumn<int>("df");
        QTest::addColumn<double>("expected");
        // Published two-sided quantiles.
        QTest::newRow("95%, 1") << 0.95 << 1 << 12.7062047;
        QTest::newRow("95%, 2") << 0.95 << 2 << 4.3026527;
        QTest::newRow("95%, 9") << 0.95 << 9 << 2.2621572;
        QTest::newRow("95%, 29") << 0.95 << 29 << 2.0452296;
        QTest::newRow("90%, 10") << 0.90 << 10 << 1.8124611;
        QTest::newRow("90%, 1") << 0.90 << 1 << 6.3137515;
        QTest::newRow("99%, 5") << 0.99 << 5 << 4.0321430;
        QTest::newRow("99%, 1") << 0.99 << 1 << 63.6567412;
        QTest::newRow("99%, 999") << 0.99 << 999 << 2.5807596;
        QTest::newRow("95%, 999") << 0.95 << 999 << 1.9623415;
    }
    void studentT()
    {
        QFETCH(double, confidence);
        QFETCH(int, df);
        QFETCH(double, expected);
        const double t = ExperimentStats::studentT(confidence, df);
        // The tolerance is relative because the quantiles run from about 1.8 to 63.7: the largest
        // may be off by 6.4e-5, the smallest by 1.8e-6. Both are well above the rounding of the
        // table's seven decimals.
        QVERIFY2(std::fabs(t - expected) < 1e-6 * expected, qPrintable(QString::number(t, 'g', 12)));
    }

    void summaryOfValues()
    {
        // The values are out of order, so taking the first and last as min and max would fail. The
        // squared deviations from 3 are 0, 4, 4, 1 and 1; their sum 10 over n - 1 = 4 gives the
        // 2.5 used below, and the half-width comes to about 1.9632.
        const auto s = ExperimentStats::summarize({3, 1, 5, 2, 4}, 0.95);
        QCOMPARE(s.count, 5);
        QCOMPARE(s.mean, 3.0);
        QCOMPARE(s.min, 1.0);
        QCOMPARE(s.max, 5.0);
        // t(0.975; 4) * s / sqrt(n) with s = sqrt(2.5)
        QVERIFY(std::fabs(s.halfWidth - 2.7764451 * std::sqrt(2.5) / std::sqrt(5.0)) < 1e-6);
        QVERIFY(!s.allEqual());

        // One value leaves 0 degrees of freedom and no spread to estimate. The half-width must be
        // NaN, since 0 would claim an exact mean.
        const auto one = ExperimentStats::summarize({7}, 0.95);
        QCOMPARE(one.mean, 7.0);
        QVERIFY(std::isnan(one.halfWidth));

        // Summing 0.1 three times and dividing can miss 0.1 by a rounding step. QCOMPARE forgives
        // that in the mean, but it compares doubles relatively, so against 0.0 it accepts an exact
        // zero alone: no rounding residue may reach the half-width.
        const auto same = ExperimentStats::summarize({0.1, 0.1, 0.1}, 0.99);
        QVERIFY(same.allEqual());
        QCOMPARE(same.mean, 0.1);
        QCOMPARE(same.halfWidth, 0.0);
    }

    void seedsAreFixedDistinctAndInRange()
    {
        QSet<quint32> all;
        for (int k = 1; k <= 200; ++k) {
            const auto seeds = ReplicationSeeds::seeds(ReplicationSeeds::defaultBase, k);
            QCOMPARE(ReplicationSeeds::seeds(ReplicationSeeds::defaultBase, k), seeds);
            for (quint32 seed : seeds) {
                // The upper bound is 2^31 - 2, so both 0 and 2^31 - 1 are refused.
                QVERIFY(seed >= 1 && seed <= 2147483646u);
                all.insert(seed);
            }
        }
        // A set drops duplicates, so a seed repeated within a replication or between two of the
        // 200 makes the size fall short.
        QCOMPARE(all.size(), 200 * ReplicationSeeds::streams);
        QVERIFY(ReplicationSeeds::seeds(1, 1) != ReplicationSeeds::seeds(2, 1));
        QVERIFY(ReplicationSeeds::rmultStatement(5, 3).trimmed().startsWith(QLatin1String("RMULT")));
        QCOMPARE(ReplicationSeeds::rmultStatement(5, 3).count(u','), 7);
    }

    void seedsGoBeforeTheFirstStart_data()
    {
        QTest::addColumn<QString>("model");
        QTest::addColumn<int>("line");
        QTest::newRow("plain") << "GENERATE 10\nTERMINATE 1\n START 100\nEND" << 3;
        QTest::newRow("lower case, tab") << "* c\n\tgenerate 10\n\tterminate 1\n\tstart\t100" << 4;
        QTest::newRow("labelled") << "GENERATE 10\nTERMINATE 1\nGO START 5\nSTART 6" << 3;
        QTest::newRow("line numbers") << "10 GENERATE 10\n20 TERMINATE 1\n30 START 100" << 3;
        QTest::newRow("a block labelled START") << "START GENERATE 10\nTERMINATE 1\n START 1" << 3;
        QTest::newRow("in a comment only") << "* START 5\nGENERATE 1 ; START\n START 2" << 3;
        QTest::newRow("the model's own RMULT stays before")
            << "RMULT 7\nGENERATE 1\nTERMINATE 1\nSTART 2" << 4;
        QTest::newRow("no START") << "GENERATE 10\nTERMINATE 1" << 1;
    }
    void seedsGoBeforeTheFirstStart()
    {
        QFETCH(QString, model);
        QFETCH(int, line);
        const auto copy = ReplicationSeeds::replicationModel(model, 9, 2);
        QCOMPARE(copy.insertedLine, line);
        // Taking the inserted line out again must give back the model to the character, including
        // tabs and a last line without a newline. takeAt counts from 0, hence line - 1.
        QStringList lines = copy.text.split(u'\n');
        QCOMPARE(lines.takeAt(line - 1), ReplicationSeeds::rmultStatement(9, 2));
        QCOMPARE(lines.join(u'\n'), model);
    }

    void resultsFile_data()
    {
        QTest::addColumn<QByteArray>("text");
        // insertedLine is where the seeds' statement stands in the copy that ran; figures is the
        // total over the file's reports.
        QTest::addColumn<int>("insertedLine");
        QTest::addColumn<QString>("failure");
        QTest::addColumn<int>("figures");
        const QByteArray head = "ZELVAR-GPSS-RESULTS\t1\nMODEL\t$m.gps\n";
        const QByteArray report = "REPORT\t1\nCLOCK\t0\t500\t7\t1\t0\t100\n"
                                  "FACILITY\tF\t10\t0.500000\t25.000000\t1\t\t0\t0\t0\t0\n"
                                  "TABLE\tT\t3.500000\t1.200000\t0\t9\nRANGE\tT\t\t0\t0\t0.00\n"
                                  "SAVEVALUE\tS\t0\t42\nENDREPORT\n";
        QTest::newRow("whole") << head + report + "END\t0.01\n" << 0 << QString() << 2 + 3 + 3 + 1;
        QTest::newRow("CR LF") << QByteArray(head + report + "END\t0.01\n").replace("\n", "\r\n") << 0
                               << QString() << 9;
        QTest::newRow("model error, line after the seeds")
            << head + "ERROR\t7\tнеизвестная операция SEIZZE\nEND\t0\n"
            << 4 << QStringLiteral("Строка 6: неизвестная операция SEIZZE") << 0;
        QTest::newRow("model error, line before the seeds")
            << head + "ERROR\t3\tнет метки\nEND\t0\n"
            << 4 << QStringLiteral("Строка 3: нет метки") << 0;
        QTest::newRow("run error after a report") << head + report + "ERROR\t0\tпредел транзактов\nEND\t0\n"
                                                  << 0 << QStringLiteral("предел транзактов") << 9;
        // Without the END record the file counts as cut short, even though a whole report came
        // through.
        QTest::newRow("cut short") << head + report << 0
                                   << QStringLiteral("файл результатов report.gps оборван") << 9;
        QTest::newRow("no report") << head + "END\t0\n"
                                   << 0 << QStringLiteral("модель не дала ни одного отчёта") << 0;
        QTest::newRow("not ours") << QByteArray("hello\n") << 0
                                  << QStringLiteral("файл результатов report.gps не читается") << 0;
    }
    void resultsFile()
    {
        QFETCH(QByteArray, text);
        QFETCH(int, insertedLine);
        QFETCH(QString, failure);
        QFETCH(int, figures);
        const ResultsFile::Run run = ResultsFile::parse(QString::fromUtf8(text));
        QCOMPARE(ReplicationResults::failure(run, insertedLine), failure);
        const QList<ReplicationResults::Figures> reports = ReplicationResults::figures(run);
        int count = 0;
        for (const auto &report : reports)
            count += int(report.size());
        QCOMPARE(count, figures);
        // The rows with 9 figures are those that hold the whole report. Others have no report, and
        // first() must not be called on an empty list.
        if (figures == 9) {
            QCOMPARE(reports.first().at(2).name, QStringLiteral("FACILITY F ENTRIES"));
            QCOMPARE(reports.first().at(3).value, 0.5);
            QCOMPARE(reports.first().last().name, QStringLiteral("SAVEVALUE S VALUE"));
            QCOMPARE(reports.first().last().value, 42.0);
        }
    }

    void summaryNamesFailuresAndShowsConstantsOnce()
    {
        auto replication = [](const QString &label, double util, double endTime) {
            ExperimentSummary::Replication r;
            r.label = label;
            r.reports.append(ReplicationResults::Figures{{QStringLiteral("END_TIME"), endTime},
                                                         {QStringLiteral("FACILITY F UTIL."), util}});
            return r;
        };
        // The third replication has a complete report with a wild value and is left out for its
        // failure text alone: counted in, it would move the mean from 0.8 to about 33.87.
        QList<ExperimentSummary::Replication> list{replication(QStringLiteral("Прогон 1"), 0.7, 1000),
                                                   replication(QStringLiteral("Прогон 2"), 0.9, 1000),
                                                   replication(QStringLiteral("Прогон 3"), 100.0, 1000)};
        list[2].failure = QStringLiteral("Строка 5: деление на ноль");
        const QString text = ExperimentSummary::build({QStringLiteral("m.gps"), 90, QString()}, list);

        QVERIFY2(text.contains(QStringLiteral("Прогонов: 3, использовано в расчёте: 2.")), qPrintable(text));
        QVERIFY2(text.contains(QStringLiteral("Прогон 3: Строка 5: деление на ноль")), qPrintable(text));
        QVERIFY2(text.contains(QStringLiteral("90 %")), qPrintable(text));
        const QStringList lines = text.split(u'\n');
        // simplified() folds the column padding into single spaces, so the comparison does not
        // depend on column widths. No match gives an empty string, which fails the comparison and
        // does not crash.
        const auto lineOf = [&](const QString &start) {
            for (const QString &line : lines)
                if (line.trimmed().startsWith(start))
                    return line.simplified();
            return QString();
        };
        // Mean 0.8, half-width t(0.95; 1) * 0.141421 / sqrt(2) = 0.631375; the failed 100 left out.
        QCOMPARE(lineOf(QStringLiteral("FACILITY F UTIL.")),
                 QStringLiteral("FACILITY F UTIL. 0.800000 0.631375 0.700000 0.900000"));
        // A figure with one value in the replications used is written as that value alone, without
        // half-width, minimum or maximum.
        QCOMPARE(lineOf(QStringLiteral("END_TIME")), QStringLiteral("END_TIME 1000"));
        QVERIFY(text.indexOf(QStringLiteral("END_TIME")) > text.indexOf(QStringLiteral("ОДИНАКОВЫЕ")));
    }

    // The figures that vary are written with one precision, large or small, whole or not; a constant
    // count stays whole.
    void summaryWritesOnePrecision()
    {
        auto replication = [](double entries, double time, double util) {
            ExperimentSummary::Replication r;
            r.label = QStringLiteral("Прогон");
            r.reports.append(ReplicationResults::Figures{{QStringLiteral("END_TIME"), 5000},
                                                         {QStringLiteral("FACILITY F ENTRIES"), entries},
                                                         {QStringLiteral("FACILITY F AVE. TIME"), time},
                                                         {QStringLiteral("FACILITY F UTIL."), util}});
            return r;
        };
        const QString text =
            ExperimentSummary::build({QStringLiteral("m.gps"), 95, QString()},
                                     {replication(10, 1500.25, 0.5), replication(12, 1700.75, 0.7)});
        const QStringList lines = text.split(u'\n');
        // Names such as FACILITY F AVE. TIME hold spaces themselves, so the first 36 characters of
        // the untrimmed line are cut off before the rest is split into cells. If the name column
        // changes its width, this number must follow.
        const auto cellsOf = [&](const QString &start) {
            for (const QString &line : lines)
                if (line.trimmed().startsWith(start))
                    return line.mid(36).simplified().split(u' ');
            return QStringList();
        };
        const QRegularExpression six(QStringLiteral("^-?\\d+\\.\\d{6}$"));
        for (const QString &figure :
             {QStringLiteral("FACILITY F ENTRIES"), QStringLiteral("FACILITY F AVE. TIME"),
              QStringLiteral("FACILITY F UTIL.")}) {
            const QStringList cells = cellsOf(figure);
            // The cells are mean, half-width, minimum and maximum.
            QCOMPARE(cells.size(), 4);
            for (const QString &cell : cells)
                QVERIFY2(six.match(cell).hasMatch(), qPrintable(figure + u' ' + cell));
        }
        // The means are (10 + 12) / 2 = 11 and (1500.25 + 1700.75) / 2 = 1600.5; the whole one
        // gets its six decimals too.
        QCOMPARE(cellsOf(QStringLiteral("FACILITY F ENTRIES")).constFirst(), QStringLiteral("11.000000"));
        QCOMPARE(cellsOf(QStringLiteral("FACILITY F AVE. TIME")).constFirst(), QStringLiteral("1600.500000"));
        QCOMPARE(cellsOf(QStringLiteral("END_TIME")), QStringList{QStringLiteral("5000")});
    }

    // What the summary says about its replications as a whole: never a missing figure in the header,
    // and in a sentence when the replications gave the same report.
    void summarySaysWhatTheReplicationsShow_data()
    {
        QTest::addColumn<QList<QList<double>>>("utilPerReport"); // a list of UTIL. per replication and report
        QTest::addColumn<QString>("said");
        QTest::addColumn<QString>("unsaid");
        QTest::newRow("one good replication")
            << QList<QList<double>>{{0.5}} << QStringLiteral("Доверительных интервалов нет")
            << QStringLiteral("Стьюдента");
        QTest::newRow("varying") << QList<QList<double>>{{0.5}, {0.6}}
                                 << QStringLiteral("Стьюдента с 1 степенями свободы")
                                 << QStringLiteral("одинаков");
        QTest::newRow("the same report every time")
            << QList<QList<double>>{{0.5}, {0.5}, {0.5}}
            << QStringLiteral("Отчёт модели одинаков во всех прогонах") << QStringLiteral(" - ");
        // Reports are compared by position across the replications: the second is 0.9 in both,
        // while the first goes from 0.5 to 0.6 and must not be called the same.
        QTest::newRow("the second report the same every time")
            << QList<QList<double>>{{0.5, 0.9}, {0.6, 0.9}}
            << QStringLiteral("Отчёт 2 одинаков во всех прогонах") << QStringLiteral("Отчёт 1 одинаков");
    }

    void summarySaysWhatTheReplicationsShow()
    {
        QFETCH(QList<QList<double>>, utilPerReport);
        QFETCH(QString, said);
        QFETCH(QString, unsaid);
        QList<ExperimentSummary::Replication> list;
        for (const QList<double> &utils : utilPerReport) {
            ExperimentSummary::Replication r;
            r.label = QStringLiteral("Прогон %1").arg(list.size() + 1);
            for (double util : utils)
                r.reports.append(ReplicationResults::Figures{{QStringLiteral("FACILITY F UTIL."), util}});
            list << r;
        }
        const QString text = ExperimentSummary::build({QStringLiteral("m.gps"), 95, QString()}, list);
        QVERIFY2(text.contains(said), qPrintable(text));
        QVERIFY2(!text.contains(unsaid), qPrintable(text));
    }

    // With nothing to average, the summary must still be built: it counts 0 replications used and
    // gives the reason of the failure, but has no table, so the heading of the mean is absent.
    void summaryWithoutAnyGoodReplication()
    {
        ExperimentSummary::Replication r;
        r.label = QStringLiteral("Прогон 1");
        r.failure = QStringLiteral("прерван");
        const QString text = ExperimentSummary::build({QStringLiteral("m.gps"), 95, QString()}, {r});
        QVERIFY(text.contains(QStringLiteral("использовано в расчёте: 0")));
        QVERIFY(text.contains(QStringLiteral("Прогон 1: прерван")));
        QVERIFY(!text.contains(QStringLiteral("СРЕДНЕЕ")));
    }
};

// This main creates an application object without a GUI, so tests added here cannot create
// widgets.
QTEST_GUILESS_MAIN(TestExperimentStats)
#include "tst_experimentstats.moc"
