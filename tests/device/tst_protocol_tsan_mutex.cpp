// ThreadSanitizer build only: QMutex::lock and unlock live in the uninstrumented Qt library, so
// the sanitizer would not see dataLock order the two threads. These definitions take the place
// of the library's in this test program, call the library's own, and tell the sanitizer.

#include <QMutex>

#include <dlfcn.h>
#include <sanitizer/tsan_interface.h>

namespace {
using MutexCall = void (*)(QMutex *);
MutexCall libraryCall(const char *symbol)
{
    return reinterpret_cast<MutexCall>(dlsym(RTLD_NEXT, symbol));
}
} // namespace

void QMutex::lock()
{
    static const MutexCall real = libraryCall("_ZN6QMutex4lockEv");
    real(this);
    __tsan_acquire(this);
}

void QMutex::unlock() noexcept
{
    static const MutexCall real = libraryCall("_ZN6QMutex6unlockEv");
    __tsan_release(this);
    real(this);
}
