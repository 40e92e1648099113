// The cameras' root passwords in the desktop keyring (Secret Service,
// through QtKeychain; its plain-file fallback stays off, so without a
// keyring nothing is kept and the caller asks each time). One entry per
// camera address under the service "TAqsViewer". Each call waits for the
// keyring's answer in a local event loop of the calling thread (bounded by
// the D-Bus time-out); use it from a thread whose queue holds no task
// requests (the GUI or the command line's main thread). Passwords are
// never logged.
#pragma once

#include "core/secret_text.h"

#include <string>

// Results besides 0.
constexpr int k_password_not_stored = 1; // the keyring holds none for the camera
constexpr int k_no_keyring = 2;          // no keyring answered (or it refused)

// Reads the camera's password into `password`. Returns 0,
// k_password_not_stored or k_no_keyring.
int read_camera_password(const std::string& camera, secret_text& password);
// Stores the password; call it only after a login with it succeeded.
// Returns 0 or k_no_keyring.
int store_camera_password(const std::string& camera, const secret_text& password);
// Forgets the camera's password. Returns 0 (also when none was stored) or
// k_no_keyring.
int forget_camera_password(const std::string& camera);
