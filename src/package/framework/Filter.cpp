#include <veltrix/package/framework/Filter.h>

namespace veltrix::platform::data::framework {

Filter::Filter(IDriver& driver, const IContainer& container, std::uint32_t nTypeID)
    : _driver(driver), _spDriverShare(driver.share()), _spChildren(container.children()), _nTypeID(nTypeID)
{
    _skipToMatch();
}

bool Filter::next()
{
    return _spChildren->next() && _skipToMatch();
}

bool Filter::current(SharedPtr<IType>& spObject)
{
    spObject.reset();
    // The child that the walk stood on may have been removed since.
    return _skipToMatch() && _driver.factory(_nTypeID)->create(spObject, &_driver, _spChildren->current().get(), {});
}

bool Filter::_skipToMatch()
{
    const IFactory& factory = *_driver.factory(_nTypeID);
    while (!factory.conforms(_spChildren->current().get(), {})) {
        if (!_spChildren->next())
            return false;
    }
    return true;
}

} // namespace veltrix::platform::data::framework
