/*
 * Checks when an editor window colours its lines and when it leaves them plain. Models and reports
 * with the same text are loaded into windows of a FakeHost, and the layout formats of single lines
 * tell whether colouring has run. Colouring after a load or a toggle comes later, through the
 * event loop, so those checks wait with QTRY_VERIFY2, while typed text is checked straight away.
 * The on/off choice lives in the settings store, which all windows share, so init() removes it
 * before each test.
 */
#include "document.h"
#include "editoractions.h"
#include "editunit.h"
#include "fakehost.h"
#include "queuedevents.h"
#include "richedit.h"
#include "testsettings.h"

#include <QFile>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextLayout>

namespace {

void writeText(const QString &path, const QString &text)
{
    // Opened without the Text flag, so the \r\n in the text is written as it is. A failed QVERIFY
    // here marks the test as failed but returns only from this helper, not from its caller.
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(text.toUtf8());
}

bool coloured(TEditForm *editor, int line)
{
    // Looks at the formats laid over the line by its layout, not at the document's own character
    // formats. The line is 0-based and must exist, since an invalid block has no layout.
    return !editor->document()->textDocument()->findBlockByNumber(line).layout()->formats().isEmpty();
}

} // namespace

class TestModelColouring : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        QVERIFY(m_dir.isValid());
        QStringList lines;
        for (int i = 0; i < 3000; ++i)
            lines << QStringLiteral("L%1 QUEUE Q$LINE ; waiting").arg(i);
        m_model = m_dir.filePath(QStringLiteral("big.gps"));
        writeText(m_model, lines.join(QStringLiteral("\r\n")));
        m_report = m_dir.filePath(QStringLiteral("big.rpt"));
        writeText(m_report, lines.join(QStringLiteral("\r\n")));
        // Without a stored choice colouring is on, as modelColouredReportPlain() confirms.
        TestSettings::store().remove(QStringLiteral("GpssHighlight"));
    }

    void modelColouredReportPlain()
    {
        FakeHost host;
        TEditForm *model = host.create();
        model->LoadFile(m_model);
        TEditForm *report = host.create();
        report->LoadFile(m_report);
        QVERIFY(editorAction(model, QStringLiteral("Highlight1"))->isChecked());
        QTRY_VERIFY2(coloured(model, 0), "the first line of the model is not coloured");
        // Checked only after the model has its colours: by then the event loop has run with both
        // windows open, so a report that was going to be coloured had its chance.
        QVERIFY(!coloured(report, 0));
        // A window that turns into a report loses its colours.
        model->LoadFile(m_report);
        QTRY_VERIFY2(!coloured(model, 0), "a report keeps the colours of a model");
    }

    // Far lines wait until they are shown; colouring them is no edit of the text.
    void linesColouredWhenShown()
    {
        FakeHost host;
        TEditForm *model = host.create();
        model->LoadFile(m_model);
        QVERIFY(!coloured(model, 2900));
        // The spies start after the load, so signals from loading are not counted.
        QSignalSpy edits(model->document(), &Document::edited);
        QSignalSpy modified(model->document(), &Document::modificationChanged);
        model->REdit()->verticalScrollBar()->setValue(model->REdit()->verticalScrollBar()->maximum());
        QTRY_VERIFY2(coloured(model, 2999), "the last line is not coloured once shown");
        QCOMPARE(edits.count(), 0);
        QCOMPARE(modified.count(), 0);
        QVERIFY(!model->isModified());
        QCOMPARE(host.panels[1], QString());
    }

    // The menu item turns colouring off and on in every window, and the store keeps the choice.
    void toggleKeptAndShared()
    {
        FakeHost host;
        TEditForm *first = host.create();
        first->LoadFile(m_model);
        TEditForm *second = host.create();
        second->LoadFile(m_model);
        QTRY_VERIFY2(coloured(first, 0) && coloured(second, 0), "the models are not coloured");

        editorAction(second, QStringLiteral("Highlight1"))->trigger();
        QCOMPARE(TestSettings::store().value(QStringLiteral("GpssHighlight")).toString(),
                 QStringLiteral("0"));
        QTRY_VERIFY2(!coloured(first, 0) && !coloured(second, 0), "colours stay after turning them off");
        // The trigger came from the second window; the first one has to follow in its menu item as
        // well as in its colours.
        QVERIFY(!editorAction(first, QStringLiteral("Highlight1"))->isChecked());

        TEditForm *third = host.create();
        third->LoadFile(m_model);
        QVERIFY(!editorAction(third, QStringLiteral("Highlight1"))->isChecked());
        deliverQueuedEvents(); // the delayed colouring of a new window, were it on, has run by now
        QVERIFY(!coloured(third, 0));

        editorAction(third, QStringLiteral("Highlight1"))->trigger();
        QCOMPARE(TestSettings::store().value(QStringLiteral("GpssHighlight")).toString(),
                 QStringLiteral("1"));
        QTRY_VERIFY2(coloured(first, 0) && coloured(third, 0), "colours do not come back");
        QVERIFY(!first->isModified());
    }

    // Typing colours the line at once.
    void editColouredAtOnce()
    {
        FakeHost host;
        TEditForm *model = host.create();
        QTest::keyClicks(model->REdit(), QLatin1String(" SEIZE FN$EXPO"));
        // Read without waiting. One blank, SEIZE and another blank fill positions 0 to 6, so
        // FN$EXPO starts at 7 and is 7 characters long.
        const QList<QTextLayout::FormatRange> formats =
            model->document()->textDocument()->begin().layout()->formats();
        QVERIFY(formats.size() >= 2);
        QCOMPARE(formats.last().start, 7);
        QCOMPARE(formats.last().length, 7);
        QVERIFY(model->isModified());
    }

    // Many lines inserted in one edit, inside a coloured line: wherever the view goes, the lines it
    // shows are coloured as in a window that loaded the same text; the insertion is one step to undo,
    // and typing afterwards is coloured at once.
    void manyLinesInsertedInOne()
    {
        FakeHost host;
        TEditForm *model = host.create();
        model->LoadFile(m_model);
        QTRY_VERIFY2(coloured(model, 0), "the model is not coloured");
        QTextDocument *text = model->document()->textDocument();
        const QString before = text->toPlainText();
        QStringList lines;
        for (int i = 0; i < 5000; ++i)
            lines << (i % 2 ? QStringLiteral("0,1/1,2/2,3/3,4")
                            : QStringLiteral("F%1 FUNCTION RN1,C4").arg(i));
        QSignalSpy edits(model->document(), &Document::textEdited);
        QTextCursor cursor(text);
        cursor.setPosition(3); // after "L0 "
        model->document()->insertText(cursor, lines.join(u'\n') + u'\n');
        QCOMPARE(edits.count(), 1);
        QVERIFY(model->isModified());
        QCOMPARE(text->blockCount(), 8000);

        // A second window loads the resulting text from disk and serves as the measure, so the
        // expected formats need not be spelled out.
        const QString after = m_dir.filePath(QStringLiteral("after.gps"));
        writeText(after, model->document()->text());
        TEditForm *reference = host.create();
        reference->LoadFile(after);
        for (const int top : {0, 4995, 5030, 7980}) {
            for (TEditForm *editor : {model, reference})
                editor->REdit()->verticalScrollBar()->setValue(top);
            QTRY_VERIFY2(coloured(model, top) && coloured(reference, top),
                         qPrintable(QStringLiteral("line %1 is not coloured once shown").arg(top)));
            for (int line = top; line < qMin(top + 10, 8000); ++line) {
                const auto formats = [line](TEditForm *editor) {
                    return editor->document()->textDocument()->findBlockByNumber(line).layout()->formats();
                };
                QVERIFY2(formats(model) == formats(reference),
                         qPrintable(QStringLiteral("line %1 is coloured otherwise").arg(line)));
            }
        }

        // A single undo has to bring back the whole former text.
        text->undo();
        QCOMPARE(text->toPlainText(), before);
        model->REdit()->verticalScrollBar()->setValue(0);
        QTRY_VERIFY2(coloured(model, 0), "the first line is not coloured after the undo");
        // A new cursor stands at position 0, so the typed text becomes the first line and its last
        // format is again at 7 with length 7.
        QTextCursor(text).insertText(QStringLiteral(" SEIZE FN$EXPO\n"));
        const QList<QTextLayout::FormatRange> typed = text->begin().layout()->formats();
        QVERIFY2(!typed.isEmpty() && typed.last().start == 7 && typed.last().length == 7,
                 "typing after the insertion is not coloured");
    }

private:
    TestSettings m_settings;
    // Shared by all tests and deleted with the test object; init() writes the model and the report
    // anew each time.
    QTemporaryDir m_dir;
    QString m_model;
    QString m_report;
};

QTEST_MAIN(TestModelColouring)
#include "tst_modelcolouring.moc"
