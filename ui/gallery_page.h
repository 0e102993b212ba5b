#pragma once
// The gallery (page GALLERY_PAGE): the pictures of the SD card six to a page,
// newest first, with a pager, a selection mode that deletes several, a
// full-screen view with swipes to the neighbours, its delete and the details
// of the picture's measurement trailer. It follows the card: removing it puts a
// notice in place of the pictures, inserting it brings them back.
//
// What the page table needs; the page's parts share gallery_parts.h.

// The page's widget record for the page table: its first member is the
// page's screen; the rest is the page's own (gallery_parts.h).
void *gallery_page_obj(void);

// The page table's entry: builds the page and loads its screen.
void Show_gallery_page(void);
// The tear-down, after the screen's children were removed.
void Gallery_page_deinit(void);
