/*
 * Serves packages and a private data area from memory through a registry of C-style callbacks.
 * attach() installs callbacks that recover the store from the user pointer and forward to its
 * methods. Each forwarded access is first added to the trace, then checked against the injected
 * failures, and only then validated and carried out, so failed calls are traced too. setPackage()
 * marks a range as present, which package reads and writes require.
 */
#include "PackageStore.h"

#include <algorithm>
#include <cstring>

namespace {

// The cast is unchecked: the pointer has to be the one attach() put into userParam.
PackageStore *store_of(void *userParam)
{
    return static_cast<PackageStore *>(userParam);
}

// The unnamed first argument is ignored in these callbacks, so whatever its value, the calls work
// on the same store.
ITA_RESULT cb_read(int, unsigned char *buffer, int offset, int length, ITA_RANGE range, void *user)
{
    return static_cast<ITA_RESULT>(
        store_of(user)->read(PackageStore::Kind::Read, range, buffer, offset, length));
}

ITA_RESULT cb_read_ex(int, unsigned char *buffer, int offset, int length, ITA_RANGE range,
                      ITA_FIELD_ANGLE lens, void *info, int infoLen, void *user)
{
    return static_cast<ITA_RESULT>(
        store_of(user)->readEx(range, buffer, offset, length, lens, info, infoLen));
}

ITA_RESULT cb_write(int, unsigned char *buffer, int offset, int length, ITA_RANGE range, void *user)
{
    return static_cast<ITA_RESULT>(store_of(user)->write(range, buffer, offset, length));
}

ITA_RESULT cb_read_private(int, unsigned char *buffer, int length, void *user)
{
    return static_cast<ITA_RESULT>(store_of(user)->readPrivate(buffer, length));
}

ITA_RESULT cb_write_private(int, unsigned char *buffer, int length, void *user)
{
    return static_cast<ITA_RESULT>(store_of(user)->writePrivate(buffer, length));
}

}  // namespace

// The private area starts zeroed at its full length and is not resized by the private reads and
// writes, whose bounds checks rely on that.
PackageStore::PackageStore() : m_private(PRIVATE_AREA_LEN, 0) {}

void PackageStore::setPackage(int range, std::vector<uint8_t> bytes)
{
    // The old contents are replaced as a whole. An empty vector still counts as a present package.
    m_packages[slot(range)] = std::move(bytes);
    m_present[slot(range)] = true;
}

std::vector<uint8_t> &PackageStore::package(int range)
{
    // The reference lets a caller change the bytes in place; it does not mark the range as
    // present.
    return m_packages[slot(range)];
}

bool PackageStore::hasPackage(int range) const
{
    return m_present[slot(range)];
}

void PackageStore::failCall(Kind kind, int result, int nth, bool always)
{
    // nth counts from zero among later calls of the kind: 0 fails the next one, 2 lets two pass
    // and fails the third. With always set, nth is not used.
    m_failures.push_back({kind, result, nth, always});
}

int PackageStore::injected(Kind kind)
{
    // Every pending failure of the kind counts this call, so that `nth` stays
    // relative to its own failCall when several are pending; the first one due
    // (in the order they were set) gives the result.
    int result = 0;
    for (auto it = m_failures.begin(); it != m_failures.end();) {
        if (it->kind != kind) {
            ++it;
            continue;
        }
        if (it->always) {
            if (result == 0)
                result = it->result;
            ++it;
        } else if (it->countdown-- == 0) {
            // A failure that comes due behind an earlier one is used up without being reported. If
            // a permanent failure was set first and a one-off with nth 0 second, the next call
            // returns the permanent result and the one-off is gone.
            if (result == 0)
                result = it->result;
            it = m_failures.erase(it);
        } else {
            ++it;
        }
    }
    return result;
}

void PackageStore::attach(ITA_REGISTRY &registry, bool useEx, bool privateData)
{
    // Exactly one of the two read callbacks is set and the other is cleared, so the reader has a
    // single way in.
    registry.ReadPackageData = useEx ? nullptr : cb_read;
    registry.ReadPackageDataEx = useEx ? cb_read_ex : nullptr;
    registry.WritePackageData = cb_write;
    // Without privateData the two private callbacks keep whatever the registry held before.
    if (privateData) {
        registry.ReadPrivateData = cb_read_private;
        registry.WritePrivateData = cb_write_private;
    }
    // The registry keeps a plain pointer, so the store must stay alive and in place as long as the
    // callbacks can be called.
    registry.userParam = this;
}

int PackageStore::read(Kind kind, int range, unsigned char *buffer, int offset, int length)
{
    m_trace.push_back({kind, range, offset, length});
    if (const int r = injected(kind))
        return r;
    if (!buffer || offset < 0 || length < 0 || !hasPackage(range))
        return ITA_READ_PACKAGE_ERROR;
    const std::vector<uint8_t> &p = m_packages[slot(range)];
    const int64_t size = static_cast<int64_t>(p.size());
    // The part inside the package is copied even when the call fails: offset 90 and length 20 in
    // 100 bytes copy 10 and return the error. Offset 120 gives -20, clamped to 0, so nothing is
    // copied. The 64-bit type keeps the subtraction from overflowing.
    const int64_t available = std::clamp<int64_t>(size - offset, 0, length);
    if (available > 0)
        std::memcpy(buffer, p.data() + offset, static_cast<size_t>(available));
    return available == length ? 0 : ITA_READ_PACKAGE_ERROR;
}

int PackageStore::readEx(int range, unsigned char *buffer, int offset, int length, int lens,
                         const void *info, int infoLen)
{
    m_lastLens = lens;
    // Cleared first, so a call without lens data leaves an empty record and not the one from the
    // call before. It is kept even when the read then fails.
    m_lastLensInfo.clear();
    if (info && infoLen > 0) {
        const auto *b = static_cast<const uint8_t *>(info);
        m_lastLensInfo.assign(b, b + infoLen);
    }
    return read(Kind::ReadEx, range, buffer, offset, length);
}

int PackageStore::write(int range, const unsigned char *buffer, int offset, int length)
{
    m_trace.push_back({Kind::Write, range, offset, length});
    if (const int r = injected(Kind::Write))
        return r;
    if (!buffer || offset < 0 || length < 0 || !hasPackage(range))
        return ITA_WRITE_PACKAGE_ERROR;
    std::vector<uint8_t> &p = m_packages[slot(range)];
    const int64_t size = static_cast<int64_t>(p.size());
    // Clamped as in read(), so a write never grows the package; the bytes that fit are stored even
    // when the error is returned.
    const int64_t available = std::clamp<int64_t>(size - offset, 0, length);
    if (available > 0)
        std::memcpy(p.data() + offset, buffer, static_cast<size_t>(available));
    return available == length ? 0 : ITA_WRITE_PACKAGE_ERROR;
}

int PackageStore::readPrivate(unsigned char *buffer, int length)
{
    // The private area has no range, so the trace entry carries -1, and offset 0.
    m_trace.push_back({Kind::ReadPrivate, -1, 0, length});
    if (const int r = injected(Kind::ReadPrivate))
        return r;
    // Unlike a package read, a length beyond the area is refused as a whole and the buffer stays
    // untouched.
    if (!buffer || length < 0 || length > PRIVATE_AREA_LEN)
        return ITA_READ_CALIBRATE_ERROR;
    std::memcpy(buffer, m_private.data(), static_cast<size_t>(length));
    return 0;
}

int PackageStore::writePrivate(const unsigned char *buffer, int length)
{
    m_trace.push_back({Kind::WritePrivate, -1, 0, length});
    if (const int r = injected(Kind::WritePrivate))
        return r;
    if (!buffer || length < 0 || length > PRIVATE_AREA_LEN)
        return ITA_WRITE_CALIBRATE_ERROR;
    // A shorter write replaces only the start of the area; the bytes after it keep their values.
    std::memcpy(m_private.data(), buffer, static_cast<size_t>(length));
    return 0;
}
