/*
 * Drives StartRun end to end with fake simulator and report programs, scripted dialogs and a
 * recording target, then compares what each of them saw with a table of expected results. Before
 * each row, init() builds a fresh directory tree, and the test body sets the model and any
 * breakage. start() then runs the command from the home directory, and programCalls() reads back
 * the log that the fakes left in the run folder. The fakes are steered through environment
 * variables, so these are cleared both before and after a row. m_runDir must point to the folder
 * where the programs will run before any expectation is built from it.
 */
#include "apperror.h"
#include "fakeprograms.h"
#include "gpssrun.h"
#include "recordingtarget.h"
#include "rundirectory.h"
#include "scripteddialogs.h"
#include "testsettings.h"
#include "textfile.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QWidget>
#include <QtTest>

#include <unistd.h>

namespace {

// What an outcomes() row arranges before the run. Each value has a case in the switch there, which
// may remove a file, set a variable for the fakes, prepare a folder or change the path passed to
// StartRun.
enum Setup
{
    Normal,
    NoSimulator,
    NoReportProgram,
    NoReportFile,
    SimulatorErrors,
    SimulatorErrorsNamed,
    StaleResults,
    SimulatorCrash,
    ReportProgramFails,
    OldReportThenFailure,
    ReadOnlyGpssDir,
    CopyBlocked,
    NoGpssDir,
    EmptyGpssPath,
    RelativeGpssPath
};

// Holds the bare text without the "?" marker, so outcomes_data() puts the marker in front while
// namesAndArguments() passes the text as it is. The \r is part of the text compared.
const QString finished = QStringLiteral("Моделирование завершено.\rСоздать отчёт?");
// All the variables that outcomes() sets. The child programs inherit them from this process, so
// one that is set but not listed here would stay in force for the rows that follow.
const QString envVariables[] = {QStringLiteral("FAKE_GPSSREPT_NO_REPORT"),
                                QStringLiteral("FAKE_GPSSREPT_STATUS"), QStringLiteral("FAKE_GPSSPC_STATUS"),
                                QStringLiteral("FAKE_GPSSPC_CRASH"), QStringLiteral("FAKE_GPSSPC_RESULTS")};

void clearFakeSettings()
{
    for (const QString &name : envVariables)
        qunsetenv(qPrintable(name));
}

} // namespace

// QTest::addColumn<Setup>() and QFETCH pass the value through the meta-type system, which has to
// know the enum.
Q_DECLARE_METATYPE(Setup)

class TestGpssRun : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls init() and cleanup() around each data row, not once per test function, so rows
    // share no files.
    void init();
    void cleanup();
    void namesAndArguments_data();
    void namesAndArguments();
    void outcomes_data();
    void outcomes();

private:
    // Runs the Start command from the home directory; returns the error it raised, empty when none.
    QString start(const QString &gpssPath);
    // The calls the fake programs logged, as "program|arg|arg...", checking each ran in the GPSS directory.
    QStringList programCalls();
    // Ends in a slash, as the path given to StartRun does in these tests, while m_gpssDir has
    // none. Joining a file name to m_gpssDir therefore needs its own slash.
    QString gpssPath() const { return m_gpssDir + u'/'; }

    // Deletes the tree when it is destroyed, which happens when the next init() replaces it or the
    // test object goes away, not in cleanup().
    std::unique_ptr<QTemporaryDir> m_root;
    QString m_gpssDir;
    QString m_runDir; // where the programs run: the GPSS directory unless it is read-only
    QString m_home;
    std::unique_ptr<RecordingTarget> m_target;
    std::unique_ptr<QWidget> m_mainWindow;
    std::unique_ptr<ScriptedDialogs> m_dialogs;
    TestSettings m_settings; // also keeps the user's own run folder out of reach
};

void TestGpssRun::init()
{
    m_root = std::make_unique<QTemporaryDir>();
    QVERIFY(m_root->isValid());
    // The temporary path may lead through a symbolic link. The tests compare path strings with the
    // folder the programs logged and with QDir::currentPath(), so the resolved form is used from
    // the start.
    const QDir root(QFileInfo(m_root->path()).canonicalFilePath());
    QVERIFY(root.mkdir(QStringLiteral("gpss")) && root.mkdir(QStringLiteral("home")));
    m_gpssDir = root.filePath(QStringLiteral("gpss"));
    // The default; outcomes() changes it for the read-only case, so it has to be set again for
    // each row.
    m_runDir = m_gpssDir;
    m_home = root.filePath(QStringLiteral("home"));
    QVERIFY(
        FakePrograms::install(QFINDTESTDATA("fakes/gpsspc.sh"), m_gpssDir + QStringLiteral("/gpsspc.exe")));
    QVERIFY(FakePrograms::install(QFINDTESTDATA("fakes/gpssrept.sh"),
                                  m_gpssDir + QStringLiteral("/gpssrept.exe")));
    m_target = std::make_unique<RecordingTarget>();
    m_mainWindow = std::make_unique<QWidget>();
    // Shown here so that the isVisible() checks after a run can tell whether the window was left
    // visible.
    m_mainWindow->show();
    m_dialogs = std::make_unique<ScriptedDialogs>();
    // Also drops values inherited from the shell that started the tests, which would change how
    // the first row's fakes behave.
    clearFakeSettings();
}

void TestGpssRun::cleanup()
{
    m_dialogs.reset();
    // Leaves the home directory, which lies inside the temporary tree, before that tree is
    // deleted.
    QDir::setCurrent(QDir::tempPath());
    // Gives the owner write access back after the read-only row; without it the files inside could
    // not be deleted along with the tree.
    if (m_root)
        QFile::setPermissions(m_gpssDir, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    clearFakeSettings();
}

// Only AppError is turned into a return value; another exception would escape to the caller. A
// failed change of directory is reported as text too, so it fails the caller's comparison instead
// of passing as a clean run.
QString TestGpssRun::start(const QString &gpssPath)
{
    // A known starting directory gives relative paths a fixed base and lets the tests check
    // afterwards that the run came back to it.
    if (!QDir::setCurrent(m_home))
        return QStringLiteral("cannot enter the home directory");
    try {
        StartRun(*m_target, gpssPath, m_mainWindow.get());
    } catch (const AppError &e) {
        return e.message();
    }
    return {};
}

// Each log record is a "== program" line, the working directory, one line per argument and, for
// some calls, a closing "copy ..." line. For example "== gpsspc.exe", the folder, "@$bank.gps",
// "copy present" becomes "gpsspc.exe|@$bank.gps|copy present". Empty lines are dropped, so an
// empty argument would not show up.
QStringList TestGpssRun::programCalls()
{
    QFile log(m_runDir + QStringLiteral("/calls.log"));
    // No log means that no program ran, which is what the rows with an empty programs column
    // expect.
    if (!log.open(QIODevice::ReadOnly))
        return {};
    QStringList calls;
    const QStringList lines = QString::fromUtf8(log.readAll()).split(u'\n', Qt::SkipEmptyParts);
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (!lines[i].startsWith(QLatin1String("== ")))
            continue;
        // One record from another folder replaces the whole result, so the comparison fails
        // whatever the other calls were.
        if (i + 1 >= lines.size() || lines[i + 1] != m_runDir)
            return {QStringLiteral("ran outside the run folder")};
        // Cuts off the three characters "== " and keeps the program name.
        QStringList call{lines[i].mid(3)};
        // Starts two lines on, past the header and the folder, and stops at the next header, at a
        // "copy " line or at the end of the log.
        for (i += 2; i < lines.size() && !lines[i].startsWith(QLatin1String("== ")) &&
                     !lines[i].startsWith(QLatin1String("copy "));
             ++i)
            call << lines[i];
        // A "copy " line belongs to this call and is used up here. Otherwise i already stands on
        // the next header or past the end, so it steps back for the outer ++i to land there. With
        // a four-line first record, i stops at 3 on the copy line and the outer loop goes on at 4;
        // without the step back, a following header would be skipped.
        if (i < lines.size() && lines[i].startsWith(QLatin1String("copy ")))
            call << lines[i];
        else
            --i;
        calls << call.join(u'|');
    }
    return calls;
}

// The copy is "$" plus the file name without its folder. The report swaps only the last extension
// for .rpt, so my.test.gps gives my.test.rpt, and a name with no extension gets .rpt added. A dot
// in a folder name must not count as one in the file name.
void TestGpssRun::namesAndArguments_data()
{
    QTest::addColumn<QString>("documentName");
    QTest::addColumn<QString>("copyName");
    QTest::addColumn<QString>("reportName");

    QTest::newRow("model with extension") << "/models/bank.gps"
                                          << "$bank.gps"
                                          << "bank.rpt";
    QTest::newRow("untitled") << "noname.gps"
                              << "$noname.gps"
                              << "noname.rpt";
    QTest::newRow("no extension") << "/models/model"
                                  << "$model"
                                  << "model.rpt";
    QTest::newRow("two dots") << "/models/my.test.gps"
                              << "$my.test.gps"
                              << "my.test.rpt";
    QTest::newRow("dot only in the folder") << "/my.models/model"
                                            << "$model"
                                            << "model.rpt";
    QTest::newRow("blanks") << "/my models/my bank.gps"
                            << "$my bank.gps"
                            << "my bank.rpt";
}

void TestGpssRun::namesAndArguments()
{
    QFETCH(QString, documentName);
    QFETCH(QString, copyName);
    QFETCH(QString, reportName);
    m_target->name = documentName;
    // The Cyrillic comment makes the byte comparison below depend on the encoding; plain ASCII
    // text would look the same in many encodings.
    m_target->text =
        QStringLiteral("        GENERATE 10\n        TERMINATE 1\n        START 100 ; ёмкость\n");
    const QString copyPath = m_gpssDir + u'/' + copyName;
    bool copyGoneBeforeQuestion = false;
    // The check runs while the question is being handled, because looking only after the run could
    // not tell whether the copy was deleted before or after the user was asked.
    m_dialogs->message(finished, QMessageBox::Yes).during([&] {
        copyGoneBeforeQuestion = !QFile::exists(copyPath);
    });

    QCOMPARE(start(gpssPath()), QString());

    VERIFY_DIALOGS(*m_dialogs);
    QCOMPARE(m_dialogs->seen().constFirst().message.buttons, QMessageBox::Yes | QMessageBox::No);
    // The simulator gets the copy's name behind an "@", and the logged "copy present" shows that
    // the file existed while it ran. The order matters too: the report program comes second.
    QCOMPARE(programCalls(), QStringList({"gpsspc.exe|@" + copyName + "|copy present",
                                          "gpssrept.exe|report.gps|" + reportName}));
    QFile seenCopy(m_gpssDir + QStringLiteral("/copy.seen"));
    QVERIFY(seenCopy.open(QIODevice::ReadOnly));
    // copy.seen holds the bytes the fake simulator found in the copy, which by now has been
    // deleted.
    QCOMPARE(seenCopy.readAll(), TextFile::toBytes(m_target->text));
    QVERIFY(copyGoneBeforeQuestion);
    QVERIFY(!QFile::exists(copyPath));
    QCOMPARE(m_target->calls,
             QStringList({"openReport " + m_gpssDir + u'/' + reportName + u'|' + reportName, "tile"}));
    QCOMPARE(QDir::currentPath(), m_home);
    QVERIFY(m_mainWindow->isVisible());
}

// Rows that stop early leave the later columns empty, and answer then has no effect. The
// blank-like models mark the boundary: "\n" and spaces are run, and only a text of zero length is
// refused.
void TestGpssRun::outcomes_data()
{
    QTest::addColumn<Setup>("setup");
    QTest::addColumn<QString>("model");
    QTest::addColumn<QStringList>("dialogs"); // "?" before a text: the question, answered as in answer
    QTest::addColumn<int>("answer");
    QTest::addColumn<QStringList>("programs");
    QTest::addColumn<QStringList>("targetCalls"); // report paths relative to the GPSS directory
    QTest::addColumn<QString>("error");           // how the error raised begins; empty: none

    const QString model = QStringLiteral("GENERATE 1\nTERMINATE 1\nSTART 1");
    const QString simulator = QStringLiteral("gpsspc.exe|@$bank.gps|copy present");
    const QString report = QStringLiteral("gpssrept.exe|report.gps|bank.rpt");
    const QStringList opened{"openReport bank.rpt|bank.rpt", "tile"};
    const int yes = QMessageBox::Yes;

    QTest::newRow("report wanted") << Normal << model << QStringList{"?" + finished} << yes
                                   << QStringList{simulator, report} << opened << QString();
    QTest::newRow("no report wanted")
        << Normal << model << QStringList{"?" + finished} << int(QMessageBox::No) << QStringList{simulator}
        << QStringList() << QString();
    QTest::newRow("a line break is a model")
        << Normal << "\n"
        << QStringList{"?" + finished} << yes << QStringList{simulator, report} << opened << QString();
    QTest::newRow("blanks are a model")
        << Normal << "   " << QStringList{"?" + finished} << int(QMessageBox::No) << QStringList{simulator}
        << QStringList() << QString();
    QTest::newRow("empty model") << Normal << "" << QStringList{"Нет модели!!!"} << yes << QStringList()
                                 << QStringList() << QString();
    QTest::newRow("simulator missing")
        << NoSimulator << model << QStringList{"Ошибка №2 при моделировании!!!"} << yes << QStringList()
        << QStringList() << QString();
    // The missing program comes to light only after the user answers Yes, so the question is
    // expected before the error message.
    QTest::newRow("report program missing")
        << NoReportProgram << model << QStringList{"?" + finished, "Ошибка №2 при создании отчета!!!"} << yes
        << QStringList{simulator} << QStringList() << QString();
    // openReport is recorded although it fails, and the missing "tile" shows that the error ended
    // the run there.
    QTest::newRow("report file missing")
        << NoReportFile << model << QStringList{"?" + finished} << yes << QStringList{simulator, report}
        << QStringList{"openReport bank.rpt|bank.rpt"} << "Cannot open file";
    // A simulator that ran but failed still offers the report, which shows its errors.
    QTest::newRow("model errors")
        << SimulatorErrors << model
        << QStringList{"?В модели найдены ошибки, моделирование не выполнялось (код 1).\rСоздать отчёт?"}
        << yes << QStringList{simulator, report} << opened << QString();
    // A failed run names its first error, as its results file has it, and where to find them all.
    QTest::newRow("run error named") << SimulatorErrorsNamed << model
                                     << QStringList{"?Моделирование остановлено ошибкой (код 2).\rСтрока 2: "
                                                    "деление на ноль\r… и ещё ошибок: 1"
                                                    "\rВсе ошибки покажет отчёт: двойной щелчок по ошибке "
                                                    "или F4 ведёт к её строке в модели."
                                                    "\rСоздать отчёт?"}
                                     << int(QMessageBox::No) << QStringList{simulator} << QStringList()
                                     << QString();
    // An earlier run's results, left because this run wrote none, name no error of this one.
    QTest::newRow("stale results")
        << StaleResults << model << QStringList{"?Моделирование остановлено ошибкой (код 2).\rСоздать отчёт?"}
        << int(QMessageBox::No) << QStringList{simulator} << QStringList() << QString();
    QTest::newRow("simulator crashed")
        << SimulatorCrash << model << QStringList{"?Моделирование завершилось аварийно.\rСоздать отчёт?"}
        << int(QMessageBox::No) << QStringList{simulator} << QStringList() << QString();
    // A failing report program opens no window, and an old report can't pass for a new one.
    QTest::newRow("report program fails")
        << ReportProgramFails << model
        << QStringList{"?" + finished, "Программа gpssrept.exe завершилась с кодом 3: отчёт не создан."}
        << yes << QStringList{simulator, report} << QStringList() << QString();
    QTest::newRow("old report, report program fails")
        << OldReportThenFailure << model
        << QStringList{"?" + finished, "Программа gpssrept.exe завершилась с кодом 3: отчёт не создан."}
        << yes << QStringList{simulator, report} << QStringList() << QString();
    // The error is the proof here: had the old bank.rpt survived, opening it would have succeeded
    // and shown outdated results.
    QTest::newRow("old report, no new one written")
        << OldReportThenFailure << model << QStringList{"?" + finished} << yes
        << QStringList{simulator, report} << QStringList{"openReport bank.rpt|bank.rpt"}
        << "Cannot open file";
    // A GPSS directory shared by every user: the run goes to the user's own folder.
    QTest::newRow("read-only GPSS directory") << ReadOnlyGpssDir << model << QStringList{"?" + finished}
                                              << yes << QStringList{simulator, report} << opened << QString();
    // The check mark is the 14th character: "GENERATE 1 ; " takes 13. The error comes before any
    // dialog or program.
    QTest::newRow("copy not encodable") << Normal << "GENERATE 1 ; ✓" << QStringList() << yes << QStringList()
                                        << QStringList() << "Строка 1, столбец 14";
    QTest::newRow("copy can't be written") << CopyBlocked << model << QStringList() << yes << QStringList()
                                           << QStringList() << "Cannot create file";
    QTest::newRow("GPSS directory missing") << NoGpssDir << model << QStringList() << yes << QStringList()
                                            << QStringList() << "Не удаётся перейти в каталог GPSS";
    QTest::newRow("no GPSS directory set") << EmptyGpssPath << model << QStringList() << yes << QStringList()
                                           << QStringList() << "Каталог программ GPSS не задан";
    QTest::newRow("relative GPSS directory") << RelativeGpssPath << model << QStringList{"?" + finished}
                                             << yes << QStringList{simulator, report} << opened << QString();
}

void TestGpssRun::outcomes()
{
    QFETCH(Setup, setup);
    QFETCH(QString, model);
    QFETCH(QStringList, dialogs);
    QFETCH(int, answer);
    QFETCH(QStringList, programs);
    QFETCH(QStringList, targetCalls);
    QFETCH(QString, error);

    m_target->name = QStringLiteral("/models/bank.gps");
    m_target->text = model;
    QString path = gpssPath();
    switch (setup) {
    case Normal:
        break;
    case NoSimulator:
        QVERIFY(QFile::remove(m_gpssDir + QStringLiteral("/gpsspc.exe")));
        break;
    case NoReportProgram:
        QVERIFY(QFile::remove(m_gpssDir + QStringLiteral("/gpssrept.exe")));
        break;
    case NoReportFile:
        qputenv("FAKE_GPSSREPT_NO_REPORT", "1");
        break;
    case SimulatorErrors:
        qputenv("FAKE_GPSSPC_STATUS", "1");
        break;
    case SimulatorErrorsNamed:
        qputenv("FAKE_GPSSPC_STATUS", "2");
        qputenv("FAKE_GPSSPC_RESULTS", "ZELVAR-GPSS-RESULTS\\t1\\nMODEL\\tm\\nERROR\\t2\\tделение на ноль\\n"
                                       "ERROR\\t0\\tещё одна\\nEND\\t0\\n");
        break;
    case StaleResults: {
        // A well-formed results file with an error of its own, so that reading it by mistake would
        // change the question's text. It is dated a minute back to be clearly older than this run.
        const QString old = m_runDir + QStringLiteral("/report.gps");
        QFile file(old);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(QStringLiteral("ZELVAR-GPSS-RESULTS\t1\nMODEL\tm\nERROR\t1\tстарая\nEND\t0\n").toUtf8());
        QVERIFY(file.flush()); // written before its time is set back, or the write would set it again
        QVERIFY(
            file.setFileTime(QDateTime::currentDateTime().addSecs(-60), QFileDevice::FileModificationTime));
        file.close();
        qputenv("FAKE_GPSSPC_STATUS", "2");
        qputenv("FAKE_GPSSPC_RESULTS", "-");
        break;
    }
    case SimulatorCrash:
        qputenv("FAKE_GPSSPC_CRASH", "1");
        break;
    case ReportProgramFails:
        qputenv("FAKE_GPSSREPT_STATUS", "3");
        break;
    case OldReportThenFailure: {
        QFile old(m_gpssDir + QStringLiteral("/bank.rpt"));
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("OLD REPORT\r\n");
        old.close();
        // Two rows share this setup and are told apart by their data tag, so renaming the second
        // row here alone would silently give it the first one's failure. The value 3 is the exit
        // code quoted in the expected message.
        qputenv(QTest::currentDataTag() == QByteArray("old report, no new one written")
                    ? "FAKE_GPSSREPT_NO_REPORT"
                    : "FAKE_GPSSREPT_STATUS",
                "3");
        break;
    }
    case ReadOnlyGpssDir:
        // Permission bits don't stop root from writing, so the run would stay in the GPSS
        // directory and the row would test nothing.
        if (::geteuid() == 0)
            QSKIP("root writes in a read-only folder; the installed-run test covers this as another user");
        QVERIFY(QFile::setPermissions(m_gpssDir, QFile::ReadOwner | QFile::ExeOwner));
        // The log, the copy and the report are now looked for in the user's folder. Unlike the
        // temporary tree it can outlast a row, so it is emptied first, or an old calls.log could
        // add calls to this run's.
        m_runDir = RunDirectory::userRunDirectory();
        QDir(m_runDir).removeRecursively();
        break;
    case CopyBlocked:
        // A directory that bears the copy's name keeps a file of that name from being created.
        QVERIFY(QDir(m_gpssDir).mkdir(QStringLiteral("$bank.gps")));
        break;
    case NoGpssDir:
        path = m_gpssDir + QStringLiteral("/absent/");
        break;
    case EmptyGpssPath:
        path.clear();
        break;
    case RelativeGpssPath:
        // Relative to the home directory that start() enters, so root/home/../gpss/ is the same
        // folder as m_gpssDir and the default m_runDir still holds.
        path = QStringLiteral("../gpss/");
        break;
    }
    // Queued in the order the run should show them. The "?" is removed before the text is
    // compared, and the row's single answer serves for its question.
    for (const QString &text : std::as_const(dialogs)) {
        if (text.startsWith(u'?'))
            m_dialogs->message(text.mid(1), QMessageBox::StandardButton(answer));
        else
            m_dialogs->message(text);
    }
    QStringList expectedCalls;
    for (QString call : std::as_const(targetCalls)) {
        // "openReport " is 11 characters long, so the folder goes in right before the file name:
        // "openReport bank.rpt|bank.rpt" becomes "openReport <run folder>/bank.rpt|bank.rpt". The
        // second name, after the bar, stays bare.
        if (call.startsWith(QLatin1String("openReport ")))
            call.insert(11, m_runDir + u'/');
        expectedCalls << call;
    }

    const QString raised = start(path);

    // Every string starts with an empty one, so rows that expect no error need the exact
    // comparison. The others give only the beginning, which leaves room for details such as a
    // path.
    if (error.isEmpty())
        QCOMPARE(raised, QString());
    else
        QVERIFY2(raised.startsWith(error), qPrintable(raised));
    VERIFY_DIALOGS(*m_dialogs);
    QCOMPARE(programCalls(), programs);
    QCOMPARE(m_target->calls, expectedCalls);
    QCOMPARE(QDir::currentPath(), m_home);
    // With CopyBlocked the name belongs to the directory made above, which is meant to remain. In
    // the other rows no copy may be left, even when the run failed.
    QVERIFY(setup == CopyBlocked || !QFile::exists(m_runDir + QStringLiteral("/$bank.gps")));
    if (setup == OldReportThenFailure)
        QVERIFY2(!QFile::exists(m_gpssDir + QStringLiteral("/bank.rpt")), "the old report is still there");
    QVERIFY(m_mainWindow->isVisible());
}

// Creates a full GUI application object, which the QWidget main window needs.
QTEST_MAIN(TestGpssRun)
#include "tst_gpssrun.moc"
