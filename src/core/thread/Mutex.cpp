#include <veltrix/core/thread/Mutex.h>

namespace veltrix::platform::core::thread {

Mutex::~Mutex()
{
    ::pthread_mutex_destroy(&_mutex);
}

void Mutex::lock()
{
    ::pthread_mutex_lock(&_mutex);
}

bool Mutex::try_lock()
{
    return ::pthread_mutex_trylock(&_mutex) == 0;
}

void Mutex::unlock()
{
    ::pthread_mutex_unlock(&_mutex);
}

} // namespace veltrix::platform::core::thread
