#include "sandbox.h"

#include <atomic>
#include <cstdlib>
#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>
#if !defined(_WIN32)
#include <sys/wait.h>
#endif

namespace {

std::string quoted(const std::string &s)
{
#if defined(_WIN32)
    return "\"" + s + "\"";
#else
    std::string q = "'";
    for (char c : s)
        q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
#endif
}

} // namespace

Sandbox::Sandbox()
{
    static std::atomic<int> counter{0};
    std::random_device rd;
    const auto base = std::filesystem::temp_directory_path();
    for (int attempt = 0; attempt < 100; ++attempt) {
        auto candidate =
            base / ("zelvar-gpss-test-" + std::to_string(rd()) + "-" + std::to_string(counter++));
        if (std::filesystem::create_directory(candidate)) {
            dir_ = candidate;
            return;
        }
    }
    throw std::runtime_error("cannot create a temporary directory");
}

Sandbox::~Sandbox()
{
    std::error_code ignored;
    std::filesystem::remove_all(dir_, ignored);
}

int Sandbox::run(const std::filesystem::path &program, const std::vector<std::string> &args) const
{
#if defined(_WIN32)
    std::string command = "cd /d " + quoted(dir_.string()) + " && " + quoted(program.string());
#else
    std::string command = "cd " + quoted(dir_.string()) + " && " + quoted(program.string());
#endif
    for (const auto &a : args)
        command += " " + quoted(a);
    command += " >stdout.txt 2>stderr.txt";
    const int status = std::system(command.c_str());
#if defined(_WIN32)
    return status;
#else
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
#endif
}

void Sandbox::write(const std::string &name, const std::string &bytes) const
{
    std::ofstream out(path(name), std::ios::binary);
    out << bytes;
}

std::string Sandbox::read(const std::string &name) const
{
    std::ifstream in(path(name), std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}
