#pragma once
// The lock of one library instance. The frame cycle holds it for a whole frame;
// the control operations take it around every change of state that a frame
// reads, so that neither side ever sees the other's half-done work. It meets
// the standard Lockable requirements, so std::lock_guard and std::unique_lock
// work with it.
#include <cstdint>

#include "porting.h"

class InstanceLock {
public:
    InstanceLock() : m_mutex(porting_mutex_create()) {}
    ~InstanceLock() { porting_mutex_destroy(m_mutex); }
    InstanceLock(const InstanceLock &) = delete;
    InstanceLock &operator=(const InstanceLock &) = delete;

    // False when the system gave no mutex: an instance must not run unlocked.
    bool isReady() const { return m_mutex != 0; }

    void lock() { porting_mutex_lock(m_mutex); }
    void unlock() { porting_mutex_unlock(m_mutex); }
    bool try_lock() { return portingMutexTryLock(m_mutex) == 0; }

private:
    uint64_t m_mutex;
};
