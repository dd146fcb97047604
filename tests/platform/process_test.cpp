// StartProcess on POSIX: exact argv, the secret over an inherited pipe, a session of
// its own, a clean signal state, and no zombie left behind.

#include "platform/process.h"
#include "support/test_home.h"
#include "support/write_refusal.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

using platform::ProcessCommand;
using platform::StartProcess;
using testing_support::kPuttyRecorder;
using testing_support::ReadFile;
using testing_support::TestHome;
using testing_support::WaitForRecord;
using testing_support::WriteFile;

namespace {

// True once this process has no child left, zombies included. WNOWAIT looks without
// reaping, so the test cannot hide a zombie by reaping it itself.
bool NoChildrenLeft(double seconds = 10) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    for (;;) {
        siginfo_t info{};
        if (waitid(P_ALL, 0, &info, WEXITED | WNOHANG | WNOWAIT) != 0 && errno == ECHILD)
            return true;
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

class ProcessTest : public ::testing::Test {
protected:
    void SetUp() override { setenv("QUORVEL_RECORD", record.c_str(), 1); }

    TestHome home;
    std::string record = home.root() + "/record.txt";
};

// Runs `body` once with descriptor 3 free, so that the pipe's read end is created
// on the very number the child gets it under, and once with 3 taken.
template <typename Body> void WithDescriptor3FreeAndTaken(Body body) {
    const int saved = fcntl(3, F_DUPFD_CLOEXEC, 100); // whatever 3 holds now, if anything
    close(3);
    body("descriptor 3 free");
    const int taken = open("/dev/null", O_RDONLY | O_CLOEXEC);
    body("descriptor 3 taken");
    if (saved >= 0) {
        dup2(saved, 3);
        close(saved);
    } else if (taken == 3) {
        close(taken);
    }
}

TEST_F(ProcessTest, ArgumentsArriveExactlyAndTheSecretOnlyThroughThePipe) {
    WithDescriptor3FreeAndTaken([&](const char* what) {
        const std::string recordFile = home.root() + "/" + what;
        setenv("QUORVEL_RECORD", recordFile.c_str(), 1);
        ProcessCommand command;
        command.commandLine = "ignored on POSIX";
        command.argv = {kPuttyRecorder,
                        "-load",
                        "Bob's box",
                        "two  spaces",
                        "q\"uo'te \\ back",
                        "",
                        "-l",
                        "user",
                        "-pwfile",
                        platform::kSecretFileArgument};
        command.secret = "p@ss word";
        ASSERT_TRUE(StartProcess(command)) << what;

        // Every argument stands as one; the password is no argument, only the pipe's line.
        EXPECT_EQ(WaitForRecord(recordFile), "run\n"
                                             "arg:-load\n"
                                             "arg:Bob's box\n"
                                             "arg:two  spaces\n"
                                             "arg:q\"uo'te \\ back\n"
                                             "arg:\n"
                                             "arg:-l\n"
                                             "arg:user\n"
                                             "arg:-pwfile\n"
                                             "arg:/dev/fd/3\n"
                                             "pwfile:p@ss word\n"
                                             "end\n")
            << what;
        EXPECT_TRUE(NoChildrenLeft()) << what << ": the child was not reaped";
    });
}

TEST_F(ProcessTest, ReapsItsOwnChildOnlyAndLeavesOthersToTheirParent) {
    const pid_t other = fork();
    ASSERT_GE(other, 0);
    if (other == 0) {
        usleep(300 * 1000);
        _exit(7);
    }

    ProcessCommand command;
    command.argv = {kPuttyRecorder, "x"};
    ASSERT_TRUE(StartProcess(command));
    EXPECT_EQ(WaitForRecord(record), "run\narg:x\nend\n");

    int status = 0;
    ASSERT_EQ(waitpid(other, &status, 0), other) << "our own child must still be ours to wait for";
    EXPECT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 7);
    EXPECT_TRUE(NoChildrenLeft());
}

TEST_F(ProcessTest, ChildGetsASessionACleanSignalStateAndNoStrayDescriptors) {
    // A descriptor without close-on-exec, a blocked and an ignored signal: none of it
    // may reach the child.
    const int devNull = open("/dev/null", O_RDONLY);
    const int stray = fcntl(devNull, F_DUPFD, 50);
    close(devNull);
    ASSERT_GE(stray, 50);
    sigset_t blocked, previous;
    sigemptyset(&blocked);
    sigaddset(&blocked, SIGUSR1);
    pthread_sigmask(SIG_BLOCK, &blocked, &previous);
    const auto oldPipe = signal(SIGPIPE, SIG_IGN);

    const std::string out = home.root() + "/probe.txt";
    const std::string fd = "/proc/$$/fd/";
    const std::string script = "set -- $(cat /proc/$$/stat)\n"
                               "[ \"$6\" = $$ ] && a=leader || a=not-leader\n"
                               "[ -e " +
                               fd + std::to_string(stray) +
                               " ] && b=stray-open || b=stray-closed\n"
                               "[ -e " +
                               fd +
                               "3 ] && c=secret-open || c=secret-closed\n"
                               "m=$(grep -E '^(SigBlk|SigIgn):' /proc/$$/status)\n"
                               "printf '%s\\n' \"$a\" \"$b\" \"$c\" \"$m\" > '" +
                               out + "'\n";
    ProcessCommand command;
    command.argv = {"/bin/sh", "-c", script};
    const bool started = StartProcess(command);

    signal(SIGPIPE, oldPipe);
    pthread_sigmask(SIG_SETMASK, &previous, nullptr);
    close(stray);
    ASSERT_TRUE(started);
    ASSERT_TRUE(NoChildrenLeft());

    const std::string text = ReadFile(out);
    EXPECT_EQ(text.substr(0, text.find("SigBlk:")), "leader\nstray-closed\nsecret-closed\n");
    const auto mask = [&](const char* field) {
        const auto at = text.find(field);
        return at == std::string::npos ? ~0ull : std::stoull(text.substr(at + 7), nullptr, 16);
    };
    // glibc reserves the signals from 32 up to SIGRTMIN for itself, and its posix_spawn
    // always leaves them ignored; every other signal is unblocked and at its default.
    unsigned long long reserved = 0;
    for (int sig = 32; sig < SIGRTMIN; ++sig)
        reserved |= 1ull << (sig - 1);
    EXPECT_EQ(mask("SigBlk:"), 0u) << text;
    EXPECT_EQ(mask("SigIgn:") & ~reserved, 0u) << text;
}

TEST_F(ProcessTest, FailedStartsReturnFalse) {
    const std::string notExecutable = home.root() + "/not-executable";
    WriteFile(notExecutable, "#!/bin/sh\nexit 0\n");
    chmod(notExecutable.c_str(), 0644);

    const std::vector<std::vector<std::string>> argvs = {
        {},
        {""},
        {home.root() + "/no/such/putty", "-load", "x"},
        {notExecutable},
        {home.root()}, // a directory
        {"quorvel-no-such-program-on-path"},
    };
    for (const auto& argv : argvs) {
        ProcessCommand command;
        command.argv = argv;
        EXPECT_FALSE(StartProcess(command)) << (argv.empty() ? "(empty)" : argv.front());
    }

    ProcessCommand tooLong; // a secret that cannot be sent whole is not sent at all
    tooLong.argv = {kPuttyRecorder, "-pwfile", platform::kSecretFileArgument};
    tooLong.secret = std::string(platform::kMaxSecretLength + 1, 's');
    EXPECT_FALSE(StartProcess(tooLong));
    ProcessCommand twoLines = tooLong;
    twoLines.secret = "first\nsecond";
    EXPECT_FALSE(StartProcess(twoLines));

    EXPECT_TRUE(NoChildrenLeft());
    EXPECT_FALSE(platform_tests::PathExists(record)) << "nothing was started";
}

TEST_F(ProcessTest, BareNameIsFoundOnPath) {
    const std::string bin = home.root() + "/bin";
    WriteFile(bin + "/putty", ReadFile(kPuttyRecorder));
    chmod((bin + "/putty").c_str(), 0755);
    const std::string oldPath = getenv("PATH") ? getenv("PATH") : "";
    setenv("PATH", (bin + ":" + oldPath).c_str(), 1);
    ProcessCommand command;
    command.argv = {"putty", "-load", "s"};
    const bool started = StartProcess(command);
    setenv("PATH", oldPath.c_str(), 1);
    ASSERT_TRUE(started);
    EXPECT_EQ(WaitForRecord(record), "run\narg:-load\narg:s\nend\n");
    EXPECT_TRUE(NoChildrenLeft());
}

} // namespace
