// Fills an opened report template through the word-processor layer: the
// discharge or the leak report, each in the cursor walk for Microsoft
// Word's semantics (the Word flag 1, which our engine has) or for the
// compatible suite (flag 0, kept for an automation target that moves like
// it), then the blocks both share after the pictures ("Conditions and
// Notes", whose empty rows go, and "Instrument and Settings"); and the
// document's properties and page header. Pictures are inserted only when
// their file exists. Failures are
// logged by the layer and counted on the connection; the walk goes on.
#pragma once

#include <string>

struct word_connection;
struct report_logo;
struct data_info;
struct discharge_report_values;
struct leak_report_values;

void fill_discharge_report(word_connection* c, const data_info& record, const discharge_report_values& v,
                           bool msword);
void fill_leak_report(word_connection* c, const data_info& record, const leak_report_values& v, bool msword);

// A report's title: the template's first line (the report's kind in its
// language), " — " and `name` when given.
std::wstring report_document_title(word_connection* c, const std::wstring& name);
// The document's title and author (`creator`, when given) properties,
// created and modified now (UTC), and the company logo in its page header
// when `logo` holds one.
void fill_document_parts(word_connection* c, const std::wstring& title, const std::wstring& creator,
                         const report_logo* logo);
