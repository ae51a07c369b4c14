/*
 * Turns one line of input into a SessionCommand without touching the session. parseCommand checks
 * the length, splits the line into words, matches the first one against the known verbs and then
 * checks the operands that verb allows. Bad input comes back as a command of kind Invalid that
 * carries its message, so the caller handles good and bad lines in the same way.
 */
#include "session_command.hpp"

#include <array>

namespace gpss {
namespace {

// A carriage return counts as a blank, so lines ended by CR LF read the same as those ended by LF.
bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r';
}

// The words are views into the line and hold only as long as its text does. A line of blanks gives
// none.
std::vector<std::string_view> splitWords(std::string_view line)
{
    std::vector<std::string_view> words;
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && isBlank(line[i]))
            ++i;
        const std::size_t start = i;
        while (i < line.size() && !isBlank(line[i]))
            ++i;
        if (i > start)
            words.push_back(line.substr(start, i - start));
    }
    return words;
}

// A positive decimal number of at most 12 digits: larger ones are no block count or line anyone means.
bool positiveNumber(std::string_view word, std::uint64_t &value)
{
    if (word.empty() || word.size() > 12)
        return false;
    value = 0;
    for (const char c : word) {
        if (c < '0' || c > '9')
            return false;
        // Twelve digits reach 999999999999 at most, so this cannot overflow 64 bits. Leading zeros
        // are allowed: 007 is 7, while 0 alone is refused below.
        value = value * 10 + static_cast<std::uint64_t>(c - '0');
    }
    return value > 0;
}

std::string upper(std::string_view word)
{
    std::string text(word);
    for (char &c : text) {
        // Just the letters a to z change; other bytes stay as they are, whatever the locale.
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    }
    return text;
}

SessionCommand invalid(std::string message)
{
    SessionCommand c;
    c.kind = SessionCommand::Kind::Invalid;
    c.error = std::move(message);
    return c;
}

} // namespace

std::string quotedCommand(std::string_view line)
{
    constexpr std::size_t kShown = 200;
    std::string text(line.substr(0, kShown));
    if (line.size() > kShown)
        text += "...";
    return text;
}

SessionCommand parseCommand(std::string_view line)
{
    if (line.size() > kMaxCommandLength)
        return invalid("команда длиннее " + std::to_string(kMaxCommandLength) + " знаков");
    const std::vector<std::string_view> words = splitWords(line);
    if (words.empty())
        return {};
    const std::string_view verb = words[0];
    const std::string name = "'" + quotedCommand(verb) + "'";
    const std::size_t arguments = words.size() - 1;

    struct Plain
    {
        std::string_view word;
        SessionCommand::Kind kind;
    };
    static constexpr std::array<Plain, 4> kPlain = {{{"run", SessionCommand::Kind::Run},
                                                     {"pause", SessionCommand::Kind::Pause},
                                                     {"show", SessionCommand::Kind::Show},
                                                     {"halt", SessionCommand::Kind::Halt}}};
    for (const Plain &p : kPlain) {
        if (verb != p.word)
            continue;
        if (arguments != 0)
            return invalid("команда " + name + " пишется без операндов");
        SessionCommand c;
        c.kind = p.kind;
        return c;
    }

    SessionCommand c;
    if (verb == "step") {
        c.kind = SessionCommand::Kind::Step;
        // A bare 'step' keeps the default count of 1. A refused number may leave part of its
        // digits in c.count, but then c is dropped and a new Invalid command is returned.
        if (arguments > 1 || (arguments == 1 && !positiveNumber(words[1], c.count)))
            return invalid("команда 'step' ждёт одно положительное число входов в блоки (не больше 12 цифр)");
        return c;
    }
    if (verb == "stop" || verb == "clear") {
        c.kind = verb == "stop" ? SessionCommand::Kind::Stop : SessionCommand::Kind::Clear;
        std::uint64_t line = 0;
        if (arguments != 1 || !positiveNumber(words[1], line))
            return invalid("команда " + name + " ждёт один номер строки модели");
        c.line = static_cast<std::int64_t>(line);
        return c;
    }
    if (verb == "watch" || verb == "unwatch") {
        c.kind = verb == "watch" ? SessionCommand::Kind::Watch : SessionCommand::Kind::Unwatch;
        if (arguments == 0 || arguments > kMaxWatchWords)
            return invalid("команда " + name + " ждёт от 1 до " + std::to_string(kMaxWatchWords) +
                           " атрибутов");
        // Operands are put in upper case here, while verbs must match as typed.
        for (std::size_t i = 1; i < words.size(); ++i)
            c.words.push_back(upper(words[i]));
        return c;
    }
    return invalid("неизвестная команда " + name);
}

} // namespace gpss
