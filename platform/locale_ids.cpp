#include "platform/locale_ids.h"

#include <QLocale>

#include <cstdlib>
#include <cstring>
#include <string>
#include <langinfo.h>
#include <locale.h>
#include <strings.h>

namespace {

bool is_utf8_name(const char* set)
{
    return set && (strcasecmp(set, "UTF-8") == 0 || strcasecmp(set, "utf8") == 0);
}

// The locale named by the environment, as setlocale(LC_CTYPE, "") picks it.
const char* environment_locale_name()
{
    for (const char* name : {"LC_ALL", "LC_CTYPE", "LANG"}) {
        const char* value = std::getenv(name);
        if (value && *value)
            return value;
    }
    return "C";
}

} // namespace

unsigned oem_code_page()
{
    // The user's locale from the environment, whether or not this process
    // has called setlocale() yet.
    locale_t user = newlocale(LC_CTYPE_MASK, "", static_cast<locale_t>(0));
    if (user != static_cast<locale_t>(0)) {
        const bool utf8 = is_utf8_name(nl_langinfo_l(CODESET, user));
        freelocale(user);
        return utf8 ? 65001u : 0u;
    }
    // A locale that is named but not generated on this system (common on
    // minimal installations): its name still says which character set the
    // user's terminal and files use.
    const char* name = environment_locale_name();
    const char* dot = std::strchr(name, '.');
    if (!dot)
        return 0;
    std::string set(dot + 1);
    set = set.substr(0, set.find('@'));
    return is_utf8_name(set.c_str()) ? 65001u : 0u;
}

unsigned ui_language_id()
{
    return QLocale::system().language() == QLocale::Chinese ? 0x0804u : 0x0409u;
}
