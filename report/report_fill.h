// Fills an opened report template through the word-processor layer: the
// discharge or the leak report, each in the cursor walk for Microsoft
// Word's semantics (the Word flag 1, which our engine has) or for the
// compatible suite (flag 0, kept for an automation target that moves like
// it). Pictures are inserted only when their file exists. Failures are
// logged by the layer and counted on the connection; the walk goes on.
#pragma once

struct word_connection;
struct data_info;
struct discharge_report_values;
struct leak_report_values;

void fill_discharge_report(word_connection* c, const data_info& record, const discharge_report_values& v,
                           bool msword);
void fill_leak_report(word_connection* c, const data_info& record, const leak_report_values& v, bool msword);
