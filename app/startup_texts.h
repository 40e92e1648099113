// The start-up steps between the Qt application and the main window that
// concern what the user sees: the font, the translation and the translated
// texts kept in app_ctx(). GUI thread, once, in this order.
#pragma once

class QTranslator;

// Point size 9; logs "font:%s,%d,%d" (family, point size, pixel size).
void install_app_font();
// Loads the English (lang_id 0) or Chinese (1) translation from the
// resources into `translator` and installs it; any other lang_id loads
// nothing. The translator is installed in every case.
void install_translation(QTranslator& translator, int lang_id);
// The translated test purposes, temperature unit and model label.
void fill_shared_labels();
// app_ctx().app_title: the translated "Data Export and Management"
// ("AQS Data Export and Management" in the camera build).
void set_app_title();
