#pragma once

#include "ConversionOptions.h"

#include <QString>

#include <functional>

class QComboBox;
class QObject;
class QSettings;

// The "Read as" and "Write as" boxes of a page that converts files: the
// direction's own side, UTF-8, and on the GB side GB18030, as the command
// line's --from and --to.
class TEncodingChoice {
  public:
    // The boxes hold their items in the order of the page's form: the side,
    // UTF-8, and for writing GB18030. The settings' keys start with
    // `settingsPrefix`.
    TEncodingChoice(QComboBox& readAs, QComboBox& writeAs, const QString& settingsPrefix);

    // Calls `changed`, while `context` lives, when either box changes.
    void OnChange(QObject* context, const std::function<void()>& changed) const;

    // The encodings chosen, for options.direction.
    void Apply(ConversionOptions& options) const;
    // The source read as UTF-8, whatever the box says.
    static void ReadAsUtf8(ConversionOptions& options);

    void Load(const QSettings& settings);
    void Save(QSettings& settings) const;

  private:
    QComboBox& FReadAs;
    QComboBox& FWriteAs;
    QString FPrefix;
};
