#pragma once

#include <filesystem>

// Where the programs under test and the test data are; set from the command line by CTest.
struct Options
{
    std::filesystem::path simulator; // gpsspc.exe
    std::filesystem::path reporter;  // gpssrept.exe
    std::filesystem::path models;    // tests/gpss/models
    std::filesystem::path fixtures;  // tests/gpss/fixtures
    std::filesystem::path examples;  // gpss/examples, the models shipped with the workbench
};
