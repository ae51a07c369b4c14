// Test driver for the GPSS programs: gpss_tests GROUP --sim PATH --rept PATH --models DIR --fixtures DIR
#include "groups.h"

#include <cstdio>
#include <cstring>
#include <exception>
#include <map>
#include <string>

int main(int argc, char **argv)
{
    // Each entry of groups.def becomes one map entry, its name turned into a string key and its
    // function into the pointer, so a group added there is found here without further change.
    const std::map<std::string, int (*)(const Options &, Checker &)> groups = {
#define GPSS_TEST_GROUP(name, function, programs) {#name, function},
#include "groups.def"
#undef GPSS_TEST_GROUP
    };
    Options options;
    // Options come in pairs after the group name; an unknown key is skipped with its value, and a
    // last key without a value is ignored.
    for (int i = 2; i + 1 < argc; i += 2) {
        const std::string key = argv[i];
        if (key == "--sim")
            options.simulator = argv[i + 1];
        else if (key == "--rept")
            options.reporter = argv[i + 1];
        else if (key == "--models")
            options.models = argv[i + 1];
        else if (key == "--fixtures")
            options.fixtures = argv[i + 1];
        else if (key == "--examples")
            options.examples = argv[i + 1];
    }
    const auto group = argc > 1 ? groups.find(argv[1]) : groups.end();
    if (group == groups.end()) {
        std::fprintf(stderr, "usage: gpss_tests GROUP --sim PATH --rept PATH --models DIR --fixtures DIR\n");
        return 2;
    }
    Checker checker;
    try {
        // The group's own return value is dropped; the exit code comes from the checker's count
        // below.
        group->second(options, checker);
    } catch (const std::exception &e) {
        std::printf("FAIL [%s] exception: %s\n", argv[1], e.what());
        return 1;
    }
    std::printf("%s: %d failed check(s)\n", argv[1], checker.failures());
    return checker.failures() == 0 ? 0 : 1;
}
