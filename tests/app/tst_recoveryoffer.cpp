/*
 * Exercises the offer to restore model texts left behind by a killed session, along with the line
 * helpers that word its messages. Before each test a temporary recovery root is filled with one
 * left session of two records, one for an existing file and one for a model without a path. The
 * offer tests then make a service over that root current, queue the dialog answers, run
 * offerRecovery and check the questions, the editor windows and what remains on disk. Queued
 * answers must match the order of the questions: the file's text is asked about first, the new
 * model second. The remaining tests cover a failed record write and the two text helpers directly.
 */
#include "document.h"
#include "documentrecovery.h"
#include "editunit.h"
#include "helpviewer.h"
#include "mainunit.h"
#include "recoveryoffer.h"
#include "recoveryservice.h"
#include "richedit.h"
#include "scripteddialogs.h"
#include "startup.h"
#include "stubgpssfolder.h"
#include "testfiles.h"
#include "testsettings.h"
#include "textdifference.h"
#include "textfile.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>

namespace {

// One line longer than the file that init writes, so the kept text and the file really differ.
// Lines end in \n here, while the file has \r\n.
const QString kBank = QStringLiteral("* Банк\n         GENERATE  10,5\n         TERMINATE 1\n");
const QString kNew = QStringLiteral("* Новая модель: ёмкость 2\n         STORAGE   2\n");

} // namespace

// Qt Test runs the private slots as tests, feeding each from the slot of the same name ending in
// _data where there is one. init and cleanup run around each data row too, so a row may delete or
// rewrite files without affecting the next.
class TestRecoveryOffer : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        m_settings = std::make_unique<TestSettings>();
        m_gpss = storeStubGpssFolder();
        Help::setHelpFile(QString());
        // Assigning a new QTemporaryDir destroys the one from the previous test, which also
        // deletes its folder. The recovery root and the model files live in separate folders.
        m_data = std::make_unique<QTemporaryDir>();
        m_files = std::make_unique<QTemporaryDir>();
        m_root = m_data->filePath(QStringLiteral("recovery"));
        // A session left by a workbench that was killed: its folder, and no lock held.
        m_left = QDir(m_root).filePath(QStringLiteral("left"));
        // mkpath creates the recovery root as well as the session folder in it. This must be done
        // before a test constructs its RecoveryService on m_root.
        QDir().mkpath(m_left);
        m_bank = m_files->filePath(QStringLiteral("bank.gps"));
        writeBytes(m_bank, "* \xC1\xE0\xED\xEA\r\n         GENERATE  10,5\r\n");
        // The record is dated a minute after the file, so by default the question must not say
        // that the file is newer. The second record is dated one second later still.
        const QDateTime written = QFileInfo(m_bank).lastModified().addSecs(60);
        addLeft(QStringLiteral("1.zvr"), {m_bank, written, 5, kBank}, written);
        addLeft(QStringLiteral("2.zvr"), {QString(), written, 0, kNew}, written.addSecs(1));
    }
    // The service is a local of the test and is already destroyed when cleanup runs, so the
    // current pointer must not keep its address into the next test.
    void cleanup() { RecoveryService::setCurrent(nullptr); }

    // Each text offered in turn; restored ones open as their files would, modified, and Save writes
    // them where they came from.
    void restoreEach()
    {
        // The service is declared before the form so that it is destroyed after it: the editors in
        // the form hold recovery objects that work with the service. The other offer tests keep
        // the same order.
        RecoveryService service(m_root);
        RecoveryService::setCurrent(&service);
        TMainForm form;
        ScriptedDialogs dialogs;
        // The texts are left open here and checked afterwards through seen(), because the
        // questions are only partly fixed. One Yes is needed for each of the two records.
        dialogs.message({}, QMessageBox::Yes).message({}, QMessageBox::Yes);
        offerRecovery(service, form, &form);
        VERIFY_DIALOGS(dialogs);
        const Dialogs::Message first = dialogs.seen().at(0).message;
        QCOMPARE(first.caption, QStringLiteral("Confirm"));
        QVERIFY2(first.text.startsWith(QStringLiteral("Найден несохранённый текст модели ") + m_bank),
                 qPrintable(first.text));
        QVERIFY2(first.text.endsWith(QStringLiteral("\rВосстановить его?")), qPrintable(first.text));
        QVERIFY(!first.text.contains(QStringLiteral("новее")));
        QCOMPARE(first.buttonTexts.value(QMessageBox::Open), QStringLiteral("&Разница"));
        const Dialogs::Message second = dialogs.seen().at(1).message;
        QVERIFY2(second.text.startsWith(QStringLiteral("Найден несохранённый текст новой модели")),
                 qPrintable(second.text));
        // No file to compare with: its first lines say which text it is.
        QVERIFY2(second.text.endsWith(QStringLiteral(".\rОн начинается так:\r* Новая модель: ёмкость 2\r"
                                                     "         STORAGE   2\rВосстановить его?")),
                 qPrintable(second.text));
        QVERIFY(second.buttons & QMessageBox::Open);

        QCOMPARE(form.editors().size(), 2);
        // The list runs opposite to the order of the questions: the new model was offered second
        // but its window is at index 0.
        TEditForm *unnamed = form.editors().at(0);
        TEditForm *bank = form.editors().at(1);
        QCOMPARE(bank->windowTitle(), m_bank);
        QVERIFY(!bank->isUntitled());
        QVERIFY(bank->isModified());
        QCOMPARE(bank->document()->text(), kBank);
        QCOMPARE(unnamed->windowTitle(), QStringLiteral("noname.gps"));
        QVERIFY(unnamed->isUntitled());
        QCOMPARE(unnamed->document()->text(), kNew);
        // The left session is gone; the texts are kept again by this one.
        QVERIFY(!QFileInfo::exists(m_left));
        // The record is read back as soon as the offer returns, without waiting. With the left
        // folder already removed, this new record is what would save the text if the program died
        // now.
        QCOMPARE(RecoveryStore::read(bank->recovery()->file()).text, kBank);

        // The restored window has a path and is modified, so saving goes straight to m_bank and
        // replaces the two-line file with the three lines of kBank.
        bank->Save1Click();
        QCOMPARE(readBytes(m_bank), TextFile::toBytes(kBank));
        QVERIFY(!bank->isModified());
    }

    void oneAnswerForAll_data()
    {
        // The button is carried as an int in the test data and cast back to StandardButton when it
        // is queued.
        QTest::addColumn<int>("answer");
        QTest::addColumn<int>("windows");
        QTest::newRow("restore all") << int(QMessageBox::YesToAll) << 2;
        QTest::newRow("discard all") << int(QMessageBox::NoToAll) << 0;
    }
    void oneAnswerForAll()
    {
        QFETCH(int, answer);
        QFETCH(int, windows);
        RecoveryService service(m_root);
        RecoveryService::setCurrent(&service);
        TMainForm form;
        ScriptedDialogs dialogs;
        // One answer is queued for two records, so a second question would not match the script.
        // The left session must be gone after either answer.
        dialogs.message({}, QMessageBox::StandardButton(answer));
        offerRecovery(service, form, &form);
        VERIFY_DIALOGS(dialogs);
        QCOMPARE(form.editors().size(), windows);
        QVERIFY(!QFileInfo::exists(m_left));
    }

    // "Разница" shows how the text differs from the file, then asks again; a file changed after the
    // text was kept says so.
    void differenceThenDiscard()
    {
        writeBytes(m_bank, "* \xC1\xE0\xED\xEA\r\n         GENERATE  20\r\n");
        QFile bank(m_bank);
        QVERIFY(bank.open(QIODevice::ReadWrite));
        // The time is set after the new content is written, since writing would reset it. One day
        // ahead is well past the record's time, about a minute from now, so the question has to
        // mention the newer file.
        QVERIFY(bank.setFileTime(QDateTime::currentDateTime().addDays(1), QFileDevice::FileModificationTime));
        bank.close();
        RecoveryService service(m_root);
        RecoveryService::setCurrent(&service);
        TMainForm form;
        ScriptedDialogs dialogs;
        // Four dialogs: the question about the bank text, its difference, the same question again,
        // then the question about the new model. Asking for the difference decides nothing, so the
        // record still needs its No.
        dialogs.message({}, QMessageBox::Open)
            .message(QStringLiteral("Чем текст отличается от файла %1 на диске (\"-\" строки файла, \"+\" "
                                    "строки текста):\r%2")
                         .arg(m_bank,
                              lineDifference(QStringLiteral("* Банк\n         GENERATE  20\n"), kBank, 40)))
            .message({}, QMessageBox::No)
            .message({}, QMessageBox::No);
        offerRecovery(service, form, &form);
        VERIFY_DIALOGS(dialogs);
        QVERIFY2(
            dialogs.seen().at(0).message.text.contains(QStringLiteral("\rФайл на диске новее этого текста.")),
            qPrintable(dialogs.seen().at(0).message.text));
        QCOMPARE(dialogs.seen().at(2).message.text, dialogs.seen().at(0).message.text);
        QVERIFY(form.editors().isEmpty());
    }

    // A text without a file on disk (a new model, or its file gone) shows its lines as all new.
    void differenceWithoutFile_data()
    {
        QTest::addColumn<bool>("newModel");
        QTest::newRow("new model") << true;
        QTest::newRow("file gone") << false;
    }
    void differenceWithoutFile()
    {
        QFETCH(bool, newModel);
        // The file is removed before the offer, while the record still holds its path. That makes
        // it a text with a known file that is gone, worded differently from a new model.
        if (!newModel)
            QVERIFY(QFile::remove(m_bank));
        RecoveryService service(m_root);
        RecoveryService::setCurrent(&service);
        TMainForm form;
        ScriptedDialogs dialogs;
        const QString lines =
            newModel
                ? QStringLiteral("Строки с 1:\n+ * Новая модель: ёмкость 2\n+          STORAGE   2")
                : QStringLiteral("Строки с 1:\n+ * Банк\n+          GENERATE  10,5\n+          TERMINATE 1");
        const QString shown =
            newModel ? QStringLiteral("Текст новой модели (\"+\" его строки):\r") + lines
                     : QStringLiteral("Файла %1 на диске нет: весь текст новый (\"+\" его строки):\r%2")
                           .arg(m_bank, lines);
        // The bank text is asked about first. For the new model it must be declined before the
        // difference is requested; in the other case the new model is declined at the end. Both
        // rows give four dialogs, with the examined question at index 1 or 0.
        if (newModel)
            dialogs.message({}, QMessageBox::No);
        dialogs.message({}, QMessageBox::Open).message(shown).message({}, QMessageBox::No);
        if (!newModel)
            dialogs.message({}, QMessageBox::No);
        offerRecovery(service, form, &form);
        VERIFY_DIALOGS(dialogs);
        const QString asked = dialogs.seen().at(newModel ? 1 : 0).message.text;
        QVERIFY2(asked.contains(QStringLiteral("\rОн начинается так:\r")), qPrintable(asked));
        QVERIFY(form.editors().isEmpty());
    }

    void damagedTextIsSaid()
    {
        // The header promises 100 bytes but only the 3 of "abc" follow, so the record counts as
        // cut off. It sits beside the two good records, which must still be offered.
        writeBytes(m_left + QStringLiteral("/3.zvr"),
                   "ZELVAR RECOVERY 1\n{\"path\":\"\",\"bytes\":100}\nabc");
        RecoveryService service(m_root);
        RecoveryService::setCurrent(&service);
        TMainForm form;
        ScriptedDialogs dialogs;
        // The damage is reported first, then a single NoToAll settles the two good records.
        dialogs.message({}).message({}, QMessageBox::NoToAll);
        offerRecovery(service, form, &form);
        VERIFY_DIALOGS(dialogs);
        const QString said = dialogs.seen().at(0).message.text;
        QVERIFY2(said.contains(QStringLiteral("3.zvr повреждён: текст записан не весь")), qPrintable(said));
        // A damaged record is kept even though the rest was discarded. Its new name joins the
        // session folder and the file name, left and 3.zvr.
        QVERIFY(QFileInfo::exists(m_root + QStringLiteral("/damaged/left-3.zvr")));
    }

    // A record that can't be written is said in the status line, once; the document is not touched.
    void unwritableRecordIsSaid()
    {
        RecoveryService service(m_root);
        RecoveryService::setCurrent(&service);
        TMainForm form;
        QVERIFY(openStartupFile(form, {QStringLiteral("zelvar")}));
        // Removing the folder of the running session leaves the next record nowhere to be written,
        // which forces the failure.
        QVERIFY(QDir(service.store().sessionFolder()).removeRecursively());
        TEditForm *editor = form.activeEditor();
        QTest::keyClicks(editor->REdit(), QStringLiteral("GENERATE 1"));
        editor->recovery()->writeNow();
        auto *note = form.findChild<QLabel *>(QStringLiteral("RecoveryNote"));
        QVERIFY(note);
        // The note is polled with the event loop running, so the test does not depend on it being
        // set before writeNow returns.
        QTRY_VERIFY2(note->text().startsWith(QStringLiteral("Несохранённый текст не записан: ")),
                     qPrintable(note->text()));
        QVERIFY(editor->isModified());
        QCOMPARE(editor->document()->text(), QStringLiteral("GENERATE 1"));
        // Back once a write goes well.
        QVERIFY(QDir().mkpath(service.store().sessionFolder()));
        // Another key press gives the editor a new change to record, now that the folder exists
        // again. The successful write has to clear the note.
        QTest::keyClicks(editor->REdit(), QStringLiteral("0"));
        editor->recovery()->writeNow();
        QTRY_COMPARE(note->text(), QString());
    }

    void differenceOfLines_data()
    {
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("after");
        QTest::addColumn<QString>("difference");
        QTest::newRow("same") << "a\nb"
                              << "a\nb"
                              << "";
        QTest::newRow("one line changed") << "a\nb\nc"
                                          << "a\nB\nc"
                                          << "Строки с 2:\n- b\n+ B";
        QTest::newRow("line added at the end") << "a"
                                               << "a\nb"
                                               << "Строки с 2:\n+ b";
        QTest::newRow("lines removed at the start") << "x\ny\na"
                                                    << "a"
                                                    << "Строки с 1:\n- x\n- y";
        // The limit is 2 lines: of the four removed, 1 and 2 are shown and the other two are only
        // counted.
        QTest::newRow("cut short") << "1\n2\n3\n4"
                                   << ""
                                   << "Строки с 1:\n- 1\n- 2\n… и ещё строк: 2";
        QTest::newRow("all new") << ""
                                 << "a\nb"
                                 << "Строки с 1:\n+ a\n+ b";
    }
    void differenceOfLines()
    {
        QFETCH(QString, before);
        QFETCH(QString, after);
        QFETCH(QString, difference);
        // The number in the heading is the first line that differs, counted from 1. For "a"
        // against "a\nb" it is 2, though the old text has no such line.
        QCOMPARE(lineDifference(before, after, 2), difference);
    }

    void firstLinesOfText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("lines");
        QTest::newRow("short") << "a\nb\n"
                               << "a\nb";
        // Blank lines at the end are dropped, including one of spaces only, and are not counted as
        // further lines.
        QTest::newRow("blank end") << "a\n\n  \n"
                                   << "a";
        QTest::newRow("more") << "1\n2\n3\n4"
                              << "1\n2\n… и ещё строк: 2";
        QTest::newRow("long line") << "abcdefgh"
                                   << "abcde…";
    }
    void firstLinesOfText()
    {
        QFETCH(QString, text);
        QFETCH(QString, lines);
        // At most 2 lines of at most 6 characters. The ellipsis counts towards the width:
        // "abcdefgh" has 8 characters and becomes 5 letters plus the ellipsis.
        QCOMPARE(firstLines(text, 2, 6), lines);
    }

private:
    // Writes a record into the left session and then dates it; the time must come last because
    // writing the file changes it. ReadWrite opens the file without truncating it, so the record
    // survives. A failed QVERIFY here returns only from this helper, not from init.
    void addLeft(const QString &name, const RecoveryRecord::Record &record, const QDateTime &time)
    {
        const QString file = m_left + u'/' + name;
        RecoveryStore::write(file, record);
        QFile f(file);
        QVERIFY(f.open(QIODevice::ReadWrite));
        QVERIFY(f.setFileTime(time, QFileDevice::FileModificationTime));
    }

    std::unique_ptr<TestSettings> m_settings;
    std::unique_ptr<QTemporaryDir> m_gpss;
    std::unique_ptr<QTemporaryDir> m_data;
    std::unique_ptr<QTemporaryDir> m_files;
    QString m_root;
    QString m_left;
    QString m_bank;
};

// Supplies a main that creates the application object the windows need and runs the slots. The moc
// output is included below because the Q_OBJECT class is defined in a source file, not a header.
QTEST_MAIN(TestRecoveryOffer)
#include "tst_recoveryoffer.moc"
