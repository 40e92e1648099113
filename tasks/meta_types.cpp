#include "tasks/meta_types.h"

#include "core/secret_text.h"
#include "device/device_records.h"
#include "recording/data_info.h"
#include "report/report_record.h"
#include "tasks/local_import_summary.h"
#include "tasks/device_import.h"

#include <QMetaType>
#include <QPointF>
#include <QVector>
#include <string>
#include <vector>

void register_task_meta_types()
{
    // Queued connections look the types up by the names written in the
    // signal signatures, so the names are registered exactly as written.
    qRegisterMetaType<std::string>("std::string");
    qRegisterMetaType<std::wstring>("std::wstring");
    qRegisterMetaType<data_info>("data_info");
    qRegisterMetaType<import_data_info>("import_data_info");
    qRegisterMetaType<std::vector<data_info>>("std::vector<data_info>");
    qRegisterMetaType<QVector<QPointF>>("QVector<QPointF>");
    qRegisterMetaType<std::vector<std::string>>("std::vector<std::string>");
    qRegisterMetaType<std::vector<std::wstring>>("std::vector<std::wstring>");
    qRegisterMetaType<std::vector<int>>("std::vector<int>");
    qRegisterMetaType<local_import_summary>("local_import_summary");
    qRegisterMetaType<search_device_info>("search_device_info");
    qRegisterMetaType<std::vector<search_device_info>>("std::vector<search_device_info>");
    qRegisterMetaType<device_status_info>("device_status_info");
    qRegisterMetaType<std::vector<device_status_info>>("std::vector<device_status_info>");
    qRegisterMetaType<device_import_result>("device_import_result");
    qRegisterMetaType<secret_text>("secret_text");
    qRegisterMetaType<std::vector<written_report>>("std::vector<written_report>");
    // The deletion request hands the window's own vectors to the worker;
    // a queued call copies the pointers, never the records.
    qRegisterMetaType<std::vector<data_info>*>("std::vector<data_info>*");
    qRegisterMetaType<std::vector<int>*>("std::vector<int>*");
}
