#include "report_file.h"

#include "cp1251.h"
#include "system_reason.hpp"

#include <cerrno>

#include <chrono>
#include <ctime>
#include <fstream>
#include <system_error>

namespace gpssrept {

std::string writeReportFile(const std::filesystem::path &path, const std::vector<std::string> &utf8Lines)
{
    std::filesystem::path temp = path;
    temp += ".tmp";
    {
        errno = 0;
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        for (const auto &line : utf8Lines)
            out << utf8ToCp1251(line) << "\r\n";
        out.flush();
        if (!out) {
            const int failure = errno;
            std::error_code ignored;
            std::filesystem::remove(temp, ignored);
            return "Не удаётся записать файл отчёта " + path.string() +
                   (failure != 0 ? ": " + gpss_text::systemReason({failure, std::generic_category()}) : "") +
                   ".";
        }
    }
    std::error_code ec;
    std::filesystem::rename(temp, path, ec);
    if (ec) {
        std::error_code ignored;
        std::filesystem::remove(temp, ignored);
        return "Не удаётся записать файл отчёта " + path.string() + ": " + gpss_text::systemReason(ec) + ".";
    }
    return {};
}

std::string modificationStamp(const std::filesystem::path &path)
{
    std::error_code ec;
    const auto written = std::filesystem::last_write_time(path, ec);
    if (ec)
        return {};
    const auto sys = std::chrono::file_clock::to_sys(written);
    const std::time_t t =
        std::chrono::system_clock::to_time_t(std::chrono::time_point_cast<std::chrono::seconds>(sys));
    const std::tm *local = std::localtime(&t);
    if (!local)
        return {};
    char buf[32];
    std::strftime(buf, sizeof buf, "%d.%m.%Y %H:%M:%S", local);
    return buf;
}

} // namespace gpssrept
