#include "TConversionRun.h"

#include "LocalNames.h"
#include "MessageBox.h"
#include "RunMessages.h"
#include "StatusText.h"

#include <QApplication>
#include <QCursor>

TConversionRun::TConversionRun(QObject* parent) : QObject(parent) {}

TConversionRun::~TConversionRun() {
    if (FRunning)
        QApplication::restoreOverrideCursor();
}

void TConversionRun::Begin() {
    FRunning = true;
    FElapsed = {};
    FError = nullptr;
    FFailed = false;
    FUnmapped = 0;
    FBatchCount = 0;
    FBatchConverted = 0;
    FTold.clear();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    emit RunningChanged(true);
}

void TConversionRun::Step(const Work& work, const Then& then, const Failed& failed) {
    using Clock = std::chrono::steady_clock;
    const Clock::time_point start = Clock::now();
    std::exception_ptr error;
    try {
        work();
    } catch (...) {
        error = std::current_exception();
    }
    // The time of the work, not of the questions between the steps.
    FElapsed += Clock::now() - start;
    if (!error) {
        then();
        return;
    }
    if (!failed) {
        Finish(error, {});
        return;
    }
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
    FError = error;
    for (const QString& message : FTold)
        ShowMessageBox(message);
    if (FError) {
        try {
            std::rethrow_exception(FError);
        } catch (const std::exception& e) {
            ShowMessageBox(ErrorText(e));
        }
    }
    EndWith(StatusText(FError != nullptr) + note + UnmappedNote(FUnmapped));
}

void TConversionRun::EndWith(const QString& status) {
    if (!FRunning)
        return;
    QApplication::restoreOverrideCursor();
    FRunning = false;
    if (!status.isEmpty())
        emit StatusChanged(status);
    emit RunningChanged(false);
}

QString TConversionRun::StatusText(bool stopped) const {
    const double seconds = FElapsed.count();
    QString text = stopped   ? StoppedText(seconds)
                   : FFailed ? ErrorsText(seconds)
                             : AccomplishedText(seconds);
    if (FBatchCount > 0 && (stopped || FFailed))
        text += BatchNote(FBatchConverted, FBatchCount);
    return text;
}

void TConversionRun::SetStatus(const QString& text) {
    emit StatusChanged(text);
}

void TConversionRun::StartBatch(std::size_t count) {
    FBatchCount = count;
}

void TConversionRun::StartFile(std::size_t number, std::size_t count, const ByteString& name) {
    FBatchCount = count;
    emit StatusChanged(ProgressText(number, count, ShownFileName(name)));
}

void TConversionRun::FileConverted(const FileConversion& result) {
    FUnmapped += result.unmapped;
    if (result.whole)
        ++FBatchConverted;
    else
        FFailed = true;
}

void TConversionRun::FileFailed() {
    FFailed = true;
}

void TConversionRun::Tell(const QString& message) {
    FTold << message;
}
