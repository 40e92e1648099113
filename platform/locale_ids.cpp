#include "platform/locale_ids.h"

#include <QLocale>

#include <cstring>
#include <langinfo.h>
#include <locale.h>
#include <strings.h>

unsigned oem_code_page()
{
    // The user's locale from the environment, whether or not this process
    // has called setlocale() yet.
    locale_t user = newlocale(LC_CTYPE_MASK, "", static_cast<locale_t>(0));
    if (user == static_cast<locale_t>(0))
        return 0;
    const char* set = nl_langinfo_l(CODESET, user);
    const bool utf8 = set && (strcasecmp(set, "UTF-8") == 0 || strcasecmp(set, "utf8") == 0);
    freelocale(user);
    return utf8 ? 65001u : 0u;
}

unsigned ui_language_id()
{
    return QLocale::system().language() == QLocale::Chinese ? 0x0804u : 0x0409u;
}
