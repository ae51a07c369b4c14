// The watched run's chart without its window: which attributes it draws as the simulator answers,
// their colours, what it keeps for the model's next run, and the stretch of time it shows.
#include "chartattributes.h"
#include "timespan.h"

#include <QSet>
#include <QtTest>

namespace {

// Steps of a chart's life: "ask X", "yes X" (watched), "no X" (refused), "remove X".
void play(ChartAttributes &attributes, const QStringList &steps)
{
    for (const QString &step : steps) {
        // The first word is the verb and everything after the first space the attribute: "ask
        // Q$LINE" gives "ask" and "Q$LINE". A verb not listed below fails the test.
        const QString verb = step.section(u' ', 0, 0);
        const QString attribute = step.section(u' ', 1);
        if (verb == QLatin1String("ask"))
            attributes.ask(attribute);
        else if (verb == QLatin1String("yes"))
            attributes.answer(attribute, true);
        else if (verb == QLatin1String("no"))
            attributes.answer(attribute, false);
        else if (verb == QLatin1String("remove"))
            attributes.remove(attribute);
        else
            QFAIL(qPrintable(step));
    }
}

// The colours of the lines drawn, each once.
bool coloursDiffer(const ChartAttributes &attributes)
{
    // Compared as rgb(), which leaves transparency out: two lines that differ only in alpha count
    // as alike.
    QSet<QRgb> seen;
    for (const QString &attribute : attributes.drawn()) {
        const QColor colour = attributes.colour(attribute);
        // An invalid colour fails as well, so a line drawn without a colour cannot pass as a
        // distinct one.
        if (!colour.isValid() || seen.contains(colour.rgb()))
            return false;
        seen.insert(colour.rgb());
    }
    return true;
}

} // namespace

// Most tests drive ChartAttributes through play(), which stands in for the user's requests and the
// simulator's answers; timeSpan() checks TimeSpan alone. Each test makes its own objects, but
// remember() and remembered() are static and share what they keep across charts.
class TestChartAttributes : public QObject
{
    Q_OBJECT

private slots:
    void drawnOnlyOnceWatched_data()
    {
        // Every row states both lists after the last step, so an attribute that lands in the wrong
        // one, or in both, is caught.
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QStringList>("drawn");
        QTest::addColumn<QStringList>("waiting");
        QTest::newRow("asked") << QStringList{"ask Q$LINE"} << QStringList{} << QStringList{"Q$LINE"};
        QTest::newRow("watched") << QStringList{"ask Q$LINE", "yes Q$LINE"} << QStringList{"Q$LINE"}
                                 << QStringList{};
        QTest::newRow("refused") << QStringList{"ask Q$NOPE", "no Q$NOPE"} << QStringList{} << QStringList{};
        // Answers are matched by name, not by position: Q9 was asked first, yet C1 is the one
        // watched.
        QTest::newRow("answers in another order")
            << QStringList{"ask Q9", "ask S1", "ask C1", "no Q9", "yes C1", "no S1"} << QStringList{"C1"}
            << QStringList{};
        // An answer counts only for a waiting attribute, so this "yes" draws nothing.
        QTest::newRow("an answer nobody asked for")
            << QStringList{"yes Q$LINE", "no S1"} << QStringList{} << QStringList{};
        // The first "yes" settles both requests; the second finds nothing waiting and must not add
        // Q$LINE again.
        QTest::newRow("asked twice, one answer")
            << QStringList{"ask Q$LINE", "ask Q$LINE", "yes Q$LINE", "yes Q$LINE"} << QStringList{"Q$LINE"}
            << QStringList{};
        // Once drawn, an attribute leaves the chart by remove(), not by a refusal that comes
        // after.
        QTest::newRow("a late refusal of one drawn")
            << QStringList{"ask Q$LINE", "yes Q$LINE", "no Q$LINE"} << QStringList{"Q$LINE"} << QStringList{};
        // Removal forgets the earlier "yes": the attribute waits for a new answer before it is
        // drawn.
        QTest::newRow("removed, asked again")
            << QStringList{"ask Q$LINE", "yes Q$LINE", "remove Q$LINE", "ask Q$LINE"} << QStringList{}
            << QStringList{"Q$LINE"};
    }

    void drawnOnlyOnceWatched()
    {
        QFETCH(QStringList, steps);
        QFETCH(QStringList, drawn);
        QFETCH(QStringList, waiting);
        ChartAttributes attributes;
        play(attributes, steps);
        QCOMPARE(attributes.drawn(), drawn);
        QCOMPARE(attributes.waiting(), waiting);
    }

    void askTellsWhatToDo()
    {
        ChartAttributes attributes;
        // Only Send calls for a request to the simulator. The same name then goes from Send to
        // Waiting to Drawn as its answer comes in.
        QCOMPARE(attributes.ask(QStringLiteral("Q1")), ChartAttributes::Asked::Send);
        QCOMPARE(attributes.ask(QStringLiteral("Q1")), ChartAttributes::Asked::Waiting);
        attributes.answer(QStringLiteral("Q1"), true);
        QCOMPARE(attributes.ask(QStringLiteral("Q1")), ChartAttributes::Asked::Drawn);
        attributes.ask(QStringLiteral("Q2"));
        // Q1 is already drawn, so only Q2 is dropped and returned. Asking for Q2 afterwards gives
        // Send again, as if it had never been asked.
        QCOMPARE(attributes.dropWaiting(), QStringList{"Q2"});
        QVERIFY(attributes.waiting().isEmpty());
        QCOMPARE(attributes.ask(QStringLiteral("Q2")), ChartAttributes::Asked::Send);
    }

    // Every line its own colour, however many; a colour goes with the name, not with the order of adding.
    void everyLineItsOwnColour()
    {
        ChartAttributes many;
        // Checked after every addition, so a failure names the number of lines at which two
        // colours first met.
        for (int i = 1; i <= 40; ++i) {
            play(many, {QStringLiteral("ask Q%1").arg(i), QStringLiteral("yes Q%1").arg(i)});
            QVERIFY2(coloursDiffer(many), qPrintable(QString::number(i)));
        }
        // One taken away and others added: still none alike.
        play(many, {"remove Q3", "ask S1", "yes S1", "ask S2", "yes S2"});
        QVERIFY(coloursDiffer(many));

        // A name has a colour of its own, which it gets in any chart where no line drawn before took it.
        const QStringList names{"Q$LINE", "S$POOL", "F$BOX", "X$COUNT", "C1", "Q1", "Q2"};
        // "own" holds the colour each name gets alone in a chart, the reference for the charts
        // below; "owns" holds the distinct ones among them.
        QHash<QString, QColor> own;
        QSet<QRgb> owns;
        for (const QString &name : names) {
            ChartAttributes alone;
            play(alone, {"ask " + name, "yes " + name});
            own.insert(name, alone.colour(name));
            owns.insert(alone.colour(name).rgb());
        }
        // Two names may share an own colour, so seven names need not give seven; at least four
        // must differ, or the checks below would prove little.
        QVERIFY2(owns.size() >= 4, "the names' own colours are not spread");
        // Adding the names in both directions shows that the order matters only where own colours
        // clash.
        for (const bool reversed : {false, true}) {
            ChartAttributes chart;
            QSet<QRgb> taken;
            for (qsizetype i = 0; i < names.size(); ++i) {
                // With seven names, the reversed pass takes index 6 (Q2) first and index 0
                // (Q$LINE) last.
                const QString &name = names.at(reversed ? names.size() - 1 - i : i);
                play(chart, {"ask " + name, "yes " + name});
                // The own colour is promised only while it is free. After a clash the chart picks
                // another, and coloursDiffer() below checks that one.
                if (!taken.contains(own.value(name).rgb()))
                    QCOMPARE(chart.colour(name), own.value(name));
                // Records the colour really given, not the own one: a line moved off its own
                // colour may occupy that of a later name.
                taken.insert(chart.colour(name).rgb());
            }
            QVERIFY(coloursDiffer(chart));
        }
        ChartAttributes forward;
        for (const QString &name : names)
            play(forward, {"ask " + name, "yes " + name});

        // Others taken away and added: the lines that stay keep their colours.
        QHash<QString, QColor> before;
        // Taken before the changes, since the calls below free two colours and hand out two more.
        for (const QString &name : forward.drawn())
            before.insert(name, forward.colour(name));
        // Q9 and S1 may use what S$POOL and C1 freed, but must not push the five remaining lines
        // to new colours.
        play(forward, {"remove S$POOL", "remove C1", "ask Q9", "yes Q9", "ask S1", "yes S1"});
        QVERIFY(coloursDiffer(forward));
        for (const QString &name : QStringList{"Q$LINE", "F$BOX", "X$COUNT", "Q1", "Q2"})
            QCOMPARE(forward.colour(name), before.value(name));

        // Taken away and drawn again, a line has the colour it had.
        const QColor line = forward.colour(QStringLiteral("Q$LINE"));
        // The other lines are still drawn meanwhile, so the colour has to be free and chosen again
        // when Q$LINE returns.
        play(forward, {"remove Q$LINE", "ask Q$LINE", "yes Q$LINE"});
        QCOMPARE(forward.colour(QStringLiteral("Q$LINE")), line);
    }

    // A model's next run asks for what its chart drew (and had asked for), each with its colour; a
    // refused one is not kept.
    void keptForTheModelsNextRun()
    {
        const QString model = QStringLiteral("/models/kept.gps");
        // A model with nothing remembered gives an empty chart. This has to come before remember()
        // below, which fills the entry for the same path.
        QVERIFY(ChartAttributes::remembered(model).waiting().isEmpty());
        ChartAttributes first;
        play(first,
             {"ask Q$LINE", "yes Q$LINE", "ask F$BOX", "yes F$BOX", "ask Q$NOPE", "no Q$NOPE", "ask C1"});
        ChartAttributes::remember(model, first);
        const ChartAttributes next = ChartAttributes::remembered(model);
        // Nothing is drawn at once in the new run: each attribute waits for a fresh "yes". Q$LINE
        // and F$BOX, drawn before, and C1, still waiting then, all come back as waiting.
        QVERIFY(next.drawn().isEmpty());
        QCOMPARE(next.waiting(), (QStringList{"Q$LINE", "F$BOX", "C1"}));
        // A copy, because "next" is const and play() changes the chart.
        ChartAttributes drawnAgain = next;
        play(drawnAgain, {"yes Q$LINE", "yes F$BOX"});
        QCOMPARE(drawnAgain.colour(QStringLiteral("Q$LINE")), first.colour(QStringLiteral("Q$LINE")));
        QCOMPARE(drawnAgain.colour(QStringLiteral("F$BOX")), first.colour(QStringLiteral("F$BOX")));
        // Another model has its own.
        QVERIFY(ChartAttributes::remembered(QStringLiteral("/models/other.gps")).waiting().isEmpty());
    }

    void timeSpan_data()
    {
        // Each row starts from the whole run 0 to 100. Steps are separated by semicolons; a zoom
        // factor below 1 narrows the stretch and one above 1 widens it.
        QTest::addColumn<QString>("steps"); // "zoom FACTOR AT", "pan BY", "whole LOW HIGH", "all"
        QTest::addColumn<double>("low");
        QTest::addColumn<double>("high");
        QTest::addColumn<bool>("whole");
        QTest::newRow("the whole run") << "" << 0.0 << 100.0 << true;
        QTest::newRow("the whole follows the run") << "whole 0 400" << 0.0 << 400.0 << true;
        QTest::newRow("zoomed around the middle") << "zoom 0.5 50" << 25.0 << 75.0 << false;
        // Time 20 keeps its place a fifth of the way in: low is 20 - 0.5 * 20 = 10, and a width of
        // 50 puts high at 60.
        QTest::newRow("the time under the pointer stays") << "zoom 0.5 20" << 10.0 << 60.0 << false;
        QTest::newRow("zoomed at the start") << "zoom 0.1 0" << 0.0 << 10.0 << false;
        // 25 to 75 widened four times around 50 would be -50 to 150; cut to the run it is 0 to
        // 100, which counts as the whole again.
        QTest::newRow("zoomed out past the run") << "zoom 0.5 50;zoom 4 50" << 0.0 << 100.0 << true;
        QTest::newRow("moved") << "zoom 0.5 50;pan 10" << 35.0 << 85.0 << false;
        // Moving stops at the edge and keeps the width: 50 wide, so 50 to 100, not a stretch
        // squeezed against the end.
        QTest::newRow("moved past the end") << "zoom 0.5 50;pan 500" << 50.0 << 100.0 << false;
        QTest::newRow("moved past the start") << "zoom 0.5 50;pan -500" << 0.0 << 50.0 << false;
        QTest::newRow("the whole run cannot move") << "pan 10" << 0.0 << 100.0 << true;
        QTest::newRow("back to the whole run") << "zoom 0.5 50;all" << 0.0 << 100.0 << true;
        // Only a view of the whole run follows its growth; a zoomed part keeps its times.
        QTest::newRow("a part stays while the run grows")
            << "zoom 0.5 50;whole 0 1000" << 25.0 << 75.0 << false;
        // The part 25 to 75 is 50 wide and cannot fit in a run of 40, so the whole run is shown
        // instead.
        QTest::newRow("the run started again") << "zoom 0.5 50;whole 0 40" << 0.0 << 40.0 << true;
        // The zoom gives 72 to 92, since 90 - 0.2 * 90 = 72. Its width of 20 still fits in a run
        // of 50, so the part slides back to 30 to 50 and stays a part.
        QTest::newRow("a part kept inside a shorter run")
            << "zoom 0.2 90;whole 0 50" << 30.0 << 50.0 << false;
    }

    void timeSpan()
    {
        QFETCH(QString, steps);
        QFETCH(double, low);
        QFETCH(double, high);
        QFETCH(bool, whole);
        TimeSpan span;
        span.setWhole(0, 100);
        // Skipping empty parts lets a row with no steps run the loop zero times.
        for (const QString &step : steps.split(u';', Qt::SkipEmptyParts)) {
            const QStringList words = step.split(u' ');
            if (words.at(0) == QLatin1String("zoom"))
                span.zoom(words.at(1).toDouble(), words.at(2).toDouble());
            else if (words.at(0) == QLatin1String("pan"))
                span.pan(words.at(1).toDouble());
            else if (words.at(0) == QLatin1String("whole"))
                span.setWhole(words.at(1).toDouble(), words.at(2).toDouble());
            else
                span.showWhole();
        }
        QCOMPARE(span.isWhole(), whole);
        // QCOMPARE compares doubles with a relative tolerance, so an expected 0 matches only an
        // exact 0: a limit cut to the start of the run must land on it without a rounding
        // remainder.
        QCOMPARE(span.low(), low);
        QCOMPARE(span.high(), high);
    }
};

QTEST_MAIN(TestChartAttributes)
#include "tst_chartattributes.moc"
