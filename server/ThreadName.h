#pragma once

#include <pthread.h>

namespace chainly {

// Names the calling thread for top -H, perf and gdb; Linux keeps 15 characters.
inline void NameThisThread(const char* name) { pthread_setname_np(pthread_self(), name); }

}
