/*
 * Answers two queries from the recording catalogue and prints each result as a JSON array. Both
 * commands read their flags through one shared reader, refuse combinations that do not apply,
 * prepare the catalogue and then query it. A list without an id gives data sets; with an id the
 * set is looked up first, because its app_name decides the device family and so which classes may
 * be asked for. Query failures carry the catalogue's error number.
 */
#include "cli/cmd_catalogue.h"

#include "catalogue/data_set_ops.h"
#include "catalogue/recording_filter.h"
#include "cli/cli_args.h"
#include "cli/cli_output.h"
#include "recording/data_info.h"
#include "recording/device_family.h"
#include "tasks/run_repair.h"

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

// Reads the command's first value into `first` (for search the word, which
// must be there; for list the data set id, which may be left out) and the
// class filter's flags; --discharge for search only.
bool read_filter_arguments(const QStringList& args, bool search, QString& first, filter_args& out, cli_args& reader)
{
    if (search)
        reader.positional("a word (\"\" matches every recording)", &first);
    else
        reader.optional_positional("a data set id", &first);
    reader.flag("--normal", &out.filter.normal)
        .flag("--check", &out.filter.check)
        .flag("--favorite", &out.filter.favorite)
        .option(
            "--class", 1, "a discharge class from 0 to 4",
            [&out](const QStringList& v) {
                // Runs from reader.read below; an empty string accepts the value and any other
                // text is the refusal. toInt leaves ok false on text such as 2x, so both the form
                // and the range are tested.
                bool ok = false;
                const int n = v[0].toInt(&ok);
                if (!ok || n < 0 || n > 4)
                    return QString("--class must be a discharge class from 0 to 4, not '%1'").arg(v[0]);
                // The index is the class number: 0 and 1 set the same fields as --normal and
                // --check, while 2 to 4 have no flag of their own. --class 3 sets severe_defect
                // and, as 3 is at least 2, defect_class.
                bool* const classes[5] = {&out.filter.normal, &out.filter.check, &out.filter.general_defect,
                                          &out.filter.severe_defect, &out.filter.critical_defects};
                *classes[n] = true;
                out.defect_class = out.defect_class || n >= 2;
                return QString();
            },
            true);
    if (search)
        reader.flag("--discharge", &out.discharge);
    return reader.read(args);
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

// Shared by list and search, so both give the same fields. No matches print an empty array and
// return 0.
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

int list_data_set_recordings(const QString& id_arg, const filter_args& flags)
{
    const std::string id = id_arg.toStdString();
    import_data_info data_set;
    if (const int rc = get_data_set(id, data_set); rc != 0)
        return fail(catalogue_failure(rc));
    // A lookup that finds nothing can still return 0; the empty id is what shows it.
    if (data_set.id.empty())
        return fail(QString("no data set with the id %1").arg(id_arg));

    const int family = device_family_of(data_set.app_name);
    // This test needs the family, so it has to come after the lookup, unlike the one run_search
    // makes on its arguments alone.
    if (flags.defect_class && !lists_by_discharge(family))
        return refuse_arguments("--class 2 to 4 apply only to discharge data sets");
    std::vector<data_info> records;
    if (const int rc = list_recordings_for_family(data_set, family, flags.filter, records); rc != 0)
        return fail(catalogue_failure(rc));
    return print_recordings(records);
}

} // namespace

int run_list(const QStringList& args)
{
    QString id;
    filter_args flags;
    cli_args reader;
    if (!read_filter_arguments(args, false, id, flags, reader))
        return reader.refuse();
    // --normal alone leaves id empty while args is not, and is refused, since listing data sets
    // takes no filter. Only a bare list goes on without an id.
    if (id.isEmpty() && !args.isEmpty())
        return refuse_arguments("the class filters need a data set id");
    // Upgrade failures are logged; a catalogue that still cannot be read
    // fails the query below.
    prepare_catalogue_at_start();
    if (!id.isEmpty())
        return list_data_set_recordings(id, flags);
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
    QString word;
    filter_args flags;
    cli_args reader;
    if (!read_filter_arguments(args, true, word, flags, reader))
        return reader.refuse();
    // Decided from the arguments, before the catalogue is touched: --class 2 alone stops here,
    // while --class 1 alone passes.
    if (flags.defect_class && !flags.discharge)
        return refuse_arguments("--class 2 to 4 need --discharge");

    prepare_catalogue_at_start();
    std::vector<data_info> records;
    if (const int rc = search_recordings_filtered(word.toLocal8Bit().toStdString(), flags.discharge,
                                                  flags.filter, records);
        rc != 0)
        return fail(catalogue_failure(rc));
    return print_recordings(records);
}
