#include "recording/device_family.h"

int device_family_of(const std::string& app_name)
{
    if (app_name == "TavroAqsApp")
        return k_aqs_family;
    if (app_name == "TavroQuorelApp")
        return k_quorel_family;
    if (app_name == "audiomap")
        return k_discharge_family;
    if (app_name == "R705")
        return k_r705_family;
    // R701, R702, R703, R704, R701X and names not known here share one layout.
    return k_camera_family;
}
