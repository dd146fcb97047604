#include "sessions/reg_export.h"

#include "platform/registry.h"

#include <vector>

namespace {

std::string Quoted(const std::string& name) {
    return "'" + name + "'";
}

std::string Describe(const platform::LeftOutSession& session) {
    switch (session.why) {
    case platform::LeftOutSession::Why::SameKeyOnWindows:
        return "session " + Quoted(session.name) + " (the same key as " + Quoted(session.keptName) +
               " on Windows: importing would merge them)";
    case platform::LeftOutSession::Why::Unreadable:
        break;
    }
    return "session " + Quoted(session.name) + " (Failed to get data for " + Quoted(session.name) +
           ")";
}

} // namespace

ExportResult ExportSessions(const std::string& path) {
    return platform::ExportKey(path, platform::SessionsKey);
}

std::string ExportMessage(const ExportResult& result) {
    if (!result.written)
        return "Save Failed";
    std::vector<std::string> parts;
    if (result.valuesLeftOut == 1)
        parts.push_back("1 value whose name holds a line break or NUL byte or is longer than "
                        "16,383 characters, which a .reg file cannot carry");
    else if (result.valuesLeftOut > 1)
        parts.push_back(std::to_string(result.valuesLeftOut) +
                        " values whose names hold a line break or NUL byte or are longer than "
                        "16,383 characters, which a .reg file cannot carry");
    for (const platform::LeftOutSession& session : result.sessionsLeftOut)
        parts.push_back(Describe(session));
    if (parts.empty())
        return "Saved";
    std::string message = "Saved\nLeft out: ";
    for (std::size_t i = 0; i < parts.size(); ++i)
        message += (i > 0 ? "; " : "") + parts[i];
    return message + ".";
}
