// gpsspc.exe @MODEL.gps: runs a GPSS model and writes report.gps into the current directory.
// gpsspc.exe --session @MODEL.gps: the same run under commands on standard input (SESSION_FORMAT.md).
#include "keywords.hpp"
#include "model_run.hpp"
#include "session.hpp"
#include "system_reason.hpp"

#include <cerrno>

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>

#ifdef _WIN32
#include <windows.h>
#endif

namespace {

constexpr const char *kResultsFile = "report.gps";

// Set when the workbench (or the user at a console) asks the run to end: the results so far are
// still written.
volatile std::sig_atomic_t stopRequested = 0;

extern "C" void requestStop(int)
{
    stopRequested = 1;
}
constexpr std::uintmax_t kMaxModelBytes = 64u * 1024u * 1024u;

// The workbench passes "@name.gps" as one argument; a name with blanks may also arrive split.
std::string modelNameFromArguments(int argc, char **argv, int first)
{
    std::string joined;
    for (int i = first; i < argc; ++i) {
        if (i > first)
            joined += ' ';
        joined += argv[i];
    }
    if (!joined.empty() && joined[0] == '@')
        joined.erase(0, 1);
    return joined;
}

bool readFile(const std::string &name, std::string &bytes, std::string &reason)
{
    std::error_code ec;
    const std::filesystem::path path(name);
    const std::filesystem::file_status status = std::filesystem::status(path, ec);
    if (!std::filesystem::exists(status)) {
        reason = "файл модели '" + name + "' не найден";
        return false;
    }
    if (std::filesystem::is_directory(status)) {
        reason = "'" + name + "' — это папка, а не файл модели";
        return false;
    }
    if (!std::filesystem::is_regular_file(status)) {
        reason =
            "'" + name + "' — не обычный файл (канал, устройство или сокет); модель читается только из файла";
        return false;
    }
    const std::uintmax_t size = std::filesystem::file_size(path, ec);
    if (ec || size > kMaxModelBytes) {
        reason = ec ? "не удалось прочитать файл модели '" + name + "'"
                    : "файл модели '" + name + "' слишком велик (больше 64 МБ)";
        return false;
    }
    std::ifstream in(path, std::ios::binary);
    std::ostringstream content;
    content << in.rdbuf();
    if (!in && !in.eof()) {
        reason = "не удалось прочитать файл модели '" + name + "'";
        return false;
    }
    bytes = content.str();
    return true;
}

// Written under a temporary name and renamed, so a reader never sees half a file. On failure,
// `reason` says why.
bool writeResults(const std::string &text, std::string &reason)
{
    const std::string temporary = std::string(kResultsFile) + ".tmp";
    {
        errno = 0;
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out << text;
        out.flush();
        if (!out) {
            const int failure = errno;
            reason = failure != 0 ? gpss_text::systemReason({failure, std::generic_category()})
                                  : std::string("запись не удалась");
            std::error_code ignored;
            std::filesystem::remove(temporary, ignored);
            return false;
        }
    }
    std::error_code ec;
    std::filesystem::rename(temporary, kResultsFile, ec);
    if (ec) {
        reason = gpss_text::systemReason(ec);
        std::error_code ignored;
        std::filesystem::remove(temporary, ignored);
        return false;
    }
    return true;
}

void printErrors(const gpss::RunResult &result)
{
    for (const gpss::Diagnostic &e : result.errors) {
        if (e.line > 0)
            std::cout << "Строка " << e.line << ": " << e.message << '\n';
        else
            std::cout << e.message << '\n';
    }
}

// The session: events on standard output, commands from standard input on a thread of their own.
// That thread may still wait on its input when the run is over; the process ends without it.
int runSession(const std::string &modelName)
{
#ifdef SIGPIPE
    std::signal(SIGPIPE, SIG_IGN); // a workbench gone away ends the session like a closed input
#endif
    gpss::RunResult result;
    std::string bytes;
    std::string reason;
    if (modelName.empty() || !readFile(modelName, bytes, reason)) {
        result = gpss::unreadableModel(
            modelName, modelName.empty()
                           ? "не указан файл модели (запуск: gpsspc.exe --session @файл_модели.gps)"
                           : reason);
        gpss::writeUnreadableSession(result, modelName, std::cout);
    } else {
        std::signal(SIGTERM, requestStop);
        std::signal(SIGINT, requestStop);
        // Reading must not flush the events from the reader's thread: only the run writes them.
        std::cin.tie(nullptr);
        const auto inbox = std::make_shared<gpss::CommandInbox>();
        std::thread([inbox] { gpss::readCommands(std::cin, *inbox); }).detach();
        result = gpss::runSession(bytes, modelName, *inbox, std::cout, &stopRequested);
    }
    std::string writeFailure;
    if (!writeResults(result.results, writeFailure) && writeFailure.empty())
        writeFailure = "запись не удалась";
    std::cout << gpss::finishedEvent(result, kResultsFile, writeFailure) << std::endl;
    if (!writeFailure.empty() && result.exitCode == gpss::kExitOk)
        return gpss::kExitRunError;
    return result.exitCode;
}

constexpr const char *kUsage = "Запуск: gpsspc.exe @файл_модели.gps\n"
                               "        gpsspc.exe --session @файл_модели.gps\n"
                               "        gpsspc.exe --keywords | --help | --version\n"
                               "Моделирует модель GPSS и пишет результаты в report.gps в текущей папке.\n";

} // namespace

int main(int argc, char **argv)
{
#ifdef _WIN32
    SetConsoleOutputCP(CP_UTF8);
#endif
    std::ios::sync_with_stdio(false);
    // Asking for help or mistyping an option leaves the results of the last run in place.
    if (argc == 2 && std::string(argv[1]) == "--help") {
        std::cout << kUsage;
        return 0;
    }
    if (argc == 2 && std::string(argv[1]) == "--version") {
        std::cout << "gpsspc.exe " ZELVAR_VERSION "\n";
        return 0;
    }
    if (argc >= 2 && argv[1][0] == '-' && std::string(argv[1]) != "--session" &&
        std::string(argv[1]) != "--keywords") {
        std::cerr << "gpsspc.exe: неизвестный ключ " << argv[1] << '\n' << kUsage;
        return 2;
    }
    std::error_code ec;
    std::filesystem::remove(kResultsFile, ec);

    if (argc == 2 && std::string(argv[1]) == "--keywords") {
        // The operation words of the dialect, one a line: the workbench's help is checked against them.
        for (const gpss::Keyword &k : gpss::keywords())
            std::cout << k.word << '\n';
        return 0;
    }
    if (argc >= 2 && std::string(argv[1]) == "--session")
        return runSession(modelNameFromArguments(argc, argv, 2));
    const std::string modelName = modelNameFromArguments(argc, argv, 1);
    gpss::RunResult result;
    std::string bytes;
    std::string reason;
    if (modelName.empty()) {
        std::cout << "Запуск: gpsspc.exe @файл_модели.gps" << std::endl;
        result =
            gpss::unreadableModel(modelName, "не указан файл модели (запуск: gpsspc.exe @файл_модели.gps)");
    } else if (!readFile(modelName, bytes, reason)) {
        result = gpss::unreadableModel(modelName, reason);
    } else {
        std::cout << "Моделирование " << modelName << std::endl;
        std::signal(SIGTERM, requestStop);
        std::signal(SIGINT, requestStop);
        result = gpss::runModel(
            bytes, modelName,
            [](std::int64_t clock, std::int64_t left) {
                std::cout << "Время " << clock << ", осталось завершений " << left << std::endl;
            },
            &stopRequested);
    }

    printErrors(result);
    std::string writeFailure;
    if (!writeResults(result.results, writeFailure)) {
        std::error_code cwdError;
        const std::string folder = std::filesystem::current_path(cwdError).string();
        std::cout << "Не удалось записать файл результатов " << kResultsFile << " в папку " << folder << ": "
                  << writeFailure << std::endl;
        return result.exitCode == gpss::kExitOk ? gpss::kExitRunError : result.exitCode;
    }
    switch (result.exitCode) {
    case gpss::kExitOk:
        std::cout << "Моделирование завершено: время " << result.clock << ", входов в блоки "
                  << result.blockEntries << std::endl;
        break;
    case gpss::kExitModelErrors:
        std::cout << "Модель не запускалась: ошибок " << result.errorCount << std::endl;
        break;
    case gpss::kExitRunError:
        std::cout << (stopRequested ? "Моделирование прервано по запросу, время "
                                    : "Моделирование прервано из-за ошибки, время ")
                  << result.clock << std::endl;
        break;
    default:
        std::cout << "Файл модели не прочитан" << std::endl;
        break;
    }
    return result.exitCode;
}
