// The working records of the catalogue: one recording (data_info) and one
// data set (import_data_info). Plain values, copied through queued signals;
// numeric fields that no source fills stay 0.
#pragma once

#include <QMetaType>
#include <cstdint>
#include <string>
#include <vector>

struct import_data_info {
    std::string id;
    std::wstring local_root;
    std::wstring name;
    std::string sn;
    std::string time;
    std::string app_name;
};

struct data_info {
    // Catalogue columns of data_list.
    std::string data_import_id;
    std::wstring dir_name;
    std::wstring data_name;
    std::wstring data_note;
    double distance = 0;
    std::string time;
    int data_type = 0;
    int fs = 0;
    int dd_start_frame_idx = 0;
    double spl = 0;
    int valid_type = 0;
    int frame_num = 0;
    int discharge = 0;
    int favorite = 0;

    // Location: local_root of the data set + "/" + dir_name.
    std::wstring data_path;

    // Header and tail of Data.dat.
    std::string distance_text;
    std::string app_name;
    std::string app_version;
    std::uint32_t app_version_packed = 0;
    int device_family = 0;
    int has_index_tail = 0;
    int mic_gain_step = 0;
    double micSensitivity = 0;
    bool distanceCorrectEnable = false;
    std::vector<std::uint32_t> index_table;
    int freqRangeStart = 0;
    int freqRangeEnd = 0;
    std::wstring device_type;
    std::wstring product_model_name;
    int fft_range_mode = 0;
    int freq_select = 0;

    // Leak inputs from the header.
    double leak_pressure = 0;
    double leak_distance = 0;
    double leak_coef_spl = 0;
    double leak_coef_hole = 0;
    double leak_temperature = 0;
    double leak_size_scale = 0;
    double leak_hours = 0;
    double leak_power_flow_ratio = 0;
    double leak_cost_gas = 0;
    double leak_cost_electricity = 0;
    double leak_gas_density = 0;
    double leak_gas_mw = 0;
    double leak_gas_k = 0;
    int leak_currency = 0;
    int leak_power_flow_unit = 0;
    int leak_pressure_unit = 0;
    int leak_temperature_unit = 0;
    int leak_crack = 0;
    int leak_gas_type = 0;

    // Discharge inputs from the header.
    double prpd_peak_warning = 0;
    double prpd_peak_critical = 0;
    double prpd_hnr = 0;

    // From note.json.
    double sound_abs_max = 0;

    // Discharge analysis results.
    int discharge_type = 0;
    int discharge_malfunction_grade = 0;
    double discharge_acceptance = 0;

    // Analysis results in display form: the discharge texts (discharge_result_texts)
    // and the leak figures and texts (leak_estimate).
    std::wstring discharge_grade_text;
    std::wstring discharge_type_text;
    double leak_flow_value = 0;              // in the display unit
    std::wstring leak_flow_unit;             // "L/min" or "CFM"
    double leak_cost_value = 0;              // currency per year
    std::wstring leak_cost_unit;             // currency + "/" + "Year"
    double leak_level = 0;                   // 0 … 10
    double leak_pressure_display = 0;
    std::wstring leak_pressure_display_unit;     // "MPa" or "bar"
    double leak_temperature_display = 0;
    std::wstring leak_temperature_display_unit;  // "°C" or "°F"
    double leak_power_flow_display = 0;
    std::wstring leak_power_flow_display_unit;
    std::wstring leak_crack_text;
    std::wstring leak_gas_text;
    std::wstring leak_currency_text;
    std::wstring leak_hours_text;            // "Hour" + "/" + "Year"

    // What the detail processor is asked for.
    int analysis_frame_count = 0;
    int picture_count = 0;
    // The mains frequency the discharge pattern is folded on: 50, 60, or 0
    // for "auto" (chosen from the recording's RMS history). The data set's
    // setting belongs here; 50 until one is given.
    int mains_hz = 50;
};

Q_DECLARE_METATYPE(import_data_info)
Q_DECLARE_METATYPE(data_info)
Q_DECLARE_METATYPE(std::vector<data_info>)
