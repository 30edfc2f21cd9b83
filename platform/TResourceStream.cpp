/*
 * Looks up a resource by name and type in the program's own table and points at its bytes in
 * place; a nonzero module or no match raises EResNotFound.
 */
#include "TResourceStream.h"

#include "Exception.h"

#include <string>

TResourceStream::TResourceStream(ModuleHandle module, std::string_view name, ResourceType type) {
    if (module == 0) {
        for (const ResourceEntry& entry : ProgramResources()) {
            if (entry.name == name && entry.type == type) {
                FData = entry.data.data();
                FSize = entry.data.size();
                return;
            }
        }
    }
    throw EResNotFound(TMessage(MessageId::ResourceNotFound, {std::string(name)}));
}

std::span<const unsigned char> ProgramResourceBytes(std::string_view name) {
    // The span keeps only the stream's pointer into the table, so it outlives the stream.
    const TResourceStream stream(0, name, ResourceType::RawData);
    return {stream.Memory(), stream.Size()};
}
