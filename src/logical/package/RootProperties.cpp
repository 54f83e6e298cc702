/*
 * Holds a package's named property strings as two maps under one mutex, the current values and
 * those last written, so that a change is found by comparing them.
 */
#include <zel/logical/package/Root.h>
#include <zel/logical/package/RootProperties.h>

namespace zel::logical::package {

// Both maps start equal. _values must be declared before _written, or it would copy from a map
// already moved away.
RootProperties::RootProperties(const SharedPtr<Root>& spRoot, Values values)
    : _wpRoot(spRoot), _values(values), _written(std::move(values))
{}

WideString RootProperties::get(const WideString& zName) const
{
    const Mutex::ScopedLock lock(_mutex);
    const auto found = _values.find(zName);
    return found == _values.end() ? WideString(u"") : found->second;
}

// An empty value erases the entry without asking the back end.
void RootProperties::set(const WideString& zName, const WideString& zValue)
{
    if (zValue.isEmpty()) {
        const Mutex::ScopedLock lock(_mutex);
        _values.erase(zName);
        return;
    }

    // The back end would judge only what comes before the zero.
    if (zName.contains(u'\0') || zValue.contains(u'\0'))
        return report::warning(u"A core property cannot hold a zero character");

    // A value that the back end refuses leaves the old one in place. The mutex is not held during
    // that call.
    const SharedPtr<Root> spRoot = _wpRoot.lock();
    if (!spRoot || (spRoot->backEnd() && !spRoot->backEnd()->setCoreProperty(zName.c_str(), zValue.c_str())))
        return;
    const Mutex::ScopedLock lock(_mutex);
    _values[zName] = zValue;
}

bool RootProperties::isChanged() const
{
    const Mutex::ScopedLock lock(_mutex);
    return _values != _written;
}

RootProperties::Values RootProperties::values() const
{
    const Mutex::ScopedLock lock(_mutex);
    return _values;
}

// Takes the values that were saved, not the current ones: if a title was A when saved and has been
// set to B since, isChanged stays true.
void RootProperties::markWritten(Values written)
{
    const Mutex::ScopedLock lock(_mutex);
    _written = std::move(written);
}

} // namespace zel::logical::package
