#pragma once
// Turns parsed statements into a Model, checking the whole model and collecting every error.
#include "diagnostic.hpp"
#include "model.hpp"
#include "statement_parser.hpp"

#include <vector>

namespace gpss {

struct CompiledModel
{
    Model model;
    std::vector<Diagnostic> errors; // sorted by line; the model must not run when there are any
    std::size_t errorCount = 0;     // all errors found; `errors` keeps the first kMaxReportedErrors
};

CompiledModel compileModel(const ParsedSource &source);

constexpr std::size_t kMaxReportedErrors = 100;

} // namespace gpss
