#pragma once
// gpsspc.exe --session: one model run under commands read line by line, with events written as JSON
// lines (gpss/SESSION_FORMAT.md). The run is the batch run's own, so report.gps comes out the same.
#include "model_run.hpp"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <iosfwd>
#include <mutex>
#include <string>
#include <vector>

namespace gpss {

constexpr int kSessionFormatVersion = 1;

// Command lines on their way from the reader of standard input to the run. The reader waits while
// many are waiting, so a flood of input cannot grow without bound.
class CommandInbox
{
public:
    static constexpr std::size_t kMaxWaiting = 1024;

    // The reader's side.
    void post(std::string line);
    void close(); // the input has ended

    // The run's side: the flag it polls is raised by every post and by the close.
    void connect(std::atomic<bool> *attention);
    void disconnect();
    // Takes the lines waiting, first waiting up to `wait` for one or for the close. Returns false
    // once the input has ended and every line has been taken.
    bool take(std::vector<std::string> &lines, std::chrono::milliseconds wait);

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<std::string> lines_;
    bool closed_ = false;
    bool connected_ = true; // after disconnect the lines are dropped: nobody will read them
    std::atomic<bool> *attention_ = nullptr;
};

// Reads command lines from `in` into the inbox until the input ends, then closes it. A line longer
// than kMaxCommandLength is cut there (and refused by the session). `in` must not be tied to the
// session's output stream: reading would then flush it from this thread.
void readCommands(std::istream &in, CommandInbox &inbox);

// Runs the model under the inbox's commands, writing events to `out`: everything up to the last
// state and the errors; the caller writes report.gps and then finishedEvent.
RunResult runSession(std::string_view bytes, const std::string &modelName, CommandInbox &inbox,
                     std::ostream &out, const volatile std::sig_atomic_t *stop = nullptr);

// The events of a model file that could not be read, up to the last one.
void writeUnreadableSession(const RunResult &result, const std::string &modelName, std::ostream &out);

// The last event of every session; writeFailure is empty when report.gps was written.
std::string finishedEvent(const RunResult &result, const std::string &resultsFile,
                          const std::string &writeFailure);

} // namespace gpss
