// The cameras' root passwords in the desktop keyring (Secret Service,
// through QtKeychain; its plain-file fallback stays off, so without a
// keyring nothing is kept and the caller asks each time). One entry per
// camera address under the service "TAqsViewer". Each call starts a keyring
// job and returns at once; `done` gets the answer later in the calling
// thread's event loop (bounded by the D-Bus time-out), and never when
// `context` is destroyed first. Call from a thread with an event loop (the
// GUI's, the command line's main thread). Passwords are never logged.
#pragma once

#include "core/secret_text.h"

#include <functional>
#include <string>

class QObject;

// Results besides 0.
constexpr int k_password_not_stored = 1; // the keyring holds none for the camera
constexpr int k_no_keyring = 2;          // no keyring answered (or it refused)

// `done(result, password)`: 0 with the password, k_password_not_stored or
// k_no_keyring with an empty one.
void read_camera_password(const std::string& camera, QObject* context,
                          std::function<void(int, secret_text)> done);
// Stores the password (copied at once); call it only after a login with it
// succeeded. `done(result)`: 0 or k_no_keyring.
void store_camera_password(const std::string& camera, const secret_text& password, QObject* context,
                           std::function<void(int)> done);
// Forgets the camera's password. `done(result)`: 0 (also when none was
// stored) or k_no_keyring.
void forget_camera_password(const std::string& camera, QObject* context, std::function<void(int)> done);
