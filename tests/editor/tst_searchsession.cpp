// A find/replace session without a window: where each Find Next lands, where the search goes on after
// a match, a replacement and the end of the text.
#include "searchsession.h"

#include <QTest>

using Steps = QList<QPair<qsizetype, int>>; // each Find Next: the match's index and FSearchPos after it

class TestSearchSession : public QObject
{
    Q_OBJECT

private slots:
    void findNext_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("what");
        QTest::addColumn<int>("from");
        QTest::addColumn<bool>("matchCase");
        QTest::addColumn<Steps>("steps");
        // Positions count a line break as two, indexes as one.
        QTest::newRow("over a line break") << QStringLiteral("ab\ncd ab") << QStringLiteral("ab") << 0
                                           << false << Steps{{0, 2}, {6, 9}, {-1, 9}};
        QTest::newRow("from the selection's position")
            << QStringLiteral("ab\ncd ab") << QStringLiteral("ab") << 1 << false << Steps{{6, 9}, {-1, 9}};
        QTest::newRow("a text of two lines") << QStringLiteral("x\ny\nx\ny") << QStringLiteral("x\ny") << 0
                                             << false << Steps{{0, 4}, {4, 10}, {-1, 10}};
        QTest::newRow("letter case") << QStringLiteral("Ab ab") << QStringLiteral("ab") << 0 << true
                                     << Steps{{3, 5}, {-1, 5}};
        QTest::newRow("nothing to find") << QStringLiteral("ab") << QString() << 0 << false << Steps{{-1, 0}};
    }

    void findNext()
    {
        QFETCH(QString, text);
        QFETCH(QString, what);
        QFETCH(int, from);
        QFETCH(bool, matchCase);
        QFETCH(Steps, steps);
        SearchSession session;
        session.begin(what, from);
        TextSearch::Options options;
        options.matchCase = matchCase;
        for (qsizetype i = 0; i < steps.size(); ++i) {
            QCOMPARE(session.next(text, options), steps.at(i).first);
            QCOMPARE(session.FSearchPos, steps.at(i).second);
        }
    }

    void dialogTextReplacesTheSelection()
    {
        SearchSession session;
        session.begin(QStringLiteral("ab"), 0);
        session.take(QStringLiteral("cd"));
        QCOMPARE(session.FSearchText, QStringLiteral("cd"));
        QCOMPARE(session.next(QStringLiteral("ab cd"), {}), 3);
    }

    // A single Replace's search ends with its match, or with the end of the text.
    void singleReplaceEndsWithItsSearch()
    {
        SearchSession session;
        session.begin(QStringLiteral("a"), 0);
        session.FReplaceOne = true;
        QCOMPARE(session.next(QStringLiteral("a"), {}), 0);
        QVERIFY(!session.FReplaceOne);
        session.FReplaceOne = true;
        QCOMPARE(session.next(QStringLiteral("a"), {}), -1);
        QVERIFY(session.FReplaceOne); // the window asks first, then ends the session
        session.ended(false);
        QVERIFY(!session.FReplaceOne);
        QVERIFY(session.FSearchEnded);
    }

    void endOfText_data()
    {
        QTest::addColumn<bool>("restart");
        QTest::addColumn<int>("position");
        QTest::newRow("search again from the start") << true << 0;
        QTest::newRow("stay at the end") << false << 5;
    }

    void endOfText()
    {
        QFETCH(bool, restart);
        QFETCH(int, position);
        SearchSession session;
        session.begin(QStringLiteral("zz"), 5);
        session.ended(restart);
        QCOMPARE(session.FSearchPos, position);
        QVERIFY(session.FSearchEnded);
    }

    // The search goes on after the text put in, never inside it.
    void goesOnAfterReplacements()
    {
        SearchSession session;
        session.begin(QStringLiteral("a"), 0);
        session.replaced(3, QStringLiteral("xy\nz"));
        QCOMPARE(session.FSearchPos, 3 + 5);

        session.begin(QStringLiteral("a"), 2);
        const TextSearch::ReplaceAllPlan plan =
            session.replaceAll(QStringLiteral("a\na a"), QStringLiteral("aa"), {});
        QCOMPARE(plan.matches, (QList<qsizetype>{2, 4}));
        QCOMPARE(session.FSearchPos, int(plan.endPosition));

        session.begin(QStringLiteral("q"), 1);
        QVERIFY(session.replaceAll(QStringLiteral("a\na a"), QStringLiteral("aa"), {}).matches.isEmpty());
        QCOMPARE(session.FSearchPos, 1);
    }
};

QTEST_GUILESS_MAIN(TestSearchSession)
#include "tst_searchsession.moc"
