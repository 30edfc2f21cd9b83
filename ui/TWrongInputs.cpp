#include "TWrongInputs.h"

#include "ConvertFile.h"
#include "EInOutError.h"
#include "MessageBox.h"

#include <QMessageBox>

#include <algorithm>
#include <sys/stat.h>

void TWrongInputs::Find(const std::vector<ByteString>& sources, ConversionDirection direction,
                        TConversionWatch& watch) {
    FFound.clear();
    FSourceCount = sources.size();
    FDirection = direction;
    for (const ByteString& source : sources) {
        watch.Passed(0);
        struct stat status {};
        if (::stat(source.c_str(), &status) != 0 || !S_ISREG(status.st_mode))
            continue;
        TextLooks looks = TextLooks::Unclear;
        try {
            looks = LooksOfFile(source);
        } catch (const EInOutError&) {
            continue;
        }
        if (TInputCheck::IsWrongInput(looks, direction))
            FFound.push_back({source, looks});
    }
}

bool TWrongInputs::Contains(const ByteString& source) const {
    return std::ranges::any_of(FFound, [&](const Found& found) { return found.source == source; });
}

bool TWrongInputs::Ask(QWidget* parent) const {
    if (FFound.empty())
        return false;
    const ByteString encoding = TInputCheck::SourceEncoding(FDirection);
    TMessage message(MessageId::ConvertWrongInput);
    if (FSourceCount == 1) {
        const Found& found = FFound.front();
        message = TMessage(MessageId::ConvertWrongInput,
                           {found.source, TInputCheck::KindName(found.looks), encoding});
    } else {
        QString list;
        for (const Found& found : FFound)
            list += ScreenText(found.source) + ": " + KindText(TInputCheck::KindName(found.looks)) +
                    "\n";
        message = TMessage(MessageId::ConvertWrongInputs, {encoding, list.trimmed().toStdString()});
    }
    QMessageBox question(QMessageBox::Question, ApplicationTitle(), MessageText(message),
                         QMessageBox::Yes | QMessageBox::No, parent);
    question.setObjectName("WrongInputQuestion");
    question.setDefaultButton(QMessageBox::No);
    return question.exec() == QMessageBox::Yes;
}
