#pragma once

#include "BIG2GB.h"
#include "ConversionDirection.h"
#include "ConversionOptions.h"
#include "GB2BIG.h"

#include <QSettings>
#include <QStringList>
#include <QWidget>

#include <memory>

class QFileDialog;
class QTimer;
class TConversionPage;
class TConversionRun;
class TFilePage;
class TFilesPage;

namespace Ui {
class TForm1;
}

// The main window: the About, Memo, File and Files pages, the two direction
// buttons, the boxes that set how files are written, and the status line.
// Owns the two converters, the run the direction buttons start, and the
// file dialogs the pages share.
class TForm1 : public QWidget {
    Q_OBJECT

  public:
    // Raises the converters' errors when a code table cannot be opened.
    explicit TForm1(QWidget* parent = nullptr);
    ~TForm1() override;

    // Converts what the open page holds, in a run.
    void RunConversion(ConversionDirection direction);
    // Whether a run is under way.
    bool Running() const;

    // Files given to the program, by the command line or a file manager's
    // "Open with": one file goes to the File page as its source, several
    // files or folders to the Files page's list. What is not a file is told.
    void OpenFiles(const QStringList& names);

    // Where the window keeps its boxes, fields, folders and page between
    // runs.
    static QSettings Settings();

  protected:
    void showEvent(QShowEvent* event) override;
    // Closed during a run, the window asks whether to cancel it, and closes
    // once it has stopped.
    void closeEvent(QCloseEvent* event) override;
    // Size and place are kept as they change.
    void moveEvent(QMoveEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    // The open page takes what it can of the dropped files; what it cannot
    // take is told.
    void dropEvent(QDropEvent* event) override;

  private:
    void Loaded();
    void FormDestroy();
    void CreateDialogs();
    void CreatePages();
    void ConnectHandlers();
    void LoadSettings();
    void SaveSettings() const;
    // What the window keeps is written as it changes, not only at the end.
    void SaveSettingsOnChange();
    void SetRunning(bool running);
    void ShowProgress(int thousandths, const QString& text);
    void CancelButtonClick();
    // The options the window's boxes set, for a conversion in `direction`.
    ConversionOptions Options(ConversionDirection direction) const;

    void Big5ToGBBnClick();
    void GBBig5BnClick();
    void CloseButtonClick();

    std::unique_ptr<Ui::TForm1> ui;
    std::unique_ptr<TBIG2GB> FBig5ToGb;
    std::unique_ptr<TGB2BIG> FGbToBig5;
    TConversionRun* FRun = nullptr;
    QFileDialog* OpenDialog = nullptr;
    QFileDialog* SaveDialog = nullptr;
    QFileDialog* FolderDialog = nullptr;
    TFilePage* FFilePage = nullptr;
    TFilesPage* FFilesPage = nullptr;
    // Placed where it stood last time, or centred on the screen.
    bool FPlaced = false;
    bool FCloseWhenStopped = false;
    QTimer* FSettingsTimer = nullptr;
};
