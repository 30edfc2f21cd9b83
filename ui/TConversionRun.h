#pragma once

#include "ByteString.h"
#include "ConvertFile.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <chrono>
#include <cstddef>
#include <exception>
#include <functional>

// A conversion run of the window, in steps: the wait cursor shows from Begin
// to End, the time of the steps' work is taken, and what the work tells
// (files converted, characters without counterpart, files that failed,
// messages) makes up the status line the run ends with.
class TConversionRun : public QObject {
    Q_OBJECT

  public:
    using Work = std::function<void()>;
    using Then = std::function<void()>;
    using Failed = std::function<void(const std::exception& error)>;

    explicit TConversionRun(QObject* parent = nullptr);
    ~TConversionRun() override;

    bool Running() const { return FRunning; }

    // Starts a run: the wait cursor and a clock at zero.
    void Begin();
    // Does `work`, then `then`. When `work` raises, `failed` gets the error
    // once the run has ended, its status line left as it was; without
    // `failed` the run ends with the error.
    void Step(const Work& work, const Then& then, const Failed& failed = {});
    // Ends the run: the messages told meanwhile and the error that ended it
    // are shown, then the status line says how it ended and the time the
    // work took, followed by `note`.
    void End(const QString& note = {});
    // Ends the run with `status` as the status line.
    void EndWith(const QString& status);

    // The status line, outside a run.
    void SetStatus(const QString& text);

    // What the work tells: a batch of `count` files, the file it converts
    // now, a file converted (whole or not), a file that did not convert,
    // and a message to show at the end.
    void StartBatch(std::size_t count);
    void StartFile(std::size_t number, std::size_t count, const ByteString& name);
    void FileConverted(const FileConversion& result);
    void FileFailed();
    void Tell(const QString& message);

  signals:
    void RunningChanged(bool running);
    void StatusChanged(const QString& text);

  private:
    void Finish(std::exception_ptr error, const QString& note);
    QString StatusText(bool stopped) const;

    bool FRunning = false;
    std::chrono::duration<double> FElapsed{};
    std::exception_ptr FError;
    bool FFailed = false;
    std::size_t FUnmapped = 0;
    std::size_t FBatchCount = 0;
    std::size_t FBatchConverted = 0;
    QStringList FTold;
};
