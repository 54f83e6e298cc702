#pragma once

#include <veltrix/core/reporting/ReportingEntry.h>
#include <veltrix/core/thread/ThreadEntry.h>
#include <zel/Types.h>

namespace zel {

/// The one object that receives every message of the library. Install a receiver on it to see them.
ZEL_API core::reporting::IReportingEntry& GetReportingEntry();

/// The task pool. Initialise it before first use to choose the number of threads.
ZEL_API core::thread::IThreadEntry& GetThreadEntry();

} // namespace zel
