/*
 * Checks the text search and Replace All on plain strings, with no editor control. Two scales are
 * in play: an index counts a line break as one character, an editor position counts it as two, and
 * find takes and returns positions. Replace All is planned first, as a list of matches and an end
 * position, and then applied to the text. The plan is checked against fixed results and against a
 * slow reference that searches, replaces and searches again, so both must agree on the text and on
 * where the search would go on.
 */
#include "textsearch.h"

#include <QTest>

using TextSearch::Options;

namespace {

// Replace All done the slow way, one search and one replacement at a time on the changing text,
// as the window's commands would: the plan has to end in the same text and position.
QString replaceStepByStep(QString text, const QString &what, const QString &replacement, qsizetype from,
                          Options options, qsizetype *end)
{
    *end = -1;
    // This is an editor position, not an index, and it stays valid while the text changes because
    // each replacement happens before it.
    qsizetype pos = from;
    for (;;) {
        // The search runs on the text as already changed, so the characters around a match may
        // come from an earlier replacement. That decides some whole word cases.
        const qsizetype match = TextSearch::find(text, what, pos, options);
        if (match < 0)
            return text;
        // find returns a position, but QString::replace needs an index. In "ab\ncd" the match "cd"
        // is at position 4 and index 3.
        const qsizetype index = TextSearch::indexOf(text, match);
        text.replace(index, what.size(), replacement);
        // Going on after the new text keeps the loop from matching its own output: "a" by "ba"
        // would otherwise never end. The length is the editor's, so a line break in the
        // replacement moves the position by two.
        pos = match + TextSearch::editorLength(replacement);
        *end = pos;
    }
}

} // namespace

class TestTextSearch : public QObject
{
    Q_OBJECT

private slots:
    // The numbers in "from" and "found" are editor positions, with -1 for no match.
    void find_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("what");
        QTest::addColumn<int>("from");
        QTest::addColumn<bool>("matchCase");
        QTest::addColumn<bool>("wholeWord");
        QTest::addColumn<int>("found");

        QTest::newRow("first character") << "abc"
                                         << "a" << 0 << false << false << 0;
        QTest::newRow("last character") << "abc"
                                        << "c" << 0 << false << false << 2;
        // The start is included: a match that begins exactly at "from" counts.
        QTest::newRow("starts at from") << "abcabc"
                                        << "abc" << 3 << false << false << 3;
        QTest::newRow("after from") << "abcabc"
                                    << "abc" << 1 << false << false << 3;
        QTest::newRow("none") << "abcabc"
                              << "x" << 0 << false << false << -1;
        QTest::newRow("none after from") << "abcabc"
                                         << "abc" << 4 << false << false << -1;
        // An empty text to find is no match, though QString::indexOf would find it at the start. A
        // caller looping over matches would otherwise never move on.
        QTest::newRow("empty text to find") << "abc"
                                            << "" << 0 << false << false << -1;
        QTest::newRow("from past the end") << "abc"
                                           << "c" << 10 << false << false << -1;
        QTest::newRow("from at the end") << "abc"
                                         << "c" << 3 << false << false << -1;
        // The "c" has index 3, and the one break before it adds one more: 4.
        QTest::newRow("line break counts two") << "ab\ncd"
                                               << "cd" << 0 << false << false << 4;
        QTest::newRow("two line breaks") << "a\n\nb"
                                         << "b" << 0 << false << false << 5;
        // Position 3 lies between the two halves of the break, which starts at 2. The search
        // begins after the break and finds "cd" at 4.
        QTest::newRow("from inside a line break") << "ab\ncd"
                                                  << "cd" << 3 << false << false << 4;
        QTest::newRow("from at the next line") << "ab\ncd"
                                               << "cd" << 4 << false << false << 4;
        // The text to find holds a break as a single character, just as the text does; only the
        // resulting position is on the editor's scale.
        QTest::newRow("text across a line break") << "ab\ncd"
                                                  << "b\nc" << 0 << false << false << 1;
        QTest::newRow("any case") << "xABC"
                                  << "abc" << 0 << false << false << 1;
        QTest::newRow("match case") << "xABC abc"
                                    << "abc" << 0 << true << false << 5;
        QTest::newRow("match case, none") << "ABC"
                                          << "abc" << 0 << true << false << -1;
        QTest::newRow("Cyrillic, any case") << "Привет МИР"
                                            << "мир" << 0 << false << false << 7;
        QTest::newRow("Cyrillic, match case") << "Привет МИР"
                                              << "мир" << 0 << true << false << -1;
        QTest::newRow("Cyrillic yo") << "ЁЖИК"
                                     << "ёжик" << 0 << false << false << 0;
        QTest::newRow("part of words") << "concat cat"
                                       << "cat" << 0 << false << false << 3;
        // The "cat" at 3 has the letter "n" before it and is passed over; the search does not stop
        // there but goes on to 7.
        QTest::newRow("whole word") << "concat cat"
                                    << "cat" << 0 << false << true << 7;
        QTest::newRow("whole word at start") << "cat concat"
                                             << "cat" << 0 << false << true << 0;
        QTest::newRow("underscore joins") << "cat_ cat"
                                          << "cat" << 0 << false << true << 5;
        // A digit on either side joins: "cat1" fails by what follows, "1cat" by what precedes. The
        // brackets do not join, so the match is at 11.
        QTest::newRow("digit joins") << "cat1 1cat (cat)"
                                     << "cat" << 0 << false << true << 11;
        QTest::newRow("punctuation parts") << "x.cat-y"
                                           << "cat" << 0 << false << true << 2;
        QTest::newRow("line break parts") << "cats\ncat"
                                          << "cat" << 0 << false << true << 6;
        // Letters are judged as Unicode: "ё" after the first "кот" joins it to a longer word, so a
        // test for Latin letters alone would wrongly stop at 0.
        QTest::newRow("Cyrillic letters join") << "котёл кот"
                                               << "кот" << 0 << false << true << 6;
        QTest::newRow("Cyrillic whole word, none") << "котёл скот"
                                                   << "кот" << 0 << false << true << -1;
        QTest::newRow("whole word and case") << "Cat cat"
                                             << "cat" << 0 << true << true << 4;
        // The character before "from" still counts. The search starts at "a", but the "c" in front
        // of it makes "at" part of a word.
        QTest::newRow("whole word from inside a word") << "cat"
                                                       << "at" << 1 << false << true << -1;
    }

    void find()
    {
        QFETCH(QString, text);
        QFETCH(QString, what);
        QFETCH(int, from);
        QFETCH(bool, matchCase);
        QFETCH(bool, wholeWord);
        QFETCH(int, found);
        // Options is filled by the order of its members, both bool, so swapping them would compile
        // and change the meaning.
        QCOMPARE(TextSearch::find(text, what, from, {matchCase, wholeWord}), qsizetype(found));
    }

    void positionsCountALineBreakAsTwo()
    {
        const QString text = QStringLiteral("ab\n\ncd\n");
        // One position for each index from 0 to the text's size, 7. Each of the three breaks adds
        // one to what follows: "c" has index 4 and position 6, the end has index 7 and position
        // 10.
        const qsizetype editor[] = {0, 1, 2, 4, 6, 7, 8, 10};
        for (qsizetype index = 0; index <= text.size(); ++index) {
            QCOMPARE(TextSearch::editorPosition(text, index), editor[index]);
            QCOMPARE(TextSearch::indexOf(text, editor[index]), index);
        }
        QCOMPARE(TextSearch::indexOf(text, 3), qsizetype(3)); // between CR and LF: after the break
        // A position past the end gives the text's size, so the result can be used as an index
        // without a further check.
        QCOMPARE(TextSearch::indexOf(text, 99), text.size());
        QCOMPARE(TextSearch::editorLength(text), qsizetype(10));
    }

    // "end" is the editor position after the last replacement, measured in the changed text, or -1
    // when nothing was replaced.
    void replaceAll_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("what");
        QTest::addColumn<QString>("replacement");
        QTest::addColumn<int>("from");
        QTest::addColumn<bool>("matchCase");
        QTest::addColumn<bool>("wholeWord");
        QTest::addColumn<QString>("result");
        QTest::addColumn<int>("end");

        QTest::newRow("a by ba") << "a a a"
                                 << "a"
                                 << "ba" << 0 << false << false << "ba ba ba" << 8;
        // Three replacements of length 2 end at 6. The "a" inside each "ba" is not matched again.
        QTest::newRow("a by ba, adjacent") << "aaa"
                                           << "a"
                                           << "ba" << 0 << false << false << "bababa" << 6;
        // With an empty replacement the position stays at 1 while the three letters vanish one
        // after another, so the end is 1 and not 4.
        QTest::newRow("removed, adjacent") << "xaaay"
                                           << "a"
                                           << "" << 0 << false << false << "xy" << 1;
        QTest::newRow("from the middle") << "a a a"
                                         << "a"
                                         << "b" << 2 << false << false << "a b b" << 5;
        // The first "ab" starts before position 1 and is left alone; the one at 2 becomes "x",
        // which ends at 3.
        QTest::newRow("from inside a match") << "abab"
                                             << "ab"
                                             << "x" << 1 << false << false << "abx" << 3;
        QTest::newRow("none") << "abc"
                              << "x"
                              << "y" << 0 << false << false << "abc" << -1;
        QTest::newRow("from past the end") << "abc"
                                           << "a"
                                           << "y" << 9 << false << false << "abc" << -1;
        // The second "bb" starts at position 4, two letters and a break counted as two, and ends
        // at 6. The final break lies behind it and adds nothing.
        QTest::newRow("line breaks") << "a\na\n"
                                     << "a"
                                     << "bb" << 0 << false << false << "bb\nbb\n"
                                     << 6;
        QTest::newRow("line breaks in the text") << "a\nb a\nb"
                                                 << "a\nb"
                                                 << "c" << 0 << false << false << "c c" << 3;
        // Each new break counts as two: the first ends at 3, "b" takes one, the second runs from 4
        // to 6.
        QTest::newRow("line break as replacement") << "a;b;c"
                                                   << ";"
                                                   << "\n"
                                                   << 0 << false << false << "a\nb\nc" << 6;
        QTest::newRow("Cyrillic, any case") << "Кот кот КОТ"
                                            << "кот"
                                            << "пёс" << 0 << false << false << "пёс пёс пёс" << 11;
        QTest::newRow("match case") << "Кот кот КОТ"
                                    << "кот"
                                    << "пёс" << 0 << true << false << "Кот пёс КОТ" << 7;
        QTest::newRow("whole word") << "cat concat cat"
                                    << "cat"
                                    << "dog" << 0 << false << true << "dog concat dog" << 14;
        // The replacement is already in place when the next match is tested for a whole word.
        QTest::newRow("whole word after a replacement") << "--"
                                                        << "-"
                                                        << "x" << 0 << false << true << "x-" << 1;
        // The second "-a" follows an "a" in the original text and would not be a whole word there.
        // Once the first is removed it stands at the start, so it matches too and the text ends up
        // empty.
        QTest::newRow("whole word after a removal") << "-a-a"
                                                    << "-a"
                                                    << "" << 0 << false << true << "" << 0;
    }

    void replaceAll()
    {
        QFETCH(QString, text);
        QFETCH(QString, what);
        QFETCH(QString, replacement);
        QFETCH(int, from);
        QFETCH(bool, matchCase);
        QFETCH(bool, wholeWord);
        QFETCH(QString, result);
        QFETCH(int, end);
        const Options options{matchCase, wholeWord};

        // The matches are indexes in the unchanged text, while endPosition is an editor position
        // in the changed one. They must not be mixed.
        const TextSearch::ReplaceAllPlan plan =
            TextSearch::planReplaceAll(text, what, replacement, from, options);
        // The length passed is a count of characters, with a break as one, to fit the indexes of
        // the plan.
        QCOMPARE(TextSearch::applyPlan(text, plan.matches, what.size(), replacement), result);
        QCOMPARE(plan.endPosition, qsizetype(end));

        qsizetype stepEnd = 0;
        // The reference has to give the same fixed result, so a mistake in the helper can't hide
        // behind an equal one in the plan.
        QCOMPARE(replaceStepByStep(text, what, replacement, from, options, &stepEnd), result);
        QCOMPARE(stepEnd, qsizetype(end));
    }

    // Many shapes of text against the one-at-a-time replacement.
    void replaceAllAgreesWithOneAtATime()
    {
        // The pieces are a letter in both cases, a sign, a break, an underscore and a Cyrillic
        // letter: characters that do and do not join words, and one that is two positions wide.
        const QString pieces[] = {QStringLiteral("a"),  QStringLiteral("A"), QStringLiteral("-"),
                                  QStringLiteral("\n"), QStringLiteral("_"), QStringLiteral("б")};
        const QString whats[] = {QStringLiteral("a"), QStringLiteral("a-"), QStringLiteral("-"),
                                 QStringLiteral("\na")};
        const QString replacements[] = {QString(), QStringLiteral("a"), QStringLiteral("x"),
                                        QStringLiteral("-"), QStringLiteral("\n")};
        // Six pieces in four places make 6 * 6 * 6 * 6 = 1296 texts, so a change to the pieces or
        // the length must change this number too.
        for (int seed = 0; seed < 1296; ++seed) {
            QString text;
            // The seed is read as a number in base 6, lowest digit first. Seed 7 has the digits 1,
            // 1, 0, 0 and gives "AAaa".
            for (int n = seed, i = 0; i < 4; ++i, n /= 6)
                text += pieces[n % 6];
            for (const QString &what : whats) {
                for (const QString &replacement : replacements) {
                    // The two low bits are the two options, so 0 to 3 covers each combination;
                    // flags 2 means any case, whole words only.
                    for (int flags = 0; flags < 4; ++flags) {
                        const Options options{(flags & 1) != 0, (flags & 2) != 0};
                        // These are editor positions. When the text begins with a line break,
                        // position 1 falls inside it.
                        for (qsizetype from : {0, 1, 3}) {
                            const auto plan =
                                TextSearch::planReplaceAll(text, what, replacement, from, options);
                            qsizetype end = 0;
                            const QString expected =
                                replaceStepByStep(text, what, replacement, from, options, &end);
                            const QString got =
                                TextSearch::applyPlan(text, plan.matches, what.size(), replacement);
                            // Compared by hand because the message must name the inputs: the loops
                            // make 311040 cases, and a plain QCOMPARE would not say which one
                            // failed. It is built only on a difference.
                            if (got != expected || plan.endPosition != end)
                                QFAIL(qPrintable(
                                    QStringLiteral("text %1 what %2 by %3 from %4 flags %5: %6 (%7), "
                                                   "one at a time %8 (%9)")
                                        .arg(text, what, replacement)
                                        .arg(from)
                                        .arg(flags)
                                        .arg(got)
                                        .arg(plan.endPosition)
                                        .arg(expected)
                                        .arg(end)));
                        }
                    }
                }
            }
        }
    }
};

// No application object is created; the functions under test work on strings alone and need no
// event loop.
QTEST_APPLESS_MAIN(TestTextSearch)
#include "tst_textsearch.moc"
