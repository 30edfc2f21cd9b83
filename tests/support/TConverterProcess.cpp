/*
 * Runs quendrel-convert as a child process for tests. The constructor builds the argument and
 * environment arrays, the input and output files or pipes and a ChildSetup, all before the fork;
 * in the child, StartChild wires descriptors, applies limits and executes the program. The test
 * may then Feed an input pipe, send signals or look at OutputSoFar, and Wait reads an output pipe
 * to its end, reaps the child and gathers the status with the captured output and standard error
 * from the scratch folder. RunConverter chains construction, Feed and Wait; MessageLines splits
 * standard error.
 */
#include "TConverterProcess.h"

#include "FileBytes.h"
#include "NoUnnamedFiles.h"
#include "StopSignals.h"
#include "TUnprivileged.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <grp.h>
#include <stdexcept>
#include <string_view>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

constexpr std::string_view Prefix = "quendrel-convert: ";

const char* ProgramPath() {
    return std::getenv("QUENDREL_CONVERT");
}

// The names and descriptors the child is given, all ready before the fork.
struct ChildSetup {
    const char* workFolder;
    int input = -1; // a descriptor, or -1 for inputName
    const char* inputName;
    int output = -1; // a descriptor, or -1 for outputName
    const char* outputName;
    int outputFlags;
    const char* errorName;
    const RunStreams* streams;
    char* const* environment;
};

// Opens `name` and moves it onto `descriptor`, closing the first number; the mode 0644 matters
// only when the flags create the file.
bool Attach(const char* name, int flags, int descriptor) {
    const int opened = ::open(name, flags, 0644);
    return opened >= 0 && ::dup2(opened, descriptor) >= 0 && ::close(opened) == 0;
}

bool Limit(const RunStreams& streams) {
    // Soft and hard limit alike, so the program cannot raise it back.
    if (streams.descriptors > 0) {
        const rlimit lowered{static_cast<rlim_t>(streams.descriptors),
                             static_cast<rlim_t>(streams.descriptors)};
        if (::setrlimit(RLIMIT_NOFILE, &lowered) != 0)
            return false;
    }
    // A stop by SIGQUIT or SIGXCPU leaves no core file in the work folder.
    const rlimit noCore{0, 0};
    if (::setrlimit(RLIMIT_CORE, &noCore) != 0)
        return false;
    // Privileges are dropped only when asked and only when running as root; groups go before the
    // user, since a process that has given up root can no longer change them.
    const bool user =
        !streams.unprivileged || ::geteuid() != 0 ||
        (::setgroups(0, nullptr) == 0 &&
         ::setresgid(TUnprivileged::Group, TUnprivileged::Group, TUnprivileged::Group) == 0 &&
         ::setresuid(TUnprivileged::User, TUnprivileged::User, TUnprivileged::User) == 0);
    return user && (!streams.noUnnamedFiles || RefuseUnnamedFiles());
}

// Each at its number, open across exec.
bool Hand(const std::vector<HandedDescriptor>& handed) {
    for (const HandedDescriptor& h : handed) {
        // dup2 leaves the new number open across exec, but onto the same number it changes
        // nothing, so close-on-exec is then cleared directly.
        const bool ready = h.descriptor == h.number ? ::fcntl(h.number, F_SETFD, 0) == 0
                                                    : ::dup2(h.descriptor, h.number) >= 0;
        if (!ready)
            return false;
    }
    return true;
}

// In the child, between fork and exec: only async-signal-safe calls.
[[noreturn]] void StartChild(const ChildSetup& setup, char* const argv[]) {
    // The pipe ends are made with O_CLOEXEC; the copy dup2 makes on 0 or 1 lacks that flag, so the
    // program still has it after exec.
    const bool inputReady = setup.input >= 0 ? ::dup2(setup.input, STDIN_FILENO) >= 0
                                             : Attach(setup.inputName, O_RDONLY, STDIN_FILENO);
    const bool outputReady = setup.output >= 0
                                 ? ::dup2(setup.output, STDOUT_FILENO) >= 0
                                 : Attach(setup.outputName, setup.outputFlags, STDOUT_FILENO);
    // Any failed step ends the child with 126 before the program runs, while 127 below means
    // execve itself returned.
    if (!inputReady || !outputReady ||
        !Attach(setup.errorName, O_WRONLY | O_CREAT | O_TRUNC, STDERR_FILENO) ||
        !Hand(setup.streams->handed) || ::chdir(setup.workFolder) != 0 || !Limit(*setup.streams))
        ::_exit(126);
    if (setup.streams->outputClosed)
        ::close(STDOUT_FILENO);
    // As a user's shell would start it, whatever the test runner ignores.
    ForEachStopSignal([](int signalNumber) { ::signal(signalNumber, SIG_DFL); });
    if (setup.streams->pipeSignalIgnored)
        ::signal(SIGPIPE, SIG_IGN);
    ::execve(argv[0], argv, setup.environment);
    ::_exit(127);
}

// Everything until the last writer closes.
ByteString ReadAll(int descriptor) {
    ByteString bytes;
    char buffer[65536];
    for (;;) {
        // An interrupted read is retried; zero bytes means every writer has closed.
        const ssize_t n = ::read(descriptor, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            throw std::runtime_error("reading the output pipe failed");
        if (n == 0)
            return bytes;
        bytes.append(buffer, static_cast<std::size_t>(n));
    }
}

} // namespace

std::string TConverterProcess::Unavailable() {
    const char* path = ProgramPath();
    // Null when the variable is unset.
    if (path == nullptr)
        return "QUENDREL_CONVERT does not name quendrel-convert";
    if (::access(path, X_OK) != 0)
        return std::string("cannot run ") + path;
    return {};
}

std::string TConverterProcess::UnavailableToOthers() {
    if (std::string why = Unavailable(); !why.empty())
        return why;
    // Walks from the program itself up to, but not including, the root, requiring execute
    // permission for others at each step: on the file to run it, on each folder to enter it. For
    // /opt/q/bin/convert that checks convert, bin, q and opt.
    for (std::filesystem::path at = ProgramPath(); at != at.root_path(); at = at.parent_path()) {
        struct stat status {};
        if (::stat(at.c_str(), &status) != 0 || (status.st_mode & S_IXOTH) == 0)
            return "other users may not enter " + at.string();
    }
    return {};
}

TConverterProcess::TConverterProcess(const ByteString& workFolder,
                                     const std::vector<ByteString>& arguments,
                                     const RunStreams& streams) {
    // A program that stops reading early must not end the test with SIGPIPE.
    std::signal(SIGPIPE, SIG_IGN);
    if (const std::string why = Unavailable(); !why.empty())
        throw std::runtime_error(why);
    // The `through` words come first, so that program receives the converter's path and arguments
    // as its own.
    std::vector<ByteString> words = streams.through;
    words.emplace_back(ProgramPath());
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    // argv and environment point into words and variables, which stay unchanged until after the
    // fork.
    for (ByteString& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);
    // The added ones first: of two of one name, the first counts.
    std::vector<ByteString> variables = streams.environment;
    std::vector<char*> environment;
    for (ByteString& variable : variables)
        environment.push_back(variable.data());
    for (char** variable = environ; *variable != nullptr; ++variable)
        environment.push_back(*variable);
    environment.push_back(nullptr);

    const ByteString inputName =
        streams.inputFile.empty() ? FCaptured.Path("in") : streams.inputFile;
    const ByteString outputName =
        streams.outputFile.empty() ? FCaptured.Path("out") : streams.outputFile;
    const ByteString errorName = FCaptured.Path("err");
    // Output goes to the scratch file "out" only without an output file or pipe; Wait and
    // OutputSoFar read it only then.
    FOutputCaptured =
        streams.outputFile.empty() && streams.outputPipe == RunStreams::OutputPipe::None;
    TFileHandle outputWriter;
    if (streams.outputPipe != RunStreams::OutputPipe::None) {
        int outputEnds[2] = {-1, -1};
        if (::pipe2(outputEnds, O_CLOEXEC) != 0)
            throw std::runtime_error("pipe failed");
        FOutput = TFileHandle(outputEnds[0]);
        // The child gets the write end through dup2 onto 1; ReaderGone closes the read end at
        // once, so the program writes to a pipe without a reader.
        outputWriter = TFileHandle(outputEnds[1]);
        if (streams.outputPipe == RunStreams::OutputPipe::ReaderGone)
            FOutput.Close();
    }
    int pipeEnds[2] = {-1, -1};
    if (streams.inputThroughPipe) {
        if (::pipe2(pipeEnds, O_CLOEXEC) != 0)
            throw std::runtime_error("pipe failed");
        // The test keeps the write end for Feed; the read end goes to the child through
        // pipeEnds[0].
        FInput = TFileHandle(pipeEnds[1]);
    } else if (streams.inputFile.empty()) {
        // Without a pipe or input file, the input is written in full beforehand into the scratch
        // file the child opens.
        WriteBytes(inputName, streams.input);
    }
    // A descriptor field of -1 makes the child open the name instead; a captured output file is
    // truncated, an outputFile appended to.
    const ChildSetup setup{
        workFolder.c_str(), pipeEnds[0],
        inputName.c_str(),  outputWriter.Descriptor(),
        outputName.c_str(), FOutputCaptured ? O_WRONLY | O_CREAT | O_TRUNC : O_WRONLY | O_APPEND,
        errorName.c_str(),  &streams,
        environment.data()};
    FChild = ::fork();
    if (FChild == 0)
        StartChild(setup, argv.data());
    // The parent's copy of the read end is closed, so the program meets end of input once the test
    // closes its write end.
    if (pipeEnds[0] >= 0)
        ::close(pipeEnds[0]);
    // The program's end is then the only writer: the test reads to its end.
    outputWriter.Close();
    if (FChild < 0)
        throw std::runtime_error("cannot start quendrel-convert");
}

// A child that Wait did not reap is killed and reaped; after Wait FChild is -1 and nothing is
// done.
TConverterProcess::~TConverterProcess() {
    if (FChild > 0) {
        ::kill(FChild, SIGKILL);
        ::waitpid(FChild, nullptr, 0);
    }
}

void TConverterProcess::Feed(const ByteString& bytes) {
    std::size_t done = 0;
    // FInput is only open with input through a pipe, so for any other input Feed writes nothing.
    while (done < bytes.size() && FInput.IsOpen()) {
        const ssize_t n = ::write(FInput.Descriptor(), bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return; // the program stopped reading
        done += static_cast<std::size_t>(n);
    }
}

void TConverterProcess::Signal(int signalNumber) {
    ::kill(FChild, signalNumber);
}

ByteString TConverterProcess::OutputSoFar() const {
    // The child creates the file once it runs.
    const ByteString name = FCaptured.Path("out");
    if (!FOutputCaptured || !std::filesystem::exists(name))
        return {};
    return ReadBytes(name);
}

RunResult TConverterProcess::Wait(Input input) {
    // Closing the input first lets a program that reads to the end of its input finish.
    if (input == Input::Close)
        FInput.Close();
    RunResult result;
    // Read before waiting: a program blocked on a full pipe ends only so.
    if (FOutput.IsOpen()) {
        result.out = ReadAll(FOutput.Descriptor());
        FOutput.Close();
    }
    int status = 0;
    // Retried on EINTR; any other error throws while FChild is still set, so the destructor kills
    // the child.
    while (::waitpid(FChild, &status, 0) < 0) {
        if (errno != EINTR)
            throw std::runtime_error("waitpid failed");
    }
    // Marks the child as reaped, so the destructor leaves the process number alone.
    FChild = -1;
    // A normal exit sets status and a signal sets signal; the other keeps its default of -1 or 0.
    if (WIFEXITED(status))
        result.status = WEXITSTATUS(status);
    if (WIFSIGNALED(status))
        result.signal = WTERMSIG(status);
    // Read once the child has ended, so the whole output is there; with an output pipe, out was
    // read above instead.
    if (FOutputCaptured)
        result.out = ReadBytes(FCaptured.Path("out"));
    result.err = ReadBytes(FCaptured.Path("err"));
    return result;
}

// Feed writes into an input pipe while it is open, then Wait closes it, so the program sees the
// whole input and then its end.
RunResult RunConverter(const ByteString& workFolder, const std::vector<ByteString>& arguments,
                       const RunStreams& streams) {
    TConverterProcess process(workFolder, arguments, streams);
    process.Feed(streams.input);
    return process.Wait();
}

// Splits on '\n': a final newline adds no empty line, but an empty line inside stays;
// "quendrel-convert: bad\nnext\n" gives "bad" and "next".
std::vector<ByteString> MessageLines(const ByteString& err) {
    std::vector<ByteString> lines;
    for (std::size_t start = 0; start < err.size();) {
        std::size_t end = err.find('\n', start);
        if (end == ByteString::npos)
            end = err.size();
        ByteString line = err.substr(start, end - start);
        if (line.starts_with(Prefix))
            line.erase(0, Prefix.size());
        lines.push_back(line);
        start = end + 1;
    }
    return lines;
}
