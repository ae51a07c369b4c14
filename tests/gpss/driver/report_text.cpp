#include "report_text.h"

#include <cstdint>

bool hasOnlyCrLfLineEnds(const std::string &bytes)
{
    if (bytes.size() < 2 || bytes.substr(bytes.size() - 2) != "\r\n")
        return false;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (bytes[i] == '\r' && (i + 1 >= bytes.size() || bytes[i + 1] != '\n'))
            return false;
        if (bytes[i] == '\n' && (i == 0 || bytes[i - 1] != '\r'))
            return false;
    }
    return true;
}

std::vector<std::string> reportLines(const std::string &bytes)
{
    std::vector<std::string> lines;
    std::size_t pos = 0;
    while (pos < bytes.size()) {
        auto end = bytes.find("\r\n", pos);
        if (end == std::string::npos)
            end = bytes.size();
        lines.push_back(bytes.substr(pos, end - pos));
        pos = end + 2;
    }
    return lines;
}

std::string cp1251(const std::string &utf8)
{
    std::string out;
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        const auto b = static_cast<std::uint8_t>(utf8[i]);
        if (b < 0x80 || i + 1 >= utf8.size()) {
            out.push_back(static_cast<char>(b));
            continue;
        }
        const unsigned cp = ((b & 0x1Fu) << 6) | (static_cast<std::uint8_t>(utf8[++i]) & 0x3Fu);
        if (cp >= 0x410 && cp <= 0x44F)
            out.push_back(static_cast<char>(0xC0 + cp - 0x410));
        else if (cp == 0x401)
            out.push_back(static_cast<char>(0xA8));
        else if (cp == 0x451)
            out.push_back(static_cast<char>(0xB8));
        else if (cp == 0xAB || cp == 0xBB) // guillemets keep their code
            out.push_back(static_cast<char>(cp));
        else
            out.push_back('?');
    }
    return out;
}

bool containsText(const std::string &bytes, const std::string &utf8)
{
    return bytes.find(cp1251(utf8)) != std::string::npos;
}

namespace {

std::size_t findWord(const std::string &line, const std::string &word, std::size_t from)
{
    for (auto pos = line.find(word, from); pos != std::string::npos; pos = line.find(word, pos + 1)) {
        const bool startOk = pos == 0 || line[pos - 1] == ' ';
        const std::size_t end = pos + word.size();
        const bool endOk = end == line.size() || line[end] == ' ';
        if (startOk && endOk)
            return pos;
    }
    return std::string::npos;
}

} // namespace

std::string lineWithWords(const std::vector<std::string> &lines, const std::vector<std::string> &words)
{
    for (const auto &line : lines) {
        std::size_t from = 0;
        bool all = true;
        for (const auto &w : words) {
            const auto pos = findWord(line, w, from);
            if (pos == std::string::npos) {
                all = false;
                break;
            }
            from = pos + w.size();
        }
        if (all)
            return line;
    }
    return {};
}

std::size_t endColumnOf(const std::string &line, const std::string &word)
{
    const auto pos = findWord(line, word, 0);
    return pos == std::string::npos ? pos : pos + word.size();
}
