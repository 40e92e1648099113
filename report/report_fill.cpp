/*
 * Types a report's values into the open template by moving the cursor through its tables. Nothing
 * is looked up by name: each step counts lines and cells from where the last one ended, so a row
 * added to or taken from the template shifts all that follows. The Word walks pick cells with
 * cell(), counted from the row's start, while the compatible walks mostly carry their column
 * along. Both end on the spectrum chart's row, where conditions_and_settings takes over.
 */
#include "report/report_fill.h"

#include "core/file_ops.h"
#include "recording/data_info.h"
#include "report/report_chart_cells.h"
#include "report/report_logo.h"
#include "report/report_record.h"
#include "report/report_values.h"
#include "report/word_automation.h"

#include <QDateTime>

#include <array>
#include <iterator>
#include <string>
#include <utility>

namespace {


void type(word_connection* c, const std::wstring& text)
{
    word_type_text(c, text.c_str());
}

// An empty value makes no call at all, so the cell keeps what the template holds there.
void type_if_any(word_connection* c, const std::wstring& text)
{
    if (!text.empty())
        type(c, text);
}

// Cell k of the current row, its content selected.
void cell(word_connection* c, int k)
{
    // Going home first makes `k` absolute: cell(c, 4) after cell(c, 1) lands on cell 4, not 5.
    word_home_row(c);
    word_move_right_cells(c, k);
}

// Gives no size, where chart() passes the cell's points. A missing file leaves the cursor where it
// is, so the steps that follow still fit.
void picture(word_connection* c, const std::wstring& file)
{
    if (path_exists(file))
        word_add_picture(c, file);
}

void chart(word_connection* c, const std::wstring& file, double height)
{
    if (path_exists(file))
        word_add_picture(c, file, k_report_chart_width_pt, height);
}

// The first picture row, entered at its row start: acoustic image, then
// one cell to the right the field picture.
void row_pictures(word_connection* c, const data_info& record)
{
    std::wstring left, right;
    report_row_pictures(record, left, right);
    picture(c, left);
    // Made even when the left picture is missing, so the field picture keeps its own column.
    word_move_right_cells(c, 1);
    picture(c, right);
}

// Beside the severity, in the cell after it: the criticality in its band's
// colour (nothing where the finding is not assessable).
void criticality_cell(word_connection* c, const discharge_report_values& v)
{
    // The cursor stays in this cell whether or not something is typed; discharge_compatible counts
    // on that for its step back.
    if (v.criticality.empty())
        return;
    type(c, v.criticality);
    if (!v.criticality_fill.empty())
        word_shade_cell(c, v.criticality_fill);
}

// The steps down are made whether or not a value was typed, so an empty type or test result does
// not shift the rows below it.
void discharge_word(word_connection* c, const data_info& record, const discharge_report_values& v)
{
    word_home_story(c);
    word_move_down(c, 3);
    cell(c, 1);
    type(c, v.grade);
    cell(c, 2);
    criticality_cell(c, v);
    word_move_down(c, 1);
    cell(c, 1);
    type_if_any(c, v.type);
    word_move_down(c, 2);
    cell(c, 1);
    type_if_any(c, v.common.test_result);
    word_move_down(c, 1);
    cell(c, 1);
    type(c, v.common.worker);

    word_move_down(c, 2);
    cell(c, 1);
    type(c, v.common.name);
    cell(c, 4);
    type(c, v.common.test_time);
    word_move_down(c, 1);
    cell(c, 1);
    type(c, v.common.distance);
    cell(c, 4);  // "Site/Line" stays empty
    word_move_down(c, 1);
    cell(c, 1);
    type(c, v.common.spl);
    cell(c, 4);
    type(c, v.common.location);
    word_move_down(c, 1);
    cell(c, 1);
    type(c, v.common.instrument);
    cell(c, 4);
    type(c, v.common.temperature);

    word_move_down(c, 2);
    // row_pictures starts at the row's first cell, but the cursor comes from cell 4, where the
    // temperature went.
    word_home_row(c);
    row_pictures(c, record);
    word_move_down(c, 2);
    chart(c, report_prpd_picture(record), k_discharge_chart_height_pt);
    word_move_down(c, 2);
    // The walk ends on this row even without the picture; conditions_and_settings counts on from
    // here.
    chart(c, report_spectrum_picture(record), k_discharge_chart_height_pt);
}

// Types the same values in the same order as discharge_word, but without cell(): the column
// carries over from row to row, so a step to the right has to be taken back before the next left
// value.
void discharge_compatible(word_connection* c, const data_info& record, const discharge_report_values& v)
{
    word_home_story(c);
    word_move_down(c, 2);
    word_end_line(c);
    word_move_down(c, 1);
    type(c, v.grade);
    word_move_right_cells(c, 1);
    criticality_cell(c, v);
    // Back to the grade's column, so that the step down meets the type's cell.
    word_move_left_cells(c, 1);
    word_move_down(c, 1);
    type_if_any(c, v.type);
    word_move_down(c, 2);
    type_if_any(c, v.common.test_result);
    word_move_down(c, 1);
    type(c, v.common.worker);

    word_move_down(c, 1);
    word_end_line(c);
    word_move_down(c, 1);
    type(c, v.common.name);
    word_move_right_cells(c, 3);
    type(c, v.common.test_time);
    word_move_down(c, 1);
    word_move_left_cells(c, 3);
    type(c, v.common.distance);
    // This row has no right value to type. The three cells right and the three left after the step
    // down cancel out, which leaves the cursor in the left value's column.
    word_move_right_cells(c, 3);
    word_move_down(c, 1);
    word_move_left_cells(c, 3);
    type(c, v.common.spl);
    word_move_right_cells(c, 3);
    type(c, v.common.location);
    word_move_down(c, 1);
    word_move_left_cells(c, 3);
    type(c, v.common.instrument);
    word_home_row(c);
    word_move_right_cells(c, 3);
    type(c, v.common.temperature);

    word_move_left_cells(c, 4);
    word_move_down(c, 2);
    row_pictures(c, record);
    word_move_down(c, 2);
    chart(c, report_prpd_picture(record), k_discharge_chart_height_pt);
    word_move_down(c, 2);
    chart(c, report_spectrum_picture(record), k_discharge_chart_height_pt);
}

// The blocks after the pictures, entered from the spectrum chart's row
// (where both walks of both reports end): its caption, the heading, then
// "Conditions and Notes", a row per value (an empty one goes), and
// "Instrument and Settings" (the discharge report's with its pattern's
// mains and cycles).
void conditions_and_settings(word_connection* c, const report_common_values& v)
{
    word_move_down(c, 3);
    const report_conditions& k = v.conditions;
    // The order must be that of the template's rows, since a row is found by its position alone. A
    // new entry here needs a row at the same place in the template.
    const std::wstring* rows[] = {&k.purpose, &k.work_condition, &k.weather, &k.humidity, &k.recommendation,
                                  &k.note};
    const std::size_t count = std::size(rows);
    // At the top of each pass the cursor is on the row of rows[i]. A filled row is left by one
    // step down, a deleted one by none: with only purpose and note filled, the four rows between
    // them are deleted one after another at the same spot.
    for (std::size_t i = 0; i < count; ++i) {
        const bool last = i + 1 == count;
        if (rows[i]->empty()) {
            // The next row takes this one's place; after the last, the
            // cursor is on the row before, one line above the heading.
            word_delete_row(c);
            if (last)
                word_move_down(c, 1);
            continue;
        }
        cell(c, 1);
        type(c, *rows[i]);
        word_move_down(c, 1);
    }
    // Both ways out of the loop end on the heading's line, whether the last row was filled or
    // deleted; this step reaches the first settings row.
    word_move_down(c, 1);
    cell(c, 1);
    type(c, v.settings.model);
    word_move_right_cells(c, 3);
    type(c, v.settings.application);
    word_move_down(c, 1);
    cell(c, 1);
    type(c, v.settings.band);
    word_move_right_cells(c, 3);
    type(c, v.settings.gain);
    // Mains decides for the whole row: when it is empty, the cycles are not typed either.
    if (v.settings.mains.empty())
        return;
    word_move_down(c, 1);
    cell(c, 1);
    type(c, v.settings.mains);
    word_move_right_cells(c, 3);
    type(c, v.settings.cycles);
}

// Table 2 of the leak report, row by row: left value, right value (none
// for "Plant", which stays empty).
using leak_row = std::pair<const std::wstring*, const std::wstring*>;
// The pairs point into `v`, so they are valid only as long as it lives. Both leak walks read this
// table, so its order must match the template's rows for either. A null right value is skipped,
// whereas an empty string is still passed to type().
std::array<leak_row, 9> leak_rows(const leak_report_values& v)
{
    return {{{&v.common.name, &v.common.test_time},
             {&v.common.distance, nullptr},
             {&v.common.spl, &v.common.location},
             {&v.common.instrument, &v.common.temperature},
             {&v.pressure, &v.geometry},
             {&v.gas, &v.spl_offset},
             {&v.gas_temperature, &v.hours},
             {&v.gas_cost, &v.power_flow},
             {&v.electricity_cost, &v.currency}}};
}

void leak_word(word_connection* c, const data_info& record, const leak_report_values& v)
{
    word_home_story(c);
    word_move_down(c, 3);
    cell(c, 1);
    type(c, v.level);
    word_move_down(c, 1);
    cell(c, 1);
    type(c, v.flow);
    cell(c, 4);
    type(c, v.cost);
    word_move_down(c, 2);
    cell(c, 1);
    type_if_any(c, v.common.test_result);
    word_move_down(c, 1);
    cell(c, 1);
    type(c, v.common.worker);

    word_move_down(c, 2);
    // Each pass ends with a step down, so the loop leaves the cursor one line below the ninth row.
    for (const leak_row& row : leak_rows(v)) {
        cell(c, 1);
        type(c, *row.first);
        word_move_right_cells(c, 3);
        if (row.second)
            type(c, *row.second);
        word_move_down(c, 1);
    }

    // One step here against two in leak_compatible, because the loop above has already left the
    // table's last row.
    word_move_down(c, 1);
    word_home_row(c);
    row_pictures(c, record);
    word_move_down(c, 2);
    chart(c, report_spectrum_picture(record), k_leak_chart_height_pt);
}

void leak_compatible(word_connection* c, const data_info& record, const leak_report_values& v)
{
    word_home_story(c);
    word_move_down(c, 2);
    word_end_line(c);
    word_move_down(c, 1);
    type(c, v.level);
    word_move_down(c, 1);
    type(c, v.flow);
    word_home_row(c);
    word_move_right_cells(c, 3);
    type(c, v.cost);
    word_move_down(c, 2);
    type_if_any(c, v.common.test_result);
    word_move_down(c, 1);
    type(c, v.common.worker);

    word_move_down(c, 1);
    word_move_left_chars(c, 1);
    word_move_down(c, 1);
    bool first = true;
    for (const leak_row& row : leak_rows(v)) {
        // Stepping before each row but the first ends the loop on the ninth row, in its right
        // value's cell. The three cells left undo the move to the right value of the row before.
        if (!first) {
            word_move_down(c, 1);
            word_move_left_cells(c, 3);
        }
        first = false;
        type(c, *row.first);
        word_move_right_cells(c, 3);
        if (row.second)
            type(c, *row.second);
    }

    word_move_down(c, 2);
    word_move_left_cells(c, 1);
    row_pictures(c, record);
    word_move_down(c, 2);
    chart(c, report_spectrum_picture(record), k_leak_chart_height_pt);
}

} // namespace

void fill_discharge_report(word_connection* c, const data_info& record, const discharge_report_values& v,
                           bool msword)
{
    if (msword)
        discharge_word(c, record, v);
    else
        discharge_compatible(c, record, v);
    // Has to follow the walk directly, as it counts from the row where the walk stopped.
    conditions_and_settings(c, v.common);
}

void fill_leak_report(word_connection* c, const data_info& record, const leak_report_values& v, bool msword)
{
    if (msword)
        leak_word(c, record, v);
    else
        leak_compatible(c, record, v);
    conditions_and_settings(c, v.common);
}

// Moves the cursor to the start of the document, so it must not be called in the middle of a walk;
// the walks themselves begin there anyway. A first line "Leak report" with the name "Pump 3" gives
// "Leak report — Pump 3".
std::wstring report_document_title(word_connection* c, const std::wstring& name)
{
    word_home_story(c);
    std::wstring title = word_line_text(c);
    if (!name.empty())
        title += L" \u2014 " + name;
    return title;
}

void fill_document_parts(word_connection* c, const std::wstring& title, const std::wstring& creator,
                         const report_logo* logo)
{
    // Qt writes a UTC time in ISO form with a closing "Z", so the stamp does not depend on the
    // machine's time zone.
    word_set_properties(c, title, creator, QDateTime::currentDateTimeUtc().toString(Qt::ISODate).toStdString());
    // Without a logo, or with one that holds no bytes, the template's header is left alone.
    if (logo && !logo->png.empty())
        word_set_header_picture(c, logo->png, logo->width_pt, logo->height_pt);
}
