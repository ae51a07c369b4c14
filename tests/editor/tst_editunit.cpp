#include "apperror.h"
#include "editoractions.h"
#include "editunit.h"
#include "fakehost.h"
#include "richedit.h"
#include "scripteddialogs.h"
#include "testfiles.h"
#include "testsettings.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QMenu>
#include <QMimeData>
#include <QPointer>
#include <QPrinter>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTextDocument>
#include <memory>

namespace {

// The page count a PDF's page tree declares; -1 when there is none.
int pdfPageCount(const QByteArray &pdf)
{
    const QRegularExpressionMatch m =
        QRegularExpression(QStringLiteral("/Type /Pages[^>]*/Count (\\d+)")).match(QString::fromLatin1(pdf));
    return m.hasMatch() ? m.captured(1).toInt() : -1;
}

// The pages the whole of source takes when Qt itself prints it to a PDF on a default printer.
int pagesOfWholeText(const QTextDocument *source, const QString &pdf)
{
    std::unique_ptr<QTextDocument> copy(source->clone());
    QPrinter printer;
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdf);
    copy->print(&printer);
    return pdfPageCount(readBytes(pdf));
}

void typeText(TEditForm *editor, const char *text)
{
    QTest::keyClicks(editor->REdit(), QLatin1String(text));
}

} // namespace

class TestEditUnit : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        QApplication::clipboard()->clear();
        QVERIFY(m_dir.isValid());
    }

    void newWindowIsUntitledModel()
    {
        FakeHost host;
        TEditForm *editor = host.create();
        QCOMPARE(editor->windowTitle(), QStringLiteral("noname.gps"));
        QCOMPARE(editor->fileName(), QStringLiteral("noname.gps"));
        QVERIFY(editor->isModelMode());
        QVERIFY(!editor->REdit()->isReadOnly());
        QVERIFY(editor->actions().Start1->isEnabled());
        QVERIFY(editor->actions().PpDesign->isEnabled());
        QCOMPARE(host.panels[0], QStringLiteral(" 1: 1"));
        QCOMPARE(host.panels[1], QString());
    }

    // The text is shown in the control's fixed-pitch font, not the application's.
    void textIsShownInTheControlsFont()
    {
        FakeHost host;
        TEditForm *editor = host.create();
        QCOMPARE(editor->REdit()->font().family(), QStringLiteral("Courier New"));
        QCOMPARE(editor->REdit()->document()->defaultFont(), editor->REdit()->font());
    }

    void windowCreatedWhileTitledHasNoNameYet()
    {
        FakeHost host;
        host.untitled = false;
        TEditForm *editor = host.create();
        QCOMPARE(editor->windowTitle(), QStringLiteral("noname.gps"));
        QCOMPARE(editor->fileName(), QString());
    }

    void menusHaveTheirCaptionsAndShortcuts()
    {
        FakeHost host;
        TEditForm *editor = host.create();
        QStringList titles;
        for (QMenu *menu : editor->menus())
            titles << menu->title();
        QCOMPARE(titles, (QStringList{QStringLiteral("&Файл"), QStringLiteral("&Правка"),
                                      QStringLiteral("Объе&кты"), QStringLiteral("&Моделирование"),
                                      QStringLiteral("&Окно"), QStringLiteral("&?")}));
        const QList<QPair<QString, QString>> shortcuts = {
            {QStringLiteral("New1"), QStringLiteral("Ctrl+N")},
            {QStringLiteral("Open1"), QStringLiteral("Ctrl+O")},
            {QStringLiteral("Close1"), QStringLiteral("Alt+F4")},
            {QStringLiteral("Save1"), QStringLiteral("Ctrl+S")},
            {QStringLiteral("Print1"), QStringLiteral("Ctrl+P")},
            {QStringLiteral("Undo1"), QStringLiteral("Ctrl+Z")},
            {QStringLiteral("Cut1"), QStringLiteral("Ctrl+X")},
            {QStringLiteral("Copy1"), QStringLiteral("Ctrl+C")},
            {QStringLiteral("Paste1"), QStringLiteral("Ctrl+V")},
            {QStringLiteral("SelAll"), QStringLiteral("Ctrl+A")},
            {QStringLiteral("Start1"), QStringLiteral("Ctrl+F9")},
            {QStringLiteral("PpMnuHelp"), QStringLiteral("F1")},
            {QStringLiteral("SaveAs1"), QString()},
        };
        for (const auto &[name, keys] : shortcuts)
            QCOMPARE(editorAction(editor, name)->shortcut().toString(), keys);
    }

    void forwardingItemsCallTheMainWindow()
    {
        FakeHost host;
        TEditForm *editor = host.create();
        for (const char *name : {"New1", "Open1", "Exit1", "Contents1", "About1", "Tile1", "Cascade1"})
            editorAction(editor, QLatin1String(name))->trigger();
        QCOMPARE(host.calls, (QStringList{QStringLiteral("New1Click"), QStringLiteral("Open1Click"),
                                          QStringLiteral("Exit1Click"), QStringLiteral("Contents1Click"),
                                          QStringLiteral("About1Click"), QStringLiteral("tile"),
                                          QStringLiteral("cascade")}));
    }

    void loadFileChoosesTheMode_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("model");
        QTest::newRow("model") << "bank.Gps" << true;
        QTest::newRow("report") << "bank.rpt" << false;
        QTest::newRow("no extension") << "bank" << false;
    }

    void loadFileChoosesTheMode()
    {
        QFETCH(QString, name);
        QFETCH(bool, model);
        const QString path = m_dir.filePath(name);
        QDir().mkpath(QFileInfo(path).absolutePath());
        writeBytes(path, "GENERATE 10\r\n");
        FakeHost host;
        TEditForm *editor = host.create();
        editor->LoadFile(path);
        QCOMPARE(editor->windowTitle(), path);
        QCOMPARE(editor->fileName(), path);
        QCOMPARE(editor->REdit()->isReadOnly(), !model);
        QCOMPARE(editor->actions().Start1->isEnabled(), model);
        QCOMPARE(editor->actions().Experiment1->isEnabled(), model);
        QCOMPARE(editor->actions().PpDesign->isEnabled(), model);
        QCOMPARE(editor->menus().at(3)->isEnabled(), model);
        QVERIFY(!editor->isModified());
        QCOMPARE(host.panels[1], QString());
    }

    void loadFileOfAMissingFileFails()
    {
        FakeHost host;
        TEditForm *editor = host.create();
        const QString path = m_dir.filePath(QStringLiteral("missing.gps"));
        try {
            editor->LoadFile(path);
            QFAIL("no error");
        } catch (const AppError &e) {
            QCOMPARE(e.message(), QStringLiteral("Cannot open file ") + path);
        }
        QCOMPARE(editor->windowTitle(), path);
        QCOMPARE(editor->REdit()->toPlainText(), QString());
        QVERIFY(editor->isModelMode());
        // The failed load leaves nothing behind that could swallow the first edit's marker.
        typeText(editor, "a");
        QCOMPARE(host.panels[1], QStringLiteral("Изменён"));
        QVERIFY(editor->isModified());
    }

    void failedLoadOfAReportMakesTheWindowReadOnly()
    {
        FakeHost host;
        TEditForm *editor = host.create();
        try {
            editor->LoadFile(m_dir.filePath(QStringLiteral("missing.rpt")));
            QFAIL("no error");
        } catch (const AppError &) {
        }
        QVERIFY(editor->REdit()->isReadOnly());
        QVERIFY(!editor->actions().Start1->isEnabled());
    }

    void markerFollowsEditsAndSave()
    {
        const QString path = m_dir.filePath(QStringLiteral("marker.gps"));
        writeBytes(path, "x\r\n");
        FakeHost host;
        TEditForm *editor = host.create();
        editor->LoadFile(path);
        QCOMPARE(host.panels[1], QString());
        typeText(editor, "a");
        QCOMPARE(host.panels[1], QStringLiteral("Изменён"));
        QVERIFY(editor->isModified());
        editor->Save1Click();
        QCOMPARE(host.panels[1], QString());
        QVERIFY(!editor->isModified());
        QCOMPARE(readBytes(path), QByteArray("ax\r\n"));
        // Undo back to the saved text takes the marker away; another edit brings it back.
        typeText(editor, "b");
        QCOMPARE(host.panels[1], QStringLiteral("Изменён"));
        QTest::keyClick(editor->REdit(), Qt::Key_Z, Qt::ControlModifier);
        QVERIFY(!editor->isModified());
        QCOMPARE(host.panels[1], QString());
        typeText(editor, "c");
        QCOMPARE(host.panels[1], QStringLiteral("Изменён"));
        // Another window blanked the shared panel: the next edit here shows the marker again.
        host.panels[1].clear();
        typeText(editor, "d");
        QCOMPARE(host.panels[1], QStringLiteral("Изменён"));
    }

    void saveInUntitledWindowAsksForAName()
    {
        ScriptedDialogs dialogs;
        dialogs.saveFile(QString());
        FakeHost host;
        TEditForm *editor = host.create();
        typeText(editor, "abc");
        editor->Save1Click();
        VERIFY_DIALOGS(dialogs);
        const Dialogs::FileRequest request = dialogs.seen().at(0).request;
        QCOMPARE(request.title, QStringLiteral("Сохранить файл GPSS..."));
        QCOMPARE(request.filter, QStringLiteral("Модель (*.gps);;Отчет (*.rpt)"));
        QCOMPARE(request.fileName, QStringLiteral("noname"));
        QCOMPARE(request.defaultSuffix, QStringLiteral("gps"));
        // Cancelled: nothing changes.
        QCOMPARE(editor->windowTitle(), QStringLiteral("noname.gps"));
        QVERIFY(host.untitled);
        QVERIFY(editor->isModified());
        QVERIFY(!QFile::exists(QStringLiteral("noname.gps")));
    }

    void saveAsWritesAndNamesTheWindow()
    {
        const QString path = m_dir.filePath(QStringLiteral("saved.gps"));
        ScriptedDialogs dialogs;
        dialogs.saveFile(path);
        FakeHost host;
        TEditForm *editor = host.create();
        typeText(editor, "GENERATE 5");
        editor->SaveAs1Click();
        VERIFY_DIALOGS(dialogs);
        QCOMPARE(readBytes(path), QByteArray("GENERATE 5"));
        QCOMPARE(editor->windowTitle(), path);
        QCOMPARE(editor->fileName(), path);
        QVERIFY(!host.untitled);
        QCOMPARE(host.panels[1], QString());
        // Saved once, Save writes in place.
        typeText(editor, "0");
        editor->Save1Click();
        QCOMPARE(readBytes(path), QByteArray("GENERATE 50"));
    }

    // Each window knows whether it has a file: an untitled window asks even after another window's
    // Save As, and a loaded window saves in place however the main window's flag stands.
    void untitledBelongsToEachWindow()
    {
        const QString named = m_dir.filePath(QStringLiteral("a.gps"));
        const QString loaded = m_dir.filePath(QStringLiteral("loaded.gps"));
        writeBytes(loaded, "old");
        ScriptedDialogs dialogs;
        dialogs.saveFile(named).saveFile(QString());
        FakeHost host;
        TEditForm *first = host.create();
        TEditForm *second = host.create();
        TEditForm *third = host.create();
        third->LoadFile(loaded);
        typeText(first, "a");
        first->SaveAs1Click();
        typeText(second, "b");
        second->Save1Click();
        host.untitled = true;
        typeText(third, "x");
        third->Save1Click();
        VERIFY_DIALOGS(dialogs);
        QVERIFY(!QFile::exists(QDir::current().filePath(QStringLiteral("noname.gps"))));
        QCOMPARE(readBytes(loaded), QByteArray("xold"));
    }

    void failedSaveKeepsTheDocumentModified_data()
    {
        QTest::addColumn<QString>("target");
        QTest::newRow("a directory") << "folder";
        QTest::newRow("under a file") << "plain/inside.gps";
    }

    void failedSaveKeepsTheDocumentModified()
    {
        QFETCH(QString, target);
        QDir(m_dir.path()).mkpath(QStringLiteral("folder"));
        writeBytes(m_dir.filePath(QStringLiteral("plain")), "file");
        const QString path = m_dir.filePath(target);
        ScriptedDialogs dialogs;
        dialogs.saveFile(path).message(QStringLiteral("Cannot create file ") + path + u'.');
        FakeHost host;
        TEditForm *editor = host.create();
        typeText(editor, "text");
        editor->actions().SaveAs1->trigger();
        VERIFY_DIALOGS(dialogs);
        QCOMPARE(dialogs.seen().last().message.caption, QStringLiteral("Zelvar"));
        QVERIFY(editor->isModified());
        QCOMPARE(host.panels[1], QStringLiteral("Изменён"));
        // Asked to close, it still offers to save.
        dialogs.message(QStringLiteral("Файл ") + QFileInfo(path).fileName() +
                            QStringLiteral(" был изменен.\rСохранить?"),
                        QMessageBox::Cancel);
        QPointer<TEditForm> guard(editor);
        QVERIFY(!editor->FormCloseQuery());
        QVERIFY(guard);
    }

    void unencodableCharacterRefusesTheSave()
    {
        const QString path = m_dir.filePath(QStringLiteral("wide.gps"));
        ScriptedDialogs dialogs;
        dialogs.saveFile(path).message(QStringLiteral("Строка 2, столбец 3: символ U+4E2D нельзя записать в "
                                                      "кодировке Windows-1251. Файл не сохранён."));
        FakeHost host;
        TEditForm *editor = host.create();
        editor->REdit()->insertPlainText(QStringLiteral("Модель €\nab") + QChar(0x4E2D) +
                                         QStringLiteral("cd"));
        editor->actions().Save1->trigger();
        VERIFY_DIALOGS(dialogs);
        QVERIFY(!QFile::exists(path));
        QVERIFY(editor->isModified());
        QCOMPARE(host.panels[1], QStringLiteral("Изменён"));
    }

    void closeQuestion_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<QString>("saveAs"); // answer of the Save As dialog, if it comes
        QTest::addColumn<bool>("closes");
        QTest::addColumn<bool>("written");
        QTest::newRow("cancel") << int(QMessageBox::Cancel) << QString() << false << false;
        QTest::newRow("no") << int(QMessageBox::No) << QString() << true << false;
        QTest::newRow("yes, named") << int(QMessageBox::Yes) << "closed.gps" << true << true;
        QTest::newRow("yes, save as cancelled") << int(QMessageBox::Yes) << "" << false << false;
    }

    void closeQuestion()
    {
        QFETCH(int, answer);
        QFETCH(QString, saveAs);
        QFETCH(bool, closes);
        QFETCH(bool, written);
        const QString path = saveAs.isEmpty() ? QString() : m_dir.filePath(saveAs);
        ScriptedDialogs dialogs;
        dialogs.message(QStringLiteral("Файл noname.gps был изменен.\rСохранить?"),
                        QMessageBox::StandardButton(answer));
        if (answer == QMessageBox::Yes)
            dialogs.saveFile(path);
        FakeHost host;
        TEditForm *editor = host.create();
        typeText(editor, "model");
        QPointer<TEditForm> alive(editor);
        editor->Close1Click();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        VERIFY_DIALOGS(dialogs);
        QCOMPARE(dialogs.seen().at(0).message.caption, QStringLiteral("Confirm"));
        QCOMPARE(alive.isNull(), closes);
        if (!closes) {
            QCOMPARE(editor->REdit()->toPlainText(), QStringLiteral("model"));
            QCOMPARE(host.panels[1], QStringLiteral("Изменён"));
        } else {
            QCOMPARE(host.panels[0], QString());
            QCOMPARE(host.panels[1], QString());
        }
        QCOMPARE(!path.isEmpty() && QFile::exists(path), written);
    }

    void closingAnUnchangedWindowAsksNothing()
    {
        ScriptedDialogs dialogs;
        FakeHost host;
        QPointer<TEditForm> editor = host.create();
        editor->Close1Click();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        VERIFY_DIALOGS(dialogs);
        QVERIFY(editor.isNull());
        QCOMPARE(host.panels[0], QString());
    }

    void editMenuEnabling()
    {
        FakeHost host;
        TEditForm *editor = host.create();
        editor->Edit1Click();
        for (const char *name : {"Paste1", "PpMnuIns", "Cut1", "PpmnuCut", "Copy1", "PpMnuCopy", "Undo1"})
            QVERIFY2(!editorAction(editor, QLatin1String(name))->isEnabled(), name);
        QVERIFY(editor->actions().SelAll->isEnabled());

        QApplication::clipboard()->setText(QStringLiteral("clip"));
        typeText(editor, "abc");
        editor->REdit()->selectAll();
        editor->Edit1Click();
        for (const char *name : {"Paste1", "PpMnuIns", "Cut1", "PpmnuCut", "Copy1", "PpMnuCopy", "Undo1"})
            QVERIFY2(editorAction(editor, QLatin1String(name))->isEnabled(), name);
    }

    void editShortcutsFollowTheEnabling()
    {
        FakeHost host;
        TEditForm *editor = host.create();
        RichEdit *edit = editor->REdit();
        edit->setFocus();
        typeText(editor, "abc");
        // Nothing selected: Ctrl+C and Ctrl+X do nothing; nothing on the clipboard: Ctrl+V neither.
        QTest::keyClick(edit, Qt::Key_C, Qt::ControlModifier);
        QTest::keyClick(edit, Qt::Key_X, Qt::ControlModifier);
        QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(edit->toPlainText(), QStringLiteral("abc"));
        QVERIFY(QApplication::clipboard()->text().isEmpty());

        QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(edit, Qt::Key_X, Qt::ControlModifier);
        QCOMPARE(edit->toPlainText(), QString());
        QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("abc"));
        QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
        QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(edit->toPlainText(), QStringLiteral("abcabc"));
        QTest::keyClick(edit, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(edit->toPlainText(), QStringLiteral("abc"));
    }

    void caretPosition()
    {
        FakeHost host;
        TEditForm *editor = host.create();
        RichEdit *edit = editor->REdit();
        edit->setPlainText(QStringLiteral("first\nsecond\nthird line"));
        QTextCursor c = edit->textCursor();
        c.setPosition(0);
        edit->setTextCursor(c);
        QTest::keyRelease(edit, Qt::Key_Shift);
        QCOMPARE(host.panels[0], QStringLiteral("1: 1"));
        c.setPosition(QStringLiteral("first\nsecond\n").size() + 4);
        edit->setTextCursor(c);
        QTest::keyRelease(edit, Qt::Key_Right);
        QCOMPARE(host.panels[0], QStringLiteral("3: 5"));
        // A selection counts from its start; a mouse press shows where it put the caret.
        c.setPosition(7);
        c.setPosition(20, QTextCursor::KeepAnchor);
        edit->setTextCursor(c);
        QTest::keyRelease(edit, Qt::Key_Shift);
        QCOMPARE(host.panels[0], QStringLiteral("2: 2"));
        QTest::mouseClick(edit->viewport(), Qt::LeftButton, {}, QPoint(2, 2));
        QCOMPARE(host.panels[0], QStringLiteral("1: 1"));
    }

    void pasteShowsTheCaret()
    {
        FakeHost host;
        TEditForm *editor = host.create();
        QApplication::clipboard()->setText(QStringLiteral("a\nbcd"));
        editor->Paste1Click();
        QCOMPARE(host.panels[0], QStringLiteral("2: 4"));
    }

    void reportWindowIgnoresTypingAndStart()
    {
        const QString path = m_dir.filePath(QStringLiteral("r.rpt"));
        writeBytes(path, "REPORT\r\n");
        FakeHost host;
        host.gpss = QStringLiteral("/nonexistent/");
        ScriptedDialogs dialogs; // a run would show an error
        TEditForm *editor = host.create();
        editor->LoadFile(path);
        typeText(editor, "x");
        QTest::keyClick(editor->REdit(), Qt::Key_F9, Qt::ControlModifier);
        editor->Start1Click();
        VERIFY_DIALOGS(dialogs);
        QCOMPARE(editor->REdit()->toPlainText(), QStringLiteral("REPORT\n"));
        QCOMPARE(host.panels[1], QString());
    }

    void reportWindowsGoWithTheirModel()
    {
        const QString path = m_dir.filePath(QStringLiteral("owned.rpt"));
        writeBytes(path, "R");
        FakeHost host;
        TEditForm *model = host.create();
        QPointer<TEditForm> report = host.createOwnedEditor(model);
        report->LoadFile(path);
        model->Close1Click();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(report.isNull());
    }

    // The whole text is printed, also when the print dialog comes back with a page range. The text
    // ends with a page of its own last line, so that a print short of even one line shows.
    void printWritesTheWholeText()
    {
        const QString all = m_dir.filePath(QStringLiteral("all.pdf"));
        const QString ranged = m_dir.filePath(QStringLiteral("ranged.pdf"));
        const QString reference = m_dir.filePath(QStringLiteral("reference.pdf"));
        auto toPdf = [](const QString &pdf, bool askForPageTwo) {
            return [pdf, askForPageTwo](QPrinter *printer) {
                printer->setOutputFormat(QPrinter::PdfFormat);
                printer->setOutputFileName(pdf);
                if (askForPageTwo) {
                    printer->setPrintRange(QPrinter::PageRange);
                    printer->setFromTo(2, 2);
                }
                return true;
            };
        };
        FakeHost host;
        TEditForm *editor = host.create();
        const auto text = [](int count) {
            QStringList lines;
            for (int i = 0; i < count; ++i)
                lines << QStringLiteral("LINE%1 GENERATE 10").arg(i);
            return lines.join(u'\n');
        };
        editor->REdit()->setPlainText(text(200));
        const int pages = pagesOfWholeText(editor->REdit()->document(), reference);
        QVERIFY2(pages >= 3, qPrintable(QString::number(pages)));
        // The fewest lines that still fill that many pages.
        int fewest = 1;
        for (int most = 200; fewest < most;) {
            const int middle = (fewest + most) / 2;
            editor->REdit()->setPlainText(text(middle));
            if (pagesOfWholeText(editor->REdit()->document(), reference) < pages)
                fewest = middle + 1;
            else
                most = middle;
        }
        editor->REdit()->setPlainText(text(fewest - 1));
        QCOMPARE(pagesOfWholeText(editor->REdit()->document(), reference), pages - 1);
        editor->REdit()->setPlainText(text(fewest));

        ScriptedDialogs dialogs;
        dialogs.print([](QPrinter *) { return false; }).print(toPdf(all, false)).print(toPdf(ranged, true));
        editor->Print1Click();
        QVERIFY(!QFile::exists(all));
        editor->Print1Click();
        editor->Print1Click();
        VERIFY_DIALOGS(dialogs);
        QCOMPARE(pdfPageCount(readBytes(all)), pages);
        QCOMPARE(pdfPageCount(readBytes(ranged)), pages);
    }

private:
    TestSettings m_settings;
    QTemporaryDir m_dir;
};

QTEST_MAIN(TestEditUnit)
#include "tst_editunit.moc"
