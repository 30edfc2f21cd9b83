/*
 * Pairs a destination file with a text writer and turns their EInOutError failures into user
 * messages. Writes go through the writer, and Close must follow them for the file to be kept.
 */
#include "TFileStream.h"

#include "EInOutError.h"
#include "Exception.h"

// The writer starts as FileStart::OurOwn when the destination writes from its start, else as
// Shared. A failure in either member becomes one "cannot create" message.
TFileStream::TFileStream(const ByteString& fileName) try
    : FDestination(fileName, std::nullopt),
      FWriter(FDestination.TakeFile(), TTextWriter::DefaultBufferSize,
              FDestination.WritesFromStart() ? FileStart::OurOwn : FileStart::Shared, fileName) {
} catch (const EInOutError&) {
    throw Exception(TMessage(MessageId::CannotCreateFile, {fileName}));
}

void TFileStream::WriteBuffer(std::string_view bytes) {
    try {
        FWriter.Write(bytes);
    } catch (const EInOutError&) {
        throw Exception(TMessage(MessageId::StreamWriteError));
    }
}

void TFileStream::Close() {
    try {
        FWriter.Close();
        FDestination.Keep();
    } catch (const EInOutError&) {
        throw Exception(TMessage(MessageId::StreamWriteError));
    }
}
