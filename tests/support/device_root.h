#pragma once
// A fresh empty folder that stands in for "/" (DEVICE_ROOT) for one test, and
// is removed with everything in it afterwards.
#include <cstdlib>
#include <filesystem>
#include <string>

class DeviceRoot {
public:
    DeviceRoot()
    {
        char tmpl[] = "/tmp/devroot.XXXXXX";
        if (mkdtemp(tmpl) != nullptr)
            path_ = tmpl;
        setenv("DEVICE_ROOT", path_.c_str(), 1);
    }
    ~DeviceRoot()
    {
        unsetenv("DEVICE_ROOT");
        std::error_code ec;
        if (!path_.empty())
            std::filesystem::remove_all(path_, ec);
    }
    DeviceRoot(const DeviceRoot &) = delete;
    DeviceRoot &operator=(const DeviceRoot &) = delete;

    // `abs` (a device path such as "/mnt/x") inside the root.
    std::string at(const std::string &abs) const { return path_ + abs; }
    bool made() const { return !path_.empty(); }

private:
    std::string path_;
};
