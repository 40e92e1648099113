// `taqs devices`: runs camera discovery for some seconds and prints the
// cameras found. The probe destinations, the computer's addresses and the
// second receiving socket can be given, so that tests stay on loopback.
#pragma once

class QStringList;

int run_devices(const QStringList& args);
