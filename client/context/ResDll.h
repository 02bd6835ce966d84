// The resource library: pictures (and the chat views' start pages) in the
// binary resource bundle "Quenry.rcc" of the program folder. A resource "name"
// of kind "type" is ":/<type>/<name>". Without the bundle every picture stays
// empty and the loaders say false.
#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

#include <optional>

class TImageList;

class TResDLL {
public:
    explicit TResDLL(QString path);
    ~TResDLL();
    TResDLL(const TResDLL&) = delete;
    TResDLL& operator=(const TResDLL&) = delete;

    // Registers the bundle unless it already is; a missing or unreadable file
    // leaves the object without a library.
    bool Open();
    bool Loaded() const { return FLoaded; }
    const QString& Path() const { return FPath; }

    // The resource's bytes; nullopt without a library. A resource the library
    // lacks throws std::runtime_error.
    std::optional<QByteArray> ResourceStream(const QString& name, const QString& type);

    bool LoadJpeg(QImage& picture, const QString& name, const QString& type);
    bool LoadBitmap(QImage& bitmap, const QString& name, const QString& type);
    bool LoadPng(QImage& picture, const QString& name, const QString& type);
    // The GIF's bytes (for an animation) after checking they decode.
    bool LoadGif(QByteArray& gif, const QString& name, const QString& type);
    // Cuts a bitmap resource into the list's cells (a missing one adds nothing).
    bool LoadImageStrip(TImageList& list, const QString& name, const QString& type);

private:
    bool Decode(QImage& out, const QString& name, const QString& type, const char* format);

    QString FPath;
    bool FLoaded = false;
};
