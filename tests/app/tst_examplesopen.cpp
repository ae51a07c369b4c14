// The example models from the workbench: the GPSS directory, laid out as installed (the programs and
// their examples folder), in a temporary folder; each example is opened through the main window's
// Open dialog, which offers the examples folder, and run with the bundled programs to a report.
#include "editoractions.h"
#include "editunit.h"
#include "fakeprograms.h"
#include "mainunit.h"
#include "richedit.h"
#include "scripteddialogs.h"
#include "testsettings.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

namespace {

// The GPSS directory of the build: the programs and, beside them, the examples folder.
QString builtGpss()
{
    return QStringLiteral(ZELVAR_GPSS_BIN);
}

QStringList builtExamples()
{
    return QDir(builtGpss() + QStringLiteral("/examples"))
        .entryList({QStringLiteral("*.gps")}, QDir::Files, QDir::Name);
}

} // namespace

class TestExamplesOpen : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void examplesLieBesideThePrograms();
    void eachExampleOpensAndRuns_data();
    void eachExampleOpensAndRuns();

private:
    std::unique_ptr<TestSettings> m_settings;
    std::unique_ptr<QTemporaryDir> m_root;
    QString m_gpss; // the GPSS directory under test, ending with '/'
};

void TestExamplesOpen::initTestCase()
{
    for (const char *program : {"/gpsspc.exe", "/gpssrept.exe"})
        QVERIFY2(QFileInfo(builtGpss() + QLatin1String(program)).isExecutable(),
                 qPrintable(builtGpss() + QLatin1String(program) + QStringLiteral(" is missing")));
}

void TestExamplesOpen::init()
{
    m_settings = std::make_unique<TestSettings>();
    m_root = std::make_unique<QTemporaryDir>();
    QVERIFY(m_root->isValid());
    m_gpss = m_root->path() + QStringLiteral("/gpss dir/");
    QVERIFY(QDir().mkpath(m_gpss + QStringLiteral("examples")));
    const QString missing = FakePrograms::installGpssPrograms(builtGpss(), m_gpss);
    QVERIFY2(missing.isEmpty(), qPrintable(missing + QStringLiteral(" could not be copied")));
    for (const QString &example : builtExamples()) {
        QVERIFY(QFile::copy(builtGpss() + QStringLiteral("/examples/") + example,
                            m_gpss + QStringLiteral("examples/") + example));
    }
    TestSettings::store().setValue(QStringLiteral("gpsspath"), m_gpss);
}

void TestExamplesOpen::examplesLieBesideThePrograms()
{
    const QStringList examples = builtExamples();
    for (const QString &shipped : {QStringLiteral("bank.gps"), QStringLiteral("priority_queue.gps"),
                                   QStringLiteral("telephone_exchange.gps")})
        QVERIFY2(examples.contains(shipped),
                 qPrintable(shipped + QStringLiteral(" missing in ") + builtGpss() +
                            QStringLiteral("/examples: ") + examples.join(u' ')));
}

void TestExamplesOpen::eachExampleOpensAndRuns_data()
{
    QTest::addColumn<QString>("example");
    for (const QString &example : builtExamples())
        QTest::newRow(qPrintable(example)) << example;
}

void TestExamplesOpen::eachExampleOpensAndRuns()
{
    QFETCH(QString, example);
    const QString examples = m_gpss + QStringLiteral("examples");
    const QString path = examples + u'/' + example;
    ScriptedDialogs dialogs;
    // Only a run that ends with exit status 0 asks exactly this.
    dialogs.openFile(path).message(QStringLiteral("Моделирование завершено.\rСоздать отчёт?"),
                                   QMessageBox::Yes);
    TMainForm form;
    form.show();

    form.findChild<QAction *>(QStringLiteral("Open1"))->trigger();
    QVERIFY2(!dialogs.seen().isEmpty(), "the Open dialog did not come");
    const Dialogs::FileRequest request = dialogs.seen().at(0).request;
    QCOMPARE(request.places, QStringList{QDir(examples).absolutePath()});
    QCOMPARE(request.directory, QString()); // the usual starting folder
    TEditForm *model = form.activeEditor();
    QVERIFY(model);
    QCOMPARE(model->windowTitle(), path);
    QVERIFY(model->isModelMode());
    QVERIFY(!model->REdit()->toPlainText().isEmpty());

    editorAction(model, QStringLiteral("Start1"))->trigger();

    VERIFY_DIALOGS(dialogs);
    TEditForm *report = form.activeEditor();
    QVERIFY(report && report != model);
    const QString reportName = QFileInfo(example).completeBaseName() + QStringLiteral(".rpt");
    QCOMPARE(report->windowTitle(), reportName);
    const QString text = report->REdit()->toPlainText();
    QVERIFY2(text.contains(QStringLiteral("ОТЧЁТ 1")), qPrintable(text.left(2000)));
    QVERIFY2(!text.contains(QStringLiteral("ОШИБКИ")), qPrintable(text.left(2000)));
    QCOMPARE(form.editors().size(), 2);
}

QTEST_MAIN(TestExamplesOpen)
#include "tst_examplesopen.moc"
