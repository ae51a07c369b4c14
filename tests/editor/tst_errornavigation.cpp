#include "cp1251.h"
#include "document.h"
#include "editoractions.h"
#include "editunit.h"
#include "errorlines.h"
#include "fakehost.h"
#include "richedit.h"
#include "testsettings.h"

#include <QFile>
#include <QPlainTextDocumentLayout>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>

namespace {

void writeText(const QString &path, const QString &text)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(Cp1251::encode(text));
}

// The report of a model with errors on lines 7 and 63, as the report program lays it out.
const QString kReport = QStringLiteral("\r\n"
                                       "              Отчёт о моделировании\r\n"
                                       "\r\n"
                                       " ОШИБКИ МОДЕЛИ\r\n"
                                       "   Строка 7: неизвестная операция SEIZ\r\n"
                                       "   Строка 63: метка AWAY не определена\r\n"
                                       "\r\n");

int caretLine(TEditForm *editor)
{
    return editor->REdit()->textCursor().blockNumber() + 1;
}

bool caretAtLineStart(TEditForm *editor)
{
    return editor->REdit()->textCursor().positionInBlock() == 0 &&
           !editor->REdit()->textCursor().hasSelection();
}

bool caretShown(TEditForm *editor)
{
    return editor->REdit()->viewport()->rect().contains(editor->REdit()->cursorRect().center());
}

void doubleClickLine(TEditForm *editor, int block)
{
    const QTextBlock line = editor->REdit()->document()->findBlockByNumber(block);
    QTextCursor cursor(line);
    cursor.movePosition(QTextCursor::Right, QTextCursor::MoveAnchor, 5);
    const QPoint where = editor->REdit()->cursorRect(cursor).center();
    QTest::mouseDClick(editor->REdit()->viewport(), Qt::LeftButton, {}, where);
}

} // namespace

class TestErrorNavigation : public QObject
{
    Q_OBJECT

private slots:
    void modelLine_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("line");
        QTest::newRow("report line") << QStringLiteral("   Строка 12: неизвестная операция") << 12;
        QTest::newRow("console line") << QStringLiteral("Строка 3: метка определена дважды") << 3;
        QTest::newRow("heading") << QStringLiteral(" ОШИБКИ МОДЕЛИ") << 0;
        QTest::newRow("run error without a line") << QStringLiteral("   нет будущих событий") << 0;
        QTest::newRow("no number") << QStringLiteral("   Строка : x") << 0;
        QTest::newRow("no colon") << QStringLiteral("   Строка 5 x") << 0;
        QTest::newRow("longer word") << QStringLiteral("   Строкаx 5: x") << 0;
        QTest::newRow("model text") << QStringLiteral(" QUEUE LINE") << 0;
        QTest::newRow("empty") << QString() << 0;
    }

    void modelLine()
    {
        QFETCH(QString, text);
        QFETCH(int, line);
        QCOMPARE(ErrorLines::modelLine(text), line);
    }

    void nextErrorBlock_data()
    {
        QTest::addColumn<int>("after");
        QTest::addColumn<int>("expected");
        QTest::newRow("from the top") << 0 << 4;
        QTest::newRow("from the first error") << 4 << 5;
        QTest::newRow("round to the top") << 5 << 4;
        QTest::newRow("after the last line") << 7 << 4;
    }

    void nextErrorBlock()
    {
        QFETCH(int, after);
        QFETCH(int, expected);
        QTextDocument text;
        text.setPlainText(QString(kReport).remove(QLatin1Char('\r')));
        QCOMPARE(ErrorLines::nextErrorBlock(text, after), expected);
        QTextDocument none;
        none.setPlainText(QStringLiteral("a\nb"));
        QCOMPARE(ErrorLines::nextErrorBlock(none, after), -1);
    }

    void init()
    {
        QVERIFY(m_dir.isValid());
        QStringList lines;
        for (int i = 1; i <= 100; ++i)
            lines << QStringLiteral(" ADVANCE %1").arg(i);
        m_model = m_dir.filePath(QStringLiteral("bank.gps"));
        writeText(m_model, lines.join(QStringLiteral("\r\n")));
        m_report = m_dir.filePath(QStringLiteral("bank.rpt"));
        writeText(m_report, kReport);
    }

    // Double-click on an error line, then F4 through the errors and round again.
    void errorLeadsToModelLine()
    {
        FakeHost host;
        TEditForm *model = host.create();
        model->LoadFile(m_model);
        TEditForm *report = host.createOwnedEditor(model);
        report->setRunSource(model, m_dir.filePath(QStringLiteral("report.gps")));
        report->LoadFile(m_report);
        QCOMPARE(report->document()->modelFileName(), m_model);
        QCOMPARE(host.area.activeSubWindow()->widget(), report);

        doubleClickLine(report, 5);
        QCOMPARE(host.area.activeSubWindow()->widget(), model);
        QCOMPARE(caretLine(model), 63);
        QVERIFY(caretAtLineStart(model));
        QVERIFY2(caretShown(model), "line 63 is out of sight");
        QCOMPARE(host.panels[0], QStringLiteral("63: 1"));

        // A double-click elsewhere in the report goes nowhere.
        host.area.setActiveSubWindow(qobject_cast<QMdiSubWindow *>(report->parentWidget()));
        doubleClickLine(report, 3);
        QCOMPARE(host.area.activeSubWindow()->widget(), report);

        report->REdit()->setTextCursor(QTextCursor(report->REdit()->document()));
        const QList<int> expected{7, 63, 7};
        for (int line : expected) {
            host.area.setActiveSubWindow(qobject_cast<QMdiSubWindow *>(report->parentWidget()));
            editorAction(report, QStringLiteral("NextError1"))->trigger();
            QCOMPARE(host.area.activeSubWindow()->widget(), model);
            QCOMPARE(caretLine(model), line);
            QVERIFY(caretAtLineStart(model));
            QVERIFY2(caretShown(model), qPrintable(QString::number(line)));
        }
        QVERIFY(editorAction(report, QStringLiteral("NextError1"))->isEnabled());

        // F4 in the model window goes on through the errors of its report.
        QVERIFY(editorAction(model, QStringLiteral("NextError1"))->isEnabled());
        for (int line : {63, 7}) {
            editorAction(model, QStringLiteral("NextError1"))->trigger();
            QCOMPARE(host.area.activeSubWindow()->widget(), model);
            QCOMPARE(caretLine(model), line);
            QVERIFY(caretAtLineStart(model));
        }
    }

    // A model window that never ran has no report to follow: F4 does nothing there.
    void modelWithoutReportStaysPut()
    {
        FakeHost host;
        TEditForm *model = host.create();
        model->LoadFile(m_model);
        model->ShowLine(10);
        editorAction(model, QStringLiteral("NextError1"))->trigger();
        QCOMPARE(host.area.activeSubWindow()->widget(), model);
        QCOMPARE(caretLine(model), 10);
    }

    // With its model window gone the report opens the model file again, editable.
    void closedModelOpensAgain()
    {
        FakeHost host;
        QPointer<TEditForm> model = host.create();
        model->LoadFile(m_model);
        // Not owned here, so that it outlives the model window.
        TEditForm *report = host.create();
        report->setRunSource(model, QString());
        report->LoadFile(m_report);
        model->Close1Click();
        QTRY_VERIFY2(model.isNull(), "the model window did not close");
        const int windows = host.area.subWindowList().size();

        doubleClickLine(report, 4);
        QCOMPARE(host.area.subWindowList().size(), windows + 1);
        auto *reopened = qobject_cast<TEditForm *>(host.area.activeSubWindow()->widget());
        QVERIFY(reopened && reopened != report);
        QCOMPARE(reopened->fileName(), m_model);
        QVERIFY(reopened->isModelMode());
        QVERIFY(!reopened->REdit()->isReadOnly());
        QCOMPARE(caretLine(reopened), 7);
        QVERIFY(caretAtLineStart(reopened));

        // The next error finds the reopened window, no second copy.
        host.area.setActiveSubWindow(qobject_cast<QMdiSubWindow *>(report->parentWidget()));
        editorAction(report, QStringLiteral("NextError1"))->trigger();
        QCOMPARE(host.area.subWindowList().size(), windows + 1);
        QCOMPARE(host.area.activeSubWindow()->widget(), reopened);
        QCOMPARE(caretLine(reopened), 63);
    }

private:
    TestSettings m_settings;
    QTemporaryDir m_dir;
    QString m_model;
    QString m_report;
};

QTEST_MAIN(TestErrorNavigation)
#include "tst_errornavigation.moc"
