#include "support/program_process.h"

namespace testing_support {

ProgramProcesses::~ProgramProcesses() {
    for (auto& copy : m_copies) {
        copy->kill();
        copy->waitForFinished();
    }
}

QProcess* ProgramProcesses::Start(const QString& program, const QStringList& arguments) {
    auto& copy = m_copies.emplace_back(std::make_unique<QProcess>());
    copy->setProcessChannelMode(QProcess::ForwardedChannels);
    copy->setWorkingDirectory(m_workingDirectory);
    copy->start(program, arguments);
    if (!copy->waitForStarted())
        qFatal("cannot start %s", qPrintable(program));
    return copy.get();
}

} // namespace testing_support
