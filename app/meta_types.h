// Registers the records that travel through queued signals between the
// window and the worker threads. Called first thing in main(), before any
// thread or connection exists.
#pragma once

void register_meta_types();
