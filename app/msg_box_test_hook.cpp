/*
 * One name table serves both ways: arming maps the variable's text to an answer, reporting maps
 * the recorded answer back to its name.
 */
#include "app/msg_box_test_hook.h"

#include "ui/t_aqs_msg_box.h"

#include <cstdio>

namespace {

const char k_variable[] = "TAQS_TEST_MSG_ANSWER";

struct answer_name {
    msg_answer answer;
    const char* name;
};
const answer_name k_names[] = {
    {msg_answer::ok, "ok"}, {msg_answer::cancel, "cancel"}, {msg_answer::close, "close"}};

// Keeps the report silent in a normal start, even when boxes were answered.
bool g_armed = false;

} // namespace

bool arm_msg_box_test_hook()
{
    const QByteArray value = qgetenv(k_variable);
    for (const answer_name& n : k_names) {
        // Compares the exact bytes, so "OK" or a trailing space arms nothing.
        if (value == n.name) {
            t_aqs_msg_box::set_next_answer(n.answer);
            g_armed = true;
        }
    }
    return g_armed;
}

void report_msg_box_test_hook()
{
    if (!g_armed)
        return;
    const msg_box_record r = t_aqs_msg_box::last_answered();
    for (const answer_name& n : k_names) {
        if (r.answer == n.answer) {
            std::printf("t_aqs_msg_box answered: %s\t%d\t%s\t%s\n", n.name, r.icon, r.title.toUtf8().constData(),
                        r.text.toUtf8().constData());
            std::fflush(stdout);
        }
    }
}
