// Files as stdio streams; the handle is the stream's address.
#include <cstdint>
#include <cstdio>

#include "porting.h"

namespace {

FILE *stream(uint64_t handle)
{
    return reinterpret_cast<FILE *>(static_cast<uintptr_t>(handle));
}

}  // namespace

extern "C" uint64_t porting_file_open(const char *path, const char *mode)
{
    // Null arguments are a failed open, not a crash in the C library; the
    // same holds for the handles and buffers below.
    if (path == nullptr || mode == nullptr)
        return 0;
    return static_cast<uint64_t>(reinterpret_cast<uintptr_t>(fopen(path, mode)));
}

extern "C" int porting_file_close(uint64_t handle)
{
    return handle == 0 ? -1 : fclose(stream(handle));
}

extern "C" int porting_file_read(uint64_t handle, void *buffer, int length)
{
    if (handle == 0 || buffer == nullptr || length <= 0)
        return 0;
    return static_cast<int>(fread(buffer, 1, static_cast<size_t>(length), stream(handle)));
}

extern "C" int porting_file_write(uint64_t handle, const void *data, int length)
{
    if (handle == 0 || data == nullptr || length <= 0)
        return 0;
    return static_cast<int>(fwrite(data, 1, static_cast<size_t>(length), stream(handle)));
}

extern "C" int porting_file_flush(uint64_t handle)
{
    return handle == 0 ? -1 : fflush(stream(handle));
}

extern "C" long porting_file_tell(uint64_t handle)
{
    return handle == 0 ? -1 : ftell(stream(handle));
}

extern "C" int porting_file_seek(uint64_t handle, long offset, int origin)
{
    return handle == 0 ? -1 : fseek(stream(handle), offset, origin);
}

extern "C" int porting_file_rewind(uint64_t handle)
{
    if (handle == 0)
        return -1;
    rewind(stream(handle));
    return 0;
}

extern "C" int porting_file_delete(const char *path)
{
    return path == nullptr ? -1 : remove(path);
}
