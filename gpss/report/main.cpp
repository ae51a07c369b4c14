// gpssrept.exe report.gps NAME.rpt: writes the standard report of a simulation run.
// Exit codes: 0 report written; 1 report written but it only says what is wrong with the results file;
// 2 wrong arguments (nothing written); 3 the report file could not be written.
#include "report_file.h"
#include "report_layout.h"
#include "results_reader.h"

#include <cstdio>
#include <string>

namespace {

constexpr const char *kUsage = "Использование: gpssrept.exe report.gps ИМЯ.rpt\n"
                               "               gpssrept.exe --help | --version\n"
                               "Пишет стандартный отчёт по файлу результатов моделирования.\n";

} // namespace

int main(int argc, char **argv)
{
    if (argc == 2 && std::string(argv[1]) == "--help") {
        std::fputs(kUsage, stdout);
        return 0;
    }
    if (argc == 2 && std::string(argv[1]) == "--version") {
        std::fputs("gpssrept.exe " ZELVAR_VERSION "\n", stdout);
        return 0;
    }
    if (argc >= 2 && argv[1][0] == '-') {
        std::fprintf(stderr, "gpssrept.exe: неизвестный ключ %s\n", argv[1]);
        std::fputs(kUsage, stderr);
        return 2;
    }
    if (argc != 3 || std::string(argv[1]).empty() || std::string(argv[2]).empty()) {
        std::fputs(kUsage, stderr);
        return 2;
    }
    const std::filesystem::path resultsPath = argv[1];
    const std::filesystem::path reportPath = argv[2];

    const auto outcome = gpssrept::readResults(resultsPath);
    std::string stamp = gpssrept::modificationStamp(resultsPath);
    if (stamp.empty())
        stamp = "(время неизвестно)";
    const auto lines = gpssrept::layoutReport(outcome, stamp);

    const std::string failure = gpssrept::writeReportFile(reportPath, lines);
    if (!failure.empty()) {
        std::fprintf(stderr, "%s\n", failure.c_str());
        return 3;
    }
    if (outcome.problem != gpssrept::ReadProblem::None) {
        std::fprintf(stderr, "%s\n", outcome.message.c_str());
        return 1;
    }
    return 0;
}
