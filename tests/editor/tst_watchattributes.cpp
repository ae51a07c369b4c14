// What the chart may watch, as the user types it, what the model offers, and the chart's CSV file.
#include "watchattributes.h"

#include <QJsonDocument>
#include <QtTest>

class TestWatchAttributes : public QObject
{
    Q_OBJECT

private slots:
    void normalize_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("attribute"); // empty: refused
        QTest::addColumn<QString>("problem");   // a part of the message
        QTest::newRow("named queue") << "Q$LINE"
                                     << "Q$LINE"
                                     << "";
        // Blanks around the name are cut off and the letters made capital before the check, so the
        // result is one spelling for however it was typed.
        QTest::newRow("lower case, blanks") << "  fr$cpu "
                                            << "FR$CPU"
                                            << "";
        // A number follows the attribute directly, while a name needs the "$" between them.
        QTest::newRow("numbered storage") << "S2"
                                          << "S2"
                                          << "";
        QTest::newRow("savevalue") << "X$COUNT"
                                   << "X$COUNT"
                                   << "";
        QTest::newRow("user chain") << "CH$WAIT"
                                    << "CH$WAIT"
                                    << "";
        QTest::newRow("block count") << "N$NEXT"
                                     << "N$NEXT"
                                     << "";
        QTest::newRow("clock") << "c1"
                               << "C1"
                               << "";
        QTest::newRow("absolute clock") << "AC1"
                                        << "AC1"
                                        << "";
        // Blanks alone count as empty and get a request to type something, not the message for a
        // wrong attribute.
        QTest::newRow("empty") << "  "
                               << ""
                               << "Введите атрибут";
        // Values of the active transaction have their own message, since they belong to whichever
        // transaction is moving and not to the model.
        QTest::newRow("parameter") << "P1"
                                   << ""
                                   << "активного транзакта";
        QTest::newRow("transit time") << "M1"
                                      << ""
                                      << "активного транзакта";
        // This one gets the general refusal, not the one for the active transaction that "P1"
        // gets, so a match on the first letter alone would give the wrong message.
        QTest::newRow("priority") << "PR"
                                  << ""
                                  << "не атрибут";
        // The form is right here, and the message says that the attribute can't be watched, not
        // that it is none.
        QTest::newRow("function") << "FN$EXPO"
                                  << ""
                                  << "нельзя наблюдать";
        QTest::newRow("random number") << "RN1"
                                       << ""
                                       << "нельзя наблюдать";
        // The whole input has to be one attribute. Two correct ones with a blank between them are
        // refused, not cut to the first.
        QTest::newRow("two attributes") << "Q$A S$B"
                                        << ""
                                        << "не атрибут";
        QTest::newRow("name with a sign") << "Q$LI-NE"
                                          << ""
                                          << "не атрибут";
        QTest::newRow("dollar without a name") << "Q$"
                                               << ""
                                               << "не атрибут";
    }

    void normalize()
    {
        QFETCH(QString, typed);
        QFETCH(QString, attribute);
        QFETCH(QString, problem);
        QString said;
        QCOMPARE(WatchAttributes::normalize(typed, &said), attribute);
        // An accepted attribute must leave the message empty. A refused one is checked by a part
        // of its text, so the wording around that part may change.
        if (problem.isEmpty())
            QVERIFY2(said.isEmpty(), qPrintable(said));
        else
            QVERIFY2(said.contains(problem), qPrintable(said));
    }

    void offeredByTheModel()
    {
        const QJsonObject state = QJsonDocument::fromJson(R"({"queues":[{"name":"LINE"},{"name":"3"}],
            "storages":[{"name":"POOL"}],"facilities":[{"name":"BOX"}],"savevalues":[{"name":"COUNT"}],
            "userChains":[{"name":"WAIT"}],"logics":[{"name":"FLAG"}],"tables":[{"name":"T"}]})")
                                      .object();
        // The name "3" is a number and gives "Q3" without the "$", while "LINE" gives "Q$LINE".
        // The table "T" is in the state but is not offered, and the clock comes last without any
        // entry of its own in the state.
        QCOMPARE(WatchAttributes::offered(state),
                 (QStringList{"Q$LINE", "Q3", "S$POOL", "F$BOX", "X$COUNT", "CH$WAIT", "LS$FLAG", "C1"}));
        // Whatever the model offers the chart takes.
        for (const QString &attribute : WatchAttributes::offered(state))
            QCOMPARE(WatchAttributes::normalize(attribute, nullptr), attribute);
    }

    void csvHasAHeaderAndALinePerPoint()
    {
        // The points are chosen for their edges: a name with a comma, a number large enough and
        // one small enough to tempt a formatter into an exponent, and a series without points.
        const QByteArray csv = WatchAttributes::csv({{"Q$LINE", {QPointF(0, 0), QPointF(12.5, 3)}},
                                                     {"X$A,B", {QPointF(1e7, -0.000125)}},
                                                     {"S2", {}}});
        // The name with a comma is put in quotes, or it would split into two columns. 1e7 is
        // written in full as 10000000, and "S2" leaves no line at all.
        QCOMPARE(QString::fromUtf8(csv), QStringLiteral("Атрибут,Время,Значение\r\n"
                                                        "Q$LINE,0,0\r\n"
                                                        "Q$LINE,12.5,3\r\n"
                                                        "\"X$A,B\",10000000,-0.000125\r\n"));
        // With no series the header is still written, with its line end, so the file is never
        // empty.
        QCOMPARE(WatchAttributes::csv({}), QStringLiteral("Атрибут,Время,Значение\r\n").toUtf8());
    }
};

QTEST_MAIN(TestWatchAttributes)
#include "tst_watchattributes.moc"
