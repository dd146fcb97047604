// Links from any bytes: a link is refused with a reason, or gives PuTTY a protocol it
// has (never a serial line), at most one port from 1 to 65535, at most one user and a
// host, none of which PuTTY could take for an option or that holds a control
// character. A link's password never changes what PuTTY is given.

#include "fuzz/fuzz_support.h"
#include "launch/link.h"

#include <algorithm>
#include <cstdint>
#include <fuzzer/FuzzedDataProvider.h>
#include <set>
#include <string>
#include <vector>

namespace {

bool PassableValue(const std::string& value) {
    return !value.empty() && value.front() != '-' &&
           std::none_of(value.begin(), value.end(),
                        [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7F; });
}

void CheckArguments(const std::vector<std::string>& args) {
    const std::set<std::string> protocolOptions = {"-ssh", "-telnet", "-rlogin",
                                                   "-raw", "-supdup", "-ssh-connection"};
    FUZZ_CHECK(args.size() >= 2 && protocolOptions.count(args.front()));
    std::size_t at = 1;
    if (args[at] == "-P") {
        FUZZ_CHECK(at + 2 < args.size());
        const std::string& port = args[at + 1];
        FUZZ_CHECK(!port.empty() && port.size() <= 5 && port.front() != '0');
        FUZZ_CHECK(
            std::all_of(port.begin(), port.end(), [](char c) { return c >= '0' && c <= '9'; }));
        FUZZ_CHECK(std::stol(port) <= 65535);
        at += 2;
    }
    if (args[at] == "-l") {
        FUZZ_CHECK(at + 2 < args.size() && PassableValue(args[at + 1]));
        at += 2;
    }
    FUZZ_CHECK(at + 1 == args.size());
    FUZZ_CHECK(PassableValue(args[at]) && args[at].find('@') == std::string::npos);
}

void Check(const std::string& link) {
    const auto parsed = ParseLink(link);
    if (const auto* refusal = std::get_if<Refusal>(&parsed)) {
        FUZZ_CHECK(!refusal->reason.empty());
        return;
    }
    FUZZ_CHECK(IsLink(link));
    CheckArguments(std::get<LinkArguments>(parsed).arguments);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider in(data, size);
    if (!in.ConsumeBool()) {
        Check(in.ConsumeRemainingBytesAsString());
        return 0;
    }

    // A link put together from its parts, once with a password and once without.
    const char* const schemes[] = {"ssh", "TELNET", "rlogin", "raw", "serial", "supdup", "http"};
    const std::string scheme = in.PickValueInArray(schemes);
    const std::string user = in.ConsumeRandomLengthString(32);
    std::string password = in.ConsumeRandomLengthString(32);
    // A password with one of these would move where the user information ends: it is
    // then no password.
    std::erase_if(password, [](char c) {
        return std::string_view("@/?#").find(c) != std::string_view::npos;
    });
    // An "@" after the host would move the user information's end past it.
    std::string rest = in.ConsumeRemainingBytesAsString();
    std::erase(rest, '@');
    const std::string withPassword = scheme + "://" + user + ":" + password + "@" + rest;
    const std::string withoutPassword = scheme + "://" + user + "@" + rest;
    Check(withPassword);
    Check(withoutPassword);

    const auto a = ParseLink(withPassword);
    const auto b = ParseLink(withoutPassword);
    FUZZ_CHECK(a.index() == b.index());
    if (const auto* link = std::get_if<LinkArguments>(&a)) {
        FUZZ_CHECK(link->arguments == std::get<LinkArguments>(b).arguments);
        // Unless the user information already ended inside the user, the password was
        // seen and left out.
        if (!password.empty() && user.find_first_of("/?#") == std::string::npos)
            FUZZ_CHECK(link->passwordLeftOut);
    }
    return 0;
}
