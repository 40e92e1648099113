#include "catalogue/recording_filter.h"

#include "catalogue/recording_ops.h"

namespace {
constexpr int k_discharge_family = 2;
}

bool lists_by_discharge(int family)
{
    return family == k_discharge_family;
}

int list_recordings_for_family(const import_data_info& data_set, int family,
                               const class_filter& filter, std::vector<data_info>& out)
{
    if (lists_by_discharge(family))
        return list_recordings_by_discharge(data_set, filter.normal, filter.check, filter.general_defect,
                                            filter.severe_defect, filter.critical_defects,
                                            filter.favorite, out);
    return list_recordings_by_valid_type(data_set, filter.normal, filter.check, filter.favorite, out);
}

int search_recordings_filtered(const std::string& word, bool by_discharge, const class_filter& filter,
                               std::vector<data_info>& out)
{
    if (by_discharge)
        return search_recordings_by_discharge(word, filter.normal, filter.check, filter.general_defect,
                                              filter.severe_defect, filter.critical_defects,
                                              filter.favorite, out);
    return search_recordings_by_valid_type(word, filter.normal, filter.check, filter.favorite, out);
}
