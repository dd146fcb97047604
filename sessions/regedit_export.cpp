#include "sessions/reg_export.h"

#include "platform/regedit.h"
#include "sessions/session_store.h"

// Where there is a registry editor, it writes the export itself.
bool ExportSessions(const std::string& path) {
    return platform::ExportWithRegedit(path, SessionsKey);
}
