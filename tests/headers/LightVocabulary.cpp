// The vocabulary that every header reads stays light: the thread library, the standard pointers and atomics come only
// with the headers that use them.

#include <zel/Types.h>

#if defined(_PTHREAD_H) || defined(_GLIBCXX_MEMORY) || defined(_GLIBCXX_ATOMIC)
#error "zel/Types.h reads a heavy header"
#endif
