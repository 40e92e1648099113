// Test hook of the entry: camera discovery kept on loopback, so a test that
// runs the real camera build in another process never broadcasts.
//
//   TAQS_TEST_DISCOVERY=<address>,...   probes go only to these addresses,
//                                       each in 127.0.0.0/8 (others are
//                                       dropped), from 127.0.0.1, with no
//                                       wildcard socket; empty: no search
//
// Unset (as in every normal start), discovery broadcasts on every interface.
#pragma once

// Reads TAQS_TEST_DISCOVERY; returns false when it is unset.
bool arm_discovery_test_hook();
