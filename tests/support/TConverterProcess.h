#pragma once

#include "ByteString.h"
#include "TFileHandle.h"
#include "TScratchFolder.h"

#include <string>
#include <sys/types.h>
#include <vector>

// One of the test's open descriptors, handed to the child as `number`.
struct HandedDescriptor {
    int number;
    int descriptor;
};

// How standard input and output of a run are connected, and how the run is
// limited.
struct RunStreams {
    // What standard output is, when not a file.
    enum class OutputPipe {
        None,       // a file, captured or RunStreams::outputFile
        Read,       // a pipe the test reads in Wait: with input through a
                    // pipe too, Feed only what the output pipe holds
        ReaderGone, // a pipe whose read end is closed
    };

    static RunStreams Text(const ByteString& input, bool throughPipe = false) {
        RunStreams streams;
        streams.input = input;
        streams.inputThroughPipe = throughPipe;
        return streams;
    }
    static RunStreams FromFile(const ByteString& fileName) {
        RunStreams streams;
        streams.inputFile = fileName;
        return streams;
    }
    static RunStreams AppendingTo(const ByteString& fileName) {
        RunStreams streams;
        streams.outputFile = fileName;
        return streams;
    }

    ByteString input;              // fed to standard input
    bool inputThroughPipe = false; // a pipe instead of a regular file
    ByteString inputFile;          // when set: standard input is this file instead
    ByteString outputFile;         // when set: standard output is appended to this file
    bool unprivileged = false;     // run as the user nobody, when run as root
    int descriptors = 0;           // the limit of open descriptors, when not 0
    bool noUnnamedFiles = false;   // as on a file system without O_TMPFILE
    bool outputClosed = false;     // standard output closed, as by ">&-"
    OutputPipe outputPipe = OutputPipe::None;
    bool pipeSignalIgnored = false; // SIGPIPE ignored, as some parents leave it
    // Descriptors beyond 0-2, as by the shell's "7<>file"; a number must not
    // be the test's descriptor of an earlier one.
    std::vector<HandedDescriptor> handed;
    // Variables added to the environment, as "NAME=value".
    std::vector<ByteString> environment;
    // A program the run goes through, such as strace and its arguments: the
    // program and its arguments follow them.
    std::vector<ByteString> through;
};

struct RunResult {
    int status = -1; // the exit status; -1 when the program did not exit
    int signal = 0;  // the signal that ended it, if one did
    ByteString out;  // standard output, unless it went to RunStreams::outputFile
                     // or a pipe without reader
    ByteString err;
};

// quendrel-convert, whose path CTest passes in QUENDREL_CONVERT, running as a
// child process in a folder of the test's choosing.
class TConverterProcess {
  public:
    // Why the program cannot be run here, or empty when it can.
    static std::string Unavailable();
    // Why the program cannot be run by another user, such as an unprivileged
    // run's: a folder above it that others may not enter; empty when it can.
    static std::string UnavailableToOthers();

    // Starts the program with `arguments` in `workFolder`. With input
    // through a pipe, the pipe stays open for Feed until Wait.
    TConverterProcess(const ByteString& workFolder, const std::vector<ByteString>& arguments,
                      const RunStreams& streams);
    // Ends a program that was not waited for.
    ~TConverterProcess();
    TConverterProcess(const TConverterProcess&) = delete;
    TConverterProcess& operator=(const TConverterProcess&) = delete;

    // Writes into the input pipe; returns once the pipe has taken every
    // byte, or the program stopped reading.
    void Feed(const ByteString& bytes);
    void Signal(int signalNumber);
    // Standard output as captured so far, while the program runs.
    ByteString OutputSoFar() const;

    // What Wait does with the input pipe first.
    enum class Input { Close, KeepOpen };
    // Waits for the program to end, reading an output pipe meanwhile.
    RunResult Wait(Input input = Input::Close);

  private:
    TScratchFolder FCaptured;
    TFileHandle FInput;
    TFileHandle FOutput; // the read end of an output pipe the test reads
    pid_t FChild = -1;
    bool FOutputCaptured = true;
};

// Runs the program to its end, feeding it `streams.input`.
RunResult RunConverter(const ByteString& workFolder, const std::vector<ByteString>& arguments,
                       const RunStreams& streams = {});

// Standard error a line each, without the program's name in front.
std::vector<ByteString> MessageLines(const ByteString& err);
