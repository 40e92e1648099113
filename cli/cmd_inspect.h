// `taqs inspect`: prints what the recording readers make of one recording
// folder (header, frame count, frames, note and edit side files). Needs no
// application context; a failed read prints {"error": code} and returns 1.
#pragma once

class QStringList;

int run_inspect(const QStringList& args);
