#include "cli/cmd_catalogue.h"

#include "catalogue/catalogue_db.h"
#include "catalogue/data_set_ops.h"
#include "catalogue/recording_filter.h"
#include "cli/cli_output.h"
#include "recording/data_info.h"
#include "recording/device_family.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>

namespace {

struct filter_args {
    class_filter filter;
    bool defect_class = false;  // one of the classes 2 to 4 was asked for
    bool discharge = false;     // --discharge (search only)
};

// Reads the flags from args[first] on. Returns an error text, empty on success.
QString parse_filter(const QStringList& args, int first, bool allow_discharge, filter_args& out)
{
    for (int i = first; i < args.size(); ++i) {
        const QString& a = args[i];
        if (a == "--normal") {
            out.filter.normal = true;
        } else if (a == "--check") {
            out.filter.check = true;
        } else if (a == "--favorite") {
            out.filter.favorite = true;
        } else if (a == "--discharge" && allow_discharge) {
            out.discharge = true;
        } else if (a == "--class") {
            bool ok = false;
            const int n = i + 1 < args.size() ? args[i + 1].toInt(&ok) : -1;
            if (!ok || n < 0 || n > 4)
                return "--class takes a discharge class from 0 to 4";
            ++i;
            bool* const classes[5] = {&out.filter.normal, &out.filter.check, &out.filter.general_defect,
                                      &out.filter.severe_defect, &out.filter.critical_defects};
            *classes[n] = true;
            out.defect_class = out.defect_class || n >= 2;
        } else {
            return QString("unknown argument '%1'").arg(a);
        }
    }
    return {};
}

QJsonObject data_set_json(const import_data_info& s)
{
    return QJsonObject{
        {"id", QString::fromStdString(s.id)},
        {"local_root", QString::fromStdWString(s.local_root)},
        {"name", QString::fromStdWString(s.name)},
        {"sn", QString::fromStdString(s.sn)},
        {"time", QString::fromStdString(s.time)},
        {"app_name", QString::fromStdString(s.app_name)},
    };
}

QJsonObject recording_json(const data_info& r)
{
    return QJsonObject{
        {"data_import_id", QString::fromStdString(r.data_import_id)},
        {"dir_name", QString::fromStdWString(r.dir_name)},
        {"data_name", QString::fromStdWString(r.data_name)},
        {"data_note", QString::fromStdWString(r.data_note)},
        {"distance", r.distance},
        {"time", QString::fromStdString(r.time)},
        {"data_type", r.data_type},
        {"fs", r.fs},
        {"dd_start_frame_idx", r.dd_start_frame_idx},
        {"spl", r.spl},
        {"valid_type", r.valid_type},
        {"frame_num", r.frame_num},
        {"discharge", r.discharge},
        {"favorite", r.favorite},
        {"data_path", QString::fromStdWString(r.data_path)},
    };
}

int print_recordings(const std::vector<data_info>& records)
{
    QJsonArray list;
    for (const data_info& r : records)
        list.append(recording_json(r));
    print_json(QJsonDocument(list));
    return 0;
}

QString catalogue_failure(int rc)
{
    return QString("cannot read the catalogue (error %1)").arg(rc);
}

int list_data_set_recordings(const QStringList& args)
{
    filter_args flags;
    if (const QString error = parse_filter(args, 1, false, flags); !error.isEmpty())
        return fail(error, 2);

    const std::string id = args[0].toStdString();
    import_data_info data_set;
    if (const int rc = get_data_set(id, data_set); rc != 0)
        return fail(catalogue_failure(rc));
    if (data_set.id.empty())
        return fail(QString("no data set with id '%1'").arg(args[0]));

    const int family = device_family_of(data_set.app_name);
    if (flags.defect_class && !lists_by_discharge(family))
        return fail("--class 2 to 4 apply only to discharge data sets", 2);
    std::vector<data_info> records;
    if (const int rc = list_recordings_for_family(data_set, family, flags.filter, records); rc != 0)
        return fail(catalogue_failure(rc));
    return print_recordings(records);
}

} // namespace

int run_list(const QStringList& args)
{
    // Upgrade failures are logged; a catalogue that still cannot be read
    // fails the query below.
    catalogue_prepare();
    if (!args.isEmpty()) {
        if (args[0].startsWith("--"))
            return fail("flags need a data set id first (see taqs --help)", 2);
        return list_data_set_recordings(args);
    }
    std::vector<import_data_info> data_sets;
    if (const int rc = list_data_sets(data_sets); rc != 0)
        return fail(catalogue_failure(rc));
    QJsonArray list;
    for (const import_data_info& s : data_sets)
        list.append(data_set_json(s));
    print_json(QJsonDocument(list));
    return 0;
}

int run_search(const QStringList& args)
{
    if (args.isEmpty())
        return fail("search needs a word (\"\" matches every recording)", 2);
    filter_args flags;
    if (const QString error = parse_filter(args, 1, true, flags); !error.isEmpty())
        return fail(error, 2);
    if (flags.defect_class && !flags.discharge)
        return fail("--class 2 to 4 need --discharge", 2);

    catalogue_prepare();
    std::vector<data_info> records;
    if (const int rc = search_recordings_filtered(args[0].toLocal8Bit().toStdString(), flags.discharge,
                                                  flags.filter, records);
        rc != 0)
        return fail(catalogue_failure(rc));
    return print_recordings(records);
}
