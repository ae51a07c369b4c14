/*
 * Checks the way from a caret position in the editor to the command that the help viewer receives.
 * HelpWord cuts out the word at the caret and puts it in lower case, the word is looked up in a
 * two-column table widget filled by FillHelpGrid, and the number found goes out as a context; a
 * word without a usable number leads to the finder. HelpRecorder stands in for the viewer, so a
 * test creates it before the command it wants to catch and then compares the recorded strings. The
 * first tests take these steps singly, the last ones drive an editor window through its help
 * action and the F1 key.
 */
#include "editunit.h"
#include "fakehost.h"
#include "helpgrid.h"
#include "helpviewer.h"
#include "helpword.h"
#include "richedit.h"

#include <QFile>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>

namespace {

// What the help viewer was asked to do, as "context N" or "finder".
class HelpRecorder : public Help::Backend
{
public:
    // Registers itself for its own lifetime and leaves no backend behind, so that no pointer to a
    // dead recorder remains. Two at once would not work: the second replaces the first, and
    // whichever dies first clears the registration.
    HelpRecorder() { Help::setBackend(this); }
    ~HelpRecorder() override { Help::setBackend(nullptr); }
    // Keeps only the command and its number; the widget, the file name and the point are dropped.
    // A command other than the two expected ones is still recorded, so it shows up as a mismatch
    // in a test instead of vanishing.
    void command(QWidget *, const QString &, Help::Command command, int data, QPoint) override
    {
        if (command == Help::Context)
            sent << QStringLiteral("context %1").arg(data);
        else if (command == Help::Finder)
            sent << QStringLiteral("finder");
        else
            sent << QStringLiteral("command %1 %2").arg(int(command)).arg(data);
    }
    QStringList sent;
};

// The keyword table as the help file's context numbers expect it, row by row.
const char *const kExpected[][2] = {
    {"function", "15"},
    {"variable", "16"},
    {"fvariable", "17"},
    {"bvariable", "18"},
    {"savevalue", "19"},
    {"matrix", "20"},
    {"msavevalue", "21"},
    {"logic", "22"},
    {"initial", "23"},
    {"generate", "24"},
    {"terminate", "25"},
    {"assign", "26"},
    {"priority", "27"},
    {"split", "28"},
    {"assemble", "29"},
    {"gather", "30"},
    {"match", "31"},
    {"advance", "32"},
    {"seize", "33"},
    {"release", "34"},
    {"preempt", "35"},
    {"return", "36"},
    {"storage", "37"},
    {"enter", "38"},
    {"leave", "39"},
    {"transfer", "40"},
    {"select", "41"},
    {"count", "42"},
    {"test", "43"},
    {"gate", "44"},
    {"loop", "45"},
    {"table", "49"},
    {"qtable", "50"},
    {"mark", "51"},
    {"tabulate", "52"},
    {"link", "53"},
    {"unlink", "54"},
    {"simulate", "55"},
    {"end", "56"},
    {"start", "57"},
    {"queue", "11"},
    {"depart", "12"},
    {"clear", "13"},
    {"reset", "14"},
    {"start_time", "103"},
    {"end_time", "104"},
    {"blocks", "105"},
    {"facilities", "106"},
    {"storages", "107"},
    {"free_memory", "108"},
    {"name", "109"},
    {"value", "300"},
    {"type", "111"},
    {"line", "112"},
    {"loc", "113"},
    {"block_type", "114"},
    {"entry_count", "115"},
    {"current_count", "116"},
    {"retry", "301"},
    {"facility", "118"},
    {"entries", "302"},
    {"util", "303"},
    {"ave", "304"},
    {"available", "122"},
    {"owner", "123"},
    {"pend", "124"},
    {"inter", "125"},
    {"delay", "307"},
    {"max", "305"},
    {"cont", "130"},
    {"cap", "138"},
    {"remain", "139"},
    {"min", "140"},
    {"avl", "143"},
    {"mean", "149"},
    {"std", "150"},
    {"range", "152"},
    {"frequency", "153"},
    {"cum", "154"},
    {"user_chain", "155"},
    {"chain_size", "156"},
    {"xact_group", "162"},
    {"group_size", "308"},
    {"numeric_group", "165"},
    {"logicswitch", "168"},
    {"row", "176"},
    {"column", "177"},
    {"cec_xact_number", "179"},
    {"pri", "180"},
    {"current", "182"},
    {"next", "183"},
    {"parameter", "184"},
    {"fec_xact_number", "186"},
    {"bdt", "188"},
    {"dev", "150"},
};
// 95 pairs, so rows 0 to 94 of the grid hold words ("dev" is row 94) and the rows from 95 on are
// expected to be blank.
constexpr int kPairs = int(std::size(kExpected));

QString cell(const QTableWidget &grid, int row, int column)
{
    // item() returns null for a cell that was never set. Turning that into an empty string makes
    // an unset cell and a cell with empty text compare alike.
    const QTableWidgetItem *item = grid.item(row, column);
    return item ? item->text() : QString();
}

// The line with a '|' where the caret stands, split into the text and the caret's 1-based column.
std::pair<QString, int> caretLine(const QString &marked)
{
    // The index of the bar is also the number of characters before the caret, so the column is one
    // more: "ST|ART 1" has its bar at 2 and gives "START 1" with column 3. The marked text has to
    // contain a bar.
    const int bar = int(marked.indexOf(u'|'));
    return {QString(marked).remove(bar, 1), bar + 1};
}

} // namespace

class TestHelpGrid : public QObject
{
    Q_OBJECT

private slots:
    // QtTest runs init() and cleanup() around each test function and each data row, so a test may
    // change the help file, as withoutHelpFileNothingIsSent() does, without affecting the next
    // one.
    void init() { Help::setHelpFile(QStringLiteral("/help/zelvar.qch")); }
    void cleanup() { Help::setHelpFile(QString()); }

    void gridHoldsTheTable_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("keyword");
        QTest::addColumn<QString>("context");
        // One data row for each grid row, the blank ones included, so a stray entry behind the
        // table fails just as a wrong number inside it does.
        for (int row = 0; row < kHelpGridRows; ++row) {
            const bool pair = row < kPairs;
            QTest::addRow("row %d", row) << row << (pair ? QString::fromLatin1(kExpected[row][0]) : QString())
                                         << (pair ? QString::fromLatin1(kExpected[row][1]) : QString());
        }
    }

    void gridHoldsTheTable()
    {
        QFETCH(int, row);
        QFETCH(QString, keyword);
        QFETCH(QString, context);
        QTableWidget grid(kHelpGridRows, 2);
        FillHelpGrid(grid);
        // Written as a plain number, not as kHelpGridRows, so that a change of the constant is
        // noticed here.
        QCOMPARE(grid.rowCount(), 110);
        QCOMPARE(grid.columnCount(), 2);
        QCOMPARE(cell(grid, row, 0), keyword);
        QCOMPARE(cell(grid, row, 1), context);
    }

    // Rows 100 and 101 lie in the blank tail, so filling them leaves the 95 pairs alone. "queue"
    // already stands in row 40 with 11, which is returned instead of the 128 in row 100; "m1"
    // stands only in row 101, which shows that the search goes on into the tail.
    void firstEqualRowWins()
    {
        QTableWidget grid(kHelpGridRows, 2);
        FillHelpGrid(grid);
        // A later row with the same word (the second numbers of queue and storage) is never reached.
        grid.setItem(100, 0, new QTableWidgetItem(QStringLiteral("queue")));
        grid.setItem(100, 1, new QTableWidgetItem(QStringLiteral("128")));
        grid.setItem(101, 0, new QTableWidgetItem(QStringLiteral("m1")));
        grid.setItem(101, 1, new QTableWidgetItem(QStringLiteral("181")));
        QCOMPARE(LookUpHelpGrid(grid, QStringLiteral("queue")), std::optional<QString>(QStringLiteral("11")));
        QCOMPARE(LookUpHelpGrid(grid, QStringLiteral("m1")), std::optional<QString>(QStringLiteral("181")));
        // The comparison is case-sensitive, so a word must be in lower case before it is looked
        // up.
        QCOMPARE(LookUpHelpGrid(grid, QStringLiteral("QUEUE")), std::nullopt);
        // The empty rows after the table match an empty word, with a text that is no number.
        QCOMPARE(LookUpHelpGrid(grid, QString()), std::optional<QString>(QString()));
    }

    // The rows probe both edges of the range 0x41 to 0x7A: 0x40 and 0x7B just outside are refused,
    // while the signs between Z and a, such as [ and _, count as word characters. Digits and
    // letters beyond ASCII do not.
    void wordCharacters_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<bool>("word");
        QTest::newRow("A") << 0x41 << true;
        QTest::newRow("z") << 0x7A << true;
        QTest::newRow("[") << 0x5B << true;
        QTest::newRow("`") << 0x60 << true;
        QTest::newRow("_") << 0x5F << true;
        QTest::newRow("@") << 0x40 << false;
        QTest::newRow("{") << 0x7B << false;
        QTest::newRow("digit") << 0x31 << false;
        QTest::newRow("dollar") << 0x24 << false;
        QTest::newRow("blank") << 0x20 << false;
        QTest::newRow("cyrillic") << 0x0416 << false;
        QTest::newRow("nbsp") << 0xA0 << false;
    }

    void wordCharacters()
    {
        QFETCH(int, code);
        QFETCH(bool, word);
        QCOMPARE(HelpWord::isWordChar(QChar(code)), word);
    }

    // '|' marks the caret.
    void keywordHelp_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("word");
        QTest::addColumn<QString>("shown");
        // The first rows move the caret through one word: inside it, behind its last letter and
        // before its first letter all find the whole word. Here the bar follows nine blanks and
        // three letters, so the column is 13.
        QTest::newRow("inside generate") << "         GEN|ERATE 10,5"
                                         << "generate"
                                         << "context 24";
        QTest::newRow("generate first letter") << "         G|ENERATE 10,5"
                                               << "generate"
                                               << "context 24";
        QTest::newRow("behind generate") << "         GENERATE| 10,5"
                                         << "generate"
                                         << "context 24";
        QTest::newRow("before generate") << "         |GENERATE 10,5"
                                         << "generate"
                                         << "context 24";
        QTest::newRow("before seize") << "   |SEIZE CLERK"
                                      << "seize"
                                      << "context 33";
        QTest::newRow("behind seize") << "   SEIZE| CLERK"
                                      << "seize"
                                      << "context 33";
        QTest::newRow("simulate alone") << "SIMULATE|"
                                        << "simulate"
                                        << "context 55";
        QTest::newRow("start at column 1") << "|START 1"
                                           << "start"
                                           << "context 57";
        QTest::newRow("inside start") << "ST|ART 1"
                                      << "start"
                                      << "context 57";
        QTest::newRow("behind start") << "START| 1"
                                      << "start"
                                      << "context 57";
        QTest::newRow("mixed case") << "  GeNe|RaTe 5"
                                    << "generate"
                                    << "context 24";
        QTest::newRow("start_time") << "START_|TIME"
                                    << "start_time"
                                    << "context 103";
        // The dot ends a word, so the two halves of STD.DEV. are found separately; the table gives
        // both the number 150.
        QTest::newRow("std of std.dev") << "  ST|D.DEV."
                                        << "std"
                                        << "context 150";
        QTest::newRow("dev of std.dev") << "  STD.D|EV."
                                        << "dev"
                                        << "context 150";
        QTest::newRow("preempt") << " PREEMPT| FAC"
                                 << "preempt"
                                 << "context 35";
        // A digit is no word character, so Q1 yields just "q" with the caret on either side of the
        // letter. The table has no such word, hence the finder.
        QTest::newRow("before q1") << " |Q1"
                                   << "q"
                                   << "finder";
        QTest::newRow("behind q of q1") << " Q|1"
                                        << "q"
                                        << "finder";
        QTest::newRow("fn of fn$expo") << " ADVANCE 10,F|N$EXPO"
                                       << "fn"
                                       << "finder";
        QTest::newRow("expo after dollar") << " ADVANCE 10,FN$EX|PO"
                                           << "expo"
                                           << "finder";
        QTest::newRow("a^b is one word") << "A^|B"
                                         << "a^b"
                                         << "finder";
        // Brackets belong to the word, so "[queue]" is looked up as a whole and misses the entry
        // "queue".
        QTest::newRow("brackets join") << "[queue|]"
                                       << "[queue]"
                                       << "finder";
        QTest::newRow("cyrillic") << "Оче|редь"
                                  << ""
                                  << "finder";
        // With the caret behind the Cyrillic letter, the character to its left is no word
        // character and nothing follows, so the word is empty although QUEUE stands one place
        // further left. An empty word matches a blank row, whose text is no number, and ends at
        // the finder.
        QTest::newRow("cyrillic ends a word") << "QUEUEЖ|"
                                              << ""
                                              << "finder";
        QTest::newRow("cyrillic after the word") << "QUE|UEЖ"
                                                 << "queue"
                                                 << "context 11";
        QTest::newRow("empty line") << "|"
                                    << ""
                                    << "finder";
        QTest::newRow("between blanks") << "  | "
                                        << ""
                                        << "finder";
        QTest::newRow("unknown word") << "  XYZ|"
                                      << "xyz"
                                      << "finder";
        QTest::newRow("tab before") << "\t|QUEUE"
                                    << "queue"
                                    << "context 11";
        QTest::newRow("end of line") << "LINE|"
                                     << "line"
                                     << "context 112";
    }

    void keywordHelp()
    {
        QFETCH(QString, line);
        QFETCH(QString, word);
        QFETCH(QString, shown);
        const auto [text, column] = caretLine(line);
        // wordAt() is checked on its own first, so a wrong word can be told from a wrong number.
        // The word is folded here because the expected column is in lower case.
        QCOMPARE(HelpWord::lowerLatin(HelpWord::wordAt(text, column)), word);

        QTableWidget grid(kHelpGridRows, 2);
        FillHelpGrid(grid);
        HelpRecorder help;
        ShowKeywordHelp(grid, text, column, nullptr);
        // Compares the whole list, so a second command sent for the same request would fail too.
        QCOMPARE(help.sent, QStringList{shown});
    }

    void numberThatDoesNotConvertShowsTheFinder()
    {
        QTableWidget grid(kHelpGridRows, 2);
        FillHelpGrid(grid);
        // Row 9 is "generate". The word is still found, but "24a" must not be cut down to 24: the
        // text has to convert as a whole or the finder is shown.
        grid.item(9, 1)->setText(QStringLiteral("24a"));
        HelpRecorder help;
        ShowKeywordHelp(grid, QStringLiteral("GENERATE"), 3, nullptr);
        QCOMPARE(help.sent, QStringList{QStringLiteral("finder")});
    }

    // The six signs between Z and a lie inside the range of word characters, so they do reach this
    // step and have to come out unchanged.
    void lowerCaseTouchesOnlyLatinCapitals()
    {
        QCOMPARE(HelpWord::lowerLatin(QStringLiteral("AbZ[\\]^_`az")), QStringLiteral("abz[\\]^_`az"));
    }

    // F1 in a window: the word of the caret's line, in a model and in a read-only report.
    void f1InModelAndReportWindows_data()
    {
        QTest::addColumn<QString>("fileName");
        QTest::newRow("model") << "model.gps";
        QTest::newRow("report") << "model.rpt";
    }

    void f1InModelAndReportWindows()
    {
        QFETCH(QString, fileName);
        QTemporaryDir dir;
        const QString path = dir.filePath(fileName);
        {
            // The enclosing block destroys the QFile, which closes it and writes out its buffer
            // before LoadFile() reads the path.
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("* model\r\n         GENERATE 10,5\r\n   FACILITY  ENTRIES  UTIL.\r\n");
        }
        FakeHost host;
        TEditForm *editor = host.create();
        editor->LoadFile(path);
        QCOMPARE(editor->REdit()->isReadOnly(), fileName.endsWith(QStringLiteral(".rpt")));
        HelpRecorder help;
        // Takes a 0-based line and a 1-based column. A cursor made from a block stands at the
        // block's start, so column - 1 characters are added to it.
        auto caretAt = [editor](int block, int column) {
            QTextCursor cursor(editor->REdit()->document()->findBlockByNumber(block));
            cursor.setPosition(cursor.position() + column - 1);
            editor->REdit()->setTextCursor(cursor);
        };
        caretAt(1, 13); // GENE|RATE
        editor->actions().PpMnuHelp->trigger();
        // Three blanks, FACILITY, two blanks, ENTRIES, two blanks and UTIL make 26 characters, so
        // column 27 is right behind UTIL and the dot is not part of the word.
        caretAt(2, 27); // UTIL|.
        editor->actions().PpMnuHelp->trigger();
        // The star is no word character and nothing stands to the left of it, so the word is
        // empty.
        caretAt(0, 1); // |* model
        editor->actions().PpMnuHelp->trigger();
        QCOMPARE(help.sent, (QStringList{QStringLiteral("context 24"), QStringLiteral("context 303"),
                                         QStringLiteral("finder")}));
    }

    void f1KeyReachesTheCommand()
    {
        FakeHost host;
        TEditForm *editor = host.create();
        editor->REdit()->setPlainText(QStringLiteral(" SEIZE CLERK"));
        QTextCursor cursor = editor->REdit()->textCursor();
        // Between SE and IZE, a place inside the word.
        cursor.setPosition(3);
        editor->REdit()->setTextCursor(cursor);
        host.area.activateWindow();
        editor->REdit()->setFocus();
        // Key handling depends on the active window and the focus, so the test waits for
        // activation before it presses F1.
        QVERIFY(QTest::qWaitForWindowActive(&host.area));
        HelpRecorder help;
        QTest::keyClick(editor->REdit(), Qt::Key_F1);
        QCOMPARE(help.sent, QStringList{QStringLiteral("context 33")});
    }

    void withoutHelpFileNothingIsSent()
    {
        // Undoes what init() has set. GENERATE would otherwise send a context and xyz the finder,
        // so the two triggers cover both kinds of command.
        Help::setHelpFile(QString());
        FakeHost host;
        TEditForm *editor = host.create();
        editor->REdit()->setPlainText(QStringLiteral("GENERATE"));
        HelpRecorder help;
        editor->actions().PpMnuHelp->trigger();
        editor->REdit()->setPlainText(QStringLiteral("xyz"));
        editor->actions().PpMnuHelp->trigger();
        QVERIFY(help.sent.isEmpty());
    }
};

// Builds a main() with an application object, which the widgets need. The moc output is included
// below because the Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(TestHelpGrid)
#include "tst_helpgrid.moc"
