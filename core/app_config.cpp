/*
 * Keeps the program's settings in one shared app_cfg and moves them to and from a JSON file.
 * Reading goes through a bounded read, a parse and a type check of the whole document before the
 * first field is assigned, so a refused file leaves the settings as they were. Writing turns the
 * whole structure into text and replaces the file in one step. A new setting needs a line in
 * config_json_text, one in read_config_file and its key in the type check.
 */
#include "core/app_config.h"

#include "core/app_context.h"
#include "core/atomic_file.h"
#include "core/json_reader.h"
#include "core/log.h"
#include "core/regular_file.h"
#include "core/text_convert.h"

#include <json/json.h>

#include <mutex>

namespace {

// Held only while a file is written; access to the fields of app_config() is not covered by it.
std::mutex g_config_write_mutex;

// Type rules of the file: numbers convert among themselves, everything else
// must have the member's own type.
bool is_text(const Json::Value& v) { return v.isString(); }
// The test for bool keeps true and false from passing as numbers, whatever isNumeric says of them.
bool is_number(const Json::Value& v) { return v.isNumeric() && !v.isBool(); }
// The limits are those of a 32-bit int, so that the cast in take_int is defined. 3000000000 is
// refused, while 2.7 passes and is cut to 2.
bool is_integer_like(const Json::Value& v)
{
    return is_number(v) && v.asDouble() >= -2147483648.0 && v.asDouble() <= 2147483647.0;
}
// Numbers are accepted beside true and false; take_flag reads 0 as false and anything else as
// true.
bool is_flag(const Json::Value& v) { return v.isBool() || v.isNumeric(); }

// The keys are grouped by the check they must pass, which has to fit the take_ function that later
// reads them.
const char* const k_text_keys[] = {"export_root", "report_root", "report_location",
                                   "report_work_condition", "report_worker", "report_weather",
                                   "report_test_result", "report_test_advice"};
const char* const k_double_keys[] = {"report_temperature", "report_humidity", "install_time"};
const char* const k_int_keys[] = {"report_test_purpose", "lang_id"};

// A missing key is acceptable and an unknown one is ignored, but a key present with null is
// refused, since null is neither text, number nor flag. One bad member refuses the whole file.
bool types_acceptable(const Json::Value& root)
{
    if (!root.isObject())
        return false;
    for (const char* key : k_text_keys)
        if (root.isMember(key) && !is_text(root[key]))
            return false;
    for (const char* key : k_double_keys)
        if (root.isMember(key) && !is_number(root[key]))
            return false;
    for (const char* key : k_int_keys)
        if (root.isMember(key) && !is_integer_like(root[key]))
            return false;
    for (const char* key : {"export_remove_device_data", "report_pdf"})
        if (root.isMember(key) && !is_flag(root[key]))
            return false;
    return true;
}

// Like the other take_ functions, this leaves the field alone when the key is missing, and relies
// on types_acceptable having passed the value.
void take_text(const Json::Value& root, const char* key, std::wstring& field)
{
    if (root.isMember(key))
        field = wide_from_utf8(root[key].asString());
}

void take_double(const Json::Value& root, const char* key, double& field)
{
    if (root.isMember(key))
        field = root[key].asDouble();
}

void take_flag(const Json::Value& root, const char* key, bool& field)
{
    if (root.isMember(key)) {
        const Json::Value& v = root[key];
        // Comparing as a double makes 0.5 count as true; an integer conversion would cut it to 0.
        field = v.isBool() ? v.asBool() : v.asDouble() != 0.0;
    }
}

void take_int(const Json::Value& root, const char* key, int& field)
{
    if (root.isMember(key))
        field = static_cast<int>(root[key].asDouble());
}

} // namespace

// Created on the first call and shared by the whole process; callers get a reference, so a change
// is seen everywhere at once but reaches the disk only through write_config.
app_cfg& app_config()
{
    static app_cfg cfg;
    return cfg;
}

// Every member is written, also those still at their defaults, so a file saved once holds the full
// set of keys.
std::string config_json_text(const app_cfg& cfg)
{
    Json::Value root(Json::objectValue);
    root["export_root"] = utf8_from_wide(cfg.export_root);
    root["report_root"] = utf8_from_wide(cfg.report_root);
    root["report_test_purpose"] = cfg.report_test_purpose;
    root["report_location"] = utf8_from_wide(cfg.report_location);
    root["report_temperature"] = cfg.report_temperature;
    root["report_work_condition"] = utf8_from_wide(cfg.report_work_condition);
    root["report_humidity"] = cfg.report_humidity;
    root["report_worker"] = utf8_from_wide(cfg.report_worker);
    root["report_weather"] = utf8_from_wide(cfg.report_weather);
    root["report_test_result"] = utf8_from_wide(cfg.report_test_result);
    root["report_test_advice"] = utf8_from_wide(cfg.report_test_advice);
    root["export_remove_device_data"] = cfg.export_remove_device_data;
    root["report_pdf"] = cfg.report_pdf;
    root["lang_id"] = cfg.lang_id;
    root["install_time"] = cfg.install_time;

    Json::StreamWriterBuilder builder;
    builder["indentation"] = "";
    builder["emitUTF8"] = true;
    // JsonCpp keeps object members in a map, so they come out sorted by name.
    return Json::writeString(builder, root) + "\n";
}

// Returns 0, the error of the read, or 2 for a text that is not JSON or has members of the wrong
// type. Keys the file lacks keep what cfg held before, apart from the two reset near the end.
int read_config_file(const std::wstring& path, app_cfg& cfg)
{
    const std::string file = utf8_from_wide(path);
    std::string text;
    if (const int err = read_regular_file(file, k_json_max_bytes, text, "read_config")) {
        log_printf("read_config open err:%d %s", err, file.c_str());
        return err;
    }

    Json::Value root;
    std::string error;
    if (!parse_json_bounded(text.data(), text.data() + text.size(), root, error)) {
        log_printf("read_config parse error: %s", escaped_bytes(error).c_str());
        return 2;
    }
    // Past this check the take_ calls below cannot meet a value of the wrong type, so none of them
    // can stop halfway with cfg partly filled.
    if (!types_acceptable(root)) {
        log_printf("read_config parse error: not an object of the expected member types");
        return 2;
    }

    log_printf("read_config");
    // Each field is logged after it was taken, so for a missing key the log shows the value that
    // was kept.
    take_text(root, "export_root", cfg.export_root);
    log_printf("export_root:%s", utf8_from_wide(cfg.export_root).c_str());
    take_text(root, "report_root", cfg.report_root);
    log_printf("report_root:%s", utf8_from_wide(cfg.report_root).c_str());
    take_int(root, "report_test_purpose", cfg.report_test_purpose);
    log_printf("report_test_target:%d", cfg.report_test_purpose);
    take_text(root, "report_location", cfg.report_location);
    log_printf("report_location:%s", utf8_from_wide(cfg.report_location).c_str());
    take_double(root, "report_temperature", cfg.report_temperature);
    log_printf("report_temperature:%.2f", cfg.report_temperature);
    take_text(root, "report_work_condition", cfg.report_work_condition);
    log_printf("report_work_condition:%s", utf8_from_wide(cfg.report_work_condition).c_str());
    take_double(root, "report_humidity", cfg.report_humidity);
    log_printf("report_humidity:%.2f", cfg.report_humidity);
    take_text(root, "report_worker", cfg.report_worker);
    log_printf("report_worker:%s", utf8_from_wide(cfg.report_worker).c_str());
    take_text(root, "report_weather", cfg.report_weather);
    log_printf("report_weather:%s", utf8_from_wide(cfg.report_weather).c_str());
    take_text(root, "report_test_result", cfg.report_test_result);
    log_printf("report_test_result:%s", utf8_from_wide(cfg.report_test_result).c_str());
    take_text(root, "report_test_advice", cfg.report_test_advice);
    log_printf("report_test_advice:%s", utf8_from_wide(cfg.report_test_advice).c_str());
    take_flag(root, "export_remove_device_data", cfg.export_remove_device_data);
    log_printf("export_remove_device_data:%d", cfg.export_remove_device_data ? 1 : 0);
    take_flag(root, "report_pdf", cfg.report_pdf);

    // These two are reset when missing instead of keeping their value: a
    // file without them has never taken the installer's language over.
    cfg.lang_id = -1;
    // A file holding only {"lang_id": 1} thus ends with language 1 and install time 0, whatever
    // cfg held before.
    take_int(root, "lang_id", cfg.lang_id);
    cfg.install_time = 0.0;
    take_double(root, "install_time", cfg.install_time);
    log_printf("lang:%d install:%.3f", cfg.lang_id, cfg.install_time);
    log_printf("read_config end");
    return 0;
}

int write_config_file(const std::wstring& path, const app_cfg& cfg)
{
    const std::string text = config_json_text(cfg);
    // The text is complete before the lock is taken; the lock makes threads take turns at
    // replacing the file.
    std::lock_guard<std::mutex> lock(g_config_write_mutex);
    // Written beside the file and renamed over it, so a crash or a full disk
    // during the write leaves the previous configuration whole.
    const int err = write_file_atomically(path, text);
    if (err != 0)
        log_printf("write_config errno:%d %s", err, utf8_from_wide(path).c_str());
    return err;
}

// On failure the shared settings keep their present values, and the caller learns of it from the
// result alone.
int read_config()
{
    return read_config_file(config_json_path(), app_config());
}

// Saves the shared settings as they stand now; 0 means the file was replaced.
int write_config()
{
    return write_config_file(config_json_path(), app_config());
}
