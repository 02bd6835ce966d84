/*
 * Saves a list of images as one GIF through giflib. Every frame is converted to 32-bit RGB, and
 * all their pixels are counted into 15-bit colour buckets. The 256 most used buckets, each
 * averaged, become the single global palette. Each pixel is mapped to the nearest palette entry,
 * with a cache per bucket, and written line by line. With more than one frame, a looping extension
 * and a delay per frame are added. Returns false on empty input or on any giflib failure.
 */
#include "GifWriter.h"

#include <gif_lib.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <unordered_map>

namespace {

// Keeps the top 5 bits of each channel, red highest: (255, 128, 8) gives 31<<10 | 16<<5 | 1 =
// 32257, so indices span 0..32767.
int Bucket(QRgb c)
{
    return (qRed(c) >> 3) << 10 | (qGreen(c) >> 3) << 5 | (qBlue(c) >> 3);
}

}  // namespace

bool WriteGif(const QString& path, const std::vector<QImage>& input, int delayCs)
{
    if (input.empty()) return false;
    std::vector<QImage> frames;
    // RGB32 lets each scan line be read as QRgb values; the size of the first frame is used for
    // all frames.
    for (const QImage& f : input) frames.push_back(f.convertToFormat(QImage::Format_RGB32));
    const int w = frames.front().width();
    const int h = frames.front().height();

    // Popularity palette over 15-bit buckets, each entry the mean of its bucket.
    std::vector<uint64_t> count(32768, 0), sr(32768, 0), sg(32768, 0), sb(32768, 0);
    for (const QImage& f : frames)
        for (int y = 0; y < h; ++y) {
            const auto* line = reinterpret_cast<const QRgb*>(f.constScanLine(y));
            for (int x = 0; x < w; ++x) {
                const int b = Bucket(line[x]);
                ++count[b];
                sr[b] += qRed(line[x]);
                sg[b] += qGreen(line[x]);
                sb[b] += qBlue(line[x]);
            }
        }
    std::vector<int> order;
    for (int b = 0; b < 32768; ++b)
        if (count[b]) order.push_back(b);
    // Most used first; buckets with equal counts may come out in any order.
    std::sort(order.begin(), order.end(), [&](int a, int b) { return count[a] > count[b]; });
    if (order.size() > 256) order.resize(256);
    // Unused slots stay black, since the colour map always has 256 entries.
    std::vector<GifColorType> palette(256, GifColorType{0, 0, 0});
    for (std::size_t i = 0; i < order.size(); ++i) {
        const int b = order[i];
        palette[i] = GifColorType{static_cast<GifByteType>(sr[b] / count[b]), static_cast<GifByteType>(sg[b] / count[b]),
                                  static_cast<GifByteType>(sb[b] / count[b])};
    }
    // Cached by bucket: every later colour in a bucket gets the entry chosen for the first colour
    // seen in it, not its own nearest.
    std::unordered_map<int, uint8_t> nearest;
    auto indexOf = [&](QRgb c) -> uint8_t {
        const int b = Bucket(c);
        if (auto it = nearest.find(b); it != nearest.end()) return it->second;
        int best = 0;
        long bestDistance = -1;
        for (std::size_t i = 0; i < order.size(); ++i) {
            const long dr = qRed(c) - palette[i].Red, dg = qGreen(c) - palette[i].Green, db = qBlue(c) - palette[i].Blue;
            // Weighted squared distance with green counting most; only the first order.size()
            // entries are searched, never the black padding.
            const long d = dr * dr * 3 + dg * dg * 4 + db * db * 2;
            if (bestDistance < 0 || d < bestDistance) {
                bestDistance = d;
                best = static_cast<int>(i);
            }
        }
        nearest.emplace(b, static_cast<uint8_t>(best));
        return static_cast<uint8_t>(best);
    };

    int error = 0;
    GifFileType* gif = EGifOpenFileName(path.toLocal8Bit().constData(), false, &error);
    if (!gif) return false;
    EGifSetGifVersion(gif, true);
    ColorMapObject* map = GifMakeMapObject(256, palette.data());
    bool ok = EGifPutScreenDesc(gif, w, h, 8, 0, map) == GIF_OK;
    if (ok && frames.size() > 1) {
        // The NETSCAPE2.0 block: sub-block 1 with a loop count of 0, which means repeat forever.
        unsigned char loop[3] = {1, 0, 0};
        ok = EGifPutExtensionLeader(gif, APPLICATION_EXT_FUNC_CODE) == GIF_OK &&
             EGifPutExtensionBlock(gif, 11, "NETSCAPE2.0") == GIF_OK && EGifPutExtensionBlock(gif, 3, loop) == GIF_OK &&
             EGifPutExtensionTrailer(gif) == GIF_OK;
    }
    std::vector<GifPixelType> row(static_cast<std::size_t>(w));
    for (const QImage& f : frames) {
        if (!ok) break;
        if (frames.size() > 1) {
            GraphicsControlBlock gcb{};
            gcb.DisposalMode = DISPOSE_DO_NOT;
            gcb.UserInputFlag = false;
            gcb.DelayTime = delayCs;
            gcb.TransparentColor = NO_TRANSPARENT_COLOR;
            GifByteType ext[4];
            EGifGCBToExtension(&gcb, ext);
            ok = EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, 4, ext) == GIF_OK;
        }
        ok = ok && EGifPutImageDesc(gif, 0, 0, w, h, false, nullptr) == GIF_OK;
        for (int y = 0; ok && y < h; ++y) {
            const auto* line = reinterpret_cast<const QRgb*>(f.constScanLine(y));
            for (int x = 0; x < w; ++x) row[static_cast<std::size_t>(x)] = indexOf(line[x]);
            ok = EGifPutLine(gif, row.data(), w) == GIF_OK;
        }
    }
    GifFreeMapObject(map);
    if (EGifCloseFile(gif, &error) != GIF_OK) ok = false;
    return ok;
}
