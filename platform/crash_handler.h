// The crash handler: SIGSEGV, SIGBUS, SIGILL, SIGFPE and SIGABRT on an
// alternate stack. Only async-signal-safe calls run in it: the log line
// "UnhandledExcepFilter code:%x" goes through a descriptor opened at install
// time with write(2), never through the locked logger; then
// <dump_folder>/<time stamp>.dmp gets the signal, the faulting address, a
// backtrace and /proc/self/maps; then the signal is raised again with its
// default action. The alternate stack serves the installing thread (the GUI
// thread); a stack overflow in another thread still ends the process by
// SIGSEGV, without the log line and dump.
#pragma once

#include <cstdint>
#include <string>

// Returns the address of the previous SIGSEGV handler (logged as "lptop:%x").
std::uintptr_t install_crash_handler(const std::wstring& log_path, const std::wstring& dump_folder);
