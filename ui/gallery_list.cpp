// The gallery's list of the card's pictures: the names newest first, their
// paths, the pages of six they make and the page shown.
#include <cstdlib>
#include <string>

#include "gallery_parts.h"
#include "photo_album.h"

char **all_pic_path = nullptr;
int picture_num = 0;
int picture_all_index = 1;
int picture_current_index = 1;
int picture_index = 0;
int preview_index = 0;

int gallery_page_count(int count) { return count > 0 ? (count + GALLERY_PLACES - 1) / GALLERY_PLACES : 1; }

int gallery_pictures_on_page(int page)
{
    const int rest = picture_num - GALLERY_PLACES * (page - 1);
    if (page < 1 || rest <= 0)
        return 0;
    return rest < GALLERY_PLACES ? rest : GALLERY_PLACES;
}

void gallery_free_list(void)
{
    if (all_pic_path) {
        for (int i = 0; i < picture_num; ++i)
            std::free(all_pic_path[i]);
        std::free(all_pic_path);
    }
    all_pic_path = nullptr;
    picture_num = 0;
}

void gallery_load_list(void)
{
    gallery_free_list();
    int count = 0;
    all_pic_path = read_and_sort_images(PHOTO_DIR, &count);
    picture_num = all_pic_path ? count : 0;
    // At least one page: with no picture the counter reads 1/1, not 1/0 or 0/0.
    picture_all_index = gallery_page_count(picture_num);
    // A page that deletions emptied gives way to the last one.
    if (picture_current_index > picture_all_index)
        picture_current_index = picture_all_index;
    if (picture_current_index < 1)
        picture_current_index = 1;
    picture_index = gallery_pictures_on_page(picture_current_index);
}

const char *gallery_name_at(int i)
{
    const int k = GALLERY_PLACES * (picture_current_index - 1) + i;
    if (!all_pic_path || i < 0 || k < 0 || k >= picture_num)
        return nullptr;
    return all_pic_path[k];
}

// Paths are kept whole: a computer may put names of any length on the card,
// and a path cut to a fixed buffer can name another picture ("A...A.jpg" is
// the first 59 characters of "A...A.jpg_copy.jpg"), which a delete would then
// remove instead of the chosen one.
std::string gallery_picture_source(const char *name) { return std::string("A:") + PHOTO_DIR + name; }

std::string gallery_picture_path(const char *name) { return std::string(PHOTO_DIR) + name; }

// The double slash of "/mnt/SDCARD//name" is the device's own and the file
// system takes it.
std::string gallery_picture_file(const char *name) { return std::string(PHOTO_DIR) + "/" + name; }

void gallery_switch_page(int page)
{
    picture_current_index = page;
    gallery_clear_selections();
    if (!gallery.img_list)
        return;
    lv_obj_clean(gallery.img_list);
    gallery_forget_places();
    reflash_all_pic();
}
