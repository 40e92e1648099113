// PDF copies of written reports, converted by LibreOffice in headless mode
// when `soffice` is found on the PATH at run time (PDF is optional: without
// it the .docx files stand alone). Each PDF lands beside its .docx under
// the same name. Blocking, for the report task's thread: the files go in
// calls of at most 100 to a few soffice processes running at once, each
// with its own profile folder (two instances on one profile refuse each
// other); a file a call left out is converted once more alone before it
// counts as failed, and an abort kills the processes. Failures are logged
// with the file and soffice's code.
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

// Files one soffice call converts at most.
constexpr std::size_t k_pdf_batch_files = 100;

// Converts `docx_files` (paths ending ".docx") with at most `processes`
// soffice processes at once, polling `abort` while they run. PDFs of a
// process that was killed are discarded, never left half written.
// `converter` is the program called as soffice (empty: find_soffice()).
pdf_export_result export_pdfs(const std::vector<std::wstring>& docx_files, int processes,
                              const std::atomic<bool>& abort, const std::wstring& converter = std::wstring(),
                              std::size_t batch_limit = k_pdf_batch_files);
