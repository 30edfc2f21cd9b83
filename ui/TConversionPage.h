#pragma once

#include "ConversionDirection.h"
#include "PageServices.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QWidget>

class QSettings;

// A page whose content the window's direction buttons convert.
class TConversionPage : public QWidget {
    Q_OBJECT

  public:
    TConversionPage(const PageServices& services, QWidget* parent);

    // Converts what the page holds, in a run of the window.
    virtual void Convert(ConversionDirection direction) = 0;

    // What the page makes of files dropped on it: the note to tell, or
    // nothing.
    virtual QString TakeDropped(const QList<QUrl>& urls);
    // The note for files dropped on a page that takes none.
    static QString DropElsewhere();

    // While a run lasts, what would change it takes no input.
    virtual void SetRunning(bool running) = 0;

    // The page's controls in the order the Tab key visits them: by rows.
    virtual QWidgetList TabOrder() const = 0;

    // What the page keeps between runs of the program.
    virtual void LoadSettings(const QSettings& settings);
    virtual void SaveSettings(QSettings& settings) const;

  signals:
    // Something the page keeps between runs changed.
    void SettingsChanged();

  protected:
    const PageServices& Services() const { return FServices; }

    // What was dropped: what a page takes (files, and folders if it takes
    // them), and the rest by name.
    struct Dropped {
        QStringList taken;
        QStringList refused;
    };
    static Dropped SortDropped(const QList<QUrl>& urls, bool foldersToo);
    // The note for what was not taken: empty when all was.
    static QString RefusedNote(const Dropped& dropped);

  private:
    PageServices FServices;
};
