#pragma once

#include <veltrix/core/Export.h>
#include <veltrix/core/memory/SharedPtr.h>

#include <cstddef>
#include <set>

namespace veltrix::platform::core::storage::network {

/// The interfaces through which a network's implementation and its users speak of a node.
struct Node {
    /// What a node holds. Users recover their own class by a dynamic cast.
    class ZEL_CORE_API Data {
    public:
        Data() = default;
        Data(const Data&) = delete;
        Data& operator=(const Data&) = delete;
        virtual ~Data() = default;
    };

    /// The identity of a node. It does not keep the node alive.
    class ZEL_CORE_API Token {
    public:
        virtual ~Token() = default;
        virtual bool less(const Token& other) const = 0;
    };

    /// The label of a connection, a filter over labels, or a request for how to bind. The implementation defines it.
    class ZEL_CORE_API ConnectionDescriptor {
    public:
        virtual ~ConnectionDescriptor() = default;
    };

    class Handle;

    /// Orders handles by their nodes.
    struct HandleOrder {
        bool operator()(const SharedPtr<Handle>& spLeft, const SharedPtr<Handle>& spRight) const;
    };

    /// The result of a query: one handle for each node reached.
    using HandleSet = std::set<SharedPtr<Handle>, HandleOrder>;

    /// A user's reference to one node. Only a bound handle has the node's data and can change or follow its
    /// connections. Misuse is reported and answered with false or 0. Safe on any thread; may outlive the network.
    class ZEL_CORE_API Handle {
    public:
        virtual ~Handle() = default;

        /// Empty before `insert` and after `erase`.
        virtual SharedPtr<Token> token() const = 0;
        virtual SharedPtr<Data> data() const = 0;

        /// Makes a new node of the held data and binds to it.
        virtual bool insert(unsigned nFlags = 0) = 0;
        /// Ends the node and all that it owns. The handle keeps the data.
        virtual bool erase() = 0;

        /// False for a node that was erased.
        virtual bool bind(const ConnectionDescriptor& request) = 0;
        virtual bool unbind() = 0;

        /// Connecting twice with one label is the same as once. False when either node was erased.
        virtual bool connect(const SharedPtr<Handle>& spTarget, const ConnectionDescriptor& label) = 0;
        virtual bool connect(const SharedPtr<Token>& spTarget, const ConnectionDescriptor& label,
                             const ConnectionDescriptor& request) = 0;
        /// Removes the matching connections to the target, or to every node when none is given.
        virtual bool disconnect(const SharedPtr<Token>& spTarget, const ConnectionDescriptor& filter,
                                const ConnectionDescriptor& request) = 0;

        /// Add the nodes at the far end of the matching connections, and answer by how many the set grew.
        virtual std::size_t ins(HandleSet& nodes, const ConnectionDescriptor& filter,
                                const ConnectionDescriptor& request) = 0;
        virtual std::size_t outs(HandleSet& nodes, const ConnectionDescriptor& filter,
                                 const ConnectionDescriptor& request) = 0;

        /// Whether any matching connection leads here from another node, without collecting them.
        virtual bool hasIns(const ConnectionDescriptor& filter) const = 0;

        virtual bool less(const Handle& other) const = 0;

        /// False once the node was erased, through any handle, or the network is gone. Reports nothing.
        virtual bool isAlive() const = 0;
        /// False once the network is gone, whatever became of the node.
        virtual bool hasNetwork() const = 0;

        /// The data as a `T`; empty when it is none.
        template <class T>
        SharedPtr<T> as() const
        {
            return memory::dynamicCast<T>(data());
        }
    };
};

inline bool Node::HandleOrder::operator()(const SharedPtr<Handle>& spLeft, const SharedPtr<Handle>& spRight) const
{
    return spLeft->less(*spRight);
}

} // namespace veltrix::platform::core::storage::network
