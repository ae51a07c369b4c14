/*
 * Checks how a line of GPSS text is split into spans with a role, and how the highlighter turns
 * those spans into colours in a document. The table rows feed single lines to GpssSyntax::spans
 * and compare the result as readable text. The other tests cover offsets, colouring limited to the
 * blocks in view, the light and dark colours, and the word list, which must match the simulator's.
 */
#include "gpsshighlighter.h"
#include "gpsssyntax.h"
#include "simulatorwords.h"

#include <QPlainTextDocumentLayout>
#include <QTest>
#include <QTextDocument>
#include <QTextLayout>

using GpssSyntax::Role;
using GpssSyntax::Span;

Q_DECLARE_METATYPE(QList<Span>)

namespace {

// The spans as "text:role" items, which read better in a failure than offsets.
QStringList described(const QString &line, const QList<Span> &spans)
{
    // Indexed by the number of the role, so the names must stand in the order of the Role values,
    // and a new role needs its name here.
    static const char *names[] = {"label", "keyword", "operand", "sna", "number", "comment"};
    QStringList out;
    for (const Span &span : spans)
        out << line.mid(span.start, span.length) + QLatin1Char(':') + QLatin1String(names[int(span.role)]);
    return out;
}

} // namespace

class TestGpssSyntax : public QObject
{
    Q_OBJECT
private slots:
    void spans_data();
    void spans();
    void spanOffsets();
    void colourOnlyShownLines();
    void darkColoursDiffer();
    void keywordsAreTheSimulators();
};

// The expected items are in the order of the line. Blanks, commas, slashes and operators belong to
// no span, so they don't appear. A word in the first column is a label; a line that starts with a
// blank has none.
void TestGpssSyntax::spans_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<QStringList>("expected");

    QTest::newRow("block with label and comment")
        << QStringLiteral("WAIT  QUEUE  LINE  waiting line")
        << QStringList{"WAIT:label", "QUEUE:keyword", "LINE:operand", "waiting line:comment"};
    QTest::newRow("block without label")
        << QStringLiteral("      GENERATE 18,6") << QStringList{"GENERATE:keyword", "18:number", "6:number"};
    QTest::newRow("lower case words")
        << QStringLiteral("\tseize clerk") << QStringList{"seize:keyword", "clerk:operand"};
    QTest::newRow("comment line") << QStringLiteral("* Bank model, GENERATE 5")
                                  << QStringList{"* Bank model, GENERATE 5:comment"};
    QTest::newRow("indented comment line") << QStringLiteral("   *note") << QStringList{"*note:comment"};
    QTest::newRow("Cyrillic comment line") << QStringLiteral("* Модель банка: очередь к кассе")
                                           << QStringList{"* Модель банка: очередь к кассе:comment"};
    QTest::newRow("Cyrillic comment after operands")
        << QStringLiteral(" ADVANCE 16,4   Обслуживание")
        << QStringList{"ADVANCE:keyword", "16:number", "4:number", "Обслуживание:comment"};
    // A semicolon starts a comment even right behind an operand, and is itself part of the
    // comment.
    QTest::newRow("semicolon comment") << QStringLiteral(" TERMINATE 1;конец")
                                       << QStringList{"TERMINATE:keyword", "1:number", ";конец:comment"};
    // The word right after the operation is a comment here, though "clerk" after "seize" above is
    // an operand.
    QTest::newRow("optional operand left out, a word comment")
        << QStringLiteral(" TERMINATE Выход") << QStringList{"TERMINATE:keyword", "Выход:comment"};
    QTest::newRow("SNA inside an operand") << QStringLiteral(" ADVANCE FN$EXPO,Q$LINE")
                                           << QStringList{"ADVANCE:keyword", "FN$EXPO:sna", "Q$LINE:sna"};
    // The * within an expression is an operator and starts no comment, and the minus before 5 is
    // not part of the number.
    QTest::newRow("numbered SNAs and expression")
        << QStringLiteral("TOT VARIABLE P1+X$N*QA2-5")
        << QStringList{"TOT:label", "VARIABLE:keyword", "P1:sna", "X$N:sna", "QA2:sna", "5:number"};
    QTest::newRow("function argument and type")
        << QStringLiteral("EXPO FUNCTION RN1,C24")
        << QStringList{"EXPO:label", "FUNCTION:keyword", "RN1:sna", "C24:sna"};
    // Digits in the first column make numbers, not a label, and a number may start with its
    // decimal point.
    QTest::newRow("points line") << QStringLiteral("0,0/.1,.104/.2,.222")
                                 << QStringList{"0:number",    "0:number",  ".1:number",
                                                ".104:number", ".2:number", ".222:number"};
    QTest::newRow("condition word") << QStringLiteral(" TEST LE Q$LINE,5,AWAY")
                                    << QStringList{"TEST:keyword", "LE:keyword", "Q$LINE:sna", "5:number",
                                                   "AWAY:operand"};
    // The first column decides before the word list does: LOOP is a label here, and the operation
    // is the word after it.
    QTest::newRow("label that is an operation word")
        << QStringLiteral("LOOP ADVANCE 5") << QStringList{"LOOP:label", "ADVANCE:keyword", "5:number"};
    QTest::newRow("statement without operands")
        << QStringLiteral(" RESET  again") << QStringList{"RESET:keyword", "again:comment"};
    QTest::newRow("line number") << QStringLiteral("10 START 100")
                                 << QStringList{"10:number", "START:keyword", "100:number"};
    // Nothing between two commas gives no span, and the operand after the gap still gets its role.
    QTest::newRow("empty transfer operand") << QStringLiteral(" TRANSFER .3,,AWAY")
                                            << QStringList{"TRANSFER:keyword", ".3:number", "AWAY:operand"};
    // MIN is a keyword because of its place after SELECT. A bare Q is an operand, while Q$LINE in
    // the rows above is an SNA.
    QTest::newRow("SELECT MIN with an operand left out")
        << QStringLiteral(" SELECT MIN 1,1,3,,Q")
        << QStringList{"SELECT:keyword", "MIN:keyword", "1:number", "1:number", "3:number", "Q:operand"};
    QTest::newRow("SELECT relation") << QStringLiteral(" SELECT LE 2,1,4,0,Q,FULL")
                                     << QStringList{"SELECT:keyword", "LE:keyword",  "2:number",
                                                    "1:number",       "4:number",    "0:number",
                                                    "Q:operand",      "FULL:operand"};
    QTest::newRow("GATE storage available")
        << QStringLiteral(" GATE SNV 2,AWAY")
        << QStringList{"GATE:keyword", "SNV:keyword", "2:number", "AWAY:operand"};
    QTest::newRow("blank line") << QStringLiteral("   ") << QStringList{};
    QTest::newRow("only a comment") << QStringLiteral("  ; just this") << QStringList{"; just this:comment"};
}

void TestGpssSyntax::spans()
{
    QFETCH(QString, line);
    QFETCH(QStringList, expected);
    QCOMPARE(described(line, GpssSyntax::spans(line)), expected);
}

// Offsets count QString characters, so a Cyrillic comment is covered to its last letter.
void TestGpssSyntax::spanOffsets()
{
    // The label covers 0 to 4, SEIZE 6 to 10 and the number 12. The comment starts at 14 and has 8
    // characters, so it ends at 22, the length of the line. Offsets in UTF-8 bytes would be
    // larger, as Cyrillic letters take two bytes there.
    const QString line = QStringLiteral("КАССА SEIZE 1 ; занята");
    const QList<Span> spans = GpssSyntax::spans(line);
    QCOMPARE(spans.size(), 4);
    QCOMPARE(spans.first(), (Span{0, 5, Role::Label}));
    QCOMPARE(spans.last(), (Span{14, 8, Role::Comment}));
    QCOMPARE(spans.last().start + spans.last().length, line.size());
}

// A big text is coloured where it is shown; the rest waits until it is shown.
void TestGpssSyntax::colourOnlyShownLines()
{
    QTextDocument doc;
    // The highlighter stores its formats in the layout of each block, which is where the checks
    // below read them. The document takes ownership of the layout object.
    doc.setDocumentLayout(new QPlainTextDocumentLayout(&doc));
    GpssHighlighter highlighter;
    highlighter.setDocument(&doc);
    QStringList lines;
    for (int i = 0; i < 1000; ++i)
        lines << QStringLiteral(" QUEUE LINE");
    // The highlighter is already attached, and no event loop runs before the checks, so the first
    // lines must be coloured within this call while block 900 is left plain.
    doc.setPlainText(lines.join(QLatin1Char('\n')));
    QVERIFY(!doc.findBlockByNumber(0).layout()->formats().isEmpty());
    QVERIFY(doc.findBlockByNumber(900).layout()->formats().isEmpty());
    // Block 900 lies inside the range and 950 outside it, so the call must colour what it was
    // asked for and nothing as far off as 950.
    highlighter.showBlocks(890, 910);
    QVERIFY(!doc.findBlockByNumber(900).layout()->formats().isEmpty());
    QVERIFY(doc.findBlockByNumber(950).layout()->formats().isEmpty());
    // An edit in sight is coloured at once.
    QTextCursor cursor(doc.findBlockByNumber(895));
    // " QUEUE LINE" becomes "X  QUEUE LINE". Its first format used to start at 1, on the
    // operation; now it must start at 0, on the new label.
    cursor.insertText(QStringLiteral("X "));
    const QList<QTextLayout::FormatRange> formats = doc.findBlockByNumber(895).layout()->formats();
    QVERIFY(!formats.isEmpty());
    QCOMPARE(formats.first().start, 0);
    QCOMPARE(formats.first().length, 1); // the label X
}

void TestGpssSyntax::darkColoursDiffer()
{
    // The loop relies on Label being the first role and Comment the last; a role added outside
    // these two would go unchecked.
    for (int role = int(Role::Label); role <= int(Role::Comment); ++role) {
        const QColor light = GpssHighlighter::format(Role(role), false).foreground().color();
        const QColor dark = GpssHighlighter::format(Role(role), true).foreground().color();
        // Dark text on the light base, light text on the dark one.
        QVERIFY2(light.lightness() < 128, qPrintable(QString::number(role)));
        QVERIFY2(dark.lightness() > 128, qPrintable(QString::number(role)));
    }
}

// The words coloured as operations are exactly those the bundled simulator accepts.
void TestGpssSyntax::keywordsAreTheSimulators()
{
    // Filled in when the simulator's words can't be read. It is checked first, so that such a
    // failure isn't reported as a difference between the lists.
    QString problem;
    QStringList simulator = simulatorOperations(QStringLiteral(ZELVAR_SIMULATOR), problem);
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
    QStringList coloured = GpssSyntax::keywords();
    // The order of the words has no meaning, so both lists are sorted. Duplicates are kept, so a
    // word listed twice on one side alone fails the test.
    simulator.sort();
    coloured.sort();
    QCOMPARE(coloured, simulator);
}

// QTEST_MAIN creates the application object, which the document layout and its fonts need before a
// test runs.
QTEST_MAIN(TestGpssSyntax)
#include "tst_gpsssyntax.moc"
