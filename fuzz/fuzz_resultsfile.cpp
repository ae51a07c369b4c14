// The workbench's reader of a run's results file (the charts, the experiments, zelvar-summary): any
// text is either read or refused with a message, never a crash or undefined behaviour.
#include "resultsfile.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    const ResultsFile::Run run = ResultsFile::parse(text);
    if (run.problem != ResultsFile::Problem::None && run.problemText.isEmpty())
        std::abort(); // a refusal the user is not told about
    return 0;
}
