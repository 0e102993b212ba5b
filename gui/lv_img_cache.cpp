// A small cache of decoded picture files. The gallery shows the same pictures
// again and again (a page of thumbnails, one full screen, back to the page);
// each is decoded once while it stays among the last few used. An entry counts
// only while the file keeps its size, time and inode, so a picture replaced
// under the same name is decoded anew.
#include <sys/stat.h>

#include <list>

#include "board_path.h"
#include "lv_obj_private.h"

namespace {

constexpr size_t cache_entries = 8;

struct entry {
    std::string path;
    struct stat st;
    std::shared_ptr<const lv_img_decoded> img;
};

std::list<entry> cache; // most recently used first

bool same_file(const struct stat &a, const struct stat &b)
{
    return a.st_size == b.st_size && a.st_ino == b.st_ino && a.st_dev == b.st_dev &&
           a.st_mtim.tv_sec == b.st_mtim.tv_sec && a.st_mtim.tv_nsec == b.st_mtim.tv_nsec;
}

} // namespace

std::shared_ptr<const lv_img_decoded> _lv_img_cache_open(const char *src)
{
    if (!(src[0] == 'A' && src[1] == ':')) return nullptr;
    std::string path = src + 2;
    if (!path.empty() && path[0] == '/') path = board_path(path.c_str());
    struct stat st;
    if (stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return nullptr;
    for (auto it = cache.begin(); it != cache.end(); ++it) {
        if (it->path != path) continue;
        if (same_file(it->st, st)) {
            cache.splice(cache.begin(), cache, it);
            return cache.front().img;
        }
        cache.erase(it);
        break;
    }
    std::shared_ptr<const lv_img_decoded> img = _lv_img_decode_path(path);
    if (!img) return nullptr;
    cache.push_front(entry{path, st, img});
    if (cache.size() > cache_entries) cache.pop_back();
    return img;
}

void _lv_img_cache_clear(void) { cache.clear(); }
