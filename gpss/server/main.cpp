// gpss-language-server: the Language Server Protocol for GPSS models, over standard input and output.
#include "server.hpp"

#include <csignal>
#include <cstdio>
#include <iostream>
#include <string>

namespace {

constexpr const char *kUsage =
    "Запуск: gpss-language-server [--stdio]\n"
    "        gpss-language-server --help | --version\n"
    "Сервер языка GPSS (Language Server Protocol) на стандартных вводе и выводе.\n";

// Returns false only when nothing more could be read. getline cuts at the line feed, so the
// carriage return of a protocol line end is removed here; otherwise the blank line closing a
// header would not look empty.
bool readLine(std::string &line)
{
    if (!std::getline(std::cin, line))
        return false;
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    return true;
}

// One message's header block; 0 on end of input, -1 when it has no readable Content-Length.
long long readHeader()
{
    std::string line;
    // Stays -1 until a valid Content-Length is seen. If the field is repeated, the last one
    // decides, even when it is unreadable.
    long long length = -1;
    bool any = false;
    while (readLine(line)) {
        if (line.empty()) {
            if (!any)
                continue; // blank lines between messages
            return length;
        }
        any = true;
        const std::size_t colon = line.find(':');
        if (colon == std::string::npos)
            continue;
        std::string name = line.substr(0, colon);
        for (char &c : name)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (name != "content-length")
            continue;
        try {
            std::size_t used = 0;
            const std::string value = line.substr(colon + 1);
            length = std::stoll(value, &used);
            // stoll stops at the first character that is not part of the number, so the rest is
            // checked too: " 12 " gives 12, "12x" gives -1. Text without a number, or one too
            // large, throws and also ends as -1.
            if (length < 0 || value.find_first_not_of(" \t", used) != std::string::npos)
                length = -1;
        } catch (const std::exception &) {
            length = -1;
        }
    }
    // A header declaring length 0 returns the same value, so main also looks at the stream state
    // to recognise the end of input.
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    std::ios::sync_with_stdio(false);
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--help") {
            std::cout << kUsage;
            return 0;
        }
        if (arg == "--version") {
            std::cout << "gpss-language-server " ZELVAR_VERSION "\n";
            return 0;
        }
        if (arg != "--stdio") {
            std::cerr << "gpss-language-server: неизвестный ключ " << arg << '\n' << kUsage;
            return 2;
        }
    }
#ifdef SIGPIPE
    std::signal(SIGPIPE, SIG_IGN); // a client gone away shows as a failed write, which ends the server
#endif
    // Declared before the server because the send callback keeps a reference to it.
    bool outputFailed = false;
    gpss::lsp::Server server([&outputFailed](const gpss::lsp::Json &message) {
        // Invalid UTF-8 in a message is replaced instead of making dump throw. Content-Length
        // counts bytes, which is what body.size() gives.
        const std::string body = message.dump(-1, ' ', false, gpss::lsp::Json::error_handler_t::replace);
        std::cout << "Content-Length: " << body.size() << "\r\n\r\n" << body;
        // Without the flush a reply could sit in the buffer while the loop waits for the next
        // message.
        std::cout.flush();
        if (!std::cout)
            outputFailed = true;
    });
    // Checked before the body is allocated, so a huge declared length does not become a huge
    // allocation.
    constexpr long long kMaxMessage = 256LL * 1024 * 1024;
    while (!server.exited() && !outputFailed) {
        const long long length = readHeader();
        if (length == 0 && !std::cin)
            return 1; // the client vanished without "exit"
        if (length < 0 || length > kMaxMessage) {
            server.malformedHeader();
            continue;
        }
        std::string body(static_cast<std::size_t>(length), '\0');
        if (!std::cin.read(body.data(), length))
            return 1;
        server.receive(body);
    }
    return outputFailed ? 1 : server.exitCode();
}
