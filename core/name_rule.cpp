/*
 * Refuses names in layers: each check runs the one before it and adds its own rule, and the first
 * fault found is the one returned.
 */
#include "core/name_rule.h"

#include "core/text_convert.h"

#include <QString>

bool is_valid_name(const std::string& local_name)
{
    return local_name.find_first_of("\\/:*?\"<>|") == std::string::npos;
}

name_fault check_data_name(const std::string& utf8_name)
{
    // A name of blanks shows as an empty label, so it counts as empty.
    if (QString::fromStdString(utf8_name).trimmed().isEmpty())
        return name_fault::empty;
    if (!is_valid_name(local_from_utf8(utf8_name)))
        return name_fault::illegal_character;
    return name_fault::none;
}

name_fault check_new_data_set_name(const std::string& utf8_name)
{
    const name_fault fault = check_data_name(utf8_name);
    if (fault != name_fault::none)
        return fault;
    if (utf8_name == "." || utf8_name == ".." || utf8_name.size() > 255)
        return name_fault::illegal_character;
    // Bytes are read as unsigned, so the parts of a multi-byte UTF-8 character (0x80 and up) do
    // not turn negative and count as control characters.
    for (const unsigned char c : utf8_name)
        if (c < 0x20 || c == 0x7F || c == '/' || c == '\\')
            return name_fault::illegal_character;
    return name_fault::none;
}
