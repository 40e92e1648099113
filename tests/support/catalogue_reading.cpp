/*
 * Reads the whole catalogue anew on each call, so a test sees changes made since the last one. The
 * lookup by name goes through the same listing and compares names exactly.
 */
#include "tests/support/catalogue_reading.h"

#include "catalogue/data_set_ops.h"
#include "core/text_convert.h"

std::vector<import_data_info> catalogued_data_sets()
{
    std::vector<import_data_info> out;
    list_data_sets(out);
    return out;
}

std::optional<import_data_info> catalogued_data_set_named(const std::wstring& name)
{
    for (const import_data_info& s : catalogued_data_sets())
        if (s.name == name)
            return s;
    return std::nullopt;
}

std::vector<std::string> dir_names(const std::vector<data_info>& records)
{
    std::vector<std::string> out;
    for (const data_info& r : records)
        out.push_back(utf8_from_wide(r.dir_name));
    return out;
}
