#pragma once

#include <veltrix/core/thread/Mutex.h>
#include <zel/logical/package/Root.h>

namespace zel::client {

/// Keeps a root's core properties in the part that the package's core-properties relationship leads to. That part is an
/// ordinary one, written anew only when a property has changed, so a signature over it stays valid. Safe on any thread.
class CoreProperties {
public:
    using Part = logical::package::Part;
    using Root = logical::package::Root;

    explicit CoreProperties(Root& root) : _root(root) {}

    /// Whether the name is one of the sixteen and XML can carry the value. Warns when not.
    static bool accepts(const WideString& zName, const WideString& zValue);

    /// Hands the stored values to the root. Answers why the part is malformed, or nothing.
    std::string load();

    /// Brings the part up to date, making it if a property was set or `bCreate` asks for it. Empty while there is none.
    SharedPtr<Part> flush(bool bCreate);

    /// What the part has or will have.
    WideString partName() const;
    WideString contentType() const;

private:
    SharedPtr<Part> _part() const;
    SharedPtr<Part> _createPart();

    Root& _root;
    Mutex _flushMutex;
    logical::datasource::MemBufDataSourceSet _memory ZEL_GUARDED_BY(_flushMutex);
};

} // namespace zel::client
