#pragma once

#include "BIG2GB.h"
#include "ByteString.h"
#include "ConversionDirection.h"
#include "ConversionOptions.h"
#include "GB2BIG.h"
#include "TInputCheck.h"
#include "TMemoText.h"

#include <QSettings>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

class QFileDialog;
class TBatchRunner;
struct BatchEntry;
struct BatchSource;
struct BatchSummary;

namespace Ui {
class TForm1;
}

// The main window: the About, Memo, File and Files pages, the two direction
// buttons and the status line. Owns the two converters.
class TForm1 : public QWidget {
    Q_OBJECT

  public:
    // Raises the converters' errors when a code table cannot be opened.
    explicit TForm1(QWidget* parent = nullptr);
    ~TForm1() override;

    // Converts what the open page holds, in a timed run.
    void RunConversion(ConversionDirection direction);

    // Converts one text file with the window's converters; errors inside
    // the file's loop are shown in a message box, others are raised.
    void ConvertFile(const ByteString& sourceName, const ByteString& destName,
                     ConversionDirection direction, bool modifyCharset);

    // Whether the charset declaration of `fileName` is to be rewritten: the
    // "Modify html charset" box and the name's extension decide.
    bool ShouldModifyCharset(const ByteString& fileName) const;

    // Where the window keeps its boxes, fields, folders and page between
    // runs.
    static QSettings Settings();

  protected:
    void showEvent(QShowEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    // The File page takes the first dropped file as its source, the Files
    // page the dropped files and the files of dropped folders as its list;
    // what it cannot take is told.
    void dropEvent(QDropEvent* event) override;

  private:
    void Loaded();
    void LoadSettings();
    void SaveSettings() const;
    void FormDestroy();
    void FitLabels();
    void CreateDialogs();
    void ConnectHandlers();
    void AcceptDroppedFiles();
    void ShowReadOnlyFields();
    // A name typed into the Files page's list field and confirmed with
    // Enter joins the list when it names a file.
    void TypedSourceConfirmed();
    // What the page makes of dropped files and folders; a note to tell, or
    // nothing.
    QString TakeDropped(const QString& page, const QStringList& items);

    void Big5ToGBBnClick();
    void GBBig5BnClick();
    void CloseButtonClick();
    void CopyButtonClick();
    void PasteButtonClick();
    void SelectAllButtonClick();
    void ClearButtonClick();
    void SaveButtonClick();
    // Asks whether to save although `saved` has characters as "?".
    bool ConfirmReplacedCharacters(const TMemoText::Encoding& saved);
    void Button1Click();
    void Button2Click();
    void Button3Click();
    void FolderButtonClick();

    // Runs `work` with the wait cursor and an error guard, then reports in
    // the status line how it ended and the time the work took, followed by
    // the note `work` returns.
    void TimedRun(const std::function<QString()>& work);
    // Shows `text` in the status line, elided with the whole text as its
    // tooltip when the line has no room for it.
    void SetStatus(const QString& text);
    // The options the window's boxes set, for a conversion in `direction`.
    ConversionOptions Options(ConversionDirection direction) const;

    QString ConvertMemo(ConversionDirection direction);
    void ReplaceMemoText(const QString& text);

    void ConvertSingleFile(ConversionDirection direction);
    void ConvertFiles(ConversionDirection direction);
    void ConvertSameFolder(ConversionDirection direction);
    void ConvertOtherFolder(ConversionDirection direction);
    void RunBatch(TBatchRunner batch, ConversionDirection direction);
    std::vector<BatchSource> SourceFiles() const;
    void SetSourceFiles(const std::vector<BatchSource>& sources);
    // Replaces the list with `names` and drops it down.
    void ListSourceFiles(const QStringList& names);
    // The same with the files and, for a folder, the files under it that
    // match the patterns. Returns what to tell: folders where nothing
    // matched, or the error that kept the list as it was; else nothing.
    QString ListSources(const QStringList& items);
    void ShowProgress(std::size_t number, std::size_t count, const BatchEntry& entry);
    // Asks, once for all of `sources`, whether to convert those that look
    // like another kind of text than `direction` reads (FWrongInputs); No
    // by default. False when there are none or the user says no.
    bool ConfirmWrongInput(const std::vector<ByteString>& sources, ConversionDirection direction);

    // The user's yes to converting the wrong inputs, for one run.
    class ForcedRun {
      public:
        ForcedRun(TForm1& form, bool force) : FForm(form) { FForm.FForce = force; }
        ~ForcedRun() { FForm.FForce = false; }
        ForcedRun(const ForcedRun&) = delete;
        ForcedRun& operator=(const ForcedRun&) = delete;

      private:
        TForm1& FForm;
    };

    std::unique_ptr<Ui::TForm1> ui;
    QFileDialog* OpenDialog1 = nullptr;
    QFileDialog* SaveDialog1 = nullptr;
    QFileDialog* FolderDialog1 = nullptr;
    std::unique_ptr<TBIG2GB> FBig5ToGb;
    std::unique_ptr<TGB2BIG> FGbToBig5;
    TMemoText FMemoText;
    bool FCentred = false;
    // Characters without counterpart in the run under way.
    std::size_t FRunUnmapped = 0;
    bool FForce = false;
    // Whether some file of the run under way did not convert whole, and
    // how much of a batch was done.
    bool FRunFailed = false;
    std::size_t FBatchCount = 0;
    std::size_t FBatchConverted = 0;
    std::vector<ByteString> FWrongInputs;
    TextLooks FWrongLooks = TextLooks::Unclear;
};
