#include "results_reader.h"

#include "numbers.h"

#include <fstream>
#include <map>
#include <sstream>
#include <system_error>

namespace gpssrept {
namespace {

constexpr std::string_view signature = "ZELVAR-GPSS-RESULTS";
constexpr std::string_view knownVersion = "1";

// Field layout of each record after its word: 'T' text, 'N' number (empty allowed: not applicable).
// For CEC and FEC the trailing parameter list may be left out entirely.
const std::map<std::string, std::string, std::less<>> layouts = {
    {"MODEL", "T"},
    {"ERROR", "NT"},
    {"REPORT", "N"},
    {"CLOCK", "NNNNNN"},
    {"NAME", "TN"},
    {"BLOCK", "NTTNNN"},
    {"FACILITY", "TNNNNNNNNN"},
    {"QUEUE", "TNNNNNNNN"},
    {"STORAGE", "TNNNNNNNNNN"},
    {"TABLE", "TNNNN"},
    {"RANGE", "TNNNN"},
    {"SAVEVALUE", "TNN"},
    {"LOGIC", "TNN"},
    {"USERCHAIN", "TNNNNNN"},
    {"MATRIX", "TNN"},
    {"MCELL", "TNNN"},
    {"CEC", "NNNNNNT"},
    {"FEC", "NNNNNNT"},
    {"ENDREPORT", ""},
    {"PRINT", "NNT"},
    {"ENDPRINT", ""},
    {"PRINTLIMIT", "NNNN"},
    {"END", "N"},
};

std::vector<std::string> splitTabs(std::string_view line)
{
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (true) {
        const auto tab = line.find('\t', start);
        parts.emplace_back(line.substr(start, tab == std::string_view::npos ? tab : tab - start));
        if (tab == std::string_view::npos)
            return parts;
        start = tab + 1;
    }
}

struct DamageError
{
    std::string text;
};

[[noreturn]] void damaged(int line, const std::string &what)
{
    throw DamageError{"строка " + std::to_string(line) + ": " + what};
}

Record checkedRecord(std::vector<std::string> parts, int line)
{
    Record rec{std::move(parts.front()), line, {}};
    parts.erase(parts.begin());
    const auto layout = layouts.find(rec.word);
    if (layout == layouts.end())
        damaged(line, "неизвестная запись «" + rec.word + "».");
    const std::string &kinds = layout->second;
    const bool paramsOptional = rec.word == "CEC" || rec.word == "FEC";
    if (paramsOptional && parts.size() + 1 == kinds.size())
        parts.emplace_back();
    if (parts.size() != kinds.size()) {
        damaged(line, "в записи " + rec.word + " полей " + std::to_string(parts.size()) + " вместо " +
                          std::to_string(kinds.size()) + ".");
    }
    for (std::size_t i = 0; i < kinds.size(); ++i) {
        if (kinds[i] == 'N' && !parts[i].empty() && !parseNumber(parts[i])) {
            damaged(line, "поле " + std::to_string(i + 1) + " записи " + rec.word + " не число: «" +
                              parts[i] + "».");
        }
    }
    rec.fields = std::move(parts);
    return rec;
}

std::vector<Record> *sectionOf(Report &report, std::string_view word)
{
    if (word == "NAME")
        return &report.names;
    if (word == "BLOCK")
        return &report.blocks;
    if (word == "FACILITY")
        return &report.facilities;
    if (word == "QUEUE")
        return &report.queues;
    if (word == "STORAGE")
        return &report.storages;
    if (word == "SAVEVALUE")
        return &report.savevalues;
    if (word == "LOGIC")
        return &report.logics;
    if (word == "USERCHAIN")
        return &report.userChains;
    if (word == "CEC")
        return &report.cec;
    if (word == "FEC")
        return &report.fec;
    return nullptr;
}

class Parser
{
public:
    explicit Parser(Results &out) : out_(out) {}

    // Returns true once the END record is met.
    bool take(Record rec)
    {
        if (ended_)
            damaged(rec.line, "данные после записи END.");
        const std::string &w = rec.word;
        if (w == "MODEL")
            damaged(rec.line, "повторная запись MODEL.");
        if (w == "END") {
            if (open_ && open_->print)
                damaged(rec.line, "вывод PRINT не закончен записью ENDPRINT.");
            if (open_)
                damaged(rec.line, "отчёт " + open_->ordinal + " не закончен записью ENDREPORT.");
            ended_ = true;
            return true;
        }
        if (w == "ERROR") {
            if (open_)
                damaged(rec.line, "запись ERROR внутри отчёта.");
            out_.items.emplace_back(ModelError{rec.field(0), rec.field(1)});
            return false;
        }
        if (w == "PRINT" || w == "PRINTLIMIT") {
            if (open_)
                damaged(rec.line, "запись " + w + " внутри отчёта.");
            Report printed;
            printed.print = std::move(rec);
            if (printed.print->word == "PRINTLIMIT") {
                out_.items.emplace_back(std::move(printed));
                return false;
            }
            open_.emplace(std::move(printed));
            return false;
        }
        if (w == "ENDPRINT") {
            if (!open_ || !open_->print)
                damaged(rec.line, "запись ENDPRINT без записи PRINT.");
            out_.items.emplace_back(std::move(*open_));
            open_.reset();
            return false;
        }
        if (w == "REPORT") {
            if (open_)
                damaged(rec.line, "отчёт " + open_->ordinal + " не закончен записью ENDREPORT.");
            open_.emplace();
            open_->ordinal = rec.field(0);
            return false;
        }
        if (!open_)
            damaged(rec.line, "запись " + w + " вне отчёта.");
        if (w == "ENDREPORT") {
            if (open_->print)
                damaged(rec.line, "вывод PRINT закончен записью ENDREPORT.");
            if (!open_->clock)
                damaged(rec.line, "в отчёте " + open_->ordinal + " нет записи CLOCK.");
            out_.items.emplace_back(std::move(*open_));
            open_.reset();
        } else if (w == "CLOCK") {
            open_->clock = std::move(rec);
        } else if (w == "TABLE") {
            open_->tables.push_back(Table{std::move(rec), {}});
        } else if (w == "RANGE") {
            if (open_->tables.empty() || open_->tables.back().head.field(0) != rec.field(0))
                damaged(rec.line, "запись RANGE не следует за своей таблицей «" + rec.field(0) + "».");
            open_->tables.back().ranges.push_back(std::move(rec));
        } else if (w == "MATRIX") {
            open_->matrices.push_back(Matrix{std::move(rec), {}});
        } else if (w == "MCELL") {
            if (open_->matrices.empty() || open_->matrices.back().head.field(0) != rec.field(0))
                damaged(rec.line, "запись MCELL не следует за своей матрицей «" + rec.field(0) + "».");
            open_->matrices.back().cells.push_back(std::move(rec));
        } else {
            sectionOf(*open_, w)->push_back(std::move(rec));
        }
        return false;
    }

private:
    Results &out_;
    std::optional<Report> open_;
    bool ended_ = false;
};

} // namespace

ReadOutcome parseResults(std::string_view text, std::string_view displayName)
{
    ReadOutcome outcome;
    const std::string damagedPrefix = "Файл результатов " + std::string(displayName) + " повреждён: ";
    if (text.substr(0, 3) == "\xEF\xBB\xBF")
        text.remove_prefix(3);

    std::vector<std::pair<int, std::string_view>> lines;
    int lineNo = 0;
    while (!text.empty()) {
        ++lineNo;
        const auto nl = text.find('\n');
        auto line = text.substr(0, nl);
        text.remove_prefix(nl == std::string_view::npos ? text.size() : nl + 1);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        if (!line.empty())
            lines.emplace_back(lineNo, line);
    }

    if (lines.empty() || splitTabs(lines.front().second).front() != signature) {
        outcome.problem = ReadProblem::Damaged;
        outcome.message = damagedPrefix + "это не файл результатов моделирования.";
        return outcome;
    }
    const auto head = splitTabs(lines.front().second);
    if (head.size() != 2 || head[1] != knownVersion) {
        outcome.problem = ReadProblem::UnknownVersion;
        outcome.message = "Файл результатов " + std::string(displayName) + " записан в неизвестной версии «" +
                          (head.size() > 1 ? head[1] : std::string()) +
                          "»; эта программа отчёта читает версию " + std::string(knownVersion) + ".";
        return outcome;
    }

    try {
        if (lines.size() < 2)
            throw DamageError{"файл обрывается до записи MODEL."};
        auto model = checkedRecord(splitTabs(lines[1].second), lines[1].first);
        if (model.word != "MODEL")
            damaged(model.line, "ожидалась запись MODEL, а не " + model.word + ".");
        outcome.results.modelName = model.field(0);

        Parser parser(outcome.results);
        bool ended = false;
        for (std::size_t i = 2; i < lines.size(); ++i)
            ended = parser.take(checkedRecord(splitTabs(lines[i].second), lines[i].first));
        if (!ended)
            throw DamageError{"файл обрывается до записи END (моделирование не завершилось?)."};
    } catch (const DamageError &e) {
        outcome.problem = ReadProblem::Damaged;
        outcome.message = damagedPrefix + e.text;
    }
    return outcome;
}

ReadOutcome readResults(const std::filesystem::path &path)
{
    const std::string shown = path.filename().string();
    std::error_code ec;
    const bool exists = std::filesystem::exists(path, ec);
    if (!exists && !ec) {
        ReadOutcome outcome;
        outcome.problem = ReadProblem::Missing;
        outcome.message = "Файл результатов " + shown + " не найден.";
        return outcome;
    }
    std::ifstream in(path, std::ios::binary);
    std::ostringstream buffer;
    if (in)
        buffer << in.rdbuf();
    if (!in || in.bad() || std::filesystem::is_directory(path, ec)) {
        ReadOutcome outcome;
        outcome.problem = ReadProblem::Unreadable;
        outcome.message = "Файл результатов " + shown + " не удаётся прочитать.";
        return outcome;
    }
    return parseResults(buffer.str(), shown);
}

} // namespace gpssrept
