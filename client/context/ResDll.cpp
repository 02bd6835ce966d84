/*
 * Loads pictures from the resource bundle. The constructor registers the bundle, and Open retries
 * the registration on later calls while it has not succeeded. ResourceStream reads
 * ":/<type>/<name>". Decode checks the leading bytes against the requested format, forces that
 * format on the image reader, and turns every exception into false. The typed loaders, the GIF
 * byte loader and the strip cutter are thin wrappers over Decode. The bundle is unregistered only
 * when it was registered.
 */
#include "client/context/ResDll.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <QResource>

#include <exception>
#include <stdexcept>

#include "client/gui/ImageList.h"

namespace {

// The reader would take any format it recognises; a picture asked for as
// one kind must be that kind.
bool HasSignature(const QByteArray& data, const char* format)
{
    const QByteArrayView f(format);
    // Each known format is compared with its fixed leading bytes; any other format name is
    // rejected.
    if (f == "jpeg") return data.startsWith("\xFF\xD8\xFF");
    if (f == "bmp") return data.startsWith("BM");
    if (f == "gif") return data.startsWith("GIF87a") || data.startsWith("GIF89a");
    if (f == "png") return data.startsWith("\x89PNG\r\n\x1A\n");
    return false;
}

}  // namespace

TResDLL::TResDLL(QString path) : FPath(std::move(path))
{
    Open();
}

TResDLL::~TResDLL()
{
    if (FLoaded) QResource::unregisterResource(FPath);
}

bool TResDLL::Open()
{
    if (FLoaded) return true;
    // A missing file leaves FLoaded false, so each later call checks the file again.
    if (!QFile::exists(FPath)) return false;
    FLoaded = QResource::registerResource(FPath);
    return FLoaded;
}

std::optional<QByteArray> TResDLL::ResourceStream(const QString& name, const QString& type)
{
    if (!Open()) return std::nullopt;
    QFile f(QStringLiteral(":/") + type + QLatin1Char('/') + name);
    // The exception reaches callers of ResourceStream; Decode catches it and returns false.
    if (!f.open(QIODevice::ReadOnly))
        throw std::runtime_error("Resource " + name.toStdString() + " not found");
    return f.readAll();
}

bool TResDLL::Decode(QImage& out, const QString& name, const QString& type, const char* format)
{
    try {
        auto data = ResourceStream(name, type);
        if (!data || !HasSignature(*data, format)) return false;
        // The buffer reads the local copy, which outlives the reader.
        QBuffer buffer(&*data);
        QImageReader reader(&buffer, format);
        // With the signature check above, data of another kind can no longer be decoded as this
        // format.
        reader.setDecideFormatFromContent(false);
        QImage image = reader.read();
        if (image.isNull()) return false;
        out = std::move(image);
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

bool TResDLL::LoadJpeg(QImage& picture, const QString& name, const QString& type)
{
    return Decode(picture, name, type, "jpeg");
}

bool TResDLL::LoadPng(QImage& picture, const QString& name, const QString& type)
{
    return Decode(picture, name, type, "png");
}

bool TResDLL::LoadBitmap(QImage& bitmap, const QString& name, const QString& type)
{
    return Decode(bitmap, name, type, "bmp");
}

bool TResDLL::LoadGif(QByteArray& gif, const QString& name, const QString& type)
{
    QImage first;
    if (!Decode(first, name, type, "gif")) return false;
    // Reads the bytes a second time, after Decode has proven they exist and decode as GIF.
    gif = *ResourceStream(name, type);
    return true;
}

bool TResDLL::LoadImageStrip(TImageList& list, const QString& name, const QString& type)
{
    QImage strip;
    // A failed load leaves a null image, and whether anything was added depends on AddStrip's
    // count, where more than 0 means true.
    if (!LoadBitmap(strip, name, type)) strip = QImage();
    return list.AddStrip(strip) > 0;
}
