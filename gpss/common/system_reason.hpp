#pragma once
// Why a file operation failed, in Russian, for the messages of the simulator and the report program
// (the C++ library's own texts are English).
#include <cerrno>
#include <string>
#include <system_error>

namespace gpss_text {

inline std::string systemReason(const std::error_code &ec)
{
    if (ec.category() == std::generic_category() || ec.category() == std::system_category()) {
        switch (ec.value()) {
        case EACCES:
        case EPERM:
            return "нет прав доступа";
        case EROFS:
            return "диск или папка только для чтения";
        case ENOSPC:
            return "на диске нет места";
        case ENOENT:
            return "папка или файл не существует";
        case ENOTDIR:
            return "часть пути не является папкой";
        case EISDIR:
            return "это папка, а не файл";
        case ENAMETOOLONG:
            return "слишком длинное имя";
        case EMFILE:
        case ENFILE:
            return "открыто слишком много файлов";
        case EIO:
            return "ошибка ввода-вывода";
        default:
            break;
        }
    }
    return "системная ошибка " + std::to_string(ec.value());
}

} // namespace gpss_text
