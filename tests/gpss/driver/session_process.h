#pragma once

#include "json_value.h"
#include "sandbox.h"

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

// A real `gpsspc.exe --session @MODEL` in a sandbox, driven through pipes: commands written to its
// standard input, events read from its standard output. Every wait has a time-out and throws
// std::runtime_error naming what it waited for, with the events seen meanwhile.
class SessionProcess
{
public:
    SessionProcess(const std::filesystem::path &simulator, const Sandbox &box, const std::string &model);
    ~SessionProcess(); // kills the process if it is still running
    SessionProcess(const SessionProcess &) = delete;
    SessionProcess &operator=(const SessionProcess &) = delete;

    void send(const std::string &line); // a line break is added
    void closeInput();
    void terminate(); // SIGTERM, as the workbench stops a run

    // The next event; throws when none comes in time or the output ends.
    JsonValue next(const std::string &waitingFor);
    // Reads events until one named `event` comes (for which `accept`, when given, holds); returns it.
    JsonValue waitFor(const std::string &event, const std::function<bool(const JsonValue &)> &accept = {});
    // Events read so far, as lines (for failure messages and for looking back).
    const std::vector<std::string> &lines() const { return lines_; }

    // Waits for the process to exit; returns its exit code (-1 when killed by a signal).
    int waitExit();

    static int timeoutSeconds();

private:
    bool readLine(std::string &line, int milliseconds);
    std::string recent() const;

    int pid_ = -1;
    int input_ = -1;
    int output_ = -1;
    std::string buffer_;
    std::vector<std::string> lines_;
    bool exited_ = false;
    int exitCode_ = -1;
};
