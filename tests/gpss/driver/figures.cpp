#include "figures.h"

#include <algorithm>
#include <cmath>

namespace {

const ResultRecord *findRecord(const ResultsFile &results, const Figure &f, int report)
{
    if (!f.key.empty())
        return results.find(f.word, f.key, report);
    const auto all = results.all(f.word, report);
    return all.empty() ? nullptr : all.front();
}

// Figures are written with 6 decimals, so products of them agree to about this relative error.
bool agree(double a, double b)
{
    return std::abs(a - b) <= 2e-5 * std::max({1.0, std::abs(a), std::abs(b)});
}

} // namespace

double runLength(const ResultsFile &results, int report)
{
    const auto clock = results.all("CLOCK", report);
    return clock.empty() ? NAN : clock[0]->num(field::EndTime) - clock[0]->num(field::StartTime);
}

void checkFigures(Checker &c, const ResultsFile &results, int report, const std::vector<Figure> &figures)
{
    for (const auto &f : figures) {
        const std::string what = "report " + std::to_string(report) + " " + f.word + " " + f.key + " field " +
                                 std::to_string(f.field);
        const ResultRecord *rec = findRecord(results, f, report);
        if (c.check(rec != nullptr, what + " present"))
            c.equal(rec->num(f.field), f.expected, what);
    }
}

void checkBlockCounts(Checker &c, const ResultsFile &results, int report, const std::vector<double> &entries,
                      const std::vector<double> &current)
{
    const auto blocks = results.all("BLOCK", report);
    if (!c.check(blocks.size() == entries.size(), "report " + std::to_string(report) + ": " +
                                                      std::to_string(entries.size()) + " blocks, got " +
                                                      std::to_string(blocks.size())))
        return;
    for (std::size_t i = 0; i < blocks.size(); ++i) {
        const std::string where = "block " + std::to_string(i + 1) + " " + blocks[i]->text(field::BlockType);
        c.equal(blocks[i]->num(field::Loc), double(i + 1), where + " LOC");
        c.equal(blocks[i]->num(field::EntryCount), entries[i], where + " ENTRY_COUNT");
        c.equal(blocks[i]->num(field::CurrentCount), current[i], where + " CURRENT_COUNT");
    }
}

void checkIdentities(Checker &c, const ResultsFile &results, int report)
{
    const double length = runLength(results, report);
    for (const auto *q : results.all("QUEUE", report)) {
        const std::string name = "QUEUE " + q->text(1);
        const double entries = q->num(field::QEntries), zero = q->num(field::QEntriesZero);
        const double aveTime = q->num(field::QAveTime);
        if (entries > zero) {
            c.check(agree(q->num(field::QAveNonZero), aveTime * entries / (entries - zero)),
                    name + ": AVE.(-0) = AVE.TIME * ENTRIES / (ENTRIES - ENTRIES(0))");
        }
        c.check(agree(q->num(field::QAveCont) * length, aveTime * entries),
                name + ": AVE.CONT. * run length = AVE.TIME * ENTRIES");
    }
    for (const auto *f : results.all("FACILITY", report)) {
        if (!f->text(field::FacOwner).empty())
            continue; // still held: its last holding is not in AVE. TIME yet
        c.check(agree(f->num(field::FacUtil) * length, f->num(field::FacEntries) * f->num(field::FacAveTime)),
                "FACILITY " + f->text(1) + ": UTIL. * run length = ENTRIES * AVE. TIME");
    }
}
