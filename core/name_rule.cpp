#include "core/name_rule.h"

bool is_valid_name(const std::string& local_name)
{
    return local_name.find_first_of("\\/:*?\"<>|") == std::string::npos;
}
