/*
 * Ties a read-as box and a write-as box to conversion options and to settings. The box indexes map
 * to the names stored under a prefix and to the encodings that the options carry. Item 0 leaves
 * the encoding unset.
 */
#include "TEncodingChoice.h"

#include <QComboBox>
#include <QSettings>

#include <array>

namespace {

// The items' names in the settings, in the boxes' order.
constexpr std::array<const char*, 2> ReadNames = {"side", "utf-8"};
constexpr std::array<const char*, 3> WriteNames = {"side", "utf-8", "gb18030"};
constexpr int Utf8Item = 1;
constexpr int Gb18030Item = 2;

template <std::size_t Count>
int ItemNamed(const QString& name, const std::array<const char*, Count>& names) {
    for (std::size_t i = 0; i < Count; ++i) {
        if (name == QLatin1String(names[i]))
            return static_cast<int>(i);
    }
    // An unknown or missing name gives item 0, so any stored value the list does not hold loads as
    // the first item.
    return 0;
}

template <std::size_t Count> QString NameOf(int item, const std::array<const char*, Count>& names) {
    // An index outside the list, such as -1 for a box with no current item, saves as the first
    // name.
    return QLatin1String(item >= 0 && static_cast<std::size_t>(item) < Count ? names[item]
                                                                             : names[0]);
}

} // namespace

TEncodingChoice::TEncodingChoice(QComboBox& readAs, QComboBox& writeAs,
                                 const QString& settingsPrefix)
    : FReadAs(readAs), FWriteAs(writeAs), FPrefix(settingsPrefix) {}

void TEncodingChoice::OnChange(QObject* context, const std::function<void()>& changed) const {
    // Both boxes report through the one callback, and `context` ends the connection when it is
    // destroyed.
    for (QComboBox* box : {&FReadAs, &FWriteAs})
        QObject::connect(box, &QComboBox::currentIndexChanged, context, [changed] { changed(); });
}

void TEncodingChoice::Apply(ConversionOptions& options) const {
    // Both are reset first, so encodings set by an earlier Apply or ReadAsUtf8 do not linger.
    options.from.reset();
    options.to.reset();
    if (FReadAs.currentIndex() == Utf8Item)
        options.from = TextEncoding::Utf8;
    if (FWriteAs.currentIndex() == Utf8Item)
        options.to = TextEncoding::Utf8;
    // Big5 has no wider form: Big5 output stays Big5.
    else if (FWriteAs.currentIndex() == Gb18030Item &&
             options.direction == ConversionDirection::Big5ToGb)
        options.to = TextEncoding::Gb18030;
}

void TEncodingChoice::ReadAsUtf8(ConversionOptions& options) {
    // Sets UTF-8 input whatever the boxes show, and leaves the output encoding as it is.
    options.from = TextEncoding::Utf8;
}

void TEncodingChoice::Load(const QSettings& settings) {
    // The keys are the prefix followed by ReadAs and WriteAs.
    FReadAs.setCurrentIndex(ItemNamed(settings.value(FPrefix + "ReadAs").toString(), ReadNames));
    FWriteAs.setCurrentIndex(ItemNamed(settings.value(FPrefix + "WriteAs").toString(), WriteNames));
}

void TEncodingChoice::Save(QSettings& settings) const {
    settings.setValue(FPrefix + "ReadAs", NameOf(FReadAs.currentIndex(), ReadNames));
    settings.setValue(FPrefix + "WriteAs", NameOf(FWriteAs.currentIndex(), WriteNames));
}
