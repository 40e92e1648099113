/*
 * Routes a class filter to the discharge or the valid-type listing of recording_ops, both for one
 * data set and for a search, and afterwards tags search results with their device family.
 */
#include "catalogue/recording_filter.h"

#include "catalogue/data_set_ops.h"
#include "catalogue/recording_ops.h"
#include "recording/data_info.h"
#include "recording/device_family.h"

#include <map>

bool lists_by_discharge(int family)
{
    return is_discharge_family(family);
}

int list_recordings_for_family(const import_data_info& data_set, int family,
                               const class_filter& filter, std::vector<data_info>& out, recording_order order)
{
    if (lists_by_discharge(family))
        return list_recordings_by_discharge(data_set, filter.normal, filter.check, filter.general_defect,
                                            filter.severe_defect, filter.critical_defects,
                                            filter.favorite, out, order);
    // The three defect boxes are not passed on, so a filter with only those set reaches this
    // listing with no flag and selects every recording of the data set.
    return list_recordings_by_valid_type(data_set, filter.normal, filter.check, filter.favorite, out, order);
}

int search_recordings_filtered(const std::string& word, bool by_discharge, const class_filter& filter,
                               std::vector<data_info>& out, recording_order order)
{
    if (by_discharge)
        return search_recordings_by_discharge(word, filter.normal, filter.check, filter.general_defect,
                                              filter.severe_defect, filter.critical_defects,
                                              filter.favorite, out, order);
    return search_recordings_by_valid_type(word, filter.normal, filter.check, filter.favorite, out, order);
}

void store_data_set_families(std::vector<data_info>& records)
{
    std::map<std::string, int> families;
    for (data_info& record : records) {
        auto it = families.find(record.data_import_id);
        // The map remembers each id's family, so 20 records from 2 data sets cost 2 look-ups, each
        // on its own connection. An id without a data set leaves `data_set` at its defaults, and
        // the family derived from those is remembered too.
        if (it == families.end()) {
            import_data_info data_set;
            get_data_set(record.data_import_id, data_set);
            it = families.emplace(record.data_import_id, device_family_of(data_set.app_name)).first;
        }
        record.device_family = it->second;
    }
}
