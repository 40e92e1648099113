// `taqs camera upgrade` runs the task worker's firmware upgrade on one
// camera; `taqs camera forget-host` drops a camera's recorded host key and
// `taqs camera forget-password` its password in the keyring.
// The password comes from the keyring or, with --password-stdin, from the
// first line of standard input; never from an argument.
#pragma once

class QStringList;

int run_camera_upgrade(const QStringList& args);
int run_camera_forget_host(const QStringList& args);
int run_camera_forget_password(const QStringList& args);
