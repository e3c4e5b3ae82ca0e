// ThreadSanitizer cannot see QMutex in an uninstrumented Qt: its lock and unlock are futex
// operations inside the library. These definitions take precedence over the library's and
// forward to it, telling ThreadSanitizer the happens-before order that each lock carries,
// so that the application and the link tests report real races only. Built into both in TSan
// builds.

#include <QMutex>
#include <QThread>
#include <QWaitCondition>

#include <dlfcn.h>

extern "C" void __tsan_acquire(void *addr);
extern "C" void __tsan_release(void *addr);

namespace {

// Every unlock also releases here and every ended wait() acquires it: a thread's work up to its
// last unlock then happens before the wait that sees it end, whatever the thread's loop asks.
char threadEndToken;

template <typename F> F realFunction(const char *name)
{
    return reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
}

} // namespace

void QMutex::lock() QT_MUTEX_LOCK_NOEXCEPT
{
    static const auto real = realFunction<void (*)(QMutex *)>("_ZN6QMutex4lockEv");
    real(this);
    __tsan_acquire(this);
}

bool QMutex::tryLock(int timeout) QT_MUTEX_LOCK_NOEXCEPT
{
    static const auto real = realFunction<bool (*)(QMutex *, int)>("_ZN6QMutex7tryLockEi");
    const bool locked = real(this, timeout);
    if (locked)
        __tsan_acquire(this);
    return locked;
}

void QMutex::unlock() noexcept
{
    static const auto real = realFunction<void (*)(QMutex *)>("_ZN6QMutex6unlockEv");
    __tsan_release(this);
    __tsan_release(&threadEndToken);
    real(this);
}

// A wait condition unlocks and locks its mutex inside the library: the wait releases what the
// waiting thread did under the lock, and acquires what the waking thread did.
bool QWaitCondition::wait(QMutex *lockedMutex, QDeadlineTimer deadline)
{
    static const auto real =
            realFunction<bool (*)(QWaitCondition *, QMutex *, QDeadlineTimer)>("_ZN14QWaitCondition4waitEP6QMutex14QDeadlineTimer");
    __tsan_release(lockedMutex);
    __tsan_release(&threadEndToken);
    const bool woken = real(this, lockedMutex, deadline);
    __tsan_acquire(lockedMutex);
    return woken;
}

bool QWaitCondition::wait(QMutex *lockedMutex, unsigned long time)
{
    static const auto real = realFunction<bool (*)(QWaitCondition *, QMutex *, unsigned long)>("_ZN14QWaitCondition4waitEP6QMutexm");
    __tsan_release(lockedMutex);
    __tsan_release(&threadEndToken);
    const bool woken = real(this, lockedMutex, time);
    __tsan_acquire(lockedMutex);
    return woken;
}

// A thread's end reaches QThread::wait through the library's own locks as well. The I/O loop
// asks isInterruptionRequested() as its last act, so that is where its work is released.
bool QThread::isInterruptionRequested() const
{
    static const auto real = realFunction<bool (*)(const QThread *)>("_ZNK7QThread23isInterruptionRequestedEv");
    __tsan_release(const_cast<QThread *>(this));
    return real(this);
}

bool QThread::wait(QDeadlineTimer deadline)
{
    static const auto real = realFunction<bool (*)(QThread *, QDeadlineTimer)>("_ZN7QThread4waitE14QDeadlineTimer");
    const bool ended = real(this, deadline);
    if (ended) {
        __tsan_acquire(this);
        __tsan_acquire(&threadEndToken);
    }
    return ended;
}

// Qt's own queued-event hand-over between threads (allocating an event in one thread and
// freeing it in another), the event dispatcher's GLib contexts and the test library's watchdog
// thread are synchronised inside the uninstrumented libraries. So is a thread's end: Qt emits
// finished() from the ending thread after its last visible release (the first queued emission
// reads the object's meta-object there) and QThread::wait returns only after that, so a
// thread object deleted after its wait seems to race with that read.
extern "C" const char *__tsan_default_suppressions()
{
    return "called_from_lib:libQt5Core.so.5\n"
           "called_from_lib:libQt5Test.so.5\n"
           "called_from_lib:libglib-2.0.so.0\n"
           "race:::metaObject() const\n";
}
