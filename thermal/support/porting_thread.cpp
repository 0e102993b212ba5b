// Threads and mutexes; handles are the addresses of the objects.
#include <pthread.h>

#include <cstdint>
#include <cstdlib>
#include <new>
#include <system_error>
#include <thread>

#include "porting.h"

namespace {

// Wraps heap-allocated std::thread and pthread mutex objects behind 64-bit handles, which the two
// templates convert to and from addresses. A create call hands ownership to the caller, who passes
// the handle to the matching destroy call once; after that it dangles.
template <typename T>
T *object(uint64_t handle)
{
    return reinterpret_cast<T *>(static_cast<uintptr_t>(handle));
}

template <typename T>
uint64_t handleOf(T *p)
{
    return static_cast<uint64_t>(reinterpret_cast<uintptr_t>(p));
}

}  // namespace

extern "C" uint64_t porting_thread_create(void (*fn)(void *), void *arg)
{
    if (fn == nullptr)
        return 0;
    // Both a failed allocation and a refused thread become handle 0, so that neither exception
    // reaches a C caller.
    try {
        return handleOf(new std::thread(fn, arg));
    } catch (const std::bad_alloc &) {
        return 0;
    } catch (const std::system_error &) {
        return 0;
    }
}

extern "C" int porting_thread_destroy(uint64_t handle)
{
    if (handle == 0)
        return -1;
    auto *thread = object<std::thread>(handle);
    // Waits until the thread's function returns; deleting a std::thread that is still joinable
    // would end the process.
    if (thread->joinable())
        thread->join();
    delete thread;
    return 0;
}

extern "C" uint64_t porting_mutex_create(void)
{
    auto *mutex = new (std::nothrow) pthread_mutex_t;
    if (mutex == nullptr)
        return 0;
    if (pthread_mutex_init(mutex, nullptr) != 0) {
        delete mutex;
        return 0;
    }
    return handleOf(mutex);
}

extern "C" int porting_mutex_destroy(uint64_t handle)
{
    if (handle == 0)
        return -1;
    auto *mutex = object<pthread_mutex_t>(handle);
    // The mutex must be unlocked, with no thread waiting on it.
    pthread_mutex_destroy(mutex);
    delete mutex;
    return 0;
}

extern "C" int porting_mutex_lock(uint64_t handle)
{
    if (handle == 0)
        return -1;
    // The callers have no way to go on without the lock they asked for.
    if (pthread_mutex_lock(object<pthread_mutex_t>(handle)) != 0)
        abort();
    return 0;
}

extern "C" int porting_mutex_unlock(uint64_t handle)
{
    if (handle == 0)
        return -1;
    pthread_mutex_unlock(object<pthread_mutex_t>(handle));
    return 0;
}

extern "C" int portingMutexTryLock(uint64_t handle)
{
    if (handle == 0)
        return -1;
    // Any nonzero result counts as held elsewhere, including when the calling thread itself has
    // the lock.
    return pthread_mutex_trylock(object<pthread_mutex_t>(handle)) == 0 ? 0 : 1;
}
