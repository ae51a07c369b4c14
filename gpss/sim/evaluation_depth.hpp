#pragma once
// How deep functions, variables and matrix elements may read one another while a value is computed.
// Loops among them are refused when the model is compiled, but a long chain (each the argument of the
// one before) is legal, and evaluation recurses: past the limit the run stops with an error at the
// block that asked for the value, instead of running out of stack.
#include "diagnostic.hpp"
#include "hot_inline.hpp"

#include <string>

namespace gpss {

constexpr int kMaxEvaluationDepth = 1000;

// One level of evaluation, held while a function, variable or matrix element is computed.
class EvaluationLevel
{
public:
    EvaluationLevel(int &depth, const char *what, const std::string &name) : depth_(depth)
    {
        if (++depth_ > kMaxEvaluationDepth) [[unlikely]] {
            --depth_;
            refuse(what, name);
        }
    }
    ~EvaluationLevel() { --depth_; }
    EvaluationLevel(const EvaluationLevel &) = delete;
    EvaluationLevel &operator=(const EvaluationLevel &) = delete;

private:
    // Out of line: the message is built only when thrown, and the evaluation around it needs no frame
    // for it.
    [[noreturn]] GPSS_COLD static void refuse(const char *what, const std::string &name)
    {
        throw RunError(0, "вычисление вложено глубже " + std::to_string(kMaxEvaluationDepth) +
                              " уровней (функции, переменные и элементы матриц читают друг друга): " + what +
                              " '" + name + "'");
    }

    int &depth_;
};

} // namespace gpss
