#include "error_cases.h"

void checkModelErrors(const Options &options, Checker &c, const std::vector<ModelErrorCase> &cases,
                      const std::function<void(const ModelErrorCase &, const ModelRun &)> &more)
{
    for (const ModelErrorCase &k : cases) {
        c.setContext(k.name);
        const ModelRun run = runModelText(options, k.name, k.text, c);
        c.equal(run.simulatorExit, k.exitCode, "exit code");
        const auto errors = run.results.errors();
        if (c.check(errors.size() == 1, "one ERROR record, got " + std::to_string(errors.size()))) {
            c.equal(errors.front()->num(1), k.line, "ERROR names the line at fault");
            const std::string message = errors.front()->text(2);
            c.check(k.message.empty() ? !message.empty() : message.find(k.message) != std::string::npos,
                    "message has '" + k.message + "': " + message);
        }
        if (more)
            more(k, run);
    }
}
