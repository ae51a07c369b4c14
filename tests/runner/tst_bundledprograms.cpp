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

class TestBundledPrograms : public QObject
{
    Q_OBJECT

private slots:
    void modelToReport();
};

void TestBundledPrograms::modelToReport()
{
    const QString bin = qEnvironmentVariable("ZELVAR_GPSS_BIN");
    if (bin.isEmpty() || !QFileInfo::exists(bin + QStringLiteral("/gpsspc.exe")) ||
        !QFileInfo::exists(bin + QStringLiteral("/gpssrept.exe")))
        QSKIP("the GPSS programs are not built (ZELVAR_GPSS_BIN)");
    QTemporaryDir root;
    QVERIFY(root.isValid());
    QVERIFY(QDir(root.path()).mkdir(QStringLiteral("gpss dir")));
    const QString gpss = root.path() + QStringLiteral("/gpss dir/");
    for (const QString &program : {QStringLiteral("gpsspc.exe"), QStringLiteral("gpssrept.exe")})
        QVERIFY(FakePrograms::install(bin + u'/' + program, gpss + program));

    RecordingTarget target;
    target.name = QStringLiteral("/models/мой банк.gps");
    target.text = QStringLiteral("* касса банка\n"
                                 "         GENERATE  10,5\n"
                                 "         SEIZE     KASSA\n"
                                 "         ADVANCE   8,3\n"
                                 "         RELEASE   KASSA\n"
                                 "         TERMINATE 1\n"
                                 "         START     100\n"
                                 "         END\n");
    QWidget mainWindow;
    mainWindow.show();
    ScriptedDialogs dialogs;
    dialogs.message(QStringLiteral("Моделирование завершено.\rСоздать отчёт?"), QMessageBox::Yes);
    const QString home = QDir::currentPath();

    StartRun(target, gpss, &mainWindow);

    VERIFY_DIALOGS(dialogs);
    const QString report = QStringLiteral("мой банк.rpt");
    QCOMPARE(target.calls, QStringList({"openReport " + gpss + report + u'|' + report, "tile"}));
    QVERIFY2(target.reportText.contains(QStringLiteral("KASSA")), qPrintable(target.reportText));
    QVERIFY(!QFile::exists(gpss + QStringLiteral("$мой банк.gps")));
    QCOMPARE(QDir::currentPath(), home);
    QVERIFY(mainWindow.isVisible());
}

QTEST_MAIN(TestBundledPrograms)
#include "tst_bundledprograms.moc"
