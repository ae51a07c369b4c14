// gpssrept.exe on hand-written results files: layout, encoding and its answers to bad input.
#include "groups.h"

#include "report_text.h"
#include "report_words.h"
#include "sandbox.h"

#include <chrono>
#include <ctime>
#include <fstream>
#include <optional>
#include <sstream>

namespace {

std::string readFixture(const Options &options, const std::string &name)
{
    std::ifstream in(options.fixtures / name, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// The first line after `header` that starts with `name`.
std::string rowOf(const std::vector<std::string> &lines, const std::string &header, const std::string &name)
{
    bool afterHeader = false;
    for (const auto &line : lines) {
        if (line == header) {
            afterHeader = true;
            continue;
        }
        const auto first = line.find_first_not_of(' ');
        if (afterHeader && first != std::string::npos &&
            line.compare(first, name.size() + 1, name + " ") == 0)
            return line;
    }
    return {};
}

// A figure stands right-aligned under its column word.
void checkUnder(Checker &c, const std::vector<std::string> &lines, const std::vector<std::string> &header,
                const std::string &row, const std::string &word, const std::string &figure)
{
    const std::string head = lineWithWords(lines, header);
    const std::string line = rowOf(lines, head, row);
    const auto wordEnd = endColumnOf(head, word);
    c.check(wordEnd != std::string::npos && wordEnd == endColumnOf(line, figure),
            figure + " of " + row + " stands under " + word + "\n  " + head + "\n  " + line);
}

std::string expectedStamp(std::filesystem::file_time_type when)
{
    const auto sys = std::chrono::file_clock::to_sys(when);
    const std::time_t t =
        std::chrono::system_clock::to_time_t(std::chrono::time_point_cast<std::chrono::seconds>(sys));
    char buf[32];
    std::strftime(buf, sizeof buf, "%d.%m.%Y %H:%M:%S", std::localtime(&t));
    return buf;
}

} // namespace

int reportLayoutTests(const Options &options, Checker &c)
{
    c.setContext("full.gps");
    Sandbox box;
    box.write("report.gps", readFixture(options, "full.gps"));
    const auto when = std::filesystem::file_time_type::clock::now() - std::chrono::hours(24 * 400);
    std::filesystem::last_write_time(box.path("report.gps"), when);

    c.check(box.run(options.reporter, {"report.gps", "ЦЕХ.rpt"}) == 0, "exit code 0");
    const std::string rpt = box.read("ЦЕХ.rpt");
    const auto lines = reportLines(rpt);

    c.check(hasOnlyCrLfLineEnds(rpt), "every line ends with CR LF");
    c.check(containsText(rpt, "Модель: ЦЕХ.GPS"), "model name in cp1251 in the header");
    c.check(rpt.find("ЦЕХ") == std::string::npos, "no UTF-8 left in the report");
    c.check(containsText(rpt, expectedStamp(when)),
            "header shows the results file's time " + expectedStamp(when));
    c.check(!box.exists("ЦЕХ.rpt.tmp"), "no temporary file left behind");

    for (const auto &words : sectionColumnWords()) {
        std::string all;
        for (const auto &w : words)
            all += w + " ";
        c.check(!lineWithWords(lines, words).empty(), "header line with whole words: " + all);
    }

    using W = std::vector<std::string>;
    const W facility = sectionColumnWords()[3], queue = sectionColumnWords()[4],
            storage = sectionColumnWords()[5];
    checkUnder(c, lines, facility, "MACH", "ENTRIES", "14");
    checkUnder(c, lines, facility, "MACH", "UTIL.", "0.960");
    checkUnder(c, lines, facility, "MACH", "AVE. TIME", "6.929");
    checkUnder(c, lines, queue, "LINE", "AVE.CONT.", "4.990");
    checkUnder(c, lines, queue, "LINE", "AVE.(-0)", "21.000");
    checkUnder(c, lines, storage, "BAY", "UTIL.", "0.617");
    checkUnder(c, lines, sectionColumnWords()[2], "WAIT", "CURRENT_COUNT", "11");
    checkUnder(c, lines, sectionColumnWords()[7], "RATIO", "VALUE", "0.250");
    checkUnder(c, lines, sectionColumnWords()[10], "DOOR", "VALUE", "1");
    checkUnder(c, lines, sectionColumnWords()[11], "WAITING", "AVE.TIME", "12.250");
    checkUnder(c, lines, sectionColumnWords()[11], "WAITING", "CHAIN_SIZE", "2");
    checkUnder(c, lines, sectionColumnWords()[12], "COSTS", "COLUMNS", "3");
    c.check(!lineWithWords(lines, {"1", "2", "7"}).empty() && !lineWithWords(lines, {"2", "3", "-4"}).empty(),
            "matrix elements on lines of their own: row, column, value");

    c.check(!lineWithWords(lines, {"10", "-", "20", "2", "100.00"}).empty(),
            "table range line 10 - 20 with 2, 100.00");
    c.check(!lineWithWords(lines, {"14", "0", "102", "14", "5", "6", "1", "5"}).empty(),
            "FEC row with first parameter");
    c.check(!lineWithWords(lines, {"2", "7.500"}).empty(), "second parameter on a line of its own");
    c.check(containsText(rpt, "ОШИБКИ МОДЕЛИ"), "errors section heading");
    c.check(containsText(rpt, "Строка 12: Деление на ноль в переменной RATIO."), "error names its line");

    // The same results give byte for byte the same report.
    c.check(box.run(options.reporter, {"report.gps", "again.rpt"}) == 0 && box.read("again.rpt") == rpt,
            "second report of the same results is identical");
    return c.failures();
}

int reportEncodingTests(const Options &options, Checker &c)
{
    c.setContext("cp1251 conversion");
    Sandbox box;
    // Letters, the cp1251 punctuation beyond ASCII, a character cp1251 lacks and a byte that is no UTF-8.
    box.write("report.gps", "ZELVAR-GPSS-RESULTS\t1\nMODEL\tЖж Ёё №«»—–…€ 中 \xFF.\nEND\t0\n");
    box.run(options.reporter, {"report.gps", "m.rpt"});
    c.check(box.read("m.rpt").find("\xC6\xE6 \xA8\xB8 \xB9\xAB\xBB\x97\x96\x85\x88 ? ?.") !=
                std::string::npos,
            "model name converted character by character, '?' for what cp1251 cannot hold");
    return c.failures();
}

int reportSectionsTests(const Options &options, Checker &c)
{
    struct Case
    {
        const char *label;
        std::string results;
        std::vector<std::string> present;        // UTF-8 texts that must appear
        std::vector<std::size_t> absentSections; // indexes into sectionColumnWords()
    };
    const std::string head = "ZELVAR-GPSS-RESULTS\t1\nMODEL\tM.GPS\n";
    const std::vector<Case> cases = {
        {"blocks only: empty sections left out",
         head + "REPORT\t1\nCLOCK\t0\t10\t2\t0\t0\t100\nBLOCK\t1\t\tGENERATE\t1\t0\t0\n"
                "BLOCK\t2\t\tTERMINATE\t1\t0\t0\nENDREPORT\nEND\t0.01\n",
         {"ОТЧЁТ 1", "GENERATE"},
         {1, 3, 4, 5, 6, 7, 8, 9}},
        {"model errors only",
         head + "ERROR\t3\tНеизвестный блок RELESE.\nERROR\t0\tВ модели нет оператора START.\nEND\t0\n",
         {"ОШИБКИ МОДЕЛИ", "   Строка 3: Неизвестный блок RELESE.", "   В модели нет оператора START."},
         {0, 2}},
        {"two reports, run error after them",
         head + "REPORT\t1\nCLOCK\t0\t50\t0\t0\t0\t1\nENDREPORT\nREPORT\t2\nCLOCK\t50\t75\t0\t0\t0\t1\n"
                "ENDREPORT\nERROR\t7\tДеление на ноль.\nEND\t0\n",
         {"ОТЧЁТ 1", "ОТЧЁТ 2", "Строка 7: Деление на ноль."},
         {2}},
        {"no reports at all", head + "END\t0\n", {"Моделирование не дало ни одного отчёта."}, {0}},
    };
    for (const auto &k : cases) {
        c.setContext(k.label);
        Sandbox box;
        box.write("report.gps", k.results);
        c.check(box.run(options.reporter, {"report.gps", "m.rpt"}) == 0, "exit code 0");
        const std::string rpt = box.read("m.rpt");
        const auto lines = reportLines(rpt);
        for (const auto &text : k.present)
            c.check(containsText(rpt, text), "shows \"" + text + "\"");
        for (auto s : k.absentSections)
            c.check(lineWithWords(lines, sectionColumnWords()[s]).empty(),
                    "no section headed " + sectionColumnWords()[s].front());
    }
    return c.failures();
}

int reportBadInputTests(const Options &options, Checker &c)
{
    const std::string full = readFixture(options, "full.gps");
    const std::string withoutEnd = full.substr(0, full.rfind("END\t"));
    const std::string cutInReport = full.substr(0, full.find("\nQUEUE\t") + 1);
    auto replaced = [&](const std::string &from, const std::string &to) {
        std::string s = full;
        s.replace(s.find(from), from.size(), to);
        return s;
    };
    struct Case
    {
        const char *label;
        std::optional<std::string> results; // nullopt: no results file at all
        bool asDirectory;
        std::vector<std::string> shown; // UTF-8 texts the report must show
    };
    const std::vector<Case> cases = {
        {"missing", std::nullopt, false, {"Файл результатов report.gps не найден."}},
        {"a directory", std::nullopt, true, {"Файл результатов report.gps не удаётся прочитать."}},
        {"empty", std::string(), false, {"Файл результатов report.gps повреждён: это не файл результатов"}},
        {"not a results file", "hello\n", false, {"повреждён: это не файл результатов"}},
        {"unknown version", replaced("RESULTS\t1", "RESULTS\t2"), false, {"неизвестной версии «2»"}},
        {"cut short after a report", withoutEnd, false, {"обрывается до записи END", "ОТЧЁТ 1", "FACILITY"}},
        {"cut short inside a report", cutInReport, false, {"обрывается до записи END"}},
        {"field not a number",
         replaced("4.990099", "4,99"),
         false,
         {"строка 20: поле 6 записи QUEUE не число: «4,99»"}},
        {"field missing",
         replaced("\t0.617284\t0\t0", "\t0.617284\t0"),
         false,
         {"строка 21: в записи STORAGE полей 10 вместо 11"}},
        {"unknown record",
         replaced("SAVEVALUE\tDONE", "SAVEVALU\tDONE"),
         false,
         {"строка 25: неизвестная запись «SAVEVALU»"}},
        {"range without its table",
         replaced("RANGE\tTRANS\t\t10", "RANGE\tOTHER\t\t10"),
         false,
         {"строка 23: запись RANGE"}},
        {"element without its matrix",
         replaced("MCELL\tCOSTS\t2", "MCELL\tOTHER\t2"),
         false,
         {"строка 31: запись MCELL не следует за своей матрицей «OTHER»"}},
    };
    for (const auto &k : cases) {
        c.setContext(k.label);
        Sandbox box;
        if (k.asDirectory)
            std::filesystem::create_directory(box.path("report.gps"));
        else if (k.results)
            box.write("report.gps", *k.results);
        const int code = box.run(options.reporter, {"report.gps", "bad.rpt"});
        c.check(code == 1, "exit code 1, got " + std::to_string(code));
        const std::string rpt = box.read("bad.rpt");
        c.check(box.exists("bad.rpt") && hasOnlyCrLfLineEnds(rpt), "a report is written all the same");
        for (const auto &text : k.shown)
            c.check(containsText(rpt, text), "report shows \"" + text + "\"");
    }
    // A cut-short file must not show the report it was cut in.
    c.setContext("cut short inside a report");
    Sandbox box;
    box.write("report.gps", cutInReport);
    box.run(options.reporter, {"report.gps", "bad.rpt"});
    c.check(!containsText(box.read("bad.rpt"), "ОТЧЁТ 1"), "the unfinished report is not shown");
    return c.failures();
}

int reportUsageTests(const Options &options, Checker &c)
{
    const std::vector<std::vector<std::string>> wrongArguments = {
        {}, {"report.gps"}, {"report.gps", "a.rpt", "b.rpt"}, {"", "a.rpt"}};
    for (const auto &args : wrongArguments) {
        c.setContext(std::to_string(args.size()) + " arguments");
        Sandbox box;
        box.write("report.gps", readFixture(options, "full.gps"));
        c.check(box.run(options.reporter, args) == 2, "exit code 2");
        c.check(box.read("stderr.txt").find("Использование: gpssrept.exe") != std::string::npos,
                "usage line in Russian");
        std::size_t files = 0;
        for ([[maybe_unused]] const auto &e : std::filesystem::directory_iterator(box.dir()))
            ++files;
        c.check(files == 3, "nothing written besides the captured output");
    }

    c.setContext("report into a missing folder");
    Sandbox box;
    box.write("report.gps", readFixture(options, "full.gps"));
    c.check(box.run(options.reporter, {"report.gps", "no-such-folder/m.rpt"}) == 3, "exit code 3");
    c.check(!box.read("stderr.txt").empty(), "says why on stderr");

    c.setContext("old report kept when the new one cannot be written");
    box.write("old.rpt", "old");
    std::filesystem::create_directory(box.path("old.rpt.tmp"));
    c.check(box.run(options.reporter, {"report.gps", "old.rpt"}) == 3, "exit code 3");
    c.check(box.read("old.rpt") == "old", "old report untouched");
    return c.failures();
}
