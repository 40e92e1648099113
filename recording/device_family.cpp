#include "recording/device_family.h"

int device_family_of(const std::string& app_name)
{
    if (app_name == "TavroAqsApp")
        return 0;
    if (app_name == "TavroQuorelApp")
        return 1;
    if (app_name == "audiomap")
        return 2;
    if (app_name == "R705")
        return 9;
    // R701, R702, R703, R704, R701X and names not known here share one layout.
    return 3;
}
