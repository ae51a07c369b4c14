// The session's command reader on any input: the bytes are the session's standard input, read line by
// line as gpsspc.exe --session reads it, and carried out on a small model with every kind of entity.
// Every event written must be one line of JSON text with nothing raw in it.
#include "session.hpp"
#include "session_command.hpp"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <string_view>
#include <thread>

namespace {

constexpr std::string_view kModel = "TIMES    TABLE     M1,5,5,4\n"
                                    "POOL     STORAGE   2\n"
                                    "         GENERATE  7,3\n"
                                    "         QUEUE     LINE\n"
                                    "         SEIZE     MACH\n"
                                    "         DEPART    LINE\n"
                                    "         ENTER     POOL\n"
                                    "         ADVANCE   9,4\n"
                                    "         LEAVE     POOL\n"
                                    "         RELEASE   MACH\n"
                                    "         SAVEVALUE COUNT+,1\n"
                                    "         TABULATE  TIMES\n"
                                    "         TEST L    X$COUNT,1000,DONE\n"
                                    "         LINK      WAIT,FIFO\n"
                                    "DONE     TERMINATE 1\n"
                                    "         GENERATE  20\n"
                                    "         UNLINK    WAIT,DONE,1\n"
                                    "         TERMINATE\n"
                                    "         START     40\n";

void checkEvents(const std::string &events)
{
    std::istringstream lines(events);
    bool first = true;
    for (std::string line; std::getline(lines, line);) {
        const bool shaped =
            line.size() > 12 && line.compare(0, 10, "{\"event\":\"") == 0 && line.back() == '}';
        bool raw = false;
        for (const char c : line)
            raw = raw || static_cast<unsigned char>(c) < 0x20;
        if (!shaped || raw || (first && line.compare(0, 19, "{\"event\":\"session\",") != 0)) {
            std::fprintf(stderr, "malformed event: %s\n", line.substr(0, 300).c_str());
            std::abort();
        }
        first = false;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const std::string input(reinterpret_cast<const char *>(data), size);
    // The parser alone, on every line as it comes.
    std::istringstream split(input);
    for (std::string line; std::getline(split, line);)
        (void)gpss::parseCommand(line);

    gpss::CommandInbox inbox;
    std::istringstream in(input);
    std::thread reader([&] { gpss::readCommands(in, inbox); });
    std::ostringstream out;
    const gpss::RunResult result = gpss::runSession(kModel, "fuzz.gps", inbox, out);
    reader.join();
    if (result.results.empty())
        std::abort();
    checkEvents(out.str());
    return 0;
}
