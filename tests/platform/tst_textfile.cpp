#include "apperror.h"
#include "cp1251.h"
#include "textfile.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QStringDecoder>
#include <QTemporaryDir>
#include <QTest>

class TestTextFile : public QObject
{
    Q_OBJECT

private slots:
    void everyByteRoundTrips()
    {
        QByteArray all;
        for (int b = 0; b < 256; ++b)
            all.append(char(b));
        const QString text = Cp1251::decode(all);
        QCOMPARE(text.size(), 256);
        QCOMPARE(Cp1251::firstUnencodable(text), qsizetype(-1));
        QCOMPARE(Cp1251::encode(text), all);
    }

    // Our table agrees with the system's converter wherever the code page defines a character.
    void tableAgreesWithTheSystemConverter()
    {
        QStringDecoder system("windows-1251");
        if (!system.isValid())
            QSKIP("no windows-1251 converter on this system");
        for (int b = 0; b < 256; ++b) {
            if (b == 0x98)
                continue; // left undefined by the code page
            const char byte = char(b);
            const QString ours = Cp1251::decode(QByteArrayView(&byte, 1));
            const QString theirs = system.decode(QByteArrayView(&byte, 1));
            QVERIFY2(ours == theirs, qPrintable(QString::number(b, 16)));
        }
        QCOMPARE(Cp1251::decode("\xC0\xFF\xA8\xB8\xB9"), QStringLiteral("АяЁё№"));
    }

    void lineBreaks_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("saved");
        QTest::newRow("crlf") << QByteArray("a\r\nb") << "a\nb" << QByteArray("a\r\nb");
        QTest::newRow("lf") << QByteArray("a\nb\n") << "a\nb\n" << QByteArray("a\r\nb\r\n");
        QTest::newRow("cr") << QByteArray("a\rb") << "a\nb" << QByteArray("a\r\nb");
        QTest::newRow("lf cr is two") << QByteArray("a\n\rb") << "a\n\nb" << QByteArray("a\r\n\r\nb");
        QTest::newRow("cr cr lf") << QByteArray("a\r\r\nb") << "a\n\nb" << QByteArray("a\r\n\r\nb");
        QTest::newRow("trailing cr") << QByteArray("a\r") << "a\n" << QByteArray("a\r\n");
        QTest::newRow("breaks in a row") << QByteArray("\r\n\r\r\n\n\r") << "\n\n\n\n\n"
                                         << QByteArray("\r\n\r\n\r\n\r\n\r\n");
        QTest::newRow("cyrillic around crlf")
            << QByteArray("\xC0\r\n\xFF") << QStringLiteral("А\nя") << QByteArray("\xC0\r\n\xFF");
        QTest::newRow("empty") << QByteArray() << "" << QByteArray();
    }

    void lineBreaks()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, text);
        QFETCH(QByteArray, saved);
        QCOMPARE(TextFile::fromBytes(bytes), text);
        QCOMPARE(TextFile::toBytes(text), saved);
        // Read in chunks of every small size, a break split between two chunks is still one break.
        for (qsizetype chunk = 1; chunk <= bytes.size() + 1; ++chunk) {
            QBuffer device(&bytes);
            QVERIFY(device.open(QIODevice::ReadOnly));
            QString read;
            QVERIFY(TextFile::read(device, chunk, read));
            QVERIFY2(read == text, qPrintable(QStringLiteral("chunk size %1").arg(chunk)));
        }
    }

    void unencodableCharacterIsNamedByLineAndColumn_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("message");
        QTest::newRow("first line")
            << QStringLiteral("a\u4E2Db")
            << "Строка 1, столбец 2: символ U+4E2D нельзя записать в кодировке Windows-1251. "
               "Файл не сохранён";
        QTest::newRow("third line, first column")
            << QStringLiteral("x\ny\n\u2028")
            << "Строка 3, столбец 1: символ U+2028 нельзя записать в кодировке "
               "Windows-1251. Файл не сохранён";
    }

    void unencodableCharacterIsNamedByLineAndColumn()
    {
        QFETCH(QString, text);
        QFETCH(QString, message);
        try {
            TextFile::toBytes(text);
            QFAIL("no error");
        } catch (const AppError &e) {
            QCOMPARE(e.message(), message);
        }
    }

    void writeReplacesTheFileWhole()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("m.gps"));
        TextFile::write(path, QStringLiteral("Модель\nGENERATE 1"));
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), QByteArray("\xCC\xEE\xE4\xE5\xEB\xFC\r\nGENERATE 1"));
        QCOMPARE(TextFile::read(path), QStringLiteral("Модель\nGENERATE 1"));
        // No temporary file is left beside it.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("m.gps")});
    }

    void refusedWriteLeavesTheOldFile()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("m.gps"));
        TextFile::write(path, QStringLiteral("old"));
        QVERIFY_THROWS_EXCEPTION(AppError, TextFile::write(path, QStringLiteral("new \u4E2D")));
        QCOMPARE(TextFile::read(path), QStringLiteral("old"));
    }

    // Lines are counted in characters after the line breaks are read, whichever form they take.
    void longestLineRead_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("refusedLine"); // 0: read
        const qsizetype limit = TextFile::maxLineLength;
        QTest::newRow("a line of the longest length") << QByteArray(limit, 'a') << 0;
        QTest::newRow("one more, the only line") << QByteArray(limit + 1, 'a') << 1;
        QTest::newRow("one more, the last line, no break after it")
            << QByteArray("x\r\ny\n") + QByteArray(limit + 1, '\0') << 3;
        QTest::newRow("the longest between CR LF breaks")
            << QByteArray("x\r\n") + QByteArray(limit, 'b') + "\r\n" + QByteArray(limit, 'c') << 0;
        QTest::newRow("one more between lone CRs")
            << QByteArray("x\r") + QByteArray(limit, 'b') + "\r" + QByteArray(limit + 1, 'c') + "\r" << 3;
    }

    void longestLineRead()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, refusedLine);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("long.rpt"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        file.close();
        try {
            const QString text = TextFile::read(path);
            QVERIFY2(refusedLine == 0, "a line too long was read");
            QCOMPARE(text, TextFile::fromBytes(bytes));
        } catch (const AppError &e) {
            QCOMPARE(e.message(), QStringLiteral("Файл %1 не открыт: в строке %2 больше %3 символов")
                                      .arg(path)
                                      .arg(refusedLine)
                                      .arg(TextFile::maxLineLength));
        }
    }

    void errorsNameThePath_data()
    {
        QTest::addColumn<QString>("relative");
        QTest::newRow("a directory") << "sub";
        QTest::newRow("under a file") << "file/inner.gps";
        QTest::newRow("missing folder") << "none/inner.gps";
    }

    void errorsNameThePath()
    {
        QFETCH(QString, relative);
        QTemporaryDir dir;
        QDir(dir.path()).mkdir(QStringLiteral("sub"));
        TextFile::write(dir.filePath(QStringLiteral("file")), QStringLiteral("x"));
        const QString path = dir.filePath(relative);
        try {
            TextFile::write(path, QStringLiteral("text"));
            QFAIL("write did not fail");
        } catch (const AppError &e) {
            QVERIFY2(e.message().startsWith(QStringLiteral("Cannot create file ") + path),
                     qPrintable(e.message()));
        }
        try {
            TextFile::read(path);
            QFAIL("read did not fail");
        } catch (const AppError &e) {
            QCOMPARE(e.message(), QStringLiteral("Cannot open file ") + path);
        }
    }
};

QTEST_GUILESS_MAIN(TestTextFile)
#include "tst_textfile.moc"
