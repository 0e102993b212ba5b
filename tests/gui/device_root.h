#pragma once
// A temporary device root: board_path() maps every absolute device and file path
// under $DEVICE_ROOT, so a test gives the drivers and loaders files of its own.
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

// A fresh, empty root named after `tag` and this process; $DEVICE_ROOT points at it.
inline std::filesystem::path enter_device_root(const std::string &tag)
{
    const std::filesystem::path root = std::filesystem::temp_directory_path() / (tag + "_" + std::to_string(getpid()));
    std::filesystem::remove_all(root);
    std::filesystem::create_directories(root);
    setenv("DEVICE_ROOT", root.c_str(), 1);
    return root;
}

// Paths are the device's own again and the root is gone.
inline void leave_device_root(const std::filesystem::path &root)
{
    unsetenv("DEVICE_ROOT");
    std::filesystem::remove_all(root);
}
