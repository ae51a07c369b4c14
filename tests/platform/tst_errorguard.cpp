/*
 * Checks that errors thrown in guarded code end as message boxes, and with what text. The text
 * rule is a plain function and is tested from a table. The other tests create a ScriptedDialogs,
 * queue the messages expected, and then let the guarded code throw. The messages are queued before
 * the throw, because the box is asked for while the exception is being handled.
 */
#include "apperror.h"
#include "errorguard.h"
#include "scripteddialogs.h"

#include <QApplication>
#include <QTest>
#include <stdexcept>

class TestErrorGuard : public QObject
{
    Q_OBJECT

private slots:
    void fullStopRule_data()
    {
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("shown");
        QTest::newRow("letter") << "Cannot open file a.gps"
                                << "Cannot open file a.gps.";
        QTest::newRow("cyrillic") << "Файл не сохранён"
                                  << "Файл не сохранён.";
        QTest::newRow("full stop") << "Done."
                                   << "Done.";
        QTest::newRow("quote") << "Invalid data type for 'gpsspath'"
                               << "Invalid data type for 'gpsspath'";
        QTest::newRow("exclamation") << "Нет модели!!!"
                                     << "Нет модели!!!";
        // The rule looks at the last character: a letter or a slash gets a full stop, so "path/"
        // becomes "path/.", while a quote or an exclamation mark stays last.
        QTest::newRow("slash") << "path/"
                               << "path/.";
        QTest::newRow("empty") << ""
                               << "";
    }

    void fullStopRule()
    {
        QFETCH(QString, message);
        QFETCH(QString, shown);
        QCOMPARE(ErrorGuard::defaultErrorText(message), shown);
    }

    void guardShowsWhatItCatches()
    {
        ScriptedDialogs dialogs;
        dialogs.message(QStringLiteral("Ошибка записи.")).message(QStringLiteral("standard failure."));
        // The result tells whether the body finished: false after either kind of exception, true
        // for the empty body.
        QVERIFY(!ErrorGuard::run([] { throw AppError(QStringLiteral("Ошибка записи")); }));
        QVERIFY(!ErrorGuard::run([] { throw std::runtime_error("standard failure"); }));
        QVERIFY(ErrorGuard::run([] {}));
        VERIFY_DIALOGS(dialogs);
        for (const auto &seen : dialogs.seen()) {
            QCOMPARE(seen.message.caption, QStringLiteral("Zelvar"));
            QCOMPARE(seen.message.icon, QMessageBox::Critical);
            QCOMPARE(seen.message.buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
        }
    }

    void guardedHandlerDropsSignalArguments()
    {
        ScriptedDialogs dialogs;
        dialogs.message(QStringLiteral("from a slot."));
        QObject sender;
        int calls = 0;
        // The signal carries the new name, yet the handler takes no parameters. The connection is
        // direct, so the handler has thrown before setObjectName() returns.
        QObject::connect(&sender, &QObject::objectNameChanged, &sender, guarded([&calls] {
            ++calls;
            throw AppError(QStringLiteral("from a slot"));
        }));
        sender.setObjectName(QStringLiteral("x"));
        QCOMPARE(calls, 1);
        VERIFY_DIALOGS(dialogs);
    }
};

QTEST_MAIN(TestErrorGuard)
#include "tst_errorguard.moc"
