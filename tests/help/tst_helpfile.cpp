// The help file against what it describes: the keyword table, the GPSS dialect of the bundled
// simulator (the operations it prints with --keywords), and the models it shows, which must run.
#include "experimenthelp.h"
#include "helpcollection.h"
#include "helpgrid.h"
#include "sessionhelp.h"
#include "simulatorwords.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHelpEngine>
#include <QHelpLink>
#include <QProcess>
#include <QRegularExpression>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTextDocumentFragment>

namespace {

const QString kBuiltHelp = QStringLiteral(ZELVAR_HELP_FILE);
// The simulator is the truth about its dialect: it prints its operation words, one a line.
const QString kSimulator = QStringLiteral(ZELVAR_SIMULATOR);

struct Topic
{
    QUrl url;
    QString html;
};

} // namespace

class TestHelpFile : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY2(QFile::exists(kBuiltHelp), qPrintable(kBuiltHelp));
        QVERIFY(m_cache.isValid());
        m_help = std::make_unique<HelpCollection>(m_cache.path());
        QVERIFY2(m_help->open(kBuiltHelp), qPrintable(m_help->error()));
        QString problem;
        m_operations = simulatorOperations(kSimulator, problem);
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
        m_grid.setRowCount(kHelpGridRows);
        m_grid.setColumnCount(2);
        FillHelpGrid(m_grid);
    }

    void cleanupTestCase() { m_help.reset(); }

    // Every row of the table: the number opens the topic the index lists under the word.
    void everyKeywordHasItsTopic_data()
    {
        QTest::addColumn<QString>("keyword");
        QTest::addColumn<int>("context");
        for (int row = 0; row < m_grid.rowCount(); ++row) {
            if (m_grid.item(row, 0))
                QTest::newRow(qPrintable(m_grid.item(row, 0)->text()))
                    << m_grid.item(row, 0)->text() << m_grid.item(row, 1)->text().toInt();
        }
    }

    void everyKeywordHasItsTopic()
    {
        QFETCH(QString, keyword);
        QFETCH(int, context);
        const QUrl topic = m_help->topic(context);
        QVERIFY2(!topic.isEmpty(), "no topic with this number");
        const QList<QHelpLink> listed = m_help->engine()->documentsForKeyword(keyword.toUpper());
        QVERIFY2(!listed.isEmpty(), "the index does not list the word");
        QCOMPARE(listed.first().url, topic);
    }

    // The statements and blocks of the table: those the simulator knows show a model that runs,
    // the others say plainly that the simulator does not know them yet.
    void statementTopicsMatchTheSimulator_data()
    {
        QTest::addColumn<QString>("keyword");
        QTest::addColumn<int>("context");
        for (int row = 0; row < m_grid.rowCount(); ++row) {
            const int context = m_grid.item(row, 1) ? m_grid.item(row, 1)->text().toInt() : 0;
            if (context >= 11 && context <= 57)
                QTest::newRow(qPrintable(m_grid.item(row, 0)->text()))
                    << m_grid.item(row, 0)->text().toUpper() << context;
        }
    }

    void statementTopicsMatchTheSimulator()
    {
        QFETCH(QString, keyword);
        QFETCH(int, context);
        const Topic topic = read(m_help->topic(context));
        QVERIFY(topic.html.contains(QStringLiteral("<h1>") + keyword));
        const bool known = m_operations.contains(keyword);
        const bool saysUnknown = topic.html.contains(QStringLiteral("class=\"unsupported\"")) &&
                                 topic.html.contains(QStringLiteral("пока не знает"));
        if (known) {
            QVERIFY2(!saysUnknown, "the simulator knows this word now: take the note out of its topic and "
                                   "give it a model that runs");
            QVERIFY2(topic.html.contains(QStringLiteral("<pre class=\"model\">")), "no model to run");
        } else {
            QVERIFY2(saysUnknown, "the topic does not say that the simulator does not know the word");
            QVERIFY2(!topic.html.contains(QStringLiteral("<pre class=\"model\">")),
                     "a model the simulator can't run");
        }
    }

    void everyOperationOfTheSimulatorHasATopic_data()
    {
        QTest::addColumn<QString>("operation");
        for (const QString &op : std::as_const(m_operations))
            QTest::newRow(qPrintable(op)) << op;
    }

    void everyOperationOfTheSimulatorHasATopic()
    {
        QFETCH(QString, operation);
        const QList<QHelpLink> listed = m_help->engine()->documentsForKeyword(operation);
        QVERIFY2(!listed.isEmpty(), "no topic in the index");
        const Topic topic = read(listed.first().url);
        QVERIFY(topic.html.contains(QStringLiteral("<h1>") + operation));
        QVERIFY(!topic.html.contains(QStringLiteral("class=\"unsupported\"")));
    }

    // Each model a topic shows runs on the bundled simulator without an error.
    void modelsOfTheTopicsRun_data()
    {
        QTest::addColumn<QUrl>("url");
        QTest::addColumn<int>("index");
        for (const QUrl &url : pages()) {
            const QString html = read(url).html;
            int i = 0;
            for (qsizetype at = html.indexOf(kModelTag); at >= 0; at = html.indexOf(kModelTag, at + 1)) {
                QTest::addRow("%s #%d", qPrintable(url.fileName()), i) << url << i;
                ++i;
            }
        }
    }

    void modelsOfTheTopicsRun()
    {
        QFETCH(QUrl, url);
        QFETCH(int, index);
        QVERIFY2(QFileInfo(kSimulator).isExecutable(),
                 qPrintable(kSimulator + QStringLiteral(" is missing")));
        const QString html = read(url).html;
        qsizetype at = html.indexOf(kModelTag);
        for (int i = 0; i < index; ++i)
            at = html.indexOf(kModelTag, at + 1);
        const qsizetype start = at + kModelTag.size();
        const QString model = QTextDocumentFragment::fromHtml(
                                  QStringLiteral("<pre>") +
                                  html.mid(start, html.indexOf(QStringLiteral("</pre>"), start) - start) +
                                  QStringLiteral("</pre>"))
                                  .toPlainText();

        QTemporaryDir dir;
        QFile file(dir.filePath(QStringLiteral("model.gps")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(model.toUtf8().replace("\n", "\r\n"));
        file.close();
        QProcess run;
        run.setWorkingDirectory(dir.path());
        run.start(kSimulator, {QStringLiteral("@model.gps")});
        QVERIFY2(run.waitForFinished(60000), "the simulator did not finish");
        QVERIFY2(run.exitStatus() == QProcess::NormalExit && run.exitCode() == 0,
                 qPrintable(model + QString::fromUtf8(run.readAllStandardOutput())));
    }

    // The second numbers of some words are topics of their own, linked from the word's topic.
    void furtherNumbersAreReachedFromTheirWords_data()
    {
        QTest::addColumn<int>("word");
        QTest::addColumn<int>("further");
        QTest::newRow("queue") << 11 << 128;
        QTest::newRow("storage") << 37 << 137;
        QTest::newRow("table") << 49 << 148;
        QTest::newRow("savevalue") << 19 << 171;
        QTest::newRow("matrix") << 20 << 174;
        QTest::newRow("m1 from mark") << 51 << 181;
    }

    void furtherNumbersAreReachedFromTheirWords()
    {
        QFETCH(int, word);
        QFETCH(int, further);
        const QUrl from = m_help->topic(word);
        const QUrl to = m_help->topic(further);
        QVERIFY(!to.isEmpty());
        QVERIFY(to != from);
        const QRegularExpression href(QStringLiteral("href=\"([^\"#]+)"));
        bool linked = false;
        for (const QRegularExpressionMatch &m : href.globalMatch(read(from).html))
            linked = linked || from.resolved(QUrl(m.captured(1))) == to;
        QVERIFY2(linked, qPrintable(from.fileName() + QStringLiteral(" does not link ") + to.fileName()));
    }

    // The numbers the watched run's commands and windows open (F1 in the state window and the chart)
    // and the experiment's dialogs: each has its topic, titled as the command or window.
    void commandTopics_data()
    {
        QTest::addColumn<int>("context");
        QTest::addColumn<QString>("title");
        QTest::newRow("watch") << SessionHelp::Watch << "Наблюдение";
        QTest::newRow("step") << SessionHelp::Step << "Шаг";
        QTest::newRow("step count") << SessionHelp::StepCount << "Шаг N...";
        QTest::newRow("continue") << SessionHelp::Continue << "Продолжить";
        QTest::newRow("pause") << SessionHelp::Pause << "Пауза";
        QTest::newRow("abort") << SessionHelp::Abort << "Прервать";
        QTest::newRow("stop point") << SessionHelp::StopPoint << "Точка остановки";
        QTest::newRow("margin") << SessionHelp::Margin << "Счётчики рядом с текстом";
        QTest::newRow("state window") << SessionHelp::StateWindow << "Состояние модели";
        QTest::newRow("chart") << SessionHelp::Chart << "График";
        QTest::newRow("experiment") << ExperimentHelp::Experiment << "Эксперимент";
        QTest::newRow("cluster") << ExperimentHelp::Cluster << "Для кластера...";
    }

    void commandTopics()
    {
        QFETCH(int, context);
        QFETCH(QString, title);
        const QUrl topic = m_help->topic(context);
        QVERIFY2(!topic.isEmpty(), "no topic with this number");
        QVERIFY2(read(topic).html.contains(QStringLiteral("<h1>%1</h1>").arg(title)),
                 qPrintable(topic.toString()));
    }

    // No link of the help file leads nowhere.
    void linksLeadToPages()
    {
        const QRegularExpression href(QStringLiteral("href=\"([^\"#]+)"));
        for (const QUrl &url : pages()) {
            const QString html = read(url).html;
            for (const QRegularExpressionMatch &m : href.globalMatch(html)) {
                const QUrl target = url.resolved(QUrl(m.captured(1)));
                QVERIFY2(!m_help->engine()->fileData(target).isEmpty(),
                         qPrintable(url.fileName() + QStringLiteral(" -> ") + m.captured(1)));
            }
        }
    }

private:
    Topic read(const QUrl &url) const { return {url, QString::fromUtf8(m_help->engine()->fileData(url))}; }

    QList<QUrl> pages() const
    {
        const QString ns = m_help->engine()->registeredDocumentations().value(0);
        return m_help->engine()->files(ns, QString(), QStringLiteral("html"));
    }

    const QString kModelTag = QStringLiteral("<pre class=\"model\">");
    QTemporaryDir m_cache;
    std::unique_ptr<HelpCollection> m_help;
    QStringList m_operations;
    QTableWidget m_grid;
};

QTEST_MAIN(TestHelpFile)
#include "tst_helpfile.moc"
