#pragma once

#include "instance/prior_request.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace app {

// How copies of the program reach each other, in the request and answer lines of
// instance/prior_request.h. What a request means and what is answered is decided above.

// The first copy's side, which its face carries (POSIX: a local socket at the meeting
// place; Windows: WM_COPYDATA to the copy's application window).
class CopyTransport {
public:
    // Takes a request line, its newline removed; gives the answer line, newline included.
    using Answerer = std::function<std::string(std::string_view line)>;

    virtual ~CopyTransport() = default;

    // The first copy starts answering later copies at `meetingPlace` (a path, or a name
    // where the system has no path for it). False when it cannot.
    virtual bool Listen(const std::string& meetingPlace, Answerer answer) = 0;
    // The first copy stops answering and removes its meeting place.
    virtual void StopListening() = 0;
};

// A later copy's side: it needs no window system, so that a copy hands its request over
// where no display can be had, before any window is made.
class HandOver {
public:
    virtual ~HandOver() = default;

    // Hands `request` to the copy answering at `meetingPlace` and gives its answer line
    // without the newline; nothing when no copy could be reached or none answered in time.
    // A first copy that holds its claim but does not listen yet is waited for as briefly.
    virtual std::optional<std::string> Ask(const std::string& meetingPlace,
                                           const instance::PriorRequest& request) = 0;
};

} // namespace app
