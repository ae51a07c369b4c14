#pragma once
// Errors found in a model or met while it runs; messages are Russian, shown to the user as
// "Строка N: message".
#include <stdexcept>
#include <string>

namespace gpss {

struct Diagnostic
{
    int line = 0; // 1-based line of the model file, 0 when no line applies
    std::string message;
    // The offending field, in characters of the line: [column, endColumn); -1 when the whole line.
    int column = -1;
    int endColumn = -1;
};

// Thrown by the engine when the run cannot go on.
class RunError : public std::runtime_error
{
public:
    RunError(int line, const std::string &message) : std::runtime_error(message), line_(line) {}
    int line() const { return line_; }

private:
    int line_;
};

} // namespace gpss
