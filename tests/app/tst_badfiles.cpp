// Bad files met through the main window as a user meets them: files that can't be read, or are no
// text, and saves that can't be done. Each gets its message, the workbench goes on working, and no
// text of the user's is lost.
#include "document.h"
#include "editunit.h"
#include "mainunit.h"
#include "ordinaryuser.h"
#include "richedit.h"
#include "scripteddialogs.h"
#include "stubgpssfolder.h"
#include "testfiles.h"
#include "testsettings.h"
#include "textfile.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QtTest>

#include <fcntl.h>
#include <functional>
#include <sys/mount.h>
#include <unistd.h>

namespace {

enum class OpenTrouble
{
    Vanished,   // removed between the dialog and the read
    Directory,  // a folder where the file was
    Unreadable, // read permission taken away after the dialog
    TooLarge,   // far beyond what an editor window holds
    LongLine    // a file of zeros: one line of a million characters
};

enum class SaveTrouble
{
    ReadOnlyFile,   // made read-only after it was opened
    ReadOnlyFolder, // the folder closed for writing after the file was opened
    SaveAsIntoReadOnlyFolder,
    SaveAsOntoADirectory
};

void settle()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void typeAtEnd(TEditForm *editor, const QString &text)
{
    editor->REdit()->moveCursor(QTextCursor::End);
    QTest::keyClicks(editor->REdit(), text);
}

// An editor window's text as it would be saved: '\n' between lines.
QString shownText(TEditForm *editor)
{
    return editor->REdit()->toPlainText();
}

QByteArray binaryBytes(int size, quint32 seed)
{
    QRandomGenerator random(seed);
    QByteArray bytes(size, Qt::Uninitialized);
    for (char &b : bytes)
        b = char(random.bounded(256));
    return bytes;
}

// Every byte value in one file; line breaks only as CR LF, the form the editor writes them in.
QByteArray everyByteValue()
{
    QByteArray bytes;
    for (int round = 0; round < 3; ++round) {
        for (int b = 0; b < 256; ++b) {
            if (b != '\r' && b != '\n')
                bytes.append(char(b));
        }
        bytes.append("\r\n");
    }
    return bytes;
}

// Lone CRs and LFs of a binary file become CR LF, as in any text: that is the one change.
QByteArray withCrLfBreaks(const QByteArray &bytes)
{
    QByteArray out;
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const char c = bytes[i];
        if (c == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n')
            continue;
        if (c == '\r' || c == '\n')
            out.append("\r\n");
        else
            out.append(c);
    }
    return out;
}

} // namespace

Q_DECLARE_METATYPE(OpenTrouble)
Q_DECLARE_METATYPE(SaveTrouble)

class TestBadFiles : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        m_settings = std::make_unique<TestSettings>();
        // A valid GPSS directory keeps the location dialog away.
        m_gpss = storeStubGpssFolder();
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
    }

    void cleanup()
    {
        if (m_dir)
            QProcess::execute(QStringLiteral("chmod"),
                              {QStringLiteral("-R"), QStringLiteral("u+rwX"), m_dir->path()});
        m_dir.reset();
    }

    void refusedOpen_data()
    {
        QTest::addColumn<OpenTrouble>("trouble");
        QTest::addColumn<QString>("message"); // %1: the path
        const QString cannotOpen = QStringLiteral("Cannot open file %1.");
        QTest::newRow("removed after the dialog") << OpenTrouble::Vanished << cannotOpen;
        QTest::newRow("a directory") << OpenTrouble::Directory << cannotOpen;
        QTest::newRow("unreadable after the dialog") << OpenTrouble::Unreadable << cannotOpen;
        QTest::newRow("200 MB") << OpenTrouble::TooLarge
                                << QStringLiteral(
                                       "Файл %1 слишком велик (200 МБ): открываются файлы не больше ") +
                                       QString::number(TextFile::maxFileSize / (1024 * 1024)) +
                                       QStringLiteral(" МБ.");
        QTest::newRow("a line of a million zeros")
            << OpenTrouble::LongLine
            << QStringLiteral("Файл %1 не открыт: в строке 2 больше ") +
                   QString::number(TextFile::maxLineLength) + QStringLiteral(" символов.");
    }

    // The Open command closes the windows first, as it always does, then fails to read: the error box,
    // no window for the file (whose Save would empty it), and a workbench that goes on working.
    void refusedOpen()
    {
        QFETCH(OpenTrouble, trouble);
        QFETCH(QString, message);
        const QString path = m_dir->filePath(QStringLiteral("model.gps"));
        const QByteArray contents = "         GENERATE  10\r\n         TERMINATE 1\r\n";
        writeBytes(path, contents);
        if (trouble == OpenTrouble::Directory) {
            QVERIFY(QFile::remove(path));
            QVERIFY(QDir().mkdir(path));
        }
        if (trouble == OpenTrouble::TooLarge) {
            // Sparse: written in no time and taking no room.
            QFile big(path);
            QVERIFY(big.open(QIODevice::ReadWrite));
            QVERIFY(big.resize(200 * 1024 * 1024));
        }
        if (trouble == OpenTrouble::LongLine)
            writeBytes(path, "GENERATE 1\r\n" + QByteArray(1000 * 1000, '\0'));
        const OrdinaryUser user({m_dir->path(), m_settings->path(), m_gpss->path()});
        QVERIFY(user.ok());

        ScriptedDialogs dialogs;
        dialogs.openFile(path)
            .during([&] {
                if (trouble == OpenTrouble::Vanished)
                    QFile::remove(path);
                if (trouble == OpenTrouble::Unreadable)
                    QFile::setPermissions(path, QFile::WriteOwner);
            })
            .message(message.arg(path));
        TMainForm form;
        form.createEditor();
        form.findChild<QAction *>(QStringLiteral("Open1"))->trigger();
        settle();
        VERIFY_DIALOGS(dialogs);
        QCOMPARE(form.editors().size(), 0);
        QCOMPARE(form.statusText(0), QString());
        QCOMPARE(form.statusText(1), QString());

        // Still a working workbench: what is typed in a new window is saved elsewhere, byte for byte.
        form.New1Click();
        TEditForm *editor = form.activeEditor();
        QVERIFY(editor);
        QCOMPARE(shownText(editor), QString());
        const QString elsewhere = m_dir->filePath(QStringLiteral("elsewhere.gps"));
        dialogs.saveFile(elsewhere);
        typeAtEnd(editor, QStringLiteral("GENERATE 1"));
        editor->actions().SaveAs1->trigger();
        VERIFY_DIALOGS(dialogs);
        QCOMPARE(readBytes(elsewhere), QByteArray("GENERATE 1"));
        if (trouble == OpenTrouble::Unreadable) {
            QVERIFY(QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner));
            QCOMPARE(readBytes(path), contents);
        }
    }

    void binaryFileRoundTrips_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("every byte value, a model") << "bytes.gps" << everyByteValue();
        QTest::newRow("every byte value, a report") << "bytes.rpt" << everyByteValue();
        QTest::newRow("NUL bytes in model lines")
            << "nul.gps" << QByteArray("GEN\0ERATE 10\r\n\0\0\0\r\n         TERMINATE 1\0\r\n\0", 38);
        QTest::newRow("random bytes") << "random.gps" << binaryBytes(256 * 1024, 12);
        QTest::newRow("a long run of NUL bytes") << "zeros.rpt" << QByteArray(64 * 1024, '\0');
    }

    // A file that is no text opens as code page 1251 text and is written back as it came: every byte
    // stays, NUL bytes too; only its line breaks take the CR LF form, as in every file.
    void binaryFileRoundTrips()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, bytes);
        const QString path = m_dir->filePath(name);
        writeBytes(path, bytes);
        ScriptedDialogs dialogs;
        dialogs.openFile(path);
        TMainForm form;
        form.createEditor();
        form.findChild<QAction *>(QStringLiteral("Open1"))->trigger();
        settle();
        VERIFY_DIALOGS(dialogs);
        TEditForm *editor = form.activeEditor();
        QCOMPARE(editor->windowTitle(), path);
        QCOMPARE(editor->document()->text().size(), TextFile::fromBytes(bytes).size());

        QByteArray expected = withCrLfBreaks(bytes);
        if (editor->isModelMode()) {
            typeAtEnd(editor, QStringLiteral("*"));
            expected += '*';
            QCOMPARE(form.statusText(1), QStringLiteral("Изменён"));
        }
        editor->actions().Save1->trigger();
        VERIFY_DIALOGS(dialogs);
        const QByteArray saved = readBytes(path);
        QCOMPARE(saved.size(), expected.size());
        QVERIFY2(saved == expected, "the bytes written back differ from those read");
        QVERIFY(!editor->isModified());
    }

    void refusedSave_data()
    {
        QTest::addColumn<SaveTrouble>("trouble");
        QTest::addColumn<QString>("message"); // %1: the path written to
        const QString cannotCreate = QStringLiteral("Cannot create file %1.");
        QTest::newRow("file made read-only") << SaveTrouble::ReadOnlyFile << cannotCreate;
        QTest::newRow("folder made read-only") << SaveTrouble::ReadOnlyFolder << cannotCreate;
        QTest::newRow("Save As into a read-only folder")
            << SaveTrouble::SaveAsIntoReadOnlyFolder << cannotCreate;
        QTest::newRow("Save As onto a directory") << SaveTrouble::SaveAsOntoADirectory << cannotCreate;
    }

    // A save that can't be done says so; the text stays, still marked as changed, the old file is as
    // it was, closing still asks, and a save into a good place then works.
    void refusedSave()
    {
        QFETCH(SaveTrouble, trouble);
        QFETCH(QString, message);
        QDir dir(m_dir->path());
        QVERIFY(dir.mkdir(QStringLiteral("models")) && dir.mkdir(QStringLiteral("locked")));
        const QString path = dir.filePath(QStringLiteral("models/bank.gps"));
        const QByteArray old = "         GENERATE  10\r\n";
        writeBytes(path, old);
        const QString locked = dir.filePath(QStringLiteral("locked"));
        const OrdinaryUser user({m_dir->path(), m_settings->path(), m_gpss->path()});
        QVERIFY(user.ok());

        ScriptedDialogs dialogs;
        dialogs.openFile(path);
        TMainForm form;
        form.createEditor();
        form.findChild<QAction *>(QStringLiteral("Open1"))->trigger();
        settle();
        TEditForm *editor = form.activeEditor();
        typeAtEnd(editor, QStringLiteral("         TERMINATE 1"));
        const QString text = shownText(editor);

        QString target = path;
        QAction *command = editor->actions().Save1;
        switch (trouble) {
        case SaveTrouble::ReadOnlyFile:
            QVERIFY(QFile::setPermissions(path, QFile::ReadOwner));
            break;
        case SaveTrouble::ReadOnlyFolder:
            QVERIFY(QFile::setPermissions(QFileInfo(path).path(), QFile::ReadOwner | QFile::ExeOwner));
            break;
        case SaveTrouble::SaveAsIntoReadOnlyFolder:
            QVERIFY(QFile::setPermissions(locked, QFile::ReadOwner | QFile::ExeOwner));
            target = locked + QStringLiteral("/bank.gps");
            dialogs.saveFile(target);
            command = editor->actions().SaveAs1;
            break;
        case SaveTrouble::SaveAsOntoADirectory:
            target = locked;
            dialogs.saveFile(target);
            command = editor->actions().SaveAs1;
            break;
        }
        dialogs.message(message.arg(target));
        command->trigger();
        VERIFY_DIALOGS(dialogs);
        QCOMPARE(shownText(editor), text);
        QVERIFY(editor->isModified());
        QCOMPARE(form.statusText(1), QStringLiteral("Изменён"));
        QVERIFY(QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner));
        QCOMPARE(readBytes(path), old);
        QVERIFY(!QFileInfo::exists(locked + QStringLiteral("/bank.gps")));

        // Closing still asks; Cancel keeps the window and its text.
        dialogs.message(QStringLiteral("Файл %1 был изменен.\rСохранить?").arg(QFileInfo(target).fileName()),
                        QMessageBox::Cancel);
        editor->actions().Close1->trigger();
        settle();
        VERIFY_DIALOGS(dialogs);
        QCOMPARE(form.activeEditor(), editor);

        const QString good = dir.filePath(QStringLiteral("saved.gps"));
        dialogs.saveFile(good);
        editor->actions().SaveAs1->trigger();
        VERIFY_DIALOGS(dialogs);
        QCOMPARE(readBytes(good), TextFile::toBytes(text));
        QVERIFY(!editor->isModified());
        QCOMPARE(form.statusText(1), QString());
    }

    // A full disk fails the save; the old file is untouched, since a save writes a new file and only
    // then puts it in the old one's place. Mounting a small disk needs root.
    void fullDiskKeepsTheOldFile()
    {
        if (::geteuid() != 0)
            QSKIP("mounting a small disk needs root");
        const QString disk = m_dir->filePath(QStringLiteral("disk"));
        QVERIFY(QDir().mkdir(disk));
        if (::mount("tmpfs", QFile::encodeName(disk).constData(), "tmpfs", 0, "size=256k") != 0)
            QSKIP("this machine lets no file system be mounted here");
        const auto unmount = qScopeGuard([&] { ::umount2(QFile::encodeName(disk).constData(), MNT_DETACH); });
        const QString path = disk + QStringLiteral("/bank.gps");
        const QByteArray old = "         GENERATE  10\r\n         TERMINATE 1\r\n";
        writeBytes(path, old);
        // Fill the rest of the disk, to the last byte.
        const QString filler = disk + QStringLiteral("/filler");
        {
            const int fd = ::open(QFile::encodeName(filler).constData(), O_WRONLY | O_CREAT, 0644);
            QVERIFY(fd >= 0);
            const QByteArray block(4096, 'f');
            while (::write(fd, block.constData(), block.size()) > 0) {
            }
            while (::write(fd, "f", 1) > 0) {
            }
            ::close(fd);
        }

        ScriptedDialogs dialogs;
        dialogs.openFile(path);
        TMainForm form;
        form.createEditor();
        form.findChild<QAction *>(QStringLiteral("Open1"))->trigger();
        settle();
        TEditForm *editor = form.activeEditor();
        typeAtEnd(editor, QStringLiteral("         START     100"));
        const QString text = shownText(editor);
        dialogs.message(QString());
        editor->actions().Save1->trigger();
        VERIFY_DIALOGS(dialogs);
        const QString shown = dialogs.seen().last().message.text;
        QVERIFY2(shown.startsWith(QStringLiteral("Не удаётся записать файл %1 (").arg(path)) &&
                     shown.endsWith(QStringLiteral("): файл остался прежним.")),
                 qPrintable(shown));
        QCOMPARE(readBytes(path), old);
        QCOMPARE(QDir(disk).entryList(QDir::Files | QDir::Hidden), QStringList({"bank.gps", "filler"}));
        QCOMPARE(shownText(editor), text);
        QVERIFY(editor->isModified());
        QCOMPARE(form.statusText(1), QStringLiteral("Изменён"));

        // Room made, the same Save goes through.
        QVERIFY(QFile::remove(filler));
        editor->actions().Save1->trigger();
        VERIFY_DIALOGS(dialogs);
        QCOMPARE(readBytes(path), TextFile::toBytes(text));
        QVERIFY(!editor->isModified());
    }

private:
    std::unique_ptr<TestSettings> m_settings;
    std::unique_ptr<QTemporaryDir> m_gpss;
    std::unique_ptr<QTemporaryDir> m_dir;
};

QTEST_MAIN(TestBadFiles)
#include "tst_badfiles.moc"
