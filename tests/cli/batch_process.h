#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>

#include <filesystem>
#include <string>
#include <vector>

#include "base/text_file.h"

namespace hv::testing {

/// What a run of the built hv2-batch gave.
struct ProcessResult {
    int exitCode = -1;  ///< -1 when the program did not start or did not end normally
    std::string out;
    std::string err;
};

/// Waits for a started `process` to end and collects what it gave. No time limit of our own: a
/// run under the sanitizers on a loaded machine may be slow, and CTest's own timeout catches a
/// program that hangs.
inline ProcessResult WaitForProcess(QProcess& process) {
    ProcessResult result;
    if (!process.waitForStarted(-1) || !process.waitForFinished(-1)) {
        return result;
    }
    result.out = process.readAllStandardOutput().toStdString();
    result.err = process.readAllStandardError().toStdString();
    if (process.exitStatus() == QProcess::NormalExit) {
        result.exitCode = process.exitCode();
    }
    return result;
}

/// Runs hv2-batch with `arguments` in `workingFolder` and waits for it to end.
inline ProcessResult RunBatchProcess(const std::vector<std::string>& arguments,
                                     const std::filesystem::path& workingFolder) {
    QStringList list;
    for (const std::string& argument : arguments) {
        list << QString::fromStdString(argument);
    }
    QProcess process;
    process.setWorkingDirectory(QString::fromStdString(workingFolder.string()));
    process.start(QStringLiteral(HV_BATCH_EXECUTABLE), list);
    return WaitForProcess(process);
}

/// The lines of a text file, without their CR LF or LF ends.
inline std::vector<std::string> FileLines(const std::filesystem::path& file) {
    return ReadTextFileLines(file, 16 * 1024 * 1024).lines;
}

/// A lighting data file's lines without the two that carry the date and time (line 2 and the
/// last line), so that files of two runs compare equal when only the moment differs.
inline std::vector<std::string> TimelessLines(const std::filesystem::path& file) {
    std::vector<std::string> lines = FileLines(file);
    if (lines.size() >= 2) {
        lines.erase(lines.begin() + 1);
        lines.pop_back();
    }
    return lines;
}

}  // namespace hv::testing
