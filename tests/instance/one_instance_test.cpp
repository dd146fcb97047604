// The single-instance guard's decisions, with the application and the meeting place
// played by recorders and the mutex real.

#include "instance/one_instance.h"
#include "platform/mutex.h"
#include "support/test_home.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace {

// Named apart from any other program's, as the mutex's name is global on Windows.
constexpr const char* kExeName = "quorvel-guard-test";

class RecordingApplication : public TInstanceApplication {
public:
    std::string title = "Quorvel";
    std::string exePath = std::string("/opt/quorvel/bin/") + kExeName;
    int terminations = 0;
    std::vector<std::string> errors;
    std::vector<std::pair<std::string, std::string>> warnings;

    std::string Title() const override { return title; }
    std::string ExeName() const override { return exePath; }
    void Terminate() override { ++terminations; }
    void ShowException(const std::exception& error) override {
        // The guard's own texts come as its own error type.
        EXPECT_NE(dynamic_cast<const EOneInstance*>(&error), nullptr);
        errors.emplace_back(error.what());
    }
    void ShowWarning(const std::string& title, const std::string& text) override {
        warnings.emplace_back(title, text);
    }
};

class RecordingActivation : public TActivationService {
public:
    bool listenFails = false;
    bool askFails = false;
    std::vector<std::string> listens;
    std::vector<std::string> asks;
    int stops = 0;
    // Whether the claim was still held when the meeting place went.
    bool claimHeldAtStop = false;

    void Listen(const std::string& place) override {
        if (listenFails)
            throw std::runtime_error("no socket here");
        listens.push_back(place);
    }
    void StopListening() override {
        ++stops;
        claimHeldAtStop = platform::NamedMutex::Claim(kExeName).alreadyExisted();
    }
    void AskPriorInstance(const std::string& place) override {
        asks.push_back(place);
        if (askFails)
            throw std::runtime_error("nobody answers");
    }
};

std::string MeetingPlace() {
    const std::string dir = platform::InstanceDirectory();
    return dir.empty() ? kExeName : dir + "/" + kExeName + ".sock";
}

class OneInstanceTest : public testing::Test {
protected:
    testing_support::TestHome home;
    RecordingApplication application;
    RecordingActivation activation;
};

TEST_F(OneInstanceTest, SecondComponentOnOneOwnerIsRefused) {
    TComponentOwner owner("frm_Main");
    auto* first = new TOneInstance(owner, application, activation);
    try {
        new TOneInstance(owner, application, activation);
        FAIL() << "the second component was accepted";
    } catch (const std::exception& error) {
        EXPECT_STREQ(error.what(), "OneInstance component duplicated in frm_Main");
    }
    EXPECT_EQ(owner.FindComponent<TOneInstance>(), first);
}

TEST_F(OneInstanceTest, FirstCopyHoldsTheMutexUntilItsOwnerGoes) {
    {
        TComponentOwner owner("frm_Main");
        auto* guard = new TOneInstance(owner, application, activation);
        bool notified = false;
        guard->setRaisePriorInstance(true);
        guard->setApplicationExists([&](TComponent*) { notified = true; });
        guard->Loaded();
        EXPECT_FALSE(notified);
        EXPECT_EQ(application.terminations, 0);
        EXPECT_EQ(activation.listens, std::vector<std::string>{MeetingPlace()});
        EXPECT_TRUE(platform::NamedMutex::Claim(kExeName).alreadyExisted());
    }
    // The meeting place went before the claim, and the first copy asked no one.
    EXPECT_EQ(activation.stops, 1);
    EXPECT_TRUE(activation.claimHeldAtStop);
    EXPECT_TRUE(activation.asks.empty());
    EXPECT_TRUE(platform::NamedMutex::Claim(kExeName).owned());
    EXPECT_TRUE(application.errors.empty());
}

// The mutex is named after the executable's file name alone, however its path is
// written: a copy elsewhere under the same name finds it.
TEST_F(OneInstanceTest, MutexIsNamedAfterTheFileNameWhateverThePathLooksLike) {
    const std::string paths[] = {std::string("C:\\Program Files\\Quorvel\\") + kExeName,
                                 std::string("D:/portable/") + kExeName,
                                 std::string("\\\\server\\share\\") + kExeName,
                                 std::string("/opt/quorvel/bin/") + kExeName};
    for (const std::string& path : paths) {
        SCOPED_TRACE(path);
        RecordingApplication first;
        first.exePath = path;
        RecordingActivation firstActivation;
        TComponentOwner owner("frm_Main");
        (new TOneInstance(owner, first, firstActivation))->Loaded();
        EXPECT_TRUE(first.errors.empty());
        EXPECT_EQ(firstActivation.listens, std::vector<std::string>{MeetingPlace()});
        EXPECT_TRUE(platform::NamedMutex::Claim(kExeName).alreadyExisted());

        TComponentOwner laterOwner("frm_Main");
        (new TOneInstance(laterOwner, application, activation))->Loaded();
        EXPECT_EQ(application.terminations, 1);
        application.terminations = 0;
    }
}

struct GiveWayCase {
    const char* name;
    bool terminate;
    bool informUser;
    const char* error;
    const char* warning;
};

class LaterCopyTest : public OneInstanceTest, public testing::WithParamInterface<GiveWayCase> {};

TEST_P(LaterCopyTest, GivesWay) {
    const GiveWayCase& c = GetParam();
    platform::NamedMutex firstCopy = platform::NamedMutex::Claim(kExeName);
    ASSERT_TRUE(firstCopy.owned());
    {
        TComponentOwner owner("frm_Main");
        auto* guard = new TOneInstance(owner, application, activation);
        EXPECT_TRUE(guard->Terminate());
        EXPECT_FALSE(guard->InformUser());
        EXPECT_FALSE(guard->RaisePriorInstance());
        guard->setTerminate(c.terminate);
        guard->setInformUser(c.informUser);
        TComponent* notified = nullptr;
        guard->setApplicationExists([&](TComponent* sender) { notified = sender; });
        guard->Loaded();
        EXPECT_EQ(notified, guard);
    }
    EXPECT_EQ(application.terminations, c.terminate ? 1 : 0);
    EXPECT_EQ(application.errors,
              c.error ? std::vector<std::string>{c.error} : std::vector<std::string>{});
    if (c.warning) {
        ASSERT_EQ(application.warnings.size(), 1u);
        EXPECT_EQ(application.warnings[0].first, "Warning");
        EXPECT_EQ(application.warnings[0].second, c.warning);
    } else {
        EXPECT_TRUE(application.warnings.empty());
    }
    // A later copy never listens, and its end leaves the first copy's claim.
    EXPECT_TRUE(activation.listens.empty());
    EXPECT_EQ(activation.stops, 0);
    EXPECT_TRUE(platform::NamedMutex::Claim(kExeName).alreadyExisted());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LaterCopyTest,
    testing::Values(GiveWayCase{"EndsQuietly", true, false, nullptr, nullptr},
                    GiveWayCase{"TellsAndEnds", true, true,
                                "Another instance of this application appears to be running. "
                                "You must \r\nclose any previous instances before continuing. ",
                                nullptr},
                    GiveWayCase{"WarnsAndRunsOn", false, true, nullptr,
                                "Another instance of this application appears to be running!"},
                    GiveWayCase{"RunsOnQuietly", false, false, nullptr, nullptr}),
    [](const testing::TestParamInfo<GiveWayCase>& info) { return info.param.name; });

struct RaiseCase {
    const char* name;
    bool raise;
    const char* title;
    bool askFails;
    bool asks;
};

class RaiseTest : public OneInstanceTest, public testing::WithParamInterface<RaiseCase> {};

TEST_P(RaiseTest, LaterCopyAsksTheFirstAsItEnds) {
    const RaiseCase& c = GetParam();
    platform::NamedMutex firstCopy = platform::NamedMutex::Claim(kExeName);
    application.title = c.title;
    activation.askFails = c.askFails;
    {
        TComponentOwner owner("frm_Main");
        auto* guard = new TOneInstance(owner, application, activation);
        guard->setRaisePriorInstance(c.raise);
        guard->Loaded();
        // Nothing is asked before the end.
        EXPECT_TRUE(activation.asks.empty());
    }
    EXPECT_EQ(activation.asks,
              c.asks ? std::vector<std::string>{MeetingPlace()} : std::vector<std::string>{});
    // A first copy that cannot be reached is no one's error.
    EXPECT_TRUE(application.errors.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RaiseTest,
    testing::Values(RaiseCase{"Raises", true, "Quorvel", false, true},
                    RaiseCase{"UnreachableFirstCopy", true, "Quorvel", true, true},
                    RaiseCase{"NotAsked", false, "Quorvel", false, false},
                    RaiseCase{"WithoutTitle", true, "", false, false}),
    [](const testing::TestParamInfo<RaiseCase>& info) { return info.param.name; });

TEST_F(OneInstanceTest, FirstCopyThatCannotListenSaysSoAndRunsOn) {
    activation.listenFails = true;
    TComponentOwner owner("frm_Main");
    auto* guard = new TOneInstance(owner, application, activation);
    guard->Loaded();
    EXPECT_EQ(application.errors,
              std::vector<std::string>{"Unable to create Mutex! An Exception was raised with the "
                                       "message : no socket here"});
    EXPECT_EQ(application.terminations, 0);
    EXPECT_TRUE(platform::NamedMutex::Claim(kExeName).alreadyExisted());
}

#ifndef _WIN32
TEST_F(OneInstanceTest, FailedCheckIsReportedAndCountsAsAnotherCopy) {
    // No directory to meet in: the cache directory's place is taken by a file.
    unsetenv("XDG_RUNTIME_DIR");
    unsetenv("XDG_CACHE_HOME");
    testing_support::WriteFile(home.root() + "/home/.cache", "");
    TComponentOwner owner("frm_Main");
    auto* guard = new TOneInstance(owner, application, activation);
    guard->setTerminate(false);
    bool notified = false;
    guard->setApplicationExists([&](TComponent*) { notified = true; });
    guard->Loaded();
    EXPECT_TRUE(notified);
    ASSERT_EQ(application.errors.size(), 1u);
    EXPECT_EQ(application.errors[0],
              "Unable to verify that Mutex already exists! An Exception was raised with the "
              "message : Unable to create the directory " +
                  home.root() + "/home/.cache/quorvel");
    EXPECT_TRUE(activation.listens.empty());
}
#endif

} // namespace
