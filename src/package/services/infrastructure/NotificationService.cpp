#include <veltrix/core/thread/Task.h>
#include <veltrix/core/thread/ThreadEntry.h>
#include <veltrix/package/services/infrastructure/NotificationService.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

namespace veltrix::platform::package::services::infrastructure {
namespace {

using core::thread::JoinableTask;
using Lock = std::unique_lock<std::mutex>;

constexpr Message kNoThreadPool{"Cannot initialize thread pool.",
                                "veltrix::platform::package::services::infrastructure::NotificationService::start",
                                R"(..\..\src\package\services\infrastructure\NotificationService)", 0};

struct Inspection {
    IInspector* pInspector;
    ILocator* pLocator;

    bool operator==(const Inspection&) const = default;
};

template <class T>
bool contains(const std::vector<T>& list, const T& item)
{
    return std::ranges::find(list, item) != list.end();
}

} // namespace

struct NotificationService::_State {
    /// What one pass does, in order.
    std::vector<Inspection> inspections() const
    {
        std::vector<Inspection> all;
        for (ILocator* pLocator : locators)
            for (IInspector* pInspector : inspectors)
                all.push_back({pInspector, pLocator});
        all.insert(all.end(), pairs.begin(), pairs.end());
        return all;
    }

    bool isWanted(const Inspection& inspection) const
    {
        return contains(pairs, inspection) ||
               (contains(inspectors, inspection.pInspector) && contains(locators, inspection.pLocator));
    }

    bool isInspecting() const { return inspectingThread != std::thread::id(); }

    /// Waits until the inspection that is under way has ended, unless the caller is inside it.
    void awaitInspection(Lock& lock)
    {
        if (isInspecting() && inspectingThread != std::this_thread::get_id())
            changed.wait(lock, [this, nBefore = nInspections] { return nInspections != nBefore; });
    }

    // Guards the members below. A `std::mutex`, for the condition variable, which the standard library does not
    // annotate for the thread-safety analysis.
    std::mutex mutex;
    std::condition_variable changed;

    std::vector<IInspector*> inspectors;
    std::vector<ILocator*> locators;
    std::vector<Inspection> pairs;
    std::uint64_t nRemovals = 0;
    std::chrono::milliseconds interval{200};

    /// The one monitor that is to go on, null when stopped. An earlier one may still be inside its last inspection.
    const _MonitorTask* pMonitor = nullptr;
    std::unique_ptr<JoinableTask> pThread;

    std::thread::id inspectingThread;
    std::uint64_t nInspections = 0;
};

/// Holds the state's mutex except while it inspects or sleeps.
class NotificationService::_MonitorTask final : public core::thread::Task {
public:
    explicit _MonitorTask(SharedPtr<_State> spState) : _spState(std::move(spState)), _interval(_spState->interval) {}

    void execute() override
    {
        Lock lock(_spState->mutex);
        _spState->changed.wait(lock, [this] { return _isStopped() || !_spState->isInspecting(); });
        while (!_isStopped()) {
            _pass(lock);
            _sleep(lock);
        }
    }

private:
    bool _isStopped() const { return _spState->pMonitor != this; }

    void _pass(Lock& lock)
    {
        const std::uint64_t nRemovals = _spState->nRemovals;
        for (const Inspection& inspection : _spState->inspections())
            if (!_isStopped() && (nRemovals == _spState->nRemovals || _spState->isWanted(inspection)))
                _inspect(lock, inspection);
    }

    void _inspect(Lock& lock, const Inspection& inspection)
    {
        _spState->inspectingThread = std::this_thread::get_id();
        lock.unlock();
        try {
            inspection.pInspector->inspect(inspection.pLocator);
        } catch (...) {
            report::currentException();
        }
        lock.lock();
        _spState->inspectingThread = {};
        ++_spState->nInspections;
        _spState->changed.notify_all();
    }

    void _sleep(Lock& lock)
    {
        _spState->changed.wait_for(lock, _interval, [this] { return _isStopped(); });
    }

    const SharedPtr<_State> _spState;
    const std::chrono::milliseconds _interval;
};

NotificationService::NotificationService(const IServiceBroker& broker, IServiceFactory& factory)
    : ServiceBase(broker, factory), _spState(makeShared<_State>())
{}

NotificationService::~NotificationService()
{
    NotificationService::stop();
}

void NotificationService::start()
{
    const Lock lock(_spState->mutex);
    if (_spState->pMonitor)
        return;
    if (!core::thread::tbb::TBBThreadEntry::GetInstance().initialize())
        raise<Exception>(kNoThreadPool);

    auto pMonitor = std::make_unique<_MonitorTask>(_spState);
    const _MonitorTask* const pStarted = pMonitor.get();
    auto pThread = std::make_unique<JoinableTask>();
    pThread->start(std::move(pMonitor), JoinableTask::eDedicated);
    _spState->pMonitor = pStarted;
    _spState->pThread = std::move(pThread);
}

void NotificationService::stop()
{
    // Declared first, so that it is joined with the mutex free.
    std::unique_ptr<JoinableTask> pThread;

    Lock lock(_spState->mutex);
    pThread = std::move(_spState->pThread);
    _spState->pMonitor = nullptr;
    _spState->changed.notify_all();
    _spState->awaitInspection(lock);
}

void NotificationService::addLocator(ILocator* pLocator)
{
    const Lock lock(_spState->mutex);
    if (pLocator)
        _spState->locators.push_back(pLocator);
}

void NotificationService::addInspector(IInspector* pInspector)
{
    const Lock lock(_spState->mutex);
    if (pInspector)
        _spState->inspectors.push_back(pInspector);
}

void NotificationService::removeLocator(ILocator* pLocator)
{
    Lock lock(_spState->mutex);
    std::erase(_spState->locators, pLocator);
    ++_spState->nRemovals;
    _spState->awaitInspection(lock);
}

void NotificationService::clearInspection()
{
    Lock lock(_spState->mutex);
    _spState->inspectors.clear();
    _spState->locators.clear();
    _spState->pairs.clear();
    ++_spState->nRemovals;
    _spState->awaitInspection(lock);
}

void NotificationService::addInspectorLocator(IInspector* pInspector, ILocator* pLocator)
{
    const Lock lock(_spState->mutex);
    std::vector<Inspection>& pairs = _spState->pairs;
    if (pInspector && pLocator && std::ranges::find(pairs, pInspector, &Inspection::pInspector) == pairs.end())
        pairs.push_back({pInspector, pLocator});
}

void NotificationService::setInterval(unsigned nMilliseconds)
{
    const Lock lock(_spState->mutex);
    _spState->interval = std::chrono::milliseconds(nMilliseconds);
}

} // namespace veltrix::platform::package::services::infrastructure
