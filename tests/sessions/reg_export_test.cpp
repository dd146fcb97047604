#include "sessions/reg_export.h"

#include "support/test_home.h"
#include "support/write_refusal.h"

#include <gtest/gtest.h>

#include <sys/inotify.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using testing_support::ReadFile;
using testing_support::TestHome;
using testing_support::WriteFile;

namespace {

const std::string kGolden = QUORVEL_TEST_DATA "/sessions-export.reg";
const std::u16string kSessionsBlock = u"[HKEY_CURRENT_USER\\Software\\SimonTatham\\PuTTY\\Sessions";

// The export's text after its byte-order mark.
std::u16string ExportText(const std::string& path) {
    const std::string bytes = ReadFile(path);
    std::u16string text;
    for (std::size_t i = 2; i + 1 < bytes.size(); i += 2)
        text += static_cast<char16_t>(static_cast<unsigned char>(bytes[i]) |
                                      static_cast<unsigned char>(bytes[i + 1]) << 8);
    return text;
}

bool Holds(const std::u16string& text, const std::u16string& part) {
    return text.find(part) != std::u16string::npos;
}

class RegExport : public ::testing::Test {
protected:
    void WriteSession(const std::string& fileName, const std::string& content) {
        WriteFile(home.sessionsDir() + "/" + fileName, content);
    }

    // The sessions behind tests/data/sessions-export.reg, as PuTTY for Unix files.
    void WriteFixture() {
        // café: a non-ASCII name (UTF-8 here, Windows-1252 in the export), "\" and a
        // quote in values, integer settings (negative, padded, junk, overflowing,
        // empty), a value that is not UTF-8 (read as Windows-1252).
        WriteSession("caf%C3%A9", "Present=1\n"
                                  "HostName=caf\xc3\xa9.example\n"
                                  "Protocol=ssh\n"
                                  "PortNumber=2222\n"
                                  "ProxyTelnetCommand=connect %host %port\\n\n"
                                  "WinTitle=say \"hi\" to C:\\Temp\\\n"
                                  "LogFileClash=-1\n"
                                  "TermWidth= 80x\n"
                                  "PingInterval=junk\n"
                                  "ScrollbackLines=99999999999\n"
                                  "BellOverloadN=\n"
                                  "LocalUserName=lat\xe9 \x80\n"
                                  "UserPW=QVPW1:abc+/=\n");
        // A line that is no value, a repeated name (the first wins), a character
        // beyond the BMP.
        WriteSession("web", "Present=1\n"
                            "HostName=10.0.0.5\n"
                            "Protocol=telnet\n"
                            "PortNumber=23\n"
                            "WinTitle=smile \xf0\x9f\x98\x80\n"
                            "a line without an equals sign\n"
                            "UserName=root\n"
                            "UserName=ignored\n");
        // Sorted as the registry editor sorts: letter case ignored.
        WriteSession("Zed%20box", "HostName=zed\n");
        // Names that PuTTY for Windows escapes differently from PuTTY for Unix.
        WriteSession(".hidden", "HostName=dot\n");
        WriteSession("it%27s", "HostName=apostrophe\n");
        WriteSession("a%2Fb", "HostName=slash\n");
        // Not representable in Windows-1252: the UTF-8 bytes stay.
        WriteSession("%CE%A9", "HostName=omega\n");
        // Not UTF-8: the bytes stay (and read as Windows-1252 there).
        WriteSession("lat%E9", "HostName=latin\n");
    }

    std::string Target() const { return home.root() + "/out/putty.reg"; }

    TestHome home;
};

TEST_F(RegExport, WritesTheGoldenFile) {
    WriteFixture();
    fs::create_directories(home.root() + "/out");
    ASSERT_TRUE(ExportSessions(Target()).written);
    const std::string golden = ReadFile(kGolden);
    ASSERT_GT(golden.size(), 100u);
    EXPECT_EQ(ReadFile(Target()), golden);
    // Nothing but the file itself is left beside it.
    EXPECT_EQ(std::distance(fs::directory_iterator(home.root() + "/out"), {}), 1);
}

TEST_F(RegExport, EmptySessionsKeyGivesTheHeaderAndTheKey) {
    fs::create_directories(home.sessionsDir());
    fs::create_directories(home.root() + "/out");
    ASSERT_TRUE(ExportSessions(Target()).written);
    const std::u16string expected = u"\uFEFFWindows Registry Editor Version 5.00\r\n\r\n"
                                    u"[HKEY_CURRENT_USER\\Software\\SimonTatham\\PuTTY\\Sessions]"
                                    u"\r\n\r\n";
    const std::string bytes = ReadFile(Target());
    ASSERT_EQ(bytes.size(), 2 * expected.size());
    EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(bytes.data()), expected.size()),
              expected);
}

TEST_F(RegExport, ReplacesAnEarlierFileKeepingItsMode) {
    WriteFixture();
    WriteFile(Target(), "an earlier export");
    fs::permissions(Target(), fs::perms(0640));
    ASSERT_TRUE(ExportSessions(Target()).written);
    EXPECT_EQ(ReadFile(Target()), ReadFile(kGolden));
    EXPECT_EQ(fs::status(Target()).permissions(), fs::perms(0640));
}

TEST_F(RegExport, NewFileIsPrivate) {
    WriteFixture();
    fs::create_directories(home.root() + "/out");
    ASSERT_TRUE(ExportSessions(Target()).written);
    EXPECT_EQ(fs::status(Target()).permissions(), fs::perms(0600));
}

TEST_F(RegExport, RelativePathIsInTheCurrentDirectory) {
    WriteFixture();
    const fs::path before = fs::current_path();
    fs::create_directories(home.root() + "/cwd");
    fs::current_path(home.root() + "/cwd");
    const bool written = ExportSessions("./putty.reg").written;
    fs::current_path(before);
    ASSERT_TRUE(written);
    EXPECT_EQ(ReadFile(home.root() + "/cwd/putty.reg"), ReadFile(kGolden));
}

// Tests run as root, so permission bits stop no write; these targets fail anyway.
TEST_F(RegExport, UnwritableTargetGivesFalse) {
    WriteFixture();
    WriteFile(home.root() + "/plain-file", "not a directory");
    EXPECT_FALSE(ExportSessions(home.root() + "/plain-file/putty.reg").written);
    EXPECT_FALSE(ExportSessions(home.root() + "/missing-dir/putty.reg").written);
    EXPECT_FALSE(fs::exists(home.root() + "/missing-dir"));
    EXPECT_EQ(ReadFile(home.root() + "/plain-file"), "not a directory");

    // A directory where the file should go: it stays an empty directory.
    fs::create_directories(Target());
    EXPECT_FALSE(ExportSessions(Target()).written);
    EXPECT_TRUE(fs::is_directory(Target()));
    EXPECT_TRUE(fs::is_empty(Target()));
    EXPECT_EQ(std::distance(fs::directory_iterator(home.root() + "/out"), {}), 1);
}

// A write that fails halfway (here: the file-size limit, which binds root too)
// leaves the earlier file as it was and no temporary file behind.
TEST_F(RegExport, FailedWriteLeavesTheEarlierFile) {
    WriteFixture();
    WriteFile(Target(), "an earlier export");
    rlimit old{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = old;
    small.rlim_cur = 64;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    const bool written = ExportSessions(Target()).written;
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);

    EXPECT_FALSE(written);
    EXPECT_EQ(ReadFile(Target()), "an earlier export");
    EXPECT_EQ(std::distance(fs::directory_iterator(home.root() + "/out"), {}), 1);
}

// A directory that refuses new files (made immutable for root): the earlier file stays.
TEST_F(RegExport, ReadOnlyDirectoryLeavesTheEarlierFile) {
    WriteFixture();
    WriteFile(Target(), "an earlier export");
    {
        platform_tests::ReadOnly readOnly(home.root() + "/out");
        if (!readOnly.active())
            GTEST_SKIP() << "this file system cannot make a directory read-only for root";
        EXPECT_FALSE(ExportSessions(Target()).written);
    }
    EXPECT_EQ(ReadFile(Target()), "an earlier export");
    EXPECT_EQ(std::distance(fs::directory_iterator(home.root() + "/out"), {}), 1);
}

TEST_F(RegExport, MissingSessionsKeyWritesNothing) {
    WriteFile(Target(), "an earlier export");
    ASSERT_FALSE(fs::exists(home.sessionsDir()));
    EXPECT_FALSE(ExportSessions(Target()).written);
    EXPECT_EQ(ReadFile(Target()), "an earlier export");
}

// A name holding CR (or NUL) would end its line early in the .reg file, and what
// follows could open a key of its own: regedit would then write values at HKCU's root.
TEST_F(RegExport, NoLineBreakOrNulReachesTheFileNorANameTheRegistryCannotHold) {
    const char content[] = "HostName=h\n"
                           "x\r[HKEY_CURRENT_USER]\r=\n"
                           "nul\0name=1\n"
                           "WinTitle=a\0b\n"
                           // UTF-8 up to the NUL, where the value ends; what follows counts not.
                           "LocalUserName=caf\xc3\xa9\0\xff\n"
                           "Last=1\n";
    // The registry's longest value name is 16,383 characters (here two bytes each).
    const std::string longest(16383, 'n');
    const std::string tooLong = std::string(16383, 'o') + "\xc3\xa9";
    // Far too long to keep: left out once, though it is named twice.
    const std::string huge(70000, 'h');
    WriteSession("inj", std::string(content, sizeof content - 1) + longest + "=kept\n" + tooLong +
                            "=lost\n" + huge + "=lost\n" + huge + "=lost\n");
    fs::create_directories(home.root() + "/out");
    const ExportResult result = ExportSessions(Target());
    ASSERT_TRUE(result.written);
    EXPECT_EQ(result.valuesLeftOut, 4u);
    EXPECT_TRUE(result.sessionsLeftOut.empty());

    const std::u16string text = ExportText(Target());
    for (std::size_t i = 0; i < text.size(); ++i) {
        ASSERT_NE(text[i], u'\0') << "at " << i;
        if (text[i] == u'\r') {
            ASSERT_TRUE(i + 1 < text.size() && text[i + 1] == u'\n') << "a lone CR at " << i;
        }
        if (text[i] == u'\n') {
            ASSERT_TRUE(i > 0 && text[i - 1] == u'\r') << "a lone LF at " << i;
        }
    }
    EXPECT_FALSE(Holds(text, u"[HKEY_CURRENT_USER]"));
    EXPECT_TRUE(Holds(text, u"\r\n\"HostName\"=\"h\"\r\n\"WinTitle\"=\"a\"\r\n"
                            u"\"LocalUserName\"=\"caf\u00e9\"\r\n\"Last\"=\"1\"\r\n\"" +
                                std::u16string(16383, u'n') + u"\"=\"kept\"\r\n"));
    EXPECT_FALSE(Holds(text, u"lost"));
    EXPECT_EQ(ExportMessage(result),
              "Saved\nLeft out: 4 values whose names hold a line break or NUL byte or are longer "
              "than 16,383 characters, which a .reg file cannot carry.");
}

// PuTTY for Windows reads an integer setting only from a DWORD, with the number that
// PuTTY for Unix reads from the text: atoi, which glibc clamps to the range of a long
// before it cuts the number to an int.
TEST_F(RegExport, IntegerSettingsAreTheNumbersPuttyReads) {
    const struct Case {
        const char* stored;
        const char16_t* dword;
    } cases[] = {
        {"22", u"00000016"},
        {" \t\v80x", u"00000050"},
        {"+7", u"00000007"},
        {"-1", u"ffffffff"},
        {"- 5", u"00000000"},
        {"junk", u"00000000"},
        {"", u"00000000"},
        {"4294967297", u"00000001"},
        {"99999999999999999999999", u"ffffffff"},
        {"-99999999999999999999999", u"00000000"},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i)
        WriteSession("s" + std::to_string(i), "PortNumber=" + std::string(cases[i].stored) + "\n");
    fs::create_directories(home.root() + "/out");
    ASSERT_TRUE(ExportSessions(Target()).written);
    const std::u16string text = ExportText(Target());
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const std::string session = "s" + std::to_string(i);
        EXPECT_TRUE(Holds(text, kSessionsBlock + u"\\" +
                                    std::u16string(session.begin(), session.end()) +
                                    u"]\r\n\"PortNumber\"=dword:" + cases[i].dword + u"\r\n"))
            << cases[i].stored;
    }
}

// Importing two keys that Windows holds as one would merge two sessions silently: the
// later one in the export's order stays out, by name.
TEST_F(RegExport, NamesThatAreOneKeyOnWindowsExportOnce) {
    WriteSession("Web", "HostName=upper\n");
    WriteSession("web", "HostName=lower\n");
    WriteSession("caf%C3%A9", "HostName=utf8\n"); // café in UTF-8 ...
    WriteSession("caf%E9", "HostName=latin\n");   // ... and in Windows-1252: one key there
    WriteSession("other", "HostName=other\n");
    fs::create_directories(home.root() + "/out");
    const ExportResult result = ExportSessions(Target());
    ASSERT_TRUE(result.written);

    const std::u16string text = ExportText(Target());
    const struct {
        std::u16string block;
        std::u16string host; // "" when the session is left out
    } expected[] = {
        {kSessionsBlock + u"\\Web]", u"upper"},
        {kSessionsBlock + u"\\web]", u""},
        {kSessionsBlock + u"\\caf%E9]", u"utf8"},
        {kSessionsBlock + u"\\other]", u"other"},
    };
    for (const auto& e : expected) {
        const std::size_t at = text.find(e.block + u"\r\n");
        EXPECT_EQ(at != std::u16string::npos, !e.host.empty());
        if (at != std::u16string::npos) {
            EXPECT_EQ(text.find(e.block + u"\r\n", at + 1), std::u16string::npos);
            EXPECT_EQ(text.find(u"\"HostName\"=\"" + e.host + u"\"", at), at + e.block.size() + 2);
        }
    }
    EXPECT_FALSE(Holds(text, u"lower"));
    EXPECT_FALSE(Holds(text, u"latin"));
    EXPECT_EQ(ExportMessage(result),
              "Saved\nLeft out: session 'caf\xE9' (the same key as 'caf\xC3\xA9' on Windows: "
              "importing would merge them); session 'web' (the same key as 'Web' on Windows: "
              "importing would merge them).");
}

// Each session file is opened once, however many values it holds (it once was opened
// again for every value, and a file of 100,000 lines took minutes), and the first of
// duplicate names wins.
TEST_F(RegExport, ReadsEachSessionFileOnce) {
    std::string many;
    for (int i = 0; i < 4000; ++i)
        many += "Name" + std::to_string(i % 2000) + "=v" + std::to_string(i) + "\n";
    WriteSession("many", many);
    WriteSession("few", "HostName=few\n");
    fs::create_directories(home.root() + "/out");

    const int inotify = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    ASSERT_GE(inotify, 0);
    ASSERT_GE(inotify_add_watch(inotify, home.sessionsDir().c_str(), IN_OPEN), 0);
    ASSERT_TRUE(ExportSessions(Target()).written);
    std::map<std::string, int> opens;
    alignas(inotify_event) char buffer[65536];
    for (ssize_t got; (got = read(inotify, buffer, sizeof buffer)) > 0;)
        for (char* at = buffer; at < buffer + got;) {
            const auto* event = reinterpret_cast<const inotify_event*>(at);
            if (event->len > 0)
                ++opens[event->name];
            at += sizeof(inotify_event) + event->len;
        }
    close(inotify);
    EXPECT_EQ(opens, (std::map<std::string, int>{{"few", 1}, {"many", 1}}));

    const std::u16string text = ExportText(Target());
    EXPECT_TRUE(Holds(text, u"\"Name5\"=\"v5\"\r\n"));
    EXPECT_FALSE(Holds(text, u"\"Name5\"=\"v2005\""));
    std::size_t lines = 0;
    for (std::size_t at = 0; (at = text.find(u"\r\n\"Name", at)) != std::u16string::npos; ++at)
        ++lines;
    EXPECT_EQ(lines, 2000u);
}

// What /proc/self/status says of `field` (VmRSS, VmHWM), in KiB.
long StatusKiB(const std::string& field) {
    const std::string status = ReadFile("/proc/self/status");
    const std::size_t at = status.find("\n" + field + ":");
    return at == std::string::npos ? -1 : std::stol(status.substr(at + field.size() + 2));
}

// How far a child's resident memory rises above what it holds when it begins, at its
// peak, while it exports the sessions to `path`; nothing when the export fails.
std::optional<long> ExportPeakGrowthKiB(const std::string& path) {
    int pipeFds[2];
    if (pipe(pipeFds) != 0)
        return std::nullopt;
    const pid_t child = fork();
    if (child == 0) {
        close(pipeFds[0]);
        // The kernel's high-water mark starts afresh from what the child holds now.
        const long before = StatusKiB("VmRSS");
        const bool reset =
            static_cast<bool>(std::ofstream("/proc/self/clear_refs") << "5" << std::flush);
        const bool written = ExportSessions(path).written;
        const long growth = StatusKiB("VmHWM") - before;
        const bool ok = reset && before > 0 && written &&
                        write(pipeFds[1], &growth, sizeof growth) == sizeof growth;
        _exit(ok ? 0 : 1);
    }
    close(pipeFds[1]);
    long growth = 0;
    const bool got = read(pipeFds[0], &growth, sizeof growth) == sizeof growth;
    close(pipeFds[0]);
    int status = 0;
    waitpid(child, &status, 0);
    if (!got || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return std::nullopt;
    return growth;
}

// The export reads a session and writes the file a piece at a time: a session of 15 MiB
// costs it no more than a few MiB, however it is made up (it once took 279 MB for one).
TEST_F(RegExport, AHugeSessionIsExportedInPieces) {
    const std::size_t size = std::size_t(15) << 20;
    // A character of two and one of three bytes, so that pieces end inside characters.
    std::string utf8;
    std::u16string utf8Text, latinText;
    while (utf8.size() < size) {
        utf8 += "\xc3\xa9\xe2\x82\xac";
        utf8Text += u"\u00e9\u20ac";
        latinText += u"\u00c3\u00a9\u00e2\u201a\u00ac";
    }
    // Ordinary lines, each name many times over: the first of each name wins.
    std::string lines;
    for (int i = 0; lines.size() < size; ++i)
        lines += "Name" + std::to_string(i % 200) + "=value " + std::to_string(i) + "\n";

    const struct Case {
        const char* what;
        std::string content;
        std::u16string held;   // what the export holds of it
        std::u16string absent; // and what not
    } cases[] = {
        {"one UTF-8 value", "WinTitle=" + utf8 + "\n",
         u"\"WinTitle\"=\"" + utf8Text + u"\"\r\n\r\n", u"\u00c3"},
        // One byte that is not UTF-8, at the very end, makes the whole value Windows-1252.
        {"one value that is not UTF-8", "WinTitle=" + utf8 + "\xe9\n",
         u"\"WinTitle\"=\"" + latinText + u"\u00e9\"\r\n\r\n", u"\u20ac"},
        {"many lines", lines, u"\"Name199\"=\"value 199\"\r\n\r\n", u"\"value 200\""},
    };
    fs::create_directories(home.root() + "/out");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WriteSession("huge", c.content);
        const std::optional<long> growth = ExportPeakGrowthKiB(Target());
        ASSERT_TRUE(growth.has_value());
        EXPECT_LT(*growth, 4 * 1024)
            << "KiB above the start, for a session of " << c.content.size() / 1024 << " KiB";
        const std::u16string text = ExportText(Target());
        EXPECT_TRUE(Holds(text, c.held));
        EXPECT_FALSE(Holds(text, c.absent));
    }
}

// A session file over the size limit is not read into memory: it is left out and
// named, and the rest are exported.
TEST_F(RegExport, OversizedSessionIsLeftOut) {
    WriteSession("big", "HostName=big\n");
    fs::resize_file(home.sessionsDir() + "/big", (std::uintmax_t(16) << 20) + 1);
    WriteSession("small", "HostName=small\n");
    fs::create_directories(home.root() + "/out");
    const ExportResult result = ExportSessions(Target());
    ASSERT_TRUE(result.written);
    const std::u16string text = ExportText(Target());
    EXPECT_TRUE(Holds(text, kSessionsBlock + u"\\small]\r\n\"HostName\"=\"small\"\r\n"));
    EXPECT_FALSE(Holds(text, u"\\big]"));
    EXPECT_EQ(ExportMessage(result),
              "Saved\nLeft out: session 'big' (Failed to get data for 'big').");
}

} // namespace
