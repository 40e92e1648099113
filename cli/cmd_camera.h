// `taqs camera <subcommand> …`: commands that talk to one camera. Each
// prints one JSON document; exit 0 on success, 1 when the camera cannot be
// reached or refuses, 2 for bad arguments.
#pragma once

class QStringList;

int run_camera(const QStringList& args);
