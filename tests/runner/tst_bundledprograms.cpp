// The run with the GPSS programs built with the workbench (ZELVAR_GPSS_BIN), end to end.
#include "fakeprograms.h"
#include "gpssrun.h"
#include "recordingtarget.h"
#include "scripteddialogs.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>

// Runs StartRun with the built simulator programs on two models, one sound and one with a misspelt
// operation, and checks what the user would meet. The programs are installed into a temporary
// folder, a recording target supplies the model's name and text, and scripted dialogs answer the
// question about the report. Afterwards the recorded calls, the report's text, the working
// directory and the window are checked.
class TestBundledPrograms : public QObject
{
    Q_OBJECT

private slots:
    void modelToReport_data();
    void modelToReport();
};

void TestBundledPrograms::modelToReport_data()
{
    QTest::addColumn<QString>("model");
    QTest::addColumn<QString>("reportHas");
    QTest::addColumn<QString>("question");
    QTest::newRow("a bank") << QStringLiteral("* касса банка\n"
                                              "         GENERATE  10,5\n"
                                              "         SEIZE     KASSA\n"
                                              "         ADVANCE   8,3\n"
                                              "         RELEASE   KASSA\n"
                                              "         TERMINATE 1\n"
                                              "         START     100\n"
                                              "         END\n")
                            << QStringLiteral("KASSA")
                            << QStringLiteral("Моделирование завершено.\rСоздать отчёт?");
    // A faulty model still gives a report, and it names the line at fault; so does the question.
    QTest::newRow("an error") << QStringLiteral("* касса банка\n"
                                                "         GENERATE  10,5\n"
                                                "         SEIZZE    KASSA\n"
                                                "         TERMINATE 1\n"
                                                "         START     100\n")
                              << QStringLiteral("Строка 3")
                              << QStringLiteral(
                                     "В модели найдены ошибки, моделирование не выполнялось (код 1).\r"
                                     "Строка 3: неизвестная операция 'SEIZZE'\r"
                                     "Все ошибки покажет отчёт: двойной щелчок по ошибке или F4 ведёт к "
                                     "её строке в модели.\rСоздать отчёт?");
}

void TestBundledPrograms::modelToReport()
{
    QFETCH(QString, model);
    QFETCH(QString, reportHas);
    QFETCH(QString, question);
    const QString bin = QStringLiteral(ZELVAR_GPSS_BIN);
    QTemporaryDir root;
    QVERIFY(root.isValid());
    // The space here, and the space and Cyrillic in the model's name below, send awkward paths
    // through the whole run.
    QVERIFY(QDir(root.path()).mkdir(QStringLiteral("gpss dir")));
    const QString gpss = root.path() + QStringLiteral("/gpss dir/");
    // An empty result means that nothing is missing; otherwise it names the program.
    const QString missing = FakePrograms::installGpssPrograms(bin, gpss);
    QVERIFY2(missing.isEmpty(),
             qPrintable(QStringLiteral("the build's %1 is missing from %2").arg(missing, bin)));

    RecordingTarget target;
    target.name = QStringLiteral("/models/мой банк.gps");
    target.text = model;
    QWidget mainWindow;
    mainWindow.show();
    ScriptedDialogs dialogs;
    // The answer has to be queued before StartRun, as the question comes up while that call is
    // running.
    dialogs.message(question, QMessageBox::Yes);
    // Kept to check below that the run leaves the process's working directory as it was.
    const QString home = QDir::currentPath();

    StartRun(target, gpss, &mainWindow);

    VERIFY_DIALOGS(dialogs);
    const QString report = QStringLiteral("мой банк.rpt");
    // The order counts: the report is opened first, with its full path and its bare file name, and
    // only then comes tile.
    QCOMPARE(target.calls, QStringList({"openReport " + gpss + report + u'|' + report, "tile"}));
    QVERIFY2(target.reportText.contains(reportHas), qPrintable(target.reportText));
    // The $ copy of the model in the programs' folder must be gone once the run is over.
    QVERIFY(!QFile::exists(gpss + QStringLiteral("$мой банк.gps")));
    QCOMPARE(QDir::currentPath(), home);
    QVERIFY(mainWindow.isVisible());
}

QTEST_MAIN(TestBundledPrograms)
#include "tst_bundledprograms.moc"
