// Questions to the operating system: host names, network adapters, video devices.
#include "shared/APIUtils.h"

#include <QNetworkInterface>

#include <arpa/inet.h>
#include <dirent.h>
#include <fcntl.h>
#include <linux/videodev2.h>
#include <netdb.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>

// Returns the first IPv4 address getaddrinfo gives for the host, in network byte order as found in
// sin_addr, or 0 when the text is empty, holds a NUL byte (c_str would cut the name short there),
// fails to resolve or yields no IPv4 entry.
uint32_t ResolveHost(std::string_view host)
{
    const std::string name(host);
    if (name.empty() || name.find('\0') != std::string::npos)
        return 0;
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* list = nullptr;
    if (::getaddrinfo(name.c_str(), nullptr, &hints, &list) != 0)
        return 0;
    uint32_t result = 0;
    for (addrinfo* it = list; it; it = it->ai_next) {
        if (it->ai_family == AF_INET && it->ai_addr) {
            result = reinterpret_cast<const sockaddr_in*>(it->ai_addr)->sin_addr.s_addr;
            break;
        }
    }
    ::freeaddrinfo(list);
    return result;
}

// Formats each six-byte adapter as lower-case hex pairs joined by '-', so
// {0x00,0x1a,0x2b,0x3c,0x4d,0x5e} gives "00-1a-2b-3c-4d-5e", and returns the first that is not
// excluded; entries of any other length are passed over, and an empty text comes back when nothing
// qualifies.
std::string SelectMacAddress(const std::vector<std::vector<uint8_t>>& adapters)
{
    for (const auto& bytes : adapters) {
        if (bytes.size() != 6)
            continue;
        char text[18];
        std::snprintf(text, sizeof(text), "%.2x-%.2x-%.2x-%.2x-%.2x-%.2x", bytes[0], bytes[1], bytes[2], bytes[3],
                      bytes[4], bytes[5]);
        const std::string mac(text);
        // Virtual adapters: the two excluded sequences may appear anywhere in the text.
        if (mac.find("00-50-56") != std::string::npos || mac.find("00-53-45") != std::string::npos ||
            mac == "00-00-00-00-00-00")
            continue;
        return mac;
    }
    return {};
}

// Splits each interface's colon-separated hardware address into bytes; a part that is not exactly
// two hex digits empties that interface's list, and an empty address also ends up empty, so
// SelectMacAddress skips it while the order of interfaces is kept.
std::string GetMacAddress()
{
    std::vector<std::vector<uint8_t>> adapters;
    for (const QNetworkInterface& iface : QNetworkInterface::allInterfaces()) {
        const QStringList parts = iface.hardwareAddress().split(QLatin1Char(':'));
        std::vector<uint8_t> bytes;
        for (const QString& part : parts) {
            bool ok = false;
            const uint value = part.toUInt(&ok, 16);
            if (!ok || part.size() != 2) {
                bytes.clear();
                break;
            }
            bytes.push_back(static_cast<uint8_t>(value));
        }
        adapters.push_back(std::move(bytes));
    }
    return SelectMacAddress(adapters);
}

// Scans the folder for character devices whose names start with "video", asks each through
// VIDIOC_QUERYCAP and stops at the first one that captures single- or multi-planar video; a
// missing folder, and nodes that cannot be opened or do not answer, count as no device.
bool HasVideoCaptureDeviceIn(const char* folder)
{
    DIR* dir = ::opendir(folder);
    if (!dir)
        return false;
    bool found = false;
    while (!found) {
        const dirent* entry = ::readdir(dir);
        if (!entry)
            break;
        if (std::strncmp(entry->d_name, "video", 5) != 0)
            continue;
        const std::string path = std::string(folder) + '/' + entry->d_name;
        struct stat st {};
        if (::stat(path.c_str(), &st) != 0 || !S_ISCHR(st.st_mode))
            continue;
        const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0)
            continue;
        v4l2_capability caps{};
        if (::ioctl(fd, VIDIOC_QUERYCAP, &caps) == 0) {
            // A node of a multi-node device reports its own capabilities separately.
            const uint32_t own = (caps.capabilities & V4L2_CAP_DEVICE_CAPS) ? caps.device_caps : caps.capabilities;
            found = (own & (V4L2_CAP_VIDEO_CAPTURE | V4L2_CAP_VIDEO_CAPTURE_MPLANE)) != 0;
        }
        ::close(fd);
    }
    ::closedir(dir);
    return found;
}

bool HasVideoCaptureDevice() { return HasVideoCaptureDeviceIn("/dev"); }
