/*
 * Gives callers the shared reporting entry and the thread entry built on TBB.
 */
#include <zel/design/Entry.h>

namespace zel {

core::reporting::IReportingEntry& GetReportingEntry()
{
    return core::reporting::ReportingEntry::GetInstance();
}

core::thread::IThreadEntry& GetThreadEntry()
{
    return core::thread::tbb::TBBThreadEntry::GetInstance();
}

} // namespace zel
