// The report templates built into the resources: the discharge and the
// leak report and the survey summary, each in Chinese and in English. Free functions, safe from
// any thread once the Qt application exists.
#pragma once

#include <string>

// ":/TAqsViewer/Resources/t.docx", "t_leak.docx", "t_en.docx" or
// "t_leak_en.docx".
const char* report_template_resource(bool leak, bool chinese);

// The template's bytes; returns 0 or ENOENT when the resource is missing
// (logged).
int read_report_template(bool leak, bool chinese, std::string& bytes);

// Writes the discharge and the leak template of the language byte for byte
// to the two paths (replacing them). Returns 0 or the first error (logged).
int stage_report_templates(bool chinese, const std::wstring& discharge_path, const std::wstring& leak_path);

// ":/TAqsViewer/Resources/summary.docx" or "summary_en.docx".
const char* summary_template_resource(bool chinese);
// Writes the summary template of the language to `path`. Returns 0 or the
// error (logged).
int stage_summary_template(bool chinese, const std::wstring& path);
