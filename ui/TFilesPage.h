#pragma once

#include "TBatchRunner.h"
#include "TConversionPage.h"

#include <functional>

#include <memory>
#include <vector>

class QFileDialog;
class TConversionRun;
class TEncodingChoice;
class TWrongInputs;

namespace Ui {
class TFilesPage;
}

// The "Files" page: a list of files, and the files of added folders,
// converted in one run, each beside its source under a suffixed name or
// into another folder.
class TFilesPage : public TConversionPage {
    Q_OBJECT

  public:
    explicit TFilesPage(const PageServices& services, QFileDialog& folderDialog,
                        QWidget* parent = nullptr);
    ~TFilesPage() override;

    void Convert(ConversionDirection direction) override;
    // Dropped files and folders replace the list, which drops down.
    QString TakeDropped(const QList<QUrl>& urls) override;
    // The same for files given to the program; the list shows the first.
    QString TakeGiven(const QList<QUrl>& urls);
    void SetRunning(bool running) override;
    QWidgetList TabOrder() const override;
    void LoadSettings(const QSettings& settings) override;
    void SaveSettings(QSettings& settings) const override;

    // Replaces the list with the files and, for a folder, the files under it
    // that match the patterns, and drops it down when `dropDown`. Returns
    // what to tell: folders where nothing matched, or the error that kept the
    // list as it was; else nothing.
    QString ListSources(const QStringList& items, bool dropDown = true);

  private:
    void SourceFilesButtonClick();
    void FolderButtonClick();
    // A name typed into the list's field and confirmed with Enter joins the
    // list when it names a file.
    void TypedSourceConfirmed();
    void TakeNoDropsAsText();
    QString TakeFiles(const QList<QUrl>& urls, bool dropDown);

    std::vector<BatchSource> SourceFiles() const;
    void SetSourceFiles(const std::vector<BatchSource>& sources);
    void ConvertOtherFolder(ConversionDirection direction);
    // Makes the batch and asks about files of the wrong kind, then runs it.
    void RunBatch(const std::function<TBatchRunner()>& makeBatch, ConversionDirection direction);
    static TBatchRunner::Reporting Reporting(TConversionRun& run);
    void TellSummary(const BatchSummary& summary, const TWrongInputs& wrong);

    std::unique_ptr<Ui::TFilesPage> ui;
    std::unique_ptr<TEncodingChoice> FEncodings;
    QFileDialog& FFolderDialog;
};
