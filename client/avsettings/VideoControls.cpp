/*
 * Reads and writes a V4L2 camera's controls through ioctls on one open device file. The
 * constructor opens the path and checks that it answers VIDIOC_QUERYCAP, keeping an error text
 * otherwise; Controls walks the driver's list with the next-control flag, and Set writes one
 * value. OpenVideoControls accepts only /dev/ paths that open.
 */
#include "client/avsettings/VideoControls.h"

#include <fcntl.h>
#include <linux/videodev2.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace {

int Ioctl(int fd, unsigned long request, void* arg)
{
    int r;
    // Retries calls interrupted by a signal so EINTR is not taken as a failure.
    do r = ioctl(fd, request, arg);
    while (r < 0 && errno == EINTR);
    return r;
}

std::string Text(const __u8* s, size_t n)
{
    // strnlen bounds the copy at the array size, so a name without a terminating NUL stays inside
    // the array.
    return std::string(reinterpret_cast<const char*>(s), strnlen(reinterpret_cast<const char*>(s), n));
}

}  // namespace

TV4l2Controls::TV4l2Controls(const std::string& devicePath)
{
    FFd = ::open(devicePath.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
    if (FFd < 0) {
        FError = devicePath + ": " + std::strerror(errno);
        return;
    }
    v4l2_capability cap{};
    if (Ioctl(FFd, VIDIOC_QUERYCAP, &cap) < 0) {
        FError = devicePath + " is not a camera";
        ::close(FFd);
        FFd = -1;
    }
}

TV4l2Controls::~TV4l2Controls()
{
    if (FFd >= 0) ::close(FFd);
}

std::vector<TVideoControl> TV4l2Controls::Controls()
{
    std::vector<TVideoControl> out;
    if (FFd < 0) return out;
    v4l2_queryctrl q{};
    // The flag alone asks for the first control; ORing it onto each returned id asks for the next
    // one, until the ioctl fails at the end of the list.
    q.id = V4L2_CTRL_FLAG_NEXT_CTRL;
    while (Ioctl(FFd, VIDIOC_QUERYCTRL, &q) == 0) {
        const uint32_t id = q.id;
        q.id |= V4L2_CTRL_FLAG_NEXT_CTRL;
        if (q.flags & (V4L2_CTRL_FLAG_DISABLED | V4L2_CTRL_FLAG_READ_ONLY | V4L2_CTRL_FLAG_INACTIVE)) continue;
        TVideoControl c;
        switch (q.type) {
        case V4L2_CTRL_TYPE_INTEGER: c.Type = TVideoControl::TType::Integer; break;
        case V4L2_CTRL_TYPE_BOOLEAN: c.Type = TVideoControl::TType::Boolean; break;
        case V4L2_CTRL_TYPE_MENU: c.Type = TVideoControl::TType::Menu; break;
        // Any other control type is left out.
        default: continue;
        }
        c.Id = id;
        c.Name = Text(q.name, sizeof q.name);
        c.Minimum = q.minimum;
        c.Maximum = q.maximum;
        c.Step = q.step > 0 ? q.step : 1;
        c.Default = q.default_value;
        v4l2_control value{};
        value.id = id;
        // A control whose current value cannot be read is left out.
        if (Ioctl(FFd, VIDIOC_G_CTRL, &value) < 0) continue;
        c.Value = value.value;
        if (c.Type == TVideoControl::TType::Menu) {
            // Menu indices the driver rejects are skipped, so Items can have gaps: a menu 0..3
            // without 2 lists 0, 1 and 3.
            for (int i = q.minimum; i <= q.maximum; ++i) {
                v4l2_querymenu m{};
                m.id = id;
                m.index = uint32_t(i);
                if (Ioctl(FFd, VIDIOC_QUERYMENU, &m) == 0) c.Items.emplace_back(i, Text(m.name, sizeof m.name));
            }
        }
        out.push_back(std::move(c));
    }
    return out;
}

bool TV4l2Controls::Set(uint32_t id, int value)
{
    if (FFd < 0) return false;
    v4l2_control c{};
    c.id = id;
    c.value = value;
    return Ioctl(FFd, VIDIOC_S_CTRL, &c) == 0;
}

std::unique_ptr<IVideoControls> OpenVideoControls(const std::string& cameraId)
{
    // rfind from position 0 tests only for the "/dev/" prefix.
    if (cameraId.rfind("/dev/", 0) != 0) return nullptr;
    auto c = std::make_unique<TV4l2Controls>(cameraId);
    if (!c->IsOpen()) return nullptr;
    return c;
}
