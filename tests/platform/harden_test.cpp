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

// Dumpable only inside the call, and never again once a secret was handled; the call
// runs either way. The child reports the four states, one digit each.
TEST(HardenProcess, OpensToInspectionOnlyForACallBeforeAnySecret) {
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        platform::HardenProcess();
        int inside = -1, secretInside = -1;
        platform::RunInspectable([&] { inside = prctl(PR_GET_DUMPABLE, 0, 0, 0, 0); });
        const int after = prctl(PR_GET_DUMPABLE, 0, 0, 0, 0);
        platform::NoteSecretHandled();
        platform::RunInspectable([&] { secretInside = prctl(PR_GET_DUMPABLE, 0, 0, 0, 0); });
        const int last = prctl(PR_GET_DUMPABLE, 0, 0, 0, 0);
        _exit(inside * 64 + after * 16 + secretInside * 4 + last + (secretInside < 0 ? 100 : 0));
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 64) << "dumpable in the first call only";
}

} // namespace
