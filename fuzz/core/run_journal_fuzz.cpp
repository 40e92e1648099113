// Feeds arbitrary bytes to the reader of a run's journal, as a killed run
// or a damaged disk may leave one. Only the reader: the repair acts on the
// paths a journal names and is never run on made-up ones.
#include "core/run_journal.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    journal_contents contents;
    std::string error;
    if (parse_run_journal(text, contents, error)) {
        for (const journal_step& step : contents.steps)
            if (step.items.empty())
                __builtin_trap();  // the reader promises at least one item
    } else if (error.empty()) {
        __builtin_trap();  // a refusal always says why
    }
    return 0;
}
