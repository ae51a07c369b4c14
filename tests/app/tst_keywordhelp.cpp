// Keyword help in the real windows with the real help viewer and the help file built with them.
#include "editunit.h"
#include "helpbrowser.h"
#include "helpcollection.h"
#include "helpviewer.h"
#include "helpwindow.h"
#include "mainunit.h"
#include "qthelpbackend.h"
#include "richedit.h"
#include "startup.h"
#include "testfiles.h"
#include "testsettings.h"

#include <QAction>
#include <QFile>
#include <QTabWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>

#include <memory>

namespace {

const QString kBuiltHelp = QStringLiteral(ZELVAR_HELP_FILE);

} // namespace

class TestKeywordHelp : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        m_settings = std::make_unique<TestSettings>();
        QVERIFY(m_gpss.isValid());
        writeBytes(m_gpss.filePath(QStringLiteral("gpsspc.exe")), "");
        writeBytes(m_gpss.filePath(QStringLiteral("gpssrept.exe")), "");
        TestSettings::store().setValue(QStringLiteral("gpsspath"), m_gpss.path() + u'/');
        TestSettings::store().setValue(QStringLiteral("ZVHelpDir"), kBuiltHelp);
        m_viewer = std::make_unique<Help::QtHelpBackend>(m_cache.path());
        Help::setBackend(m_viewer.get());
    }

    void cleanup()
    {
        m_viewer.reset();
        Help::setHelpFile(QString());
        m_settings.reset();
    }

    void startUpFillsTheKeywordTable()
    {
        TMainForm form;
        QTableWidget *grid = form.HlpGrid();
        QVERIFY(!grid->isVisible());
        QCOMPARE(grid->rowCount(), 110);
        QCOMPARE(grid->item(0, 0)->text(), QStringLiteral("function"));
        QCOMPARE(grid->item(0, 1)->text(), QStringLiteral("15"));
        QCOMPARE(grid->item(94, 0)->text(), QStringLiteral("dev"));
        QVERIFY(!grid->item(95, 0));
    }

    void f1ShowsTheTopicOrTheFinder()
    {
        TMainForm form;
        QVERIFY(openStartupFile(form, {QStringLiteral("zelvar")}));
        form.show();
        TEditForm *editor = form.activeEditor();
        RichEdit *edit = editor->REdit();
        edit->setPlainText(QStringLiteral("         GENERATE 10,5\nXYZ"));
        QTextCursor cursor(edit->document()->findBlockByNumber(0));
        cursor.setPosition(13);
        edit->setTextCursor(cursor);
        // F1 belongs to the text: the user is back in the main window when pressing it.
        // Returns why it could not, empty when F1 was pressed.
        auto pressF1 = [&form, edit]() -> QString {
            form.activateWindow();
            if (!QTest::qWaitForWindowActive(&form))
                return QStringLiteral("the main window did not become active");
            edit->setFocus();
            if (!QTest::qWaitFor([edit] { return edit->hasFocus(); }))
                return QStringLiteral("the text did not take the focus");
            QTest::keyClick(edit, Qt::Key_F1);
            return {};
        };

        QString failure = pressF1();
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
        HelpWindow *window = m_viewer->window();
        QVERIFY2(window && window->isVisible(), "F1 on GENERATE showed no help window");
        QCOMPARE(window->browser()->source(), m_viewer->collection().topic(24));
        QVERIFY(window->browser()->toPlainText().startsWith(QStringLiteral("GENERATE")));

        // Somewhere else in the topic, then F1 on a word that has none: the finder's start page.
        window->browser()->setSource(m_viewer->collection().topic(25));
        window->tabs()->setCurrentIndex(2);
        cursor.setPosition(edit->document()->findBlockByNumber(1).position() + 1);
        edit->setTextCursor(cursor);
        QVERIFY(QTest::qWaitForWindowActive(window)); // the help window has come to the front
        failure = pressF1();
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
        QCOMPARE(window->tabs()->currentIndex(), 0);
        QCOMPARE(window->browser()->source().fileName(), QStringLiteral("index.html"));
    }

    void contentsOpensTheFinder()
    {
        TMainForm form;
        QVERIFY(openStartupFile(form, {QStringLiteral("zelvar")}));
        form.activeEditor()->actions().Contents1->trigger();
        HelpWindow *window = m_viewer->window();
        QVERIFY(window && window->isVisible());
        QCOMPARE(window->tabs()->currentIndex(), 0);
        QCOMPARE(window->browser()->source().fileName(), QStringLiteral("index.html"));
    }

private:
    std::unique_ptr<TestSettings> m_settings;
    QTemporaryDir m_gpss;
    QTemporaryDir m_cache;
    std::unique_ptr<Help::QtHelpBackend> m_viewer;
};

QTEST_MAIN(TestKeywordHelp)
#include "tst_keywordhelp.moc"
