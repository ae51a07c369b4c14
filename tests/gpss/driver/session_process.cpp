#include "session_process.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <stdexcept>
#include <sys/wait.h>
#include <unistd.h>

SessionProcess::SessionProcess(const std::filesystem::path &simulator, const Sandbox &box,
                               const std::string &model)
{
    std::signal(SIGPIPE, SIG_IGN); // a session that has ended must not kill the test writing to it
    int in[2];
    int out[2];
    if (pipe(in) != 0 || pipe(out) != 0)
        throw std::runtime_error("cannot create pipes");
    const std::string program = simulator.string();
    const std::string dir = box.dir().string();
    const std::string modelArgument = "@" + model;
    pid_ = fork();
    if (pid_ < 0)
        throw std::runtime_error("cannot fork");
    if (pid_ == 0) {
        dup2(in[0], 0);
        dup2(out[1], 1);
        const int err = open((dir + "/stderr.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (err >= 0)
            dup2(err, 2);
        close(in[0]);
        close(in[1]);
        close(out[0]);
        close(out[1]);
        if (chdir(dir.c_str()) != 0)
            _exit(126);
        execl(program.c_str(), program.c_str(), "--session", modelArgument.c_str(),
              static_cast<char *>(nullptr));
        _exit(127);
    }
    close(in[0]);
    close(out[1]);
    input_ = in[1];
    output_ = out[0];
}

SessionProcess::~SessionProcess()
{
    if (input_ >= 0)
        close(input_);
    if (!exited_ && pid_ > 0) {
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
    }
    if (output_ >= 0)
        close(output_);
}

int SessionProcess::timeoutSeconds()
{
    // The sanitized build runs several times slower: its tests set a larger scale.
    const char *scale = std::getenv("ZELVAR_TEST_TIME_SCALE");
    const int factor = scale ? std::max(1, std::atoi(scale)) : 1;
    return 20 * factor;
}

void SessionProcess::send(const std::string &line)
{
    const std::string text = line + "\n";
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = write(input_, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            throw std::runtime_error("cannot send '" + line + "': the session's input is closed");
        done += static_cast<std::size_t>(n);
    }
}

void SessionProcess::closeInput()
{
    if (input_ >= 0)
        close(input_);
    input_ = -1;
}

void SessionProcess::terminate()
{
    kill(pid_, SIGTERM);
}

bool SessionProcess::readLine(std::string &line, int milliseconds)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    for (;;) {
        const std::size_t end = buffer_.find('\n');
        if (end != std::string::npos) {
            line = buffer_.substr(0, end);
            buffer_.erase(0, end + 1);
            return true;
        }
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0)
            return false;
        pollfd p{output_, POLLIN, 0};
        const int ready = poll(&p, 1, static_cast<int>(left.count()));
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready <= 0)
            return false;
        char chunk[65536];
        const ssize_t n = read(output_, chunk, sizeof chunk);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            throw std::runtime_error("the session's output ended (it exited)" + recent());
        buffer_.append(chunk, static_cast<std::size_t>(n));
    }
}

std::string SessionProcess::recent() const
{
    std::string text = "; last events:";
    const std::size_t from = lines_.size() > 5 ? lines_.size() - 5 : 0;
    for (std::size_t i = from; i < lines_.size(); ++i)
        text += "\n    " + lines_[i].substr(0, 300);
    return text;
}

JsonValue SessionProcess::next(const std::string &waitingFor)
{
    std::string line;
    if (!readLine(line, timeoutSeconds() * 1000)) {
        throw std::runtime_error("no event within " + std::to_string(timeoutSeconds()) +
                                 " s while waiting for " + waitingFor + recent());
    }
    lines_.push_back(line);
    return parseJson(line);
}

JsonValue SessionProcess::waitFor(const std::string &event,
                                  const std::function<bool(const JsonValue &)> &accept)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timeoutSeconds());
    for (;;) {
        if (std::chrono::steady_clock::now() > deadline)
            throw std::runtime_error("no '" + event + "' event within " + std::to_string(timeoutSeconds()) +
                                     " s" + recent());
        JsonValue e = next("'" + event + "'");
        if (e["event"].text == event && (!accept || accept(e)))
            return e;
    }
}

int SessionProcess::waitExit()
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timeoutSeconds());
    while (!exited_) {
        int status = 0;
        const pid_t done = waitpid(pid_, &status, WNOHANG);
        if (done == pid_) {
            exited_ = true;
            exitCode_ = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            break;
        }
        if (std::chrono::steady_clock::now() > deadline)
            throw std::runtime_error("the session did not exit within " + std::to_string(timeoutSeconds()) +
                                     " s" + recent());
        usleep(10000);
    }
    return exitCode_;
}
