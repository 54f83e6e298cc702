/*
 * Reads the system clock through std::time and wraps the result.
 */
#include <veltrix/core/time/Time.h>

#include <ctime>

namespace veltrix::platform::core {

Time Time::CurrentTime()
{
    return Time(std::time(nullptr));
}

} // namespace veltrix::platform::core
