#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

namespace testing_support {

// Copies of the built program running side by side, each started from the test's
// directory with its output and errors the test's own; those still running when this goes
// are killed.
class ProgramProcesses {
public:
    explicit ProgramProcesses(QString workingDirectory)
        : m_workingDirectory(std::move(workingDirectory)) {}
    ~ProgramProcesses();
    ProgramProcesses(const ProgramProcesses&) = delete;
    ProgramProcesses& operator=(const ProgramProcesses&) = delete;

    // Starts `program` with `arguments`; ends the test run (qFatal) when it cannot start.
    QProcess* Start(const QString& program, const QStringList& arguments = {});

private:
    QString m_workingDirectory;
    std::vector<std::unique_ptr<QProcess>> m_copies;
};

} // namespace testing_support
