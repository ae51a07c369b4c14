/*
 * Follows the recovery record of an editor window through its life: it is written after a change,
 * goes when the text is saved or back in its saved state, and is read to compare with the
 * document. Edits are made with real key events on the editor, so they take the same path as a
 * user's. The record is written and removed through the service's writer, so a test calls finish()
 * on it before looking at the file. Each test gets a new service and host, while the folders for
 * records and for models are kept for the whole class.
 */
#include "document.h"
#include "documentrecovery.h"
#include "editunit.h"
#include "fakehost.h"
#include "recoveryservice.h"
#include "richedit.h"
#include "scripteddialogs.h"
#include "testfiles.h"
#include "testsettings.h"

#include <QApplication>
#include <QClipboard>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>
#include <QTextCursor>
#include <QTextDocument>

namespace {

// The text that the bytes in recordFollowsEdits decode to: Windows-1251 letters become Cyrillic
// and each pair of break characters becomes one line feed.
const QString kModel = QStringLiteral("* Банк\n         GENERATE  10,5\n         SEIZE     KASSA\n"
                                      "         TERMINATE 1\n");

// Equal positions just place the caret. A line break counts as one position, as in the document's
// text.
void select(RichEdit *edit, int from, int to)
{
    QTextCursor cursor = edit->textCursor();
    cursor.setPosition(from);
    cursor.setPosition(to, QTextCursor::KeepAnchor);
    edit->setTextCursor(cursor);
}

// Sends each character as the text of an unknown key, since QTest's own typing helpers work from
// Latin-1 characters and have no keys for Cyrillic.
void typeCyrillic(QWidget *widget, const QString &text)
{
    for (const QChar c : text)
        QTest::sendKeyEvent(QTest::KeyAction::Click, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
}

} // namespace

class TestDocumentRecovery : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        // The service is made current before the host exists, so that it is there for the windows
        // the host creates.
        m_service = std::make_unique<RecoveryService>(m_data.filePath(QStringLiteral("recovery")));
        RecoveryService::setCurrent(m_service.get());
        m_host = std::make_unique<FakeHost>();
    }
    void cleanup()
    {
        // The reverse of init(): the windows go while the service still exists, and the current
        // service is cleared before it is deleted, so that it never points to a dead object.
        m_host.reset();
        RecoveryService::setCurrent(nullptr);
        m_service.reset();
    }

    // Whatever the edit, the record holds the document's text: the writer's copy follows every kind
    // of change the window makes, Cyrillic, line breaks and non-breaking spaces included.
    void recordFollowsEdits_data()
    {
        QTest::addColumn<QString>("edit");
        QTest::newRow("typed keys") << "type";
        QTest::newRow("line break typed") << "enter";
        QTest::newRow("lines deleted across") << "delete across";
        QTest::newRow("all replaced") << "select all and type";
        QTest::newRow("everything deleted") << "delete all";
        QTest::newRow("paste of lines") << "paste";
        QTest::newRow("undo of a paste") << "paste undo";
        QTest::newRow("insert at the very end") << "append";
        QTest::newRow("non-breaking space") << "nbsp";
    }
    void recordFollowsEdits()
    {
        QFETCH(QString, edit);
        const QString path = m_files.filePath(QStringLiteral("bank.gps"));
        writeBytes(path,
                   QByteArray("* \xC1\xE0\xED\xEA\r\n         GENERATE  10,5\r\n         SEIZE     KASSA\r\n"
                              "         TERMINATE 1\r\n"));
        TEditForm *editor = m_host->create();
        editor->LoadFile(path);
        QCOMPARE(editor->document()->text(), kModel);
        RichEdit *text = editor->REdit();
        text->setFocus();
        if (edit == QLatin1String("type")) {
            select(text, 3, 3);
            typeCyrillic(text, QStringLiteral("ёлка "));
        } else if (edit == QLatin1String("enter")) {
            select(text, 10, 10);
            QTest::keyClick(text, Qt::Key_Return);
        } else if (edit == QLatin1String("delete across")) {
            // Positions 4 to 40 run from inside the first line to the start of SEIZE on the third,
            // so two line breaks go in one edit.
            select(text, 4, 40);
            QTest::keyClick(text, Qt::Key_Delete);
        } else if (edit == QLatin1String("select all and type")) {
            // Typing over a full selection removes and inserts at once, which the writer's copy
            // must follow as one change.
            QTest::keyClick(text, Qt::Key_A, Qt::ControlModifier);
            typeCyrillic(text, QStringLiteral("я"));
        } else if (edit == QLatin1String("delete all")) {
            QTest::keyClick(text, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClick(text, Qt::Key_Delete);
        } else if (edit.startsWith(QLatin1String("paste"))) {
            // The clipboard mixes two sorts of line break; the record must agree with whatever the
            // document makes of them.
            QApplication::clipboard()->setText(QStringLiteral("ПЕРВАЯ\nВТОРАЯ\r\nТРЕТЬЯ"));
            select(text, 12, 20);
            QTest::keyClick(text, Qt::Key_V, Qt::ControlModifier);
            // "paste undo" begins with "paste" as well, so it shares this branch and goes one step
            // further.
            if (edit.endsWith(QLatin1String("undo")))
                QTest::keyClick(text, Qt::Key_Z, Qt::ControlModifier);
        } else if (edit == QLatin1String("append")) {
            QTest::keyClick(text, Qt::Key_End, Qt::ControlModifier);
            typeCyrillic(text, QStringLiteral("конец"));
        } else if (edit == QLatin1String("nbsp")) {
            select(text, 2, 2);
            typeCyrillic(text, QStringLiteral("\u00A0"));
        }
        QVERIFY(editor->isModified() || edit == QLatin1String("paste undo"));
        // An unmodified document keeps no record, so one more letter is typed to have something to
        // compare.
        if (!editor->isModified())
            typeCyrillic(text, QStringLiteral("ж")); // the undo took the document back to its file
        // Taken after the last edit, since the record stores the caret along with the text.
        const int caret = text->textCursor().position();
        // writeNow() skips the idle wait, and finish() lets the writer complete, so the file can
        // be read right after.
        editor->recovery()->writeNow();
        m_service->writer().finish();
        const RecoveryRecord::Record record = RecoveryStore::read(editor->recovery()->file());
        QCOMPARE(record.text, editor->document()->text());
        QCOMPARE(record.path, path);
        QCOMPARE(record.caret, caret);
    }

    // The record comes by itself a few seconds after the first change, and goes with a save, an
    // undo back to the saved text and the window's normal end.
    void recordComesAndGoes()
    {
        TEditForm *editor = m_host->create();
        const QString file = editor->recovery()->file();
        QVERIFY(!file.isEmpty());
        typeCyrillic(editor->REdit(), QStringLiteral("касса"));
        // Nothing asks for a write here: the idle delay alone must bring it, and three times that
        // delay allows for a slow machine. The record ends with the text, so its last bytes are
        // enough.
        QTRY_COMPARE_WITH_TIMEOUT(readBytes(file).endsWith("касса"), true, 3 * DocumentRecovery::idleMs);
        QCOMPARE(RecoveryStore::read(file).path, QString()); // unnamed

        // The five letters were typed without a pause and form one undo step, so a single Ctrl+Z
        // reaches the empty text.
        QTest::keyClick(editor->REdit(), Qt::Key_Z, Qt::ControlModifier); // back to the empty text
        m_service->writer().finish();
        QVERIFY(!QFile::exists(file));

        typeCyrillic(editor->REdit(), QStringLiteral("ёж"));
        editor->recovery()->writeNow();
        m_service->writer().finish();
        QCOMPARE(RecoveryStore::read(file).text, QStringLiteral("ёж"));
        const QString saved = m_files.filePath(QStringLiteral("saved.gps"));
        {
            ScriptedDialogs dialogs;
            // The document has no file yet, so Save asks for a name and gets this one.
            dialogs.saveFile(saved);
            editor->Save1Click();
            VERIFY_DIALOGS(dialogs);
        }
        m_service->writer().finish();
        QVERIFY(!QFile::exists(file));

        typeCyrillic(editor->REdit(), QStringLiteral("х"));
        editor->recovery()->writeNow();
        m_service->writer().finish();
        // After the save the record carries the file's path, where the unnamed document had an
        // empty one.
        QCOMPARE(RecoveryStore::read(file).path, saved);
        // Becomes null when the window is deleted, which the plain pointer wouldn't show.
        const QPointer<TEditForm> window = editor;
        {
            ScriptedDialogs dialogs;
            dialogs.message(QStringLiteral("Файл saved.gps был изменен.\rСохранить?"), QMessageBox::No);
            editor->Close1Click();
            VERIFY_DIALOGS(dialogs);
        }
        // The window is deleted by a later event and not inside Close1Click(), so the check has to
        // wait for it.
        QTRY_VERIFY(!window);
        m_service->writer().finish();
        QVERIFY(!QFile::exists(file));
        // The two bytes are "ёж" in Windows-1251; the letter typed after the save isn't among
        // them.
        QCOMPARE(readBytes(saved), QByteArray("\xB8\xE6")); // "Нет" left the file as saved
    }

    // A report is never edited: it keeps no record.
    void reportKeepsNone()
    {
        const QString path = m_files.filePath(QStringLiteral("bank.rpt"));
        writeBytes(path, "REPORT\r\n");
        TEditForm *editor = m_host->create();
        editor->LoadFile(path);
        QVERIFY(!editor->recovery()->isActive());
        QVERIFY(m_host->create()->recovery()->isActive());
    }

    void restoredTextIsKeptAtOnce_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("caption");
        // The folder doesn't exist: the text comes from the caller, so a restore must work without
        // the file.
        QTest::newRow("named") << QStringLiteral("/nowhere/bank.gps") << QStringLiteral("/nowhere/bank.gps");
        QTest::newRow("unnamed") << QString() << QStringLiteral("noname.gps");
    }
    void restoredTextIsKeptAtOnce()
    {
        QFETCH(QString, path);
        QFETCH(QString, caption);
        TEditForm *editor = m_host->create();
        editor->RestoreText(path, kModel, 12);
        QCOMPARE(editor->windowTitle(), caption);
        QCOMPARE(editor->isUntitled(), path.isEmpty());
        QCOMPARE(editor->fileName(), path.isEmpty() ? QStringLiteral("noname.gps") : path);
        QVERIFY(editor->isModified());
        QVERIFY(editor->isModelMode());
        QCOMPARE(editor->REdit()->textCursor().position(), 12);
        QCOMPARE(m_host->panels[1], QStringLiteral("Изменён"));
        // No writeNow() here: restoring must start a write of its own accord, and finish() only
        // waits for it.
        m_service->writer().finish();
        const RecoveryRecord::Record record = RecoveryStore::read(editor->recovery()->file());
        QCOMPARE(record.text, kModel);
        QCOMPARE(record.path, path);
    }

private:
    TestSettings m_settings;
    // Records and the user's files are kept in separate folders, so neither can be taken for the
    // other.
    QTemporaryDir m_data;
    QTemporaryDir m_files;
    std::unique_ptr<RecoveryService> m_service;
    std::unique_ptr<FakeHost> m_host;
};

QTEST_MAIN(TestDocumentRecovery)
#include "tst_documentrecovery.moc"
