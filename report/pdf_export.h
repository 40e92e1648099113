// PDF copies of written reports, converted by LibreOffice in headless mode
// when `soffice` is found on the PATH at run time (PDF is optional: without
// it the .docx files stand alone). Each PDF lands beside its .docx under
// the same name. Blocking, for the report task's thread: the files are
// shared among a few soffice processes running at once, each with its own
// profile folder (two instances on one profile refuse each other), and an
// abort kills them. Failures are logged with the file and soffice's code.
#pragma once

#include <atomic>
#include <string>
#include <vector>

struct pdf_export_result {
    bool soffice_missing = false;      // nothing was tried
    bool aborted = false;              // stopped by the abort flag
    std::vector<std::wstring> written; // the PDFs, in the order of the files
    std::vector<std::wstring> failed;  // .docx files without a PDF
};

// The soffice program on the PATH now, or empty.
std::wstring find_soffice();

// Converts `docx_files` (paths ending ".docx") with at most `processes`
// soffice processes at once, polling `abort` while they run. PDFs of a
// process that was killed are discarded, never left half written.
pdf_export_result export_pdfs(const std::vector<std::wstring>& docx_files, int processes,
                              const std::atomic<bool>& abort);
