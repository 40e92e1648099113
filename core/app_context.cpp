/*
 * Keeps the one context object, built at its first use, and derives the configuration paths from
 * its data_dir, relying on the trailing '/'.
 */
#include "core/app_context.h"

app_context& app_ctx()
{
    static app_context context;
    return context;
}

std::wstring config_json_path()
{
    return app_ctx().data_dir + L"config/config.json";
}

std::wstring catalogue_path()
{
    return app_ctx().data_dir + L"config/config.db";
}

std::wstring known_hosts_path()
{
    return app_ctx().data_dir + L"config/known_hosts";
}
