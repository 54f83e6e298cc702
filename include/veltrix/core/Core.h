#pragma once

#include <veltrix/core/IEnumeration.h>
#include <veltrix/core/io/Streams.h>
#include <veltrix/core/memory/Ownership.h>
#include <veltrix/core/memory/PooledHeap.h>
#include <veltrix/core/memory/SharedPtr.h>
#include <veltrix/core/reporting/Contract.h>
#include <veltrix/core/string/WideString.h>
#include <veltrix/core/thread/Mutex.h>

/// The core names that every layer uses without qualification.
namespace veltrix::platform::vocabulary {

namespace core = platform::core;
namespace contract = core::contract;
namespace report = core::report;

using core::each;
using core::eachOwned;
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
using core::memory::own;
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
