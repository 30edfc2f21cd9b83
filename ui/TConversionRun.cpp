/*
 * Runs a conversion as a chain of steps. Each step's work runs on a QThread or inline, and its
 * continuation, its error handler or Finish then runs on the window's thread. The work reports
 * into FOutcome under FLock, while a timer reads it every 100 ms and emits the progress. FWatch
 * carries cancellation and the bytes passed. Begin comes before the steps. A run ends through End,
 * EndWith or a failing step, and each of these restores the cursor that Begin overrode.
 */
#include "TConversionRun.h"

#include "FileNames.h"
#include "LocalNames.h"
#include "MessageBox.h"
#include "RunMessages.h"
#include "StatusText.h"

#include <QApplication>
#include <QCursor>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <sys/stat.h>

namespace {

// How often the window tells how far the work has got.
constexpr int ProgressMilliseconds = 100;
// A run this long is told how long it has left.
constexpr double TimeLeftAfterSeconds = 2.0;

bool IsCancel(std::exception_ptr error) {
    try {
        // Rethrowing tests the type held in an exception_ptr. Callers pass only non-null errors,
        // because rethrowing a null one is undefined.
        std::rethrow_exception(error);
    } catch (const EConversionCancelled&) {
        return true;
    } catch (...) {
        return false;
    }
}

} // namespace

TConversionRun::TConversionRun(QObject* parent)
    : QObject(parent), FProgressTimer(new QTimer(this)) {
    FProgressTimer->setInterval(ProgressMilliseconds);
    connect(FProgressTimer, &QTimer::timeout, this, &TConversionRun::TellProgress);
}

TConversionRun::~TConversionRun() {
    // Destroying a QThread that is still running is fatal, so the work is cancelled and waited for
    // first.
    if (FThread) {
        FWatch.Cancel();
        FThread->wait();
    }
    if (FRunning)
        QApplication::restoreOverrideCursor();
}

void TConversionRun::Begin() {
    FRunning = true;
    FCancelled = false;
    FWatch.Reset();
    FElapsed = {};
    {
        const std::lock_guard lock(FLock);
        // The outcome is reset under the lock, like every other access to it.
        FOutcome = {};
    }
    // The window still answers: the pointer with a busy sign, not the wait
    // cursor.
    QApplication::setOverrideCursor(Qt::BusyCursor);
    emit RunningChanged(true);
}

void TConversionRun::Step(const Work& work, const Then& then, const Failed& failed, Place place) {
    // FStepError is written by the work's thread and read only after that thread has finished, so
    // it needs no lock.
    FStepError = nullptr;
    FStepStart = Clock::now();
    if (place == Place::Here) {
        try {
            work();
        } catch (...) {
            FStepError = std::current_exception();
        }
        StepDone(then, failed, false);
        return;
    }
    FThread.reset(QThread::create([this, work] {
        try {
            work();
        } catch (...) {
            FStepError = std::current_exception();
        }
    }));
    // The connection is queued because this object lives on the window's thread. wait() ensures
    // run() has returned before the thread is destroyed.
    connect(FThread.get(), &QThread::finished, this, [this, then, failed] {
        FThread->wait();
        FThread.reset();
        StepDone(then, failed, true);
    });
    FThread->start();
    // Progress is told at once, then every 100 ms until StepDone stops the timer.
    TellProgress();
    FProgressTimer->start();
}

void TConversionRun::StepDone(const Then& then, const Failed& failed, bool inBackground) {
    // The time of the work, not of the questions between the steps.
    FElapsed += Clock::now() - FStepStart;
    // A default time_point tells Seconds that no step is under way.
    FStepStart = {};
    FProgressTimer->stop();
    // Where the work ended, as a box shown next finds it.
    if (inBackground)
        TellProgress();
    // The error is taken and cleared before then() runs, because then() may start the next step.
    const std::exception_ptr error = FStepError;
    FStepError = nullptr;
    if (!error) {
        then();
        return;
    }
    // A cancellation always ends the run, even when `failed` is given.
    if (!failed || IsCancel(error)) {
        Finish(error, {});
        return;
    }
    // The run ends first with its status line untouched, so `failed` runs with the cursor restored
    // and Running() false.
    EndWith({});
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        failed(e);
    }
}

void TConversionRun::End(const QString& note) {
    Finish(nullptr, note);
}

void TConversionRun::Finish(std::exception_ptr error, const QString& note) {
    const bool cancelled = error && IsCancel(error);
    const bool stopped = error && !cancelled;
    Outcome outcome;
    {
        const std::lock_guard lock(FLock);
        // A copy is taken so that the message boxes, which run their own event loop, are shown
        // without holding the lock.
        outcome = FOutcome;
    }
    for (const QString& message : outcome.told)
        ShowMessageBox(message);
    if (stopped) {
        try {
            std::rethrow_exception(error);
        } catch (const std::exception& e) {
            ShowMessageBox(ErrorText(e));
        } catch (...) {
            ShowMessageBox(ScreenText("unknown error"));
        }
    }
    // For example, "Accomplished in 1.250 seconds", then `note`, then "; 2 characters without
    // counterpart became two spaces".
    const QString status =
        StatusText(outcome, stopped, cancelled) + note + UnmappedNote(outcome.unmapped);
    QApplication::restoreOverrideCursor();
    FRunning = false;
    emit RunningChanged(false);
    emit StatusChanged(status, stopped || cancelled || outcome.failed);
}

void TConversionRun::EndWith(const QString& status) {
    // Does nothing after Finish, or without a Begin.
    if (!FRunning)
        return;
    QApplication::restoreOverrideCursor();
    FRunning = false;
    emit RunningChanged(false);
    if (!status.isEmpty())
        emit StatusChanged(status, false);
}

void TConversionRun::Cancel() {
    if (!FRunning)
        return;
    FCancelled = true;
    // The run does not end here; it ends once the step's work stops and its cancellation error
    // reaches Finish.
    FWatch.Cancel();
}

double TConversionRun::Seconds() const {
    std::chrono::duration<double> seconds = FElapsed;
    // While a step runs, its time so far counts too, so the time-left estimate keeps moving.
    if (FStepStart != Clock::time_point{})
        seconds += Clock::now() - FStepStart;
    return seconds.count();
}

QString TConversionRun::StatusText(const Outcome& outcome, bool stopped, bool cancelled) const {
    // Only finished steps count here, since Finish runs after StepDone has added the last one.
    const double seconds = FElapsed.count();
    if (!cancelled && !stopped && !outcome.failed)
        return AccomplishedText(seconds);
    const RunEnd end = cancelled ? RunEnd::Cancelled : stopped ? RunEnd::Stopped : RunEnd::Errors;
    if (outcome.batchCount == 0)
        return EndText(end, seconds);
    return BatchEndText(end, outcome.converted, outcome.batchCount, seconds);
}

void TConversionRun::TellProgress() {
    if (!FRunning)
        return;
    Outcome outcome;
    {
        const std::lock_guard lock(FLock);
        outcome = FOutcome;
    }
    // The clamp keeps a file that has grown since its size was taken from pushing the file's share
    // past 1.
    const std::uint64_t passed = std::min(FWatch.BytesPassed(), outcome.fileSize);
    const double ofFile = outcome.fileSize > 0
                              ? static_cast<double>(passed) / static_cast<double>(outcome.fileSize)
                              : 0.0;
    // With batchBytes 1000, bytesBefore 400 and passed 100, done is 0.5. Without batch bytes, file
    // 3 of 4 half done gives (2 + 0.5) / 4 = 0.625.
    double done = ofFile;
    if (outcome.batchBytes > 0)
        done = static_cast<double>(outcome.bytesBefore + passed) /
               static_cast<double>(outcome.batchBytes);
    else if (outcome.batchCount > 0 && outcome.number > 0)
        done = (static_cast<double>(outcome.number - 1) + ofFile) /
               static_cast<double>(outcome.batchCount);
    done = std::clamp(done, 0.0, 1.0);
    QString text;
    if (outcome.batchCount > 0 && outcome.number > 0)
        text = ProgressText(outcome.number, outcome.batchCount, ShownFileName(outcome.name));
    else if (!outcome.name.empty())
        // The name part: the time left after it stays in sight.
        text = ConvertingText(ShownFileName(ExtractFileName(outcome.name)));
    const double seconds = Seconds();
    // Time left is seconds × (1 − done) / done, so 4 s at 0.25 gives 12 s. Requiring done > 0
    // avoids dividing by zero.
    if (seconds >= TimeLeftAfterSeconds && done > 0.0)
        text = WithTimeLeft(text, seconds * (1.0 - done) / done);
    emit ProgressChanged(static_cast<int>(done * 1000.0), text);
}

std::uint64_t TConversionRun::SizeOf(const ByteString& fileName) {
    struct stat status {};
    // A failed stat, a folder or a device gives 0, which keeps that file's share of the progress
    // at 0.
    if (::stat(fileName.c_str(), &status) != 0 || !S_ISREG(status.st_mode))
        return 0;
    return static_cast<std::uint64_t>(status.st_size);
}

void TConversionRun::SetStatus(const QString& text) {
    emit StatusChanged(text, false);
}

void TConversionRun::StartBatch(std::size_t count, std::uint64_t bytes) {
    const std::lock_guard lock(FLock);
    FOutcome.batchCount = count;
    FOutcome.batchBytes = bytes;
}

void TConversionRun::StartFile(std::size_t number, std::size_t count, const ByteString& name,
                               std::uint64_t size) {
    const std::lock_guard lock(FLock);
    // bytesBefore adds the previous file's size only when the next file starts, so finished files
    // count whole.
    if (FOutcome.number > 0)
        FOutcome.bytesBefore += FOutcome.fileSize;
    // The count changes only once StartBatch has made this a batch, which keeps single-file runs
    // at batchCount 0.
    if (FOutcome.batchCount > 0)
        FOutcome.batchCount = count;
    FOutcome.number = number;
    FOutcome.name = name;
    FOutcome.fileSize = size;
}

void TConversionRun::FileConverted(const FileConversion& result) {
    const std::lock_guard lock(FLock);
    FOutcome.unmapped += result.unmapped;
    // A file converted only in part marks the run as failed rather than counting as converted.
    if (result.whole)
        ++FOutcome.converted;
    else
        FOutcome.failed = true;
}

void TConversionRun::FileFailed() {
    const std::lock_guard lock(FLock);
    FOutcome.failed = true;
}

void TConversionRun::Tell(const QString& message) {
    const std::lock_guard lock(FLock);
    FOutcome.told << message;
}
