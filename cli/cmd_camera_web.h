// `taqs camera status / list / set-time`: the status query, the data list
// (with the display names the device web worker gives) and the clock
// setting, through the device library's requests.
#pragma once

class QString;
class QStringList;

int run_camera_status(const QStringList& args);
int run_camera_list(const QStringList& args);
int run_camera_set_time(const QStringList& args);

// Why aqs_read_data_list gave `rc` (not 0), in the words the commands use.
QString data_list_failure(int rc);
