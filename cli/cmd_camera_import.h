// `taqs camera import <address> <data set name> [--select <folder>,…]
// [--remove]`: the camera import of the task worker, in its own thread as
// the window runs it. Prints the result record as JSON and the progress on
// standard error; removes nothing from the camera without --remove.
#pragma once

class QStringList;

int run_camera_import(const QStringList& args);
