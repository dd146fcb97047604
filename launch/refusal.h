#pragma once

#include <string>

// Why nothing was started, in words the user is shown as they stand.
struct Refusal {
    std::string reason;

    bool operator==(const Refusal&) const = default;
};
