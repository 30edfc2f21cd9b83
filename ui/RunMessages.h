#pragma once

#include "ByteString.h"
#include "TMessage.h"

#include <QString>

#include <exception>

struct BatchSummary;

// The message, and the file it concerns on the next line.
QString FileMessage(const TMessage& message, const ByteString& fileName);

// What the message box says for an error that ended a run: the message, its
// file, and the files a stopped batch did not convert.
QString ErrorText(const std::exception& error);

// The end of a batch that left out or failed any file: the counts, then for
// each kind of failure how many, the first file and why.
QString SummaryText(const BatchSummary& summary);
