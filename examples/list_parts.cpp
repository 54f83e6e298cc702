// Lists the parts of any Open Packaging Conventions file, and can save a copy of it.

#include <zel/client/ZipRoot.h>

#include <iostream>

using namespace zel;
using logical::package::Part;

namespace {

/// Reading a part to its end also proves its checksum.
std::uint64_t countBytes(Part& part)
{
    const SharedPtr<IDataReadStream> spReader = part.dataSource()->reader();
    std::uint64_t nBytes = 0;
    for (char block[65536]; const std::size_t nRead = spReader->read(block, sizeof block);)
        nBytes += nRead;
    return nBytes;
}

void listParts(client::ZipRoot& root)
{
    // Relationships are read on first use; asking for them here shows up a file whose relationships are damaged.
    root.relationshipList();
    for (const SharedPtr<Part>& spPart : root.partList(true)) {
        spPart->relationshipList();
        const std::string zSize = spPart->isProtected() ? "protected" : std::to_string(countBytes(*spPart));
        std::cout << spPart->name() << '\t' << spPart->contentType() << '\t' << zSize << '\n';
    }
    if (!std::cout.flush())
        throw std::runtime_error("Cannot write the list");
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2 && argc != 3) {
        std::cerr << "usage: list_parts FILE [COPY]\n";
        return 2;
    }

    try {
        const SharedPtr<client::ZipRoot> spRoot = client::ZipRoot::create();
        spRoot->openFile(argv[1], client::ZipRoot::eReadOnly);
        listParts(*spRoot);
        if (argc == 3)
            spRoot->save(argv[2]);
        return 0;
    } catch (const std::exception& failure) {
        std::cerr << "list_parts: " << failure.what() << '\n';
        return 1;
    }
}
