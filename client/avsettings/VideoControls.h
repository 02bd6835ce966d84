// The picture controls a camera offers (brightness, contrast, exposure ...), read and set
// through the camera's driver.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

struct TVideoControl {
    enum class TType { Integer, Boolean, Menu };
    uint32_t Id = 0;
    std::string Name;
    TType Type = TType::Integer;
    int Minimum = 0;
    int Maximum = 0;
    int Step = 1;
    int Default = 0;
    int Value = 0;
    std::vector<std::pair<int, std::string>> Items;  // a menu's values and names
};

class IVideoControls {
public:
    virtual ~IVideoControls() = default;
    // The controls that can be set now, in the driver's order.
    virtual std::vector<TVideoControl> Controls() = 0;
    virtual bool Set(uint32_t id, int value) = 0;
};

// A V4L2 camera by its device path ("/dev/video0").
class TV4l2Controls : public IVideoControls {
public:
    explicit TV4l2Controls(const std::string& devicePath);
    ~TV4l2Controls() override;
    TV4l2Controls(const TV4l2Controls&) = delete;
    TV4l2Controls& operator=(const TV4l2Controls&) = delete;

    bool IsOpen() const { return FFd >= 0; }
    const std::string& Error() const { return FError; }

    std::vector<TVideoControl> Controls() override;
    bool Set(uint32_t id, int value) override;

private:
    int FFd = -1;
    std::string FError;
};

// The controls of a camera known by its catalogue id; nullptr when it is not a V4L2 device.
std::unique_ptr<IVideoControls> OpenVideoControls(const std::string& cameraId);
