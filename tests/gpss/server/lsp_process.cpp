#include "lsp_process.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <stdexcept>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

int LspProcess::timeoutSeconds()
{
    const char *scale = std::getenv("ZELVAR_TEST_TIME_SCALE");
    return 20 * (scale != nullptr && std::atoi(scale) > 0 ? std::atoi(scale) : 1);
}

LspProcess::LspProcess(const std::string &program)
{
    int in[2];
    int out[2];
    // Close-on-exec: no other process of the test holds the server's pipes open.
    if (pipe2(in, O_CLOEXEC) != 0 || pipe2(out, O_CLOEXEC) != 0)
        throw std::runtime_error("pipe failed");
    pid_ = fork();
    if (pid_ < 0)
        throw std::runtime_error("fork failed");
    if (pid_ == 0) {
        dup2(in[0], 0);
        dup2(out[1], 1);
        close(in[0]);
        close(in[1]);
        close(out[0]);
        close(out[1]);
        execl(program.c_str(), program.c_str(), static_cast<char *>(nullptr));
        _exit(127);
    }
    close(in[0]);
    close(out[1]);
    input_ = in[1];
    output_ = out[0];
    std::signal(SIGPIPE, SIG_IGN);
}

LspProcess::~LspProcess()
{
    if (input_ >= 0)
        close(input_);
    if (output_ >= 0)
        close(output_);
    if (!exited_ && pid_ > 0) {
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
    }
}

void LspProcess::sendRaw(const std::string &bytes)
{
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = write(input_, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            throw std::runtime_error("the server does not take its input");
        done += static_cast<std::size_t>(n);
    }
}

void LspProcess::send(const Json &message)
{
    const std::string body = message.dump();
    sendRaw("Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body);
}

void LspProcess::request(int id, const std::string &method, const Json &params)
{
    send({{"jsonrpc", "2.0"}, {"id", id}, {"method", method}, {"params", params}});
}

void LspProcess::notify(const std::string &method, const Json &params)
{
    send({{"jsonrpc", "2.0"}, {"method", method}, {"params", params}});
}

void LspProcess::closeInput()
{
    close(input_);
    input_ = -1;
}

void LspProcess::closeOutput()
{
    close(output_);
    output_ = -1;
}

bool LspProcess::readMore(int milliseconds)
{
    pollfd p{output_, POLLIN, 0};
    if (poll(&p, 1, milliseconds) <= 0)
        return false;
    char chunk[65536];
    const ssize_t n = read(output_, chunk, sizeof chunk);
    if (n <= 0)
        throw std::runtime_error("the server's output ended");
    buffer_.append(chunk, static_cast<std::size_t>(n));
    return true;
}

bool LspProcess::takeMessage(Json &message)
{
    const std::size_t headerEnd = buffer_.find("\r\n\r\n");
    if (headerEnd == std::string::npos)
        return false;
    const std::string header = buffer_.substr(0, headerEnd);
    const std::string key = "Content-Length: ";
    if (header.rfind(key, 0) != 0)
        throw std::runtime_error("a message without Content-Length: " + header);
    const std::size_t length = std::stoul(header.substr(key.size()));
    if (buffer_.size() < headerEnd + 4 + length)
        return false;
    message = Json::parse(buffer_.substr(headerEnd + 4, length));
    buffer_.erase(0, headerEnd + 4 + length);
    return true;
}

Json LspProcess::next(const std::string &waitingFor)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timeoutSeconds());
    Json message;
    while (!takeMessage(message)) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0 ||
            (!readMore(static_cast<int>(left.count())) && std::chrono::steady_clock::now() >= deadline))
            throw std::runtime_error("no message in time while waiting for " + waitingFor);
    }
    return message;
}

Json LspProcess::answer(int id)
{
    for (;;) {
        Json m = next("the answer to request " + std::to_string(id));
        if (m.contains("id") && m["id"] == id && !m.contains("method"))
            return m;
        if (m.contains("id"))
            throw std::runtime_error("an answer to another request came first: " + m.dump());
    }
}

bool LspProcess::silentFor(int milliseconds)
{
    Json message;
    if (takeMessage(message))
        return false;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    while (std::chrono::steady_clock::now() < deadline) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (readMore(static_cast<int>(left.count())) && takeMessage(message))
            return false;
    }
    return true;
}

int LspProcess::waitExit()
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timeoutSeconds());
    while (std::chrono::steady_clock::now() < deadline) {
        int status = 0;
        const pid_t done = waitpid(pid_, &status, WNOHANG);
        if (done == pid_) {
            exited_ = true;
            exitCode_ = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            return exitCode_;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    throw std::runtime_error("the server did not end in time");
}
