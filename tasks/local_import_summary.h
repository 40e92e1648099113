// What one local import did: the recordings it catalogued, the folders it
// skipped (a recording that could not be read, a link or a name the scan
// refused), and those it read but could not store. The worker fills it and sends it with its finish; the
// window and the command line say it with summary_text().
#pragma once

#include "tasks/import_outcome.h"

#include <QMetaType>
#include <QString>
#include <string>
#include <vector>

// The serial text of every data set a local import catalogues (a camera
// import stores the camera's serial number there).
constexpr char k_local_import_serial[] = "1";

struct local_import_summary {
    int imported = 0;
    // In scan order: "<data set>/<recording folder>" of each folder whose
    // Data.dat could not be read or held no frame, and the folders the scan
    // refused, named from the chosen folder on ("<chosen>/<entry>").
    std::vector<skipped_folder> skipped;
    // Recordings of data sets whose catalogue write failed (rolled back).
    int not_stored = 0;
    bool aborted = false;
};
Q_DECLARE_METATYPE(local_import_summary)

// "12 recordings imported, 3 skipped: not readable" (the reason when all
// share it), translated.
QString summary_text(const local_import_summary& summary);
// The skipped folders with their reasons, one a line.
QString skipped_names_text(const local_import_summary& summary);
