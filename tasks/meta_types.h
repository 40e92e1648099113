// Registers the records that travel through queued signals between the
// window or the command line and the worker threads. Call it once in the
// thread that creates the application, before any worker thread or
// connection exists.
#pragma once

void register_task_meta_types();
