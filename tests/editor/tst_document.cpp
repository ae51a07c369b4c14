/*
 * Exercises a document without any editor window: its name and kind, the conversion between file
 * bytes and text, the modified state, and the link from a report to its model and results. Text
 * comes in through load, restore or an edit at the end, and goes out through save or saveAs, so
 * most checks compare the bytes on disk before and after. Text in memory has plain line feeds,
 * while files are written with carriage return and line feed in Windows-1251. Failures arrive as
 * AppError, and the tests then look at what state the document was left in. Signals are counted
 * with spies attached before the action.
 */
#include "apperror.h"
#include "document.h"
#include "testfiles.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTextCursor>
#include <QTextDocument>

#include <memory>

namespace {

// Types text at the end of the document, as one edit of the user's.
void typeAtEnd(Document &document, const QString &text)
{
    // The cursor works on the text document itself, so no widget is needed and the edit lands on
    // the document's own undo history.
    QTextCursor cursor(document.textDocument());
    cursor.movePosition(QTextCursor::End);
    cursor.insertText(text);
}

} // namespace

class TestDocument : public QObject
{
    Q_OBJECT

private slots:
    void init() { QVERIFY(m_dir.isValid()); }

    void newDocumentIsAnUntitledModel()
    {
        Document document;
        QVERIFY(document.isUntitled());
        QVERIFY(document.isModel());
        QVERIFY(!document.isModified());
        QCOMPARE(document.text(), QString());
    }

    void kindFollowsTheExtension_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("model");
        QTest::newRow("gps") << "bank.gps" << true;
        QTest::newRow("GPS") << "BANK.GPS" << true;
        QTest::newRow("Gps") << "bank.Gps" << true;
        QTest::newRow("two dots") << "my.test.gps" << true;
        QTest::newRow("rpt") << "bank.rpt" << false;
        QTest::newRow("txt") << "bank.txt" << false;
        QTest::newRow("no extension") << "bank" << false;
        // The name of a folder must not count: here the file itself has no extension.
        QTest::newRow("dot in folder only") << "dir.gps/bank" << false;
        // Only the last extension decides, so a backup of a model is not a model.
        QTest::newRow("gps before another") << "bank.gps.bak" << false;
    }

    void kindFollowsTheExtension()
    {
        QFETCH(QString, path);
        QFETCH(bool, model);
        // Comparing with Model alone gives a yes or no that matches the column, whatever the other
        // kind is called.
        QCOMPARE(Document::kindFor(path) == Document::Kind::Model, model);
    }

    void loadTakesNameKindAndText()
    {
        const QString path = m_dir.filePath(QStringLiteral("breaks.rpt"));
        // One break of each sort: carriage return with line feed, line feed alone and carriage
        // return alone.
        writeBytes(path, "a\r\nb\nc\rd\r\n");
        Document document;
        QSignalSpy kinds(&document, &Document::kindChanged);
        QSignalSpy edits(&document, &Document::edited);
        document.load(path);
        QCOMPARE(document.fileName(), path);
        QVERIFY(!document.isUntitled());
        QVERIFY(!document.isModel());
        // A new document is a model, so loading a report changes the kind exactly once.
        QCOMPARE(kinds.count(), 1);
        QCOMPARE(document.text(), QStringLiteral("a\nb\nc\nd\n"));
        QVERIFY(!document.isModified());
        // Filling the text from a file is not an edit, so the signal for edits must stay silent.
        QCOMPARE(edits.count(), 0);
        document.save();
        // Saving writes one sort of break throughout, so a file with mixed breaks doesn't come
        // back byte for byte.
        QCOMPARE(readBytes(path), QByteArray("a\r\nb\r\nc\r\nd\r\n"));
    }

    // Every byte but the line breaks survives a load and a save unchanged, NUL and 0x98 included.
    void everyByteSurvivesLoadAndSave()
    {
        // Carriage return and line feed are left out of the 256 values, since a lone one would be
        // saved as a pair. A proper pair is added at the end instead.
        QByteArray bytes;
        for (int b = 0; b < 256; ++b) {
            if (b != '\r' && b != '\n')
                bytes.append(char(b));
        }
        bytes.append("\r\nend");
        const QString path = m_dir.filePath(QStringLiteral("bytes.rpt"));
        writeBytes(path, bytes);
        Document document;
        document.load(path);
        document.save();
        QCOMPARE(readBytes(path), bytes);
    }

    // Non-breaking spaces are text, not layout: they are saved as they are.
    void nonBreakingSpaceIsKept()
    {
        const QString path = m_dir.filePath(QStringLiteral("nbsp.gps"));
        Document document;
        // QTextDocument::toPlainText() turns U+00A0 into an ordinary space, so text fetched that
        // way would lose it on saving.
        typeAtEnd(document, QStringLiteral("A") + QChar(0x00A0) + QStringLiteral("B"));
        document.saveAs(path);
        // The literal is in two pieces because B is a hexadecimal digit and would otherwise be
        // read as part of the escape.
        QCOMPARE(readBytes(path), QByteArray("A\xA0"
                                             "B"));
    }

    void failedLoadKeepsTheText()
    {
        const QString path = m_dir.filePath(QStringLiteral("missing.rpt"));
        Document document;
        typeAtEnd(document, QStringLiteral("kept"));
        try {
            document.load(path);
            // Reached only when load() didn't throw; QFAIL records the failure and leaves the
            // function.
            QFAIL("no error");
        } catch (const AppError &e) {
            QCOMPARE(e.message(), QStringLiteral("Cannot open file ") + path);
        }
        // After a failed load the document already has the new name and kind but still counts as
        // untitled, so the name alone doesn't tell whether there is a file behind it.
        QCOMPARE(document.fileName(), path);
        QVERIFY(!document.isModel());
        QVERIFY(document.isUntitled());
        QCOMPARE(document.text(), QStringLiteral("kept"));
    }

    // A relative path names the file of the folder current when it was given: after a change of
    // folder, Save still writes that file, never one of the same relative name in the new folder.
    void relativePathMeansTheFileNamedThen_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("load") << "load";
        QTest::newRow("restore") << "restore";
        QTest::newRow("saveAs") << "saveAs";
    }

    void relativePathMeansTheFileNamedThen()
    {
        QFETCH(QString, how);
        QTemporaryDir other;
        QVERIFY(other.isValid());
        const QString relative = QStringLiteral("rec/rec1.gps");
        const QString real = m_dir.filePath(relative);
        // The decoy has the same relative name in the second folder, so a save that resolved the
        // path too late would overwrite it.
        const QString decoy = QDir(other.path()).filePath(relative);
        QVERIFY(QDir(m_dir.path()).mkpath(QStringLiteral("rec")));
        QVERIFY(QDir(other.path()).mkpath(QStringLiteral("rec")));
        writeBytes(real, "REAL\r\n");
        writeBytes(decoy, "DECOY\r\n");
        const QString started = QDir::currentPath();
        // The current folder belongs to the whole process, so it is put back even when a check
        // returns early. The guard is declared after the temporary folder and therefore runs
        // first, leaving that folder before it is removed.
        auto back = qScopeGuard([&] { QDir::setCurrent(started); });

        QVERIFY(QDir::setCurrent(m_dir.path()));
        Document document;
        if (how == QLatin1String("load")) {
            document.load(relative);
        } else if (how == QLatin1String("restore")) {
            // restore() takes the text it is given and not the file's, which is why no line break
            // stands before the typing in the result.
            document.restore(relative, QStringLiteral("REAL"));
        } else {
            typeAtEnd(document, QStringLiteral("REAL"));
            document.saveAs(relative);
        }
        QCOMPARE(document.fileName(), QFileInfo(real).absoluteFilePath());
        QVERIFY(QFileInfo(document.fileName()).isAbsolute());

        // The change of folder comes between naming and saving; the name must have been made
        // absolute before it.
        QVERIFY(QDir::setCurrent(other.path()));
        typeAtEnd(document, QStringLiteral(" SAVED"));
        document.save();
        // A loaded file keeps its line break before the typing.
        QCOMPARE(readBytes(real),
                 how == QLatin1String("load") ? QByteArray("REAL\r\n SAVED") : QByteArray("REAL SAVED"));
        QCOMPARE(readBytes(decoy), QByteArray("DECOY\r\n"));
    }

    // The modified state is the text's own: edits set it, a save, a load or an undo back to the saved
    // text clears it, and each change is signalled once.
    void modifiedStateFollowsTheText()
    {
        const QString path = m_dir.filePath(QStringLiteral("m.gps"));
        writeBytes(path, "x");
        Document document;
        // The spy is attached before the load, which must not signal anything: the document was
        // unmodified and stays so.
        QSignalSpy changes(&document, &Document::modificationChanged);
        document.load(path);
        typeAtEnd(document, QStringLiteral("1"));
        QVERIFY(document.isModified());
        document.textDocument()->undo();
        QVERIFY(!document.isModified());
        typeAtEnd(document, QStringLiteral("2"));
        document.save();
        QVERIFY(!document.isModified());
        // Saving keeps the undo history, so an undo can go back past the saved state, and that
        // makes the document modified again.
        document.textDocument()->undo();
        QVERIFY(document.isModified()); // the saved text had the "2"
        QList<bool> seen;
        for (const QList<QVariant> &args : std::as_const(changes))
            seen << args.at(0).toBool();
        // In order: typing "1", its undo, typing "2", the save, and the undo after the save.
        QCOMPARE(seen, (QList<bool>{true, false, true, false, true}));
    }

    void failedSaveLeavesTheOldFileAndTheState_data()
    {
        QTest::addColumn<QString>("inserted");
        QTest::addColumn<QString>("target");
        QTest::addColumn<QString>("message");
        QTest::newRow("unencodable") << QStringLiteral("ab\ncd") + QChar(0x4E2D) << "keep.gps"
                                     << "Строка 2, столбец 3: символ U+4E2D нельзя записать в кодировке "
                                        "Windows-1251. Файл не сохранён";
        // The target exists as a folder, so no file can be created under that name.
        QTest::newRow("a directory") << "text"
                                     << "folder"
                                     << "Cannot create file %1";
    }

    void failedSaveLeavesTheOldFileAndTheState()
    {
        QFETCH(QString, inserted);
        QFETCH(QString, target);
        QFETCH(QString, message);
        QDir(m_dir.path()).mkpath(QStringLiteral("folder"));
        const QString path = m_dir.filePath(target);
        // Only the row with a .gps target has an old file whose contents could be lost.
        if (target.endsWith(QLatin1String(".gps")))
            writeBytes(path, "old text\r\n");
        Document document;
        typeAtEnd(document, inserted);
        try {
            document.saveAs(path);
            QFAIL("no error");
        } catch (const AppError &e) {
            // The path fills the %1 of the second row; the first message has no place for it and
            // arg() leaves it unchanged.
            QCOMPARE(e.message(), message.arg(path));
        }
        // Still modified after the failure, so the text is known to be unsaved.
        QVERIFY(document.isModified());
        if (target.endsWith(QLatin1String(".gps")))
            QCOMPARE(readBytes(path), QByteArray("old text\r\n"));
    }

    // A report's charts need the results its own run left: none, gone, or written again by a later run.
    void chartsNeedTheRunsOwnResults_data()
    {
        QTest::addColumn<QString>("results"); // "" none, "gone", "later" or "fresh"
        QTest::addColumn<QString>("problem");
        QTest::newRow("not from a run") << QString() << QStringLiteral("не после моделирования");
        QTest::newRow("results removed") << QStringLiteral("gone") << QStringLiteral("больше нет");
        QTest::newRow("written again") << QStringLiteral("later") << QStringLiteral("более поздним прогоном");
        QTest::newRow("the run's own") << QStringLiteral("fresh") << QString();
    }

    void chartsNeedTheRunsOwnResults()
    {
        QFETCH(QString, results);
        QFETCH(QString, problem);
        const QString path = m_dir.filePath(QStringLiteral("report.gps"));
        writeBytes(path, "ZELVAR-GPSS-RESULTS\t1\n");
        Document report;
        // The results file exists when it is named as the source; removing it or moving its time
        // on comes afterwards. No model is needed for this check.
        report.setRunSource(nullptr, results.isEmpty() ? QString() : path);
        if (results == QLatin1String("gone"))
            QVERIFY(QFile::remove(path));
        if (results == QLatin1String("later")) {
            QFile file(path);
            QVERIFY(file.open(QIODevice::ReadWrite));
            // The time is set ahead of the clock so that it is later than the run's own, even if
            // both fall within the same second.
            QVERIFY(
                file.setFileTime(QDateTime::currentDateTime().addSecs(5), QFileDevice::FileModificationTime));
        }
        // An empty answer means that nothing stands in the way of the charts.
        if (problem.isEmpty())
            QCOMPARE(report.chartsProblem(), QString());
        else
            QVERIFY2(report.chartsProblem().contains(problem), qPrintable(report.chartsProblem()));
    }

    // A report leads to its model while that still shows the model's file; then it can follow another.
    void reportKeepsItsModel()
    {
        // Held by a smart pointer so that the model can be destroyed while the report is still
        // alive.
        auto model = std::make_unique<Document>();
        model->setFileName(m_dir.filePath(QStringLiteral("m.gps")));
        Document report;
        report.setRunSource(model.get(), QString());
        QCOMPARE(report.model(), model.get());
        QCOMPARE(report.modelFileName(), model->fileName());

        model->setFileName(m_dir.filePath(QStringLiteral("other.gps")));
        // The link breaks when the model takes another name, but the report still remembers the
        // old one, and the reopened document is given it below.
        QCOMPARE(report.model(), nullptr);
        Document reopened;
        reopened.setFileName(report.modelFileName());
        report.followModel(&reopened);
        QCOMPARE(report.model(), &reopened);

        report.followModel(model.get());
        // The names agree again before the model is destroyed, so the null below can come only
        // from its destruction and not from a changed name. The report doesn't keep its model
        // alive.
        model->setFileName(report.modelFileName());
        model.reset();
        QCOMPARE(report.model(), nullptr);
    }

private:
    // One folder for the whole class, so a test that needs certain contents writes them itself.
    QTemporaryDir m_dir;
};

QTEST_MAIN(TestDocument)
#include "tst_document.moc"
