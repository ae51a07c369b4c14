// A model run by an ordinary user of a system-wide install: run by system_install_test.sh, which
// installs as root and starts this test as another user (ZELVAR_INSTALLED_PREFIX names the prefix).
// Run on its own it has no install to test and fails.
#include "gpssrun.h"
#include "recordingtarget.h"
#include "scripteddialogs.h"
#include "settingsstore.h"
#include "vpathunit.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryFile>
#include <QtTest>

class TestInstalledRun : public QObject
{
    Q_OBJECT

private slots:
    void freshUserRunsAModel();
};

void TestInstalledRun::freshUserRunsAModel()
{
    const QString prefix = qEnvironmentVariable("ZELVAR_INSTALLED_PREFIX");
    QVERIFY2(!prefix.isEmpty(), "no installed workbench: system_install_test.sh starts this driver");
    const QString gpss = prefix + QStringLiteral("/lib/zelvar/gpss/");

    // No settings of the user's own: the installed defaults answer, and nobody is asked.
    ScriptedDialogs dialogs;
    QString gpssPath;
    {
        SettingsStore store;
        ResolveGpssPath(store, nullptr, gpssPath);
    }
    VERIFY_DIALOGS(dialogs);
    QCOMPARE(gpssPath, gpss);
    QTemporaryFile probe(gpss + QStringLiteral("probe-XXXXXX"));
    QVERIFY2(!probe.open(), "the GPSS directory should be read-only to this user");

    RecordingTarget target;
    target.name = QStringLiteral("/models/bank.gps");
    target.text = QStringLiteral("         GENERATE  10,5\n"
                                 "         SEIZE     KASSA\n"
                                 "         ADVANCE   8,3\n"
                                 "         RELEASE   KASSA\n"
                                 "         TERMINATE 1\n"
                                 "         START     100\n");
    QWidget mainWindow;
    mainWindow.show();
    dialogs.message(QStringLiteral("Моделирование завершено.\rСоздать отчёт?"), QMessageBox::Yes);
    const QString home = QDir::currentPath();

    StartRun(target, gpssPath, &mainWindow);

    VERIFY_DIALOGS(dialogs);
    const QString runDir =
        QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/zelvar/run");
    QCOMPARE(target.calls,
             QStringList({"openReport " + runDir + QStringLiteral("/bank.rpt|bank.rpt"), "tile"}));
    QVERIFY2(target.reportText.contains(QStringLiteral("KASSA")), qPrintable(target.reportText));
    QVERIFY(!QFileInfo::exists(runDir + QStringLiteral("/$bank.gps")));
    QCOMPARE(QDir::currentPath(), home);
}

QTEST_MAIN(TestInstalledRun)
#include "installedrun_driver.moc"
