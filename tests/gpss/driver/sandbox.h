#pragma once

#include <filesystem>
#include <string>
#include <vector>

// A fresh temporary directory for one run of the programs, removed afterwards.
class Sandbox
{
public:
    Sandbox();
    ~Sandbox();
    Sandbox(const Sandbox &) = delete;
    Sandbox &operator=(const Sandbox &) = delete;

    const std::filesystem::path &dir() const { return dir_; }
    std::filesystem::path path(const std::string &name) const { return dir_ / name; }

    // Runs a program with the sandbox as current directory; its output goes to stdout.txt and
    // stderr.txt there. Returns the exit code (-1 when it did not exit normally).
    int run(const std::filesystem::path &program, const std::vector<std::string> &args) const;

    void write(const std::string &name, const std::string &bytes) const;
    std::string read(const std::string &name) const;
    bool exists(const std::string &name) const { return std::filesystem::exists(path(name)); }

private:
    std::filesystem::path dir_;
};
