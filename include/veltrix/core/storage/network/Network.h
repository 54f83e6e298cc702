#pragma once

#include <veltrix/core/storage/network/Node.h>
#include <veltrix/core/storage/network/Table.h>

#include <vector>

namespace veltrix::platform::core::storage::network {

/// Nodes joined by labelled connections, with numbered tables to find them by. Safe on any thread.
class ZEL_CORE_API Network {
public:
    /// Keeps the nodes and their connections, and makes the handles.
    class ZEL_CORE_API Impl {
    public:
        Impl() = default;
        Impl(const Impl&) = delete;
        Impl& operator=(const Impl&) = delete;
        virtual ~Impl() = default;

        virtual SharedPtr<Node::Handle> loadNode(const SharedPtr<Node::Token>& spToken) = 0;
        virtual SharedPtr<Node::Handle> buildNode(const SharedPtr<Node::Data>& spData) = 0;
        virtual std::size_t tableCount() const = 0;
        virtual void close() = 0;

    protected:
        /// What handles hold. Set before the first node is built.
        const WeakPtr<Impl>& self() const { return _wpSelf; }

    private:
        friend class Network;

        WeakPtr<Impl> _wpSelf;
    };

    explicit Network(SharedPtr<Impl> spImpl);
    Network(const Network&) = delete;
    Network& operator=(const Network&) = delete;

    /// An unbound handle on the token's node.
    SharedPtr<Node::Handle> loadNode(const SharedPtr<Node::Token>& spToken) { return _spImpl->loadNode(spToken); }
    /// A handle that holds the data until its `insert` makes the node.
    SharedPtr<Node::Handle> buildNode(const SharedPtr<Node::Data>& spData) { return _spImpl->buildNode(spData); }

    /// Throws `InvalidParameterException` for a table that the implementation did not ask for.
    Table& getTable(std::size_t nIndex);

    /// From now on every handle finds the network gone, so that it can be destroyed at leisure on another thread.
    void close() { _spImpl->close(); }

private:
    const SharedPtr<Impl> _spImpl;
    std::vector<Table> _tables;
};

} // namespace veltrix::platform::core::storage::network
