#include "apperror.h"
#include "recoverystore.h"
#include "recoverywriter.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

using RecoveryRecord::Record;

namespace {

const QDateTime kTime = QDateTime(QDate(2026, 3, 1), QTime(12, 30, 15, 250), Qt::UTC);

QByteArray bytesOf(const QString &file)
{
    QFile in(file);
    return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray();
}

void writeBytes(const QString &file, const QByteArray &bytes)
{
    QFile out(file);
    QVERIFY(out.open(QIODevice::WriteOnly));
    out.write(bytes);
}

// A session folder without a lock, as a workbench leaves it when it dies between its start and
// taking the lock, or when the lock file is lost: nobody runs it.
QString leftSession(const QString &root, const QString &name)
{
    QDir(root).mkpath(name);
    return QDir(root).filePath(name);
}

} // namespace

// The child side of leftBehindByAKilledWorkbench: opens a session, writes one record, says where,
// and waits to be killed.
static int writeAndWait(const QString &root)
{
    RecoveryStore store(root);
    store.open();
    const QString file = store.newRecordFile();
    RecoveryStore::write(file, {QString(), kTime, 3, QStringLiteral("GENERATE 1\nкасса")});
    std::printf("%s\n", qPrintable(file));
    std::fflush(stdout);
    for (;;)
        QThread::sleep(1);
}

class TestRecoveryStore : public QObject
{
    Q_OBJECT

private slots:
    void recordsRoundTrip_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("text");
        QTest::newRow("unnamed, empty") << QString() << QString();
        QTest::newRow("cyrillic model") << QStringLiteral("/tmp/модели/банк.gps")
                                        << QStringLiteral("* Банк\n  GENERATE 10,5\n  TERMINATE 1\n");
        // Save refuses these, the recovery file keeps them.
        QTest::newRow("beyond code page 1251")
            << QStringLiteral("/tmp/a.gps") << QStringLiteral("€ 中文 😀 a\u00A0b\u2028c");
        // Written in pieces: a pair across a piece's end stays whole.
        QTest::newRow("large, pairs everywhere")
            << QStringLiteral("/tmp/a.gps") << QStringLiteral("ж😀").repeated(200000);
        QTest::newRow("lone surrogate")
            << QString() << QStringLiteral("a") + QChar(0xD800) + QStringLiteral("b");
        QTest::newRow("header-like text")
            << QStringLiteral("/tmp/\"x\"\n.gps") << QStringLiteral("ZELVAR RECOVERY 1\n{\"bytes\":1}\n");
    }
    void recordsRoundTrip()
    {
        QFETCH(QString, path);
        QFETCH(QString, text);
        QTemporaryDir dir;
        RecoveryStore store(dir.path());
        store.open();
        const QString file = store.newRecordFile();
        QVERIFY(file.startsWith(store.sessionFolder()));
        RecoveryStore::write(file, {path, kTime, 42, text});
        const Record back = RecoveryStore::read(file);
        QCOMPARE(back.path, path);
        QCOMPARE(back.text, QString(text).replace(QChar(0xD800), u'?'));
        QCOMPARE(back.caret, 42);
        QCOMPARE(back.time, kTime);
        // Written again: replaced whole.
        RecoveryStore::write(file, {path, kTime, 1, QStringLiteral("x")});
        QCOMPARE(RecoveryStore::read(file).text, QStringLiteral("x"));
        RecoveryStore::remove(file);
        QVERIFY(!QFile::exists(file));
    }

    void damagedRecordsAreSetAside_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("reason");
        const QByteArray whole =
            RecoveryRecord::encode({QString(), kTime, 0, QStringLiteral("GENERATE 1\nкасса")});
        QTest::newRow("cut in the text") << whole.left(whole.size() - 3) << "текст записан не весь";
        QTest::newRow("cut in the header") << whole.left(30) << "заголовок оборван";
        QTest::newRow("empty") << QByteArray() << "это не файл восстановления";
        QTest::newRow("another file") << QByteArray("GENERATE 1\r\n") << "это не файл восстановления";
        QTest::newRow("header not json")
            << QByteArray("ZELVAR RECOVERY 1\n{bytes:0}\n") << "заголовок повреждён";
        QTest::newRow("longer than said") << whole + "x"
                                          << "текст записан не весь";
    }
    void damagedRecordsAreSetAside()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, reason);
        QTemporaryDir dir;
        const QString session = leftSession(dir.path(), QStringLiteral("old"));
        writeBytes(session + QStringLiteral("/1.zvr"), bytes);
        RecoveryStore::write(session + QStringLiteral("/2.zvr"),
                             {QStringLiteral("/m.gps"), kTime, 0, QStringLiteral("ok")});

        RecoveryStore store(dir.path());
        store.open();
        QStringList problems;
        const QList<RecoveryStore::Left> left = store.claimLeft(problems);
        QCOMPARE(left.size(), 1);
        QCOMPARE(left.at(0).record.text, QStringLiteral("ok"));
        QCOMPARE(problems.size(), 1);
        QVERIFY2(problems.at(0).contains(reason), qPrintable(problems.at(0)));
        // Kept for the user to look at, not deleted.
        const QString kept = dir.filePath(QStringLiteral("damaged/old-1.zvr"));
        QVERIFY2(problems.at(0).contains(kept), qPrintable(problems.at(0)));
        QCOMPARE(bytesOf(kept), bytes);
        store.releaseLeft();
        QVERIFY(!QFileInfo::exists(session));
        // Asked again, nothing is offered twice.
        QVERIFY(store.claimLeft(problems).isEmpty());
    }

    // Two workbenches at once: neither offers the other's records while it runs; once one is
    // killed, its records are offered to one workbench only.
    void leftBehindByAKilledWorkbench()
    {
        QTemporaryDir dir;
        RecoveryStore mine(dir.path());
        mine.open();
        RecoveryStore::write(mine.newRecordFile(), {QString(), kTime, 0, QStringLiteral("mine")});

        QProcess other;
        other.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("--write-and-wait"), dir.path()});
        QVERIFY2(other.waitForReadyRead(30000), "the other workbench never said where it wrote");
        const QString written = QString::fromLocal8Bit(other.readLine()).trimmed();
        QCOMPARE(RecoveryStore::read(written).text, QStringLiteral("GENERATE 1\nкасса"));

        QStringList problems;
        QVERIFY(mine.claimLeft(problems).isEmpty());
        RecoveryStore third(dir.path());
        third.open();
        QVERIFY(third.claimLeft(problems).isEmpty()); // neither the running one's nor mine

        other.kill();
        QVERIFY(other.waitForFinished(30000));
        const QList<RecoveryStore::Left> left = mine.claimLeft(problems);
        QCOMPARE(left.size(), 1);
        QCOMPARE(left.at(0).file, written);
        QCOMPARE(left.at(0).record.caret, 3);
        QVERIFY(third.claimLeft(problems).isEmpty()); // claimed by mine meanwhile
        QVERIFY(problems.isEmpty());
    }

    void normalEndLeavesNothing()
    {
        QTemporaryDir dir;
        QString session;
        {
            RecoveryStore store(dir.path());
            store.open();
            session = store.sessionFolder();
            RecoveryStore::write(store.newRecordFile(), {QString(), kTime, 0, QStringLiteral("x")});
        }
        QVERIFY(!QFileInfo::exists(session));
        QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());
    }

    // The writer applies edits to its copy in order; a write sees the text as it stood when asked.
    void writerFollowsEdits()
    {
        QTemporaryDir dir;
        RecoveryStore store(dir.path());
        store.open();
        const QString file = store.newRecordFile();
        RecoveryWriter writer;
        writer.setText(file, QStringLiteral("GENERATE 1\nTERMINATE 1"));
        writer.edit(file, 8, 0, QStringLiteral(" 10,"), 26);
        writer.write(file, {QStringLiteral("/m.gps"), kTime, 5, {}});
        writer.edit(file, 0, 8, QStringLiteral("Касса"), 23);
        writer.finish();
        QCOMPARE(RecoveryStore::read(file).text, QStringLiteral("GENERATE 10, 1\nTERMINATE 1"));
        writer.write(file, {QStringLiteral("/m.gps"), kTime, 5, {}});
        writer.finish();
        QCOMPARE(RecoveryStore::read(file).text, QStringLiteral("Касса 10, 1\nTERMINATE 1"));

        // An edit the copy can't follow: the text is asked for again, and nothing wrong is written.
        QSignalSpy lost(&writer, &RecoveryWriter::textLost);
        writer.edit(file, 3, 1, QStringLiteral("xy"), 99);
        writer.write(file, {QStringLiteral("/m.gps"), kTime, 5, {}});
        writer.finish();
        QTRY_COMPARE(lost.size(), 1);
        QCOMPARE(lost.at(0).at(0).toString(), file);
        QCOMPARE(RecoveryStore::read(file).text, QStringLiteral("Касса 10, 1\nTERMINATE 1"));

        // A removal wins over a write asked for before it.
        writer.write(file, {QString(), kTime, 0, {}});
        writer.remove(file);
        writer.finish();
        QVERIFY(!QFile::exists(file));
    }

    // A record that can't be written is said once, not for every write, and again after one went well.
    void writerSaysAFailureOnce()
    {
        QTemporaryDir dir;
        const QString bad = dir.filePath(QStringLiteral("missing/1.zvr"));
        const QString good = dir.filePath(QStringLiteral("2.zvr"));
        RecoveryWriter writer;
        QSignalSpy failed(&writer, &RecoveryWriter::failed);
        QSignalSpy recovered(&writer, &RecoveryWriter::recovered);
        writer.setText(bad, QStringLiteral("a"));
        writer.setText(good, QStringLiteral("b"));
        for (int i = 0; i < 3; ++i) {
            writer.write(bad, {});
            writer.finish();
        }
        QTRY_COMPARE(failed.size(), 1);
        QVERIFY2(failed.at(0).at(0).toString().contains(bad), qPrintable(failed.at(0).at(0).toString()));
        writer.write(good, {});
        writer.finish();
        QTRY_COMPARE(recovered.size(), 1);
        writer.write(bad, {});
        writer.finish();
        QTRY_COMPARE(failed.size(), 2);
        QVERIFY(!QFile::exists(bad));
    }
};

int main(int argc, char *argv[])
{
    if (argc == 3 && qstrcmp(argv[1], "--write-and-wait") == 0) {
        QCoreApplication app(argc, argv);
        return writeAndWait(QString::fromLocal8Bit(argv[2]));
    }
    QCoreApplication app(argc, argv);
    TestRecoveryStore test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_recoverystore.moc"
