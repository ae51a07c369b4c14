#include "consolewindow.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QtTest>

namespace {

QString repeated(const QString &line, int times)
{
    QString text;
    for (int i = 0; i < times; ++i)
        text += line.arg(i) + u'\n';
    return text;
}

} // namespace

class TestConsoleWindow : public QObject
{
    Q_OBJECT

private slots:
    void keepsTheLastLines_data()
    {
        QTest::addColumn<QList<QByteArray>>("pieces");
        QTest::addColumn<QString>("kept");
        QTest::addColumn<qint64>("linesSeen");
        QTest::addColumn<bool>("noted");
        const int kept = ConsoleWindow::keptLines;
        const int width = ConsoleWindow::lineWidth;

        QTest::newRow("a few lines, CR LF split between reads")
            << QList<QByteArray>{"один\r", "\nдва\r\n", "три"} << QStringLiteral("один\nдва\nтри")
            << qint64(2) << false;
        QTest::newRow("a character split between reads")
            << QList<QByteArray>{QByteArray("ж"), QByteArray("\xd0"), QByteArray("\xb6\n")}
            << QStringLiteral("жж\n") << qint64(1) << false;
        QTest::newRow("just as many lines as kept")
            << QList<QByteArray>{repeated(QStringLiteral("строка %1"), kept - 1).toUtf8()}
            << repeated(QStringLiteral("строка %1"), kept - 1) << qint64(kept - 1) << false;
        const QString many = repeated(QStringLiteral("строка %1"), 3 * kept);
        QTest::newRow("three times as many in one read")
            << QList<QByteArray>{many.toUtf8() + "конец"}
            << repeated(QStringLiteral("строка %1"), 3 * kept).section(u'\n', 2 * kept + 1) +
                   QStringLiteral("конец")
            << qint64(3 * kept) << true;
        QList<QByteArray> lineByLine;
        for (int i = 0; i < 2 * kept; ++i)
            lineByLine << QStringLiteral("строка %1\n").arg(i).toUtf8();
        QTest::newRow("twice as many, a line a read")
            << lineByLine << repeated(QStringLiteral("строка %1"), 2 * kept).section(u'\n', kept + 1)
            << qint64(2 * kept) << true;
        QTest::newRow("a line longer than the width")
            << QList<QByteArray>{QByteArray(width, 'a'), QByteArray(width + 5, 'b') + "\nc"}
            << QString(width, u'a') + u'\n' + QString(width, u'b') + u'\n' + QString(5, u'b') +
                   QStringLiteral("\nc")
            << qint64(3) << false;
        QTest::newRow("a line exactly the width, then its break")
            << QList<QByteArray>{QByteArray(width, 'a'), "\nb"}
            << QString(width, u'a') + QStringLiteral("\nb") << qint64(1) << false;
    }

    // What is kept is the same whether it is still waiting or already shown.
    void keepsTheLastLines()
    {
        QFETCH(QList<QByteArray>, pieces);
        QFETCH(QString, kept);
        QFETCH(qint64, linesSeen);
        QFETCH(bool, noted);
        ConsoleWindow console(QStringLiteral("gpsspc.exe"));
        console.show();
        for (const QByteArray &piece : pieces)
            console.appendOutput(piece);
        QCOMPARE(console.text(), kept);
        QCOMPARE(console.linesSeen(), linesSeen);

        auto *output = console.findChild<QPlainTextEdit *>(QStringLiteral("Output"));
        QVERIFY2(QTest::qWaitFor([&] { return output->toPlainText() == kept; }, 5000),
                 "the output never reached the window");
        QCOMPARE(console.text(), kept);
        auto *note = console.findChild<QLabel *>(QStringLiteral("DroppedNote"));
        QCOMPARE(note->isVisible(), noted);
        // More output on top of what is shown keeps the bound.
        console.appendOutput(repeated(QStringLiteral("ещё %1"), ConsoleWindow::keptLines).toUtf8());
        QVERIFY2(QTest::qWaitFor([&] { return output->toPlainText() == console.text(); }, 5000),
                 "the output never reached the window");
        QVERIFY(output->document()->blockCount() <= ConsoleWindow::keptLines + 1);
        QVERIFY(console.text().endsWith(QStringLiteral("ещё %1\n").arg(ConsoleWindow::keptLines - 1)));
    }
};

QTEST_MAIN(TestConsoleWindow)
#include "tst_consolewindow.moc"
