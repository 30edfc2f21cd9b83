/*
 * Finds the regular-file sources of a run whose text looks like another kind than the run reads,
 * and asks once whether to convert them. Find keeps each such source with its kind, and stores the
 * source count, direction and encoding that Ask then uses, so Find runs before Contains and Ask.
 */
#include "TWrongInputs.h"

#include "ConvertFile.h"
#include "EInOutError.h"
#include "MessageBox.h"

#include <QCoreApplication>
#include <QMessageBox>
#include <QPushButton>

#include <algorithm>
#include <sys/stat.h>

void TWrongInputs::Find(const std::vector<ByteString>& sources, ConversionDirection direction,
                        TextEncoding encoding, TConversionWatch& watch) {
    FFound.clear();
    FSourceCount = sources.size();
    FDirection = direction;
    FEncoding = encoding;
    for (const ByteString& source : sources) {
        // Called before each source, with nothing passed, so a cancelled watch ends the search
        // between files.
        watch.Passed(0);
        struct stat status {};
        if (::stat(source.c_str(), &status) != 0 || !S_ISREG(status.st_mode))
            continue;
        TextLooks looks = TextLooks::Unclear;
        try {
            looks = LooksOfFile(source, encoding);
        } catch (const EInOutError&) {
            continue;
        }
        if (TInputCheck::IsWrongInput(looks, direction, encoding))
            FFound.push_back({source, looks});
    }
}

bool TWrongInputs::Contains(const ByteString& source) const {
    return std::ranges::any_of(FFound, [&](const Found& found) { return found.source == source; });
}

WrongInputAnswer TWrongInputs::Ask(QWidget* parent) const {
    if (FFound.empty())
        return WrongInputAnswer::Skip;
    const ByteString encoding = TInputCheck::SourceEncoding(FDirection, FEncoding);
    TMessage message(MessageId::ConvertWrongInput);
    // The one-file message is used only for a run of one source; three sources with one found
    // still give the list.
    if (FSourceCount == 1) {
        const Found& found = FFound.front();
        message = TMessage(MessageId::ConvertWrongInput,
                           {found.source, TInputCheck::KindName(found.looks), encoding});
    } else {
        QString list;
        for (const Found& found : FFound)
            list += ScreenText(found.source) + ": " + KindText(TInputCheck::KindName(found.looks)) +
                    "\n";
        // trimmed drops the list's last "\n".
        message = TMessage(MessageId::ConvertWrongInputs, {encoding, list.trimmed().toStdString()});
    }
    QMessageBox question(QMessageBox::Question, ApplicationTitle(), MessageText(message),
                         QMessageBox::Yes | QMessageBox::No, parent);
    question.setObjectName("WrongInputQuestion");
    question.setDefaultButton(QMessageBox::No);
    // Every source must be found and look like UTF-8: two sources read as GBK, both looking like
    // UTF-8, give the button; if one was skipped as no regular file, the counts differ and it is
    // not offered.
    const bool allUtf8 = FEncoding != TextEncoding::Utf8 && FFound.size() == FSourceCount &&
                         std::ranges::all_of(FFound, [](const Found& found) {
                             return found.looks == TextLooks::Utf8;
                         });
    QPushButton* utf8 = nullptr;
    if (allUtf8) {
        utf8 = question.addButton(QCoreApplication::translate("TWrongInputs", "&Read as UTF-8"),
                                  QMessageBox::AcceptRole);
        utf8->setObjectName("ReadAsUtf8Button");
    }
    const int answer = question.exec();
    // The added button is checked by identity first; otherwise only Yes converts, and No or
    // closing the box skips.
    if (utf8 != nullptr && question.clickedButton() == utf8)
        return WrongInputAnswer::ReadAsUtf8;
    return answer == QMessageBox::Yes ? WrongInputAnswer::Convert : WrongInputAnswer::Skip;
}
