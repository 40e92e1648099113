// Feeds arbitrary bytes to the configuration reader as config.json.
#include "core/app_config.h"
#include "fuzz/fuzz_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzz_file file(data, size);
    if (!file.ok())
        return 0;
    app_cfg cfg;
    if (read_config_file(file.wpath(), cfg) == 0)
        (void)config_json_text(cfg);
    return 0;
}
