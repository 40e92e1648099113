// Test hook of the entry: the message-box seam armed from outside, so a test
// that runs the real program in another process can answer its one box.
//
//   TAQS_TEST_MSG_ANSWER=ok|cancel|close   the next t_aqs_msg_box answers so
//
// When the hook answered a box, the program writes one line to stdout on
// exit: "t_aqs_msg_box answered: <answer>\t<icon>\t<title>\t<text>".
// Unset (as in every normal start), nothing changes.
#pragma once

// Reads TAQS_TEST_MSG_ANSWER; returns false when it is unset or unknown.
bool arm_msg_box_test_hook();
// Prints the answered box, if the hook answered one.
void report_msg_box_test_hook();
