// quendrel-convert: converts text files between GB2312 and Big5 from the
// command line, as the window's file pages do.
#include "EInOutError.h"
#include "EUsageError.h"
#include "ExitStatus.h"
#include "TCommandLine.h"
#include "TCommandRunner.h"
#include "TFileHandle.h"
#include "TSignalCleanup.h"
#include "TTextWriter.h"
#include "Version.h"

#include <fcntl.h>
#include <iostream>
#include <unistd.h>
#include <vector>

namespace {

// Written through our own writer, so that a failure has its error's message.
int Print(const ByteString& text) {
    try {
        TTextWriter out(TFileHandle(::fcntl(STDOUT_FILENO, F_DUPFD_CLOEXEC, 0)));
        out.Write(text);
        out.Close();
        return ExitStatus::Converted;
    } catch (const EInOutError& e) {
        std::cerr << ProgramName << ": standard output: " << e.Message() << '\n';
        return ExitStatus::Failed;
    }
}

} // namespace

int main(int argc, char* argv[]) {
    try {
        const TCommandLine commandLine(std::vector<ByteString>(argv + 1, argv + argc));
        switch (commandLine.Action()) {
        case CommandAction::ShowHelp:
            return Print(TCommandLine::HelpText());
        case CommandAction::ShowVersion:
            return Print(TCommandLine::VersionText());
        case CommandAction::Convert:
            break;
        }
        // Stopped mid-conversion, it leaves no temporary file behind.
        TSignalCleanup::Install();
        return TCommandRunner(commandLine, std::cerr).Run();
    } catch (const EUsageError& e) {
        std::cerr << ProgramName << ": " << e.Message() << "\nTry '" << ProgramName
                  << " --help' for more information.\n";
        return ExitStatus::UsageError;
    }
}
