#pragma once
// The session's command reader: one line of standard input to one command (gpss/SESSION_FORMAT.md).
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace gpss {

struct SessionCommand
{
    enum class Kind
    {
        Blank, // an empty line: nothing to do
        Invalid,
        Step,
        Run,
        Pause,
        Stop,
        Clear,
        Watch,
        Unwatch,
        Show,
        Halt
    };
    Kind kind = Kind::Blank;
    std::uint64_t count = 1;        // step: block entries
    std::int64_t line = 0;          // stop, clear: the model line
    std::vector<std::string> words; // watch, unwatch: attributes, in upper case
    std::string error;              // Invalid: why, naming the command
};

// Longest command line read; the reader cuts longer ones and answers them with an error.
constexpr std::size_t kMaxCommandLength = 4096;
// Most attributes one watch or unwatch names.
constexpr std::size_t kMaxWatchWords = 100;

SessionCommand parseCommand(std::string_view line);

// The command as an error event quotes it: at most 200 bytes.
std::string quotedCommand(std::string_view line);

} // namespace gpss
