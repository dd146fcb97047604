#include "platform/harden.h"

#include <gtest/gtest.h>

#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// In a child, so the test program itself stays dumpable: the child reports, in its
// exit status, whether it was dumpable before and after.
TEST(HardenProcess, MakesTheProcessNotDumpable) {
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        const int before = prctl(PR_GET_DUMPABLE, 0, 0, 0, 0);
        platform::HardenProcess();
        const int after = prctl(PR_GET_DUMPABLE, 0, 0, 0, 0);
        _exit(before * 10 + after);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 10) << "dumpable before (1) and after (0)";
}

// Exits with four states, one bit each: dumpable inside a first RunInspectable, after
// it, inside a second one once a secret was handled, and after that.
[[noreturn]] void ExitWithInspectableStates() {
    platform::HardenProcess();
    int states[4] = {-1, -1, -1, -1};
    platform::RunInspectable([&] { states[0] = prctl(PR_GET_DUMPABLE, 0, 0, 0, 0); });
    states[1] = prctl(PR_GET_DUMPABLE, 0, 0, 0, 0);
    platform::NoteSecretHandled();
    platform::RunInspectable([&] { states[2] = prctl(PR_GET_DUMPABLE, 0, 0, 0, 0); });
    states[3] = prctl(PR_GET_DUMPABLE, 0, 0, 0, 0);
    int code = 0;
    for (const int state : states) {
        if (state < 0)
            _exit(99); // a call that did not run
        code = code * 2 + state;
    }
    _exit(code);
}

// Dumpable only inside the call, and never again once a secret was handled; the call
// runs either way. In a fresh run of this program (gtest's "threadsafe" style runs it
// again for this test alone), since other tests here handle secrets.
TEST(HardenProcess, OpensToInspectionOnlyForACallBeforeAnySecret) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(ExitWithInspectableStates(), ::testing::ExitedWithCode(0b1000), "")
        << "dumpable inside the first call only";
}

} // namespace
