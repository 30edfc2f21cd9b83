#pragma once

#include "ByteString.h"
#include "ConvertFile.h"
#include "TConversionWatch.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>

class QThread;
class QTimer;

// A conversion run of the window, in steps whose work goes off the window's
// thread, so that the window answers, repaints and can be cancelled
// meanwhile; between the steps the window may ask the user. The busy cursor
// shows from Begin to End; the time of the steps' work is taken; what the
// work tells (files converted, characters without counterpart, files that
// failed, messages) makes up the status line the run ends with, and its
// progress is told as it goes.
class TConversionRun : public QObject {
    Q_OBJECT

  public:
    using Work = std::function<void()>;
    using Then = std::function<void()>;
    using Failed = std::function<void(const std::exception& error)>;

    // How the work runs: off the window's thread, or on it when it is small
    // enough to take no noticeable time.
    enum class Place { Background, Here };

    explicit TConversionRun(QObject* parent = nullptr);
    // Cancels a run under way and waits for its work to end.
    ~TConversionRun() override;

    bool Running() const { return FRunning; }

    // Starts a run: the busy cursor and a clock at zero.
    void Begin();
    // Does `work`, then `then` on the window's thread. When `work` raises,
    // `failed` gets the error once the run has ended, its status line left
    // as it was; without `failed` the run ends with the error.
    void Step(const Work& work, const Then& then, const Failed& failed = {},
              Place place = Place::Background);
    // Ends the run: the messages told meanwhile and the error that ended it
    // are shown, then the status line says how it ended and the time the
    // work took, followed by `note`.
    void End(const QString& note = {});
    // Ends the run with `status` as the status line.
    void EndWith(const QString& status);
    // Asks the work under way to stop; it stops within one buffer.
    void Cancel();

    // The status line, outside a run.
    void SetStatus(const QString& text);

    // What the work is watched by, for it to pass to the conversion.
    TConversionWatch& Watch() { return FWatch; }
    // The size of a regular file, for the progress; 0 for anything else.
    static std::uint64_t SizeOf(const ByteString& fileName);

    // What the work tells, from its thread: a batch of `count` files and
    // their bytes, the file it converts now, a file converted (whole or
    // not), a file that did not convert, and a message to show at the end.
    void StartBatch(std::size_t count, std::uint64_t bytes);
    void StartFile(std::size_t number, std::size_t count, const ByteString& name,
                   std::uint64_t size);
    void FileConverted(const FileConversion& result);
    void FileFailed();
    void Tell(const QString& message);

  signals:
    void RunningChanged(bool running);
    // The status line's text, and whether it tells of a failure or a stop.
    void StatusChanged(const QString& text, bool warning);
    // How far the run has got, in thousandths, and what it is doing.
    void ProgressChanged(int thousandths, const QString& text);

  private:
    struct Outcome;

    void StepDone(const Then& then, const Failed& failed, bool inBackground);
    void Finish(std::exception_ptr error, const QString& note);
    void TellProgress();
    double Seconds() const;
    QString StatusText(const Outcome& outcome, bool stopped, bool cancelled) const;

    // What the work tells and the window reads, guarded by FLock.
    struct Outcome {
        bool failed = false;
        std::size_t unmapped = 0;
        std::size_t batchCount = 0;
        std::size_t converted = 0;
        QStringList told;
        // The file under way, and the bytes before it of a batch.
        std::size_t number = 0;
        ByteString name;
        std::uint64_t fileSize = 0;
        std::uint64_t bytesBefore = 0;
        std::uint64_t batchBytes = 0;
    };

    bool FRunning = false;
    bool FCancelled = false;
    TConversionWatch FWatch;
    mutable std::mutex FLock;
    Outcome FOutcome;
    std::unique_ptr<QThread> FThread;
    std::exception_ptr FStepError;
    QTimer* FProgressTimer;
    using Clock = std::chrono::steady_clock;
    std::chrono::duration<double> FElapsed{};
    Clock::time_point FStepStart;
};
