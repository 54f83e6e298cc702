/*
 * Parses a document in memory with bare Expat and sums what the handlers report, as a measure for
 * other readers of XML. The handlers share one counter, reached through the user data pointer, and
 * the text goes in by chunks.
 */
#pragma once

#include "Goal.h"

#include <memory>
#include <string_view>

#include <expat.h>

namespace zel::bench {

/// The baseline of all that reads XML: the number of tags and bytes of text in a document, by Expat alone.
inline std::size_t countWithExpat(std::string_view zDocument)
{
    constexpr std::size_t kChunk = 64 * 1024;
    std::size_t nCount = 0;
    const std::unique_ptr<XML_ParserStruct, decltype(&XML_ParserFree)> pExpat(XML_ParserCreate(nullptr),
                                                                              &XML_ParserFree);
    XML_SetUserData(pExpat.get(), &nCount);
    // An element that holds the text xy gives 1 + 2 + 1 = 4, and an empty element still gives 2.
    XML_SetElementHandler(
        pExpat.get(), [](void* pCount, const char*, const char**) { ++*static_cast<std::size_t*>(pCount); },
        [](void* pCount, const char*) { ++*static_cast<std::size_t*>(pCount); });
    XML_SetCharacterDataHandler(pExpat.get(), [](void* pCount, const char*, int nLength) {
        *static_cast<std::size_t*>(pCount) += static_cast<std::size_t>(nLength);
    });

    while (!zDocument.empty()) {
        const std::string_view zChunk = zDocument.substr(0, kChunk);
        // The chunk is taken off first, so that empty() below is true for the last chunk and tells
        // Expat that the document ends there.
        zDocument.remove_prefix(zChunk.size());
        require(XML_Parse(pExpat.get(), zChunk.data(), static_cast<int>(zChunk.size()), zDocument.empty()) ==
                    XML_STATUS_OK,
                "the document parses");
    }
    return nCount;
}

} // namespace zel::bench
