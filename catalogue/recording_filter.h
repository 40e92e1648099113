// Which listing serves a data set: the class filter boxes select recordings
// by discharge class for the discharge family (2) and by valid type for every
// other family. The window and the command line both list through here.
// Opens its own connection per call; results as in recording_ops.h.
#pragma once

#include "catalogue/recording_ops.h"

#include <string>
#include <vector>

struct data_info;
struct import_data_info;

// The filter boxes. normal and check are valid type 0 and 1, or discharge
// class 0 and 1 ("Attention"); the three defect classes (2, 3, 4) exist only
// for the discharge family and are ignored by the valid-type listings.
struct class_filter {
    bool normal = false;
    bool check = false;
    bool general_defect = false;
    bool severe_defect = false;
    bool critical_defects = false;
    bool favorite = false;
};

// True for the family whose recordings are classified by discharge class.
bool lists_by_discharge(int family);

// The data set's recordings through the listing of `family`.
int list_recordings_for_family(const import_data_info& data_set, int family,
                               const class_filter& filter, std::vector<data_info>& out,
                               recording_order order = recording_order::time);

// A search over every data set, by discharge class or by valid type.
int search_recordings_filtered(const std::string& word, bool by_discharge, const class_filter& filter,
                               std::vector<data_info>& out, recording_order order = recording_order::time);

// Gives each record the family of its own data set (read from the
// catalogue, one look-up per data set): search results span data sets of
// several families.
void store_data_set_families(std::vector<data_info>& records);
