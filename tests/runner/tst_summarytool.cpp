// zelvar-summary, the installed command-line tool, run as a process on results files.
#include "cp1251.h"
#include "replicationseeds.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

namespace {

const QByteArray head = "ZELVAR-GPSS-RESULTS\t1\nMODEL\t$bank.gps\n";

QByteArray goodResults(const char *util)
{
    return head + "REPORT\t1\nCLOCK\t0\t1000\t5\t1\t0\t0\nFACILITY\tKASSA\t10\t" + util +
           "\t8.000000\t1\t\t0\t0\t0\t0\nENDREPORT\nEND\t0.01\n";
}

struct Run
{
    int status = -1;
    QByteArray out;
    QByteArray err;
};

Run summary(const QStringList &arguments)
{
    QProcess process;
    process.start(QStringLiteral(ZELVAR_SUMMARY), arguments);
    Run run;
    if (!process.waitForFinished(30000))
        return run;
    run.status = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.out = process.readAllStandardOutput();
    run.err = process.readAllStandardError();
    return run;
}

} // namespace

class TestSummaryTool : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY2(QFileInfo(QStringLiteral(ZELVAR_SUMMARY)).isExecutable(),
                 "zelvar-summary is missing from the build: " ZELVAR_SUMMARY);
        QVERIFY(m_dir.isValid());
        write(QStringLiteral("1/report.gps"), goodResults("0.700000"));
        write(QStringLiteral("2/report.gps"), head + "ERROR\t4\tнет метки ОКНО\nEND\t0\n");
        write(QStringLiteral("3/report.gps"), goodResults("0.900000"));
        write(QStringLiteral("bank.gps"), "GENERATE 10\r\nTERMINATE 1\r\nSTART 5\r\n");
    }

    void summaryOfResultsFiles()
    {
        const Run run = summary({QStringLiteral("-c"), QStringLiteral("99"), path("1/report.gps"),
                                 path("2/report.gps"), path("3/report.gps"), path("4/report.gps")});
        QCOMPARE(run.status, 0);
        const QString text = Cp1251::decode(run.out);
        QVERIFY2(text.startsWith(QStringLiteral(" ЭКСПЕРИМЕНТ: bank.gps\r\n")), qPrintable(text));
        QCOMPARE(run.out.count("\r\n"), run.out.count('\n'));
        QVERIFY2(text.contains(QStringLiteral("Прогонов: 4, использовано в расчёте: 2.")), qPrintable(text));
        QVERIFY2(text.contains(QStringLiteral("99 %")), qPrintable(text));
        QVERIFY2(text.contains(
                     QStringLiteral("Прогон 2 (%1): Строка 4: нет метки ОКНО").arg(path("2/report.gps"))),
                 qPrintable(text));
        QVERIFY2(text.contains(QStringLiteral("Прогон 4 (%1): нет файла").arg(path("4/report.gps"))),
                 qPrintable(text));
        // t(0.995; 1) * 0.141421 / sqrt(2) = 63.656741 * 0.1
        QVERIFY2(text.contains(QRegularExpression(QStringLiteral(
                     "FACILITY KASSA UTIL\\. +0\\.800000 +6\\.365674 +0\\.700000 +0\\.900000"))),
                 qPrintable(text));
    }

    void errorsOfTheCommandLine_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("status");
        QTest::newRow("nothing") << QStringList() << 2;
        QTest::newRow("level 80") << QStringList{QStringLiteral("-c"), QStringLiteral("80"),
                                                 path("1/report.gps")}
                                  << 2;
        QTest::newRow("unknown option") << QStringList{QStringLiteral("-x"), path("1/report.gps")} << 2;
        QTest::newRow("only failures") << QStringList{path("2/report.gps"), path("4/report.gps")} << 1;
        QTest::newRow("model without a file")
            << QStringList{QStringLiteral("--model"), QStringLiteral("2")} << 2;
    }
    void errorsOfTheCommandLine()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, status);
        QCOMPARE(summary(arguments).status, status);
    }

    void modelOfOneReplication()
    {
        const Run run = summary({QStringLiteral("--model"), QStringLiteral("3"), path("bank.gps")});
        QCOMPARE(run.status, 0);
        const QString expected =
            ReplicationSeeds::replicationModel(QStringLiteral("GENERATE 10\nTERMINATE 1\nSTART 5\n"),
                                               ReplicationSeeds::defaultBase, 3)
                .text;
        QCOMPARE(QString::fromLatin1(run.out), QString(expected).replace(u'\n', QStringLiteral("\r\n")));
    }

private:
    QString path(const QString &name) const { return m_dir.filePath(name); }
    void write(const QString &name, const QByteArray &bytes)
    {
        QDir().mkpath(QFileInfo(path(name)).absolutePath());
        QFile file(path(name));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    QTemporaryDir m_dir;
};

QTEST_GUILESS_MAIN(TestSummaryTool)
#include "tst_summarytool.moc"
