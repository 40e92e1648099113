// Test hook of the command line: shorter camera durations, so that a test
// running `taqs camera ...` against a slow or silent fake camera never
// waits for a real deadline.
//
//   TAQS_TEST_DEVICE_TIMING=<name>=<value>,...   the fields of device_timing
//                                                (device/device_timing.h),
//                                                e.g. ssh_deadline_ms=2000
//
// Unset (as in every normal run), the product's durations hold.
#pragma once

// Reads TAQS_TEST_DEVICE_TIMING. Returns false when it is unset; a text it
// cannot read is told on standard error and changes nothing.
bool arm_device_timing_test_hook();
