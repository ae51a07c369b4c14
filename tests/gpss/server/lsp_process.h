#pragma once
// A real gpss-language-server driven through its pipes, as an editor drives it: framed JSON-RPC
// messages written to its standard input, read from its standard output. Every wait has a time-out
// and throws std::runtime_error saying what it waited for.
#include <nlohmann/json.hpp>

#include <string>

using Json = nlohmann::json;

class LspProcess
{
public:
    explicit LspProcess(const std::string &program);
    ~LspProcess(); // kills the process if it is still running
    LspProcess(const LspProcess &) = delete;
    LspProcess &operator=(const LspProcess &) = delete;

    void send(const Json &message);
    void sendRaw(const std::string &bytes); // written as it is, framing included
    void request(int id, const std::string &method, const Json &params);
    void notify(const std::string &method, const Json &params);
    void closeInput();
    void closeOutput(); // the reading end: the server's next write fails

    // The next message; throws when none comes in time or the output ends.
    Json next(const std::string &waitingFor);
    // The answer to request `id` (a notification coming before it is kept for nextNotification).
    Json answer(int id);
    // Whether any message arrives within the milliseconds given.
    bool silentFor(int milliseconds);

    // Waits for the process to exit; its exit code (-1 when killed by a signal). Throws on time-out.
    int waitExit();

    static int timeoutSeconds();

private:
    bool readMore(int milliseconds);
    bool takeMessage(Json &message);

    int pid_ = -1;
    int input_ = -1;
    int output_ = -1;
    std::string buffer_;
    bool exited_ = false;
    int exitCode_ = -1;
};
