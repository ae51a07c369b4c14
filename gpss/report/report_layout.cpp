#include "report_layout.h"

#include "numbers.h"
#include "text_table.h"

#include <cmath>
#include <cstdio>
#include <variant>

namespace gpssrept {
namespace {

using Align = TextTable::Align;
constexpr std::size_t tableIndent = 3;

std::string fixed(double value, int decimals)
{
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*f", decimals, value);
    return buf;
}

// Counts and the integer clock print as integers; anything fractional keeps 3 decimals.
std::string autoNumber(const std::string &field)
{
    const auto v = parseNumber(field);
    if (!v)
        return field;
    if (std::abs(*v) < 1e15 && *v == std::floor(*v))
        return fixed(*v, 0);
    return fixed(*v, 3);
}

std::string fixedNumber(const std::string &field, int decimals)
{
    const auto v = parseNumber(field);
    return v ? fixed(*v, decimals) : field;
}

std::string yesNo(const std::string &field)
{
    const auto v = parseNumber(field);
    return v ? (*v != 0 ? "1" : "0") : field;
}

using Lines = std::vector<std::string>;

void appendTable(Lines &out, const TextTable &table)
{
    out.emplace_back();
    for (auto &line : table.render(tableIndent))
        out.push_back(std::move(line));
}

void clockSection(Lines &out, const Record &clock)
{
    TextTable t({{"START_TIME", Align::Right, 12},
                 {"END_TIME", Align::Right, 12},
                 {"BLOCKS", Align::Right, 7},
                 {"FACILITIES", Align::Right, 0},
                 {"STORAGES", Align::Right, 0},
                 {"FREE_MEMORY", Align::Right, 0}});
    Lines cells;
    for (const auto &f : clock.fields)
        cells.push_back(autoNumber(f));
    t.addRow(cells);
    appendTable(out, t);
}

void namesSection(Lines &out, const std::vector<Record> &names)
{
    TextTable t({{"NAME", Align::Left, 24}, {"VALUE", Align::Right, 8}});
    for (const auto &r : names)
        t.addRow({r.field(0), autoNumber(r.field(1))});
    appendTable(out, t);
}

void blocksSection(Lines &out, const std::vector<Record> &blocks)
{
    TextTable t({{"LABEL", Align::Left, 12},
                 {"LOC", Align::Right, 5},
                 {"BLOCK_TYPE", Align::Left, 10},
                 {"ENTRY_COUNT", Align::Right, 0},
                 {"CURRENT_COUNT", Align::Right, 0},
                 {"RETRY", Align::Right, 0}});
    for (const auto &r : blocks) {
        t.addRow({r.field(1), autoNumber(r.field(0)), r.field(2), autoNumber(r.field(3)),
                  autoNumber(r.field(4)), autoNumber(r.field(5))});
    }
    appendTable(out, t);
}

void facilitiesSection(Lines &out, const std::vector<Record> &facilities)
{
    TextTable t({{"FACILITY", Align::Left, 12},
                 {"ENTRIES", Align::Right, 8},
                 {"UTIL.", Align::Right, 6},
                 {"AVE. TIME", Align::Right, 10},
                 {"AVAILABLE", Align::Right, 0},
                 {"OWNER", Align::Right, 6},
                 {"PEND", Align::Right, 0},
                 {"INTER", Align::Right, 0},
                 {"RETRY", Align::Right, 0},
                 {"DELAY", Align::Right, 0}});
    for (const auto &r : facilities) {
        t.addRow({r.field(0), autoNumber(r.field(1)), fixedNumber(r.field(2), 3), fixedNumber(r.field(3), 3),
                  yesNo(r.field(4)), autoNumber(r.field(5)), autoNumber(r.field(6)), autoNumber(r.field(7)),
                  autoNumber(r.field(8)), autoNumber(r.field(9))});
    }
    appendTable(out, t);
}

void queuesSection(Lines &out, const std::vector<Record> &queues)
{
    TextTable t({{"QUEUE", Align::Left, 12},
                 {"MAX", Align::Right, 6},
                 {"CONT.", Align::Right, 6},
                 {"ENTRIES", Align::Right, 8},
                 {"ENTRIES(0)", Align::Right, 0},
                 {"AVE.CONT.", Align::Right, 10},
                 {"AVE.TIME", Align::Right, 10},
                 {"AVE.(-0)", Align::Right, 10},
                 {"RETRY", Align::Right, 0}});
    for (const auto &r : queues) {
        t.addRow({r.field(0), autoNumber(r.field(1)), autoNumber(r.field(2)), autoNumber(r.field(3)),
                  autoNumber(r.field(4)), fixedNumber(r.field(5), 3), fixedNumber(r.field(6), 3),
                  fixedNumber(r.field(7), 3), autoNumber(r.field(8))});
    }
    appendTable(out, t);
}

void storagesSection(Lines &out, const std::vector<Record> &storages)
{
    TextTable t({{"STORAGE", Align::Left, 12},
                 {"CAP.", Align::Right, 6},
                 {"REMAIN", Align::Right, 0},
                 {"MIN.", Align::Right, 6},
                 {"MAX.", Align::Right, 6},
                 {"ENTRIES", Align::Right, 8},
                 {"AVL.", Align::Right, 0},
                 {"AVE.C.", Align::Right, 10},
                 {"UTIL.", Align::Right, 6},
                 {"RETRY", Align::Right, 0},
                 {"DELAY", Align::Right, 0}});
    for (const auto &r : storages) {
        t.addRow({r.field(0), autoNumber(r.field(1)), autoNumber(r.field(2)), autoNumber(r.field(3)),
                  autoNumber(r.field(4)), autoNumber(r.field(5)), yesNo(r.field(6)),
                  fixedNumber(r.field(7), 3), fixedNumber(r.field(8), 3), autoNumber(r.field(9)),
                  autoNumber(r.field(10))});
    }
    appendTable(out, t);
}

std::string rangeText(const Record &range)
{
    const std::string low = range.field(1).empty() ? "" : autoNumber(range.field(1));
    const std::string high = range.field(2).empty() ? "" : autoNumber(range.field(2));
    auto padLeft = [](const std::string &s) {
        constexpr std::size_t width = 10;
        return std::string(width > s.size() ? width - s.size() : 0, ' ') + s;
    };
    return padLeft(low) + " - " + padLeft(high);
}

void tablesSection(Lines &out, const std::vector<Table> &tables)
{
    TextTable t({{"TABLE", Align::Left, 12},
                 {"MEAN", Align::Right, 10},
                 {"STD.DEV.", Align::Right, 10},
                 {"RANGE", Align::Right, 23},
                 {"RETRY", Align::Right, 0},
                 {"FREQUENCY", Align::Right, 0},
                 {"CUM.%", Align::Right, 7}});
    for (const auto &table : tables) {
        const Record &h = table.head;
        t.addRow(
            {h.field(0), fixedNumber(h.field(1), 3), fixedNumber(h.field(2), 3), "", autoNumber(h.field(3))});
        for (const auto &r : table.ranges)
            t.addRow({"", "", "", rangeText(r), "", autoNumber(r.field(3)), fixedNumber(r.field(4), 2)});
    }
    appendTable(out, t);
}

void savevaluesSection(Lines &out, const std::vector<Record> &savevalues)
{
    TextTable t({{"SAVEVALUE", Align::Left, 12}, {"RETRY", Align::Right, 0}, {"VALUE", Align::Right, 12}});
    for (const auto &r : savevalues)
        t.addRow({r.field(0), autoNumber(r.field(1)), autoNumber(r.field(2))});
    appendTable(out, t);
}

void logicsSection(Lines &out, const std::vector<Record> &logics)
{
    TextTable t({{"LOGIC", Align::Left, 12}, {"RETRY", Align::Right, 0}, {"VALUE", Align::Right, 6}});
    for (const auto &r : logics)
        t.addRow({r.field(0), autoNumber(r.field(1)), autoNumber(r.field(2))});
    appendTable(out, t);
}

void userChainsSection(Lines &out, const std::vector<Record> &chains)
{
    TextTable t({{"USER CHAIN", Align::Left, 12},
                 {"CHAIN_SIZE", Align::Right, 0},
                 {"RETRY", Align::Right, 0},
                 {"AVE.CONT", Align::Right, 10},
                 {"ENTRIES", Align::Right, 0},
                 {"MAX", Align::Right, 0},
                 {"AVE.TIME", Align::Right, 10}});
    for (const auto &r : chains) {
        t.addRow({r.field(0), autoNumber(r.field(1)), autoNumber(r.field(2)), fixedNumber(r.field(3), 3),
                  autoNumber(r.field(4)), autoNumber(r.field(5)), fixedNumber(r.field(6), 3)});
    }
    appendTable(out, t);
}

// Each matrix: its size, then the elements that are not zero (a matrix is mostly zeros, and a
// large one would not fit the page as a grid).
void matricesSection(Lines &out, const std::vector<Matrix> &matrices)
{
    TextTable t({{"MATRIX", Align::Left, 12},
                 {"ROWS", Align::Right, 0},
                 {"COLUMNS", Align::Right, 0},
                 {"ROW", Align::Right, 6},
                 {"COLUMN", Align::Right, 0},
                 {"VALUE", Align::Right, 12}});
    for (const auto &matrix : matrices) {
        const Record &h = matrix.head;
        t.addRow({h.field(0), autoNumber(h.field(1)), autoNumber(h.field(2))});
        for (const auto &c : matrix.cells)
            t.addRow({"", "", "", autoNumber(c.field(1)), autoNumber(c.field(2)), autoNumber(c.field(3))});
    }
    appendTable(out, t);
}

// Parameters come as "P=V P=V"; each gets its own line under PARAMETER and VALUE.
std::vector<std::pair<std::string, std::string>> splitParameters(const std::string &text)
{
    std::vector<std::pair<std::string, std::string>> params;
    std::size_t pos = 0;
    while (pos < text.size()) {
        const auto start = text.find_first_not_of(' ', pos);
        if (start == std::string::npos)
            break;
        auto end = text.find(' ', start);
        if (end == std::string::npos)
            end = text.size();
        const std::string item = text.substr(start, end - start);
        const auto eq = item.find('=');
        if (eq == std::string::npos)
            params.emplace_back(item, "");
        else
            params.emplace_back(item.substr(0, eq), autoNumber(item.substr(eq + 1)));
        pos = end;
    }
    return params;
}

void chainSection(Lines &out, const char *chain, const char *timeWord, const std::vector<Record> &xacts)
{
    TextTable t({{chain, Align::Left, 0},
                 {"XACT_NUMBER", Align::Right, 0},
                 {"PRI", Align::Right, 4},
                 {timeWord, Align::Right, 10},
                 {"ASSEM", Align::Right, 6},
                 {"CURRENT", Align::Right, 0},
                 {"NEXT", Align::Right, 5},
                 {"PARAMETER", Align::Right, 0},
                 {"VALUE", Align::Right, 10}});
    for (const auto &r : xacts) {
        const auto params = splitParameters(r.field(6));
        Lines cells{"",
                    autoNumber(r.field(0)),
                    autoNumber(r.field(1)),
                    autoNumber(r.field(2)),
                    autoNumber(r.field(3)),
                    autoNumber(r.field(4)),
                    autoNumber(r.field(5))};
        if (!params.empty()) {
            cells.push_back(params.front().first);
            cells.push_back(params.front().second);
        }
        t.addRow(cells);
        for (std::size_t i = 1; i < params.size(); ++i)
            t.addRow({"", "", "", "", "", "", "", params[i].first, params[i].second});
    }
    appendTable(out, t);
}

// What a PRINT block wrote: its line and time, then the sections it asked for.
bool printHeading(Lines &out, const Report &report)
{
    if (!report.print)
        return false;
    const Record &p = *report.print;
    out.emplace_back();
    if (p.word == "PRINTLIMIT") {
        out.push_back(" PRINT, строка " + autoNumber(p.field(1)) + ", время " + autoNumber(p.field(0)) +
                      ": дальнейший вывод PRINT опущен (не больше " + autoNumber(p.field(2)) + " выводов и " +
                      autoNumber(p.field(3)) + " строк за прогон)");
        return true;
    }
    out.push_back(" PRINT " + p.field(2) + ", строка " + autoNumber(p.field(1)) + ", время " +
                  autoNumber(p.field(0)));
    return true;
}

void reportSections(Lines &out, const Report &report)
{
    if (!printHeading(out, report)) {
        out.emplace_back();
        out.push_back(" ОТЧЁТ " + report.ordinal);
    }
    if (report.clock)
        clockSection(out, *report.clock);
    if (!report.names.empty())
        namesSection(out, report.names);
    if (!report.blocks.empty())
        blocksSection(out, report.blocks);
    if (!report.facilities.empty())
        facilitiesSection(out, report.facilities);
    if (!report.queues.empty())
        queuesSection(out, report.queues);
    if (!report.storages.empty())
        storagesSection(out, report.storages);
    if (!report.tables.empty())
        tablesSection(out, report.tables);
    if (!report.savevalues.empty())
        savevaluesSection(out, report.savevalues);
    if (!report.logics.empty())
        logicsSection(out, report.logics);
    if (!report.userChains.empty())
        userChainsSection(out, report.userChains);
    if (!report.matrices.empty())
        matricesSection(out, report.matrices);
    if (!report.cec.empty())
        chainSection(out, "CEC", "M1", report.cec);
    if (!report.fec.empty())
        chainSection(out, "FEC", "BDT", report.fec);
}

std::string errorLine(const ModelError &e)
{
    const auto line = parseNumber(e.line);
    if (line && *line > 0)
        return "   Строка " + autoNumber(e.line) + ": " + e.message;
    return "   " + e.message;
}

} // namespace

std::vector<std::string> layoutReport(const ReadOutcome &outcome, std::string_view timestamp)
{
    Lines out;
    const std::string margin(14, ' ');
    const std::string &model = outcome.results.modelName;
    out.emplace_back();
    out.push_back(margin + "ZELVAR GPSS: СТАНДАРТНЫЙ ОТЧЁТ");
    out.push_back(margin + "Модель: " + (model.empty() ? std::string("(неизвестна)") : model));
    out.push_back(margin + "Результаты от " + std::string(timestamp));

    if (outcome.problem != ReadProblem::None) {
        out.emplace_back();
        out.push_back(" " + outcome.message);
    }

    bool inErrors = false;
    for (const auto &item : outcome.results.items) {
        if (const auto *error = std::get_if<ModelError>(&item)) {
            if (!inErrors) {
                out.emplace_back();
                out.push_back(" ОШИБКИ МОДЕЛИ");
                inErrors = true;
            }
            out.push_back(errorLine(*error));
        } else {
            inErrors = false;
            reportSections(out, std::get<Report>(item));
        }
    }
    if (outcome.problem == ReadProblem::None && outcome.results.items.empty()) {
        out.emplace_back();
        out.push_back(" Моделирование не дало ни одного отчёта.");
    }
    out.emplace_back();
    return out;
}

} // namespace gpssrept
