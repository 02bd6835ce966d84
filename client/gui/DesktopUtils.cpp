/*
 * Opens web addresses and local files through QDesktopServices. It also measures how far the
 * visible cursor shape reaches below its hot spot. The measurement finds the lowest painted row in
 * the cursor's mask or pixmap. When the shape cannot be read, it falls back to a height taken from
 * XCURSOR_SIZE and scaled by the primary screen's pixel ratio.
 */
#include "client/gui/DesktopUtils.h"

#include "shared/GbkText.h"

#include <QBitmap>
#include <QCursor>
#include <QDesktopServices>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <QUrl>

#include <algorithm>
#include <cmath>

bool OpenUrl(std::string_view address)
{
    // The text is GBK-decoded and trimmed and then parsed tolerantly. After that, only an http or
    // https address that has a host is passed on.
    const QUrl url(FromGbk(address).trimmed(), QUrl::TolerantMode);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https")) ||
        url.host().isEmpty())
        return false;
    return QDesktopServices::openUrl(url);
}

bool OpenLocalFile(const QString& path)
{
    const QFileInfo info(path);
    if (path.isEmpty() || !info.exists())
        return false;
    // The path is made absolute before it is turned into a file URL.
    return QDesktopServices::openUrl(QUrl::fromLocalFile(info.absoluteFilePath()));
}

namespace {

qreal DevicePixelRatio()
{
    const QScreen* screen = qGuiApp ? QGuiApplication::primaryScreen() : nullptr;
    // A missing screen or a ratio below 1 counts as 1, so the division in SystemCursorHeight never
    // enlarges the size or divides by zero.
    return screen ? std::max<qreal>(screen->devicePixelRatio(), 1.0) : 1.0;
}

// Lowest row holding a visible pixel, or -1.
int LowestVisibleRow(const QImage& image, bool mono)
{
    for (int y = image.height() - 1; y >= 0; --y) {
        for (int x = 0; x < image.width(); ++x) {
            // In a mono mask, index 1 marks a set bit; in the ARGB image, any nonzero alpha counts
            // as visible.
            if (mono ? image.pixelIndex(x, y) == 1 : qAlpha(image.pixel(x, y)) != 0)
                return y;
        }
    }
    return -1;
}

} // namespace

int SystemCursorHeight()
{
    bool ok = false;
    const int size = qEnvironmentVariableIntValue("XCURSOR_SIZE", &ok);
    // Unparsable sizes and sizes outside 8..512 fall back to 24. For example, XCURSOR_SIZE=48 at
    // ratio 2 gives 24 logical pixels.
    const int devicePixels = ok && size >= 8 && size <= 512 ? size : 24;
    return static_cast<int>(std::lround(devicePixels / DevicePixelRatio()));
}

int CursorHeightMargin(const QCursor& cursor)
{
    // Only bitmap cursors expose readable images; shape cursors use the system height.
    if (!qGuiApp || cursor.shape() != Qt::BitmapCursor)
        return SystemCursorHeight();
    int lowest = -1;
    qreal ratio = 1.0;
    const QBitmap mask = cursor.mask();
    if (!mask.isNull()) {
        lowest = LowestVisibleRow(mask.toImage().convertToFormat(QImage::Format_Mono), true);
    } else {
        const QPixmap pixmap = cursor.pixmap();
        if (!pixmap.isNull()) {
            ratio = pixmap.devicePixelRatio();
            lowest = LowestVisibleRow(pixmap.toImage().convertToFormat(QImage::Format_ARGB32), false);
        }
    }
    if (lowest < 0)
        return SystemCursorHeight();
    // The lowest row is converted to logical pixels before the hot spot is subtracted. For
    // example, lowest row 31 at ratio 2 gives 16 rows, and a hot spot y of 2 leaves 14. The result
    // is clamped to 0 when the hot spot lies below the shape.
    const int rows = static_cast<int>(std::lround((lowest + 1) / ratio)) - cursor.hotSpot().y();
    return std::max(rows, 0);
}

int CursorHeightMargin()
{
    const QCursor* override = qGuiApp ? QGuiApplication::overrideCursor() : nullptr;
    return override ? CursorHeightMargin(*override) : SystemCursorHeight();
}
