#pragma once

#include <veltrix/core/IEnumeration.h>
#include <veltrix/core/io/Streams.h>
#include <veltrix/core/memory/PooledHeap.h>
#include <veltrix/core/memory/SharedPtr.h>
#include <veltrix/core/reporting/Contract.h>
#include <veltrix/core/string/WideString.h>

// The vocabulary stays light: `own` comes with Ownership.h, `eachOwned` with EachOwned.h, and a `Mutex` is complete
// with Mutex.h.
namespace veltrix::platform::core::thread {
class Mutex;
} // namespace veltrix::platform::core::thread

/// The core names that every layer uses without qualification.
namespace veltrix::platform::vocabulary {

namespace core = platform::core;
namespace contract = core::contract;
namespace report = core::report;

using core::each;
using core::IEnumeration;
using core::Message;
using core::raise;

using core::ContractException;
using core::Exception;
using core::IllegalStateException;
using core::InvalidParameterException;
using core::InvariantException;
using core::IOException;
using core::MemoryException;
using core::NotImplementedException;
using core::PostconditionException;
using core::PreconditionException;
using core::SideEffectException;
using core::ThreadException;

using core::io::IDataReader;
using core::io::IDataReadStream;
using core::io::IDataStream;
using core::io::IDataWriter;
using core::io::IDataWriteStream;
using core::io::teOrigin;
using enum core::io::teOrigin;

using core::memory::DefaultCounterImp;
using core::memory::dynamicCast;
using core::memory::ICounter;
using core::memory::makeShared;
using core::memory::PooledObject;
using core::memory::SharedPtr;
using core::memory::staticCast;
using core::memory::WeakPtr;

using core::string::WideString;
using core::thread::Mutex;

} // namespace veltrix::platform::vocabulary

namespace veltrix::platform {
using namespace vocabulary;
} // namespace veltrix::platform
