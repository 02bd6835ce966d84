/*
 * Encodes a list of QImages as an in-memory GIF89a with giflib, and can save it to a file.
 * Quantize turns each frame into palette indices with its own map. Pixels below half opacity take
 * index 255, and the rest are blended onto the matte colour. The frame is then stored exactly when
 * it has at most 255 colours, or otherwise through giflib's quantizer, refined by per-entry means.
 * EncodeGif writes the screen descriptor and, for several frames, a loop extension. It then writes
 * a graphics control block and the image lines for each frame, returning an empty array on any
 * failure.
 */
#include "tools/art/GifWriter.h"

#include <QSaveFile>

#include <gif_lib.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <unordered_map>
#include <vector>

namespace {

// Both palette paths use only indices 0 to 254 for colours, so this index never clashes with a
// real colour.
constexpr int kTransparentIndex = 255;

int AppendToArray(GifFileType* gif, const GifByteType* data, int length)
{
    // giflib's output callback; UserData is the QByteArray given to EGifOpen, and returning the
    // full length reports success.
    static_cast<QByteArray*>(gif->UserData)->append(reinterpret_cast<const char*>(data), length);
    return length;
}

struct TGifCloser {
    // Closes the encoder on every early return of EncodeGif; on success the pointer is released
    // first so the final close can be checked.
    void operator()(GifFileType* gif) const
    {
        int error = 0;
        EGifCloseFile(gif, &error);
    }
};

struct TMapFree {
    void operator()(ColorMapObject* map) const { GifFreeMapObject(map); }
};

// One frame as palette indices with its own colour map.
struct TIndexedFrame {
    std::vector<GifByteType> Pixels;
    std::unique_ptr<ColorMapObject, TMapFree> Map;
};

// A picture of at most 255 colours keeps them exactly; false when it has more.
bool ExactPalette(const std::vector<GifByteType>& red, const std::vector<GifByteType>& green,
                  const std::vector<GifByteType>& blue, const std::vector<bool>& clear,
                  std::vector<GifByteType>& pixels, std::vector<GifColorType>& colours)
{
    std::unordered_map<uint32_t, GifByteType> index;
    for (size_t i = 0; i < pixels.size(); ++i) {
        if (clear[i]) {
            pixels[i] = kTransparentIndex;
            continue;
        }
        // Packs the blended RGB into 24 bits; indices are assigned in first-seen order, 0, 1, 2
        // and so on.
        const uint32_t key = uint32_t(red[i]) << 16 | uint32_t(green[i]) << 8 | blue[i];
        auto found = index.find(key);
        if (found == index.end()) {
            // With 255 colours already mapped, a new one would need index 255, so this gives up.
            // The quantizer then writes every pixel again, replacing the partial indices.
            if (index.size() == kTransparentIndex)
                return false;
            const auto next = static_cast<GifByteType>(index.size());
            colours[next] = GifColorType{red[i], green[i], blue[i]};
            found = index.emplace(key, next).first;
        }
        pixels[i] = found->second;
    }
    return true;
}

// The quantizer works on five bits a channel and so darkens every colour a little (white
// comes out 248): each entry becomes the mean of the pixels it stands for instead.
void RefinePalette(const std::vector<GifByteType>& red, const std::vector<GifByteType>& green,
                   const std::vector<GifByteType>& blue, const std::vector<bool>& clear,
                   const std::vector<GifByteType>& pixels, std::vector<GifColorType>& colours)
{
    // Three running sums per entry, one per channel; 64 bits cannot overflow for any image size a
    // QImage allows.
    std::vector<uint64_t> sums(256 * 3), counts(256);
    for (size_t i = 0; i < pixels.size(); ++i) {
        // Transparent pixels are left out, so each entry is the mean of visible pixels only;
        // entries no visible pixel uses keep the quantizer's colour.
        if (clear[i])
            continue;
        const size_t entry = pixels[i];
        sums[entry * 3] += red[i];
        sums[entry * 3 + 1] += green[i];
        sums[entry * 3 + 2] += blue[i];
        ++counts[entry];
    }
    for (size_t entry = 0; entry < 256; ++entry) {
        if (counts[entry] == 0)
            continue;
        const auto mean = [&](size_t channel) {
            // Rounds to nearest: a red sum of 497 over 2 pixels gives (497 + 1) / 2 = 249.
            return static_cast<GifByteType>((sums[entry * 3 + channel] + counts[entry] / 2) / counts[entry]);
        };
        colours[entry] = GifColorType{mean(0), mean(1), mean(2)};
    }
}

bool Quantize(const QImage& source, QRgb matte, TIndexedFrame& out)
{
    // Non-premultiplied ARGB32, so qRed and the other channel readers return straight colour
    // values for the blend.
    const QImage image = source.convertToFormat(QImage::Format_ARGB32);
    const int width = image.width();
    const int height = image.height();
    const size_t count = static_cast<size_t>(width) * static_cast<size_t>(height);
    std::vector<GifByteType> red(count), green(count), blue(count);
    std::vector<bool> clear(count);
    for (int y = 0; y < height; ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < width; ++x) {
            const size_t i = static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x);
            const QRgb p = line[x];
            const int a = qAlpha(p);
            clear[i] = a < 128;
            // Blends onto the matte: red 100 at alpha 200 over a white matte gives (100 * 200 +
            // 255 * 55) / 255 = 133.
            const auto blend = [a](int c, int m) { return static_cast<GifByteType>((c * a + m * (255 - a)) / 255); };
            red[i] = blend(qRed(p), qRed(matte));
            green[i] = blend(qGreen(p), qGreen(matte));
            blue[i] = blend(qBlue(p), qBlue(matte));
        }
    }

    std::vector<GifColorType> colours(256);
    out.Pixels.assign(count, 0);
    if (!ExactPalette(red, green, blue, clear, out.Pixels, colours)) {
        // An in/out count for the quantizer; asking for 255 keeps index 255 out of its output.
        int size = kTransparentIndex; // one slot stays free for the transparent index
        if (GifQuantizeBuffer(static_cast<unsigned>(width), static_cast<unsigned>(height), &size, red.data(),
                              green.data(), blue.data(), out.Pixels.data(), colours.data()) == GIF_ERROR)
            return false;
        RefinePalette(red, green, blue, clear, out.Pixels, colours);
        // The quantizer indexed transparent pixels like any others, so they are set to the
        // reserved index only after the refinement.
        for (size_t i = 0; i < count; ++i) {
            if (clear[i])
                out.Pixels[i] = kTransparentIndex;
        }
    }
    // Entry 255 gets the matte colour, so a viewer that ignores transparency shows the matte
    // there.
    colours[kTransparentIndex] = GifColorType{static_cast<GifByteType>(qRed(matte)), static_cast<GifByteType>(qGreen(matte)),
                                             static_cast<GifByteType>(qBlue(matte))};
    out.Map.reset(GifMakeMapObject(256, colours.data()));
    // A null map means creation failed, and the frame is reported as not encoded.
    return out.Map != nullptr;
}

} // namespace

QByteArray EncodeGif(const QList<QImage>& frames, int delayCs, QRgb matte)
{
    // An empty list or a null first frame gives an empty result, which WriteGif treats as failure.
    if (frames.isEmpty() || frames.first().isNull())
        return {};
    const QSize size = frames.first().size();

    QByteArray bytes;
    int error = 0;
    std::unique_ptr<GifFileType, TGifCloser> gif(EGifOpen(&bytes, AppendToArray, &error));
    if (!gif)
        return {};
    // true selects GIF89, which the transparency and loop extensions need.
    EGifSetGifVersion(gif.get(), true);
    // Colour resolution 8, background index 255, and no global map, because every frame carries
    // its own local map.
    if (EGifPutScreenDesc(gif.get(), size.width(), size.height(), 8, kTransparentIndex, nullptr) == GIF_ERROR)
        return {};

    if (frames.size() > 1) {
        // The NETSCAPE2.0 sub-block: 1, then a little-endian loop count of 0, meaning repeat
        // without end.
        static const GifByteType kLoopForever[] = {1, 0, 0};
        if (EGifPutExtensionLeader(gif.get(), APPLICATION_EXT_FUNC_CODE) == GIF_ERROR ||
            EGifPutExtensionBlock(gif.get(), 11, "NETSCAPE2.0") == GIF_ERROR ||
            EGifPutExtensionBlock(gif.get(), 3, kLoopForever) == GIF_ERROR ||
            EGifPutExtensionTrailer(gif.get()) == GIF_ERROR)
            return {};
    }

    for (const QImage& frame : frames) {
        TIndexedFrame indexed;
        // A frame of another size is stretched to the first frame's size, with no regard to its
        // aspect ratio.
        const QImage sized = frame.size() == size ? frame : frame.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        if (!Quantize(sized, matte, indexed))
            return {};

        GraphicsControlBlock control{};
        control.DisposalMode = DISPOSE_BACKGROUND; // each frame starts from a clear picture
        control.UserInputFlag = false;
        control.DelayTime = delayCs;
        control.TransparentColor = kTransparentIndex;
        GifByteType extension[4];
        // EGifGCBToExtension packs the control block into the four bytes it fills.
        const size_t length = EGifGCBToExtension(&control, extension);
        if (EGifPutExtension(gif.get(), GRAPHICS_EXT_FUNC_CODE, static_cast<int>(length), extension) == GIF_ERROR ||
            EGifPutImageDesc(gif.get(), 0, 0, size.width(), size.height(), false, indexed.Map.get()) == GIF_ERROR)
            return {};
        for (int y = 0; y < size.height(); ++y) {
            // Rows are sent one by one from the row-major index buffer.
            if (EGifPutLine(gif.get(), indexed.Pixels.data() + static_cast<size_t>(y) * static_cast<size_t>(size.width()),
                            size.width()) == GIF_ERROR)
                return {};
        }
    }

    // Released first so the deleter does not close the handle again after this explicit, checked
    // close.
    GifFileType* raw = gif.release();
    if (EGifCloseFile(raw, &error) == GIF_ERROR)
        return {};
    return bytes;
}

bool WriteGif(const QString& path, const QList<QImage>& frames, int delayCs, QRgb matte)
{
    const QByteArray bytes = EncodeGif(frames, delayCs, matte);
    if (bytes.isEmpty())
        return false;
    QSaveFile file(path);
    // QSaveFile replaces the path only on commit, so a failed write leaves any existing file as it
    // was.
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit();
}
