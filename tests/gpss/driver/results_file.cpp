#include "results_file.h"

#include <cmath>
#include <cstdlib>
#include <limits>

const std::string &ResultRecord::text(std::size_t i) const
{
    static const std::string none;
    return i < fields.size() ? fields[i] : none;
}

double ResultRecord::num(std::size_t i) const
{
    const std::string &t = text(i);
    if (t.empty())
        return std::numeric_limits<double>::quiet_NaN();
    char *end = nullptr;
    const double v = std::strtod(t.c_str(), &end);
    return *end == '\0' ? v : std::numeric_limits<double>::quiet_NaN();
}

ResultsFile ResultsFile::parse(const std::string &text)
{
    ResultsFile rf;
    int current = 0;
    std::size_t pos = 0;
    while (pos < text.size()) {
        auto nl = text.find('\n', pos);
        if (nl == std::string::npos)
            nl = text.size();
        std::string line = text.substr(pos, nl - pos);
        pos = nl + 1;
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.empty())
            continue;
        ResultRecord rec;
        std::size_t start = 0;
        while (true) {
            const auto tab = line.find('\t', start);
            rec.fields.push_back(
                line.substr(start, tab == std::string::npos ? std::string::npos : tab - start));
            if (tab == std::string::npos)
                break;
            start = tab + 1;
        }
        const std::string &word = rec.fields[0];
        if (word == "REPORT")
            current = std::atoi(rec.text(1).c_str());
        rf.reportOf_.push_back(current);
        if (word == "ENDREPORT")
            current = 0;
        rf.records_.push_back(std::move(rec));
    }
    return rf;
}

bool ResultsFile::hasVersionLine() const
{
    return !records_.empty() && records_[0].text(0) == "ZELVAR-GPSS-RESULTS" && records_[0].text(1) == "1";
}

bool ResultsFile::endsWithEnd() const
{
    return !records_.empty() && records_.back().text(0) == "END";
}

int ResultsFile::reportCount() const
{
    int n = 0;
    for (const auto &r : records_)
        n += r.text(0) == "REPORT";
    return n;
}

const ResultRecord *ResultsFile::find(const std::string &word, const std::string &key, int report) const
{
    for (std::size_t i = 0; i < records_.size(); ++i) {
        if (reportOf_[i] == report && records_[i].text(0) == word && records_[i].text(1) == key)
            return &records_[i];
    }
    return nullptr;
}

std::vector<const ResultRecord *> ResultsFile::all(const std::string &word, int report) const
{
    std::vector<const ResultRecord *> found;
    for (std::size_t i = 0; i < records_.size(); ++i) {
        if (reportOf_[i] == report && records_[i].text(0) == word)
            found.push_back(&records_[i]);
    }
    return found;
}

std::vector<const ResultRecord *> ResultsFile::errors() const
{
    std::vector<const ResultRecord *> found;
    for (const auto &r : records_) {
        if (r.text(0) == "ERROR")
            found.push_back(&r);
    }
    return found;
}
