// The workbench's reader of a run's results file (the charts of a report window): any text is either
// read or refused with a message, never a crash or undefined behaviour.
#include "apperror.h"
#include "resultsfile.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    try {
        ResultsFile::parse(text);
    } catch (const AppError &) {
        // refused: the user sees the message
    }
    return 0;
}
