/*
 * Builds the program-wide context. The constructor registers the resource bundle, reads the two
 * skins and "Filter.txt", and cuts the picture strips. The web profiles, media hub, emotion picker
 * and one-click gift picker are made lazily by their accessors and owned here. The gift readers
 * are lambdas bound to this object that fill the two catalogues. SimpleGiftPicker waits on the
 * catalogue loader before it reads them. Dialogs and vault start as defaults and can be replaced
 * through their setters.
 */
#include "client/context/Quenry.h"

#include <QFile>
#include <QWebEngineProfile>

#include <exception>
#include <stdexcept>

#include "client/gifts/SimpleGiftForm.h"
#include "client/media/MediaHub.h"
#include "client/pickers/EmotionForm.h"
#include "client/web/SecureWebProfile.h"
#include "client/context/PasswordVault.h"
#include "client/context/WebPages.h"
#include "shared/APIUtils.h"
#include "shared/ProgramFolder.h"

namespace {

// Empty when the path does not resolve or the file cannot be opened, so a missing skin means no
// style sheet.
QString ReadSkin(const QString& relative)
{
    const QString path = ResolveProgramPath(relative);
    if (path.isEmpty()) return {};
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return {};
    return QString::fromUtf8(f.readAll());
}

}  // namespace

// The ResDll member registers the bundle as it is built, so LoadPictures in the body can already
// read it.
TgQuenry::TgQuenry()
    : ProgramFolderPath(ProgramFolder()),
      ResDll(ProgramFolder() + QStringLiteral("Quenry.rcc")),
      FDialogs(std::make_unique<TDialogs>()),
      FVault(std::make_unique<TKeychainVault>())
{
    // Both readers capture this, so they may only run while the context is alive.
    GiftCatalogueReader = [this](const QString& path) { GiftCatalogue.LoadCatalogue(path); };
    WorldGiftCatalogueReader = [this](const QString& path) { WorldGiftCatalogue.LoadCatalogue(path); };
    skinData1 = ReadSkin(QStringLiteral("SkinRes/Default/skin1.qss"));
    skinData2 = ReadSkin(QStringLiteral("SkinRes/Default/skin2.qss"));
    // When the filter file cannot be read, LoadWordFilter throws and LoadPictures is skipped, so
    // the picture lists stay empty too.
    try {
        QString filter = ResolveProgramPath(QStringLiteral("Filter.txt"));
        // Falls back to the expected path so that the thrown message names the file that was
        // missing.
        if (filter.isEmpty()) filter = ProgramFolderPath + QStringLiteral("Filter.txt");
        WordFilter = LoadWordFilter(filter);
        LoadPictures();
    } catch (const std::exception& e) {
        // Like any unhandled error: logged, never shown; the picture lists stay empty.
        WriteLog(e.what());
    }
}

TgQuenry::~TgQuenry()
{
    // Releases the media hub, then the emotion picker, then the web profile, the only member held
    // by a raw pointer. All of this happens before the other members are destroyed.
    FMediaHub.reset();
    FEmotionPicker.reset();
    delete FWebProfile;
}

TSecureWebProfile& TgQuenry::ChatProfile()
{
    // Made on first use, so no profile exists until a view asks for one.
    if (!FChatProfile) FChatProfile = std::make_unique<TSecureWebProfile>();
    return *FChatProfile;
}

TMediaHub& TgQuenry::MediaHub()
{
    if (!FMediaHub) FMediaHub = std::make_unique<TMediaHub>(ProgramFolderPath + QStringLiteral("AVSet.ini"));
    return *FMediaHub;
}

void TgQuenry::LoadPictures()
{
    // UserLevel and UserOrder both go into imgLstUserOrder: the level cells come first, followed
    // by the order cells.
    ResDll.LoadImageStrip(imgLstUserOrder, QStringLiteral("UserLevel"), QStringLiteral("BMP"));
    ResDll.LoadImageStrip(imgLstUserOrder, QStringLiteral("UserOrder"), QStringLiteral("BMP"));
    ResDll.LoadImageStrip(imgLstNavigation, QStringLiteral("HallNavigation"), QStringLiteral("BMP"));
    ResDll.LoadImageStrip(imgLstMicro, QStringLiteral("MicroType"), QStringLiteral("BMP"));
    ResDll.LoadImageStrip(FaceList, QStringLiteral("UserHead"), QStringLiteral("BMP"));
    QImage badge;
    // Added only when it decodes; otherwise pngUserList stays empty.
    if (ResDll.LoadPng(badge, QStringLiteral("UserListBadge"), QStringLiteral("PNG"))) pngUserList.Add(badge);
}

std::vector<std::string> TgQuenry::LoadWordFilter(const QString& path)
{
    const QString& found = path;
    QFile f(found);
    if (!f.open(QIODevice::ReadOnly))
        throw std::runtime_error("Cannot open file \"" + found.toStdString() + "\". " + f.errorString().toStdString());
    std::vector<std::string> words;
    // Trailing carriage returns are cut, so CRLF files work. For example "abc\r\n\r\nxyz" gives
    // "abc\r", "\r" and "xyz", which become the words "abc" and "xyz". The bytes are kept as they
    // are in the file.
    for (QByteArray line : f.readAll().split('\n')) {
        if (line.endsWith('\r')) line.chop(1);
        // An empty word would match everywhere.
        if (!line.isEmpty()) words.emplace_back(line.constData(), static_cast<std::size_t>(line.size()));
    }
    return words;
}

void TgQuenry::SetDialogs(std::unique_ptr<TDialogs> dialogs)
{
    // The old object is destroyed here, so a reference taken earlier from Dialogs() no longer
    // refers to a live object.
    FDialogs = std::move(dialogs);
}

void TgQuenry::SetVault(std::unique_ptr<IPasswordVault> vault)
{
    FVault = std::move(vault);
}

TfrmSimpleGift& TgQuenry::SimpleGiftPicker()
{
    // The picker is built over GiftCatalogue, so the catalogue must be filled first.
    WaitForGiftCatalogues();
    if (!FSimpleGift) FSimpleGift = std::make_unique<TfrmSimpleGift>(GiftCatalogue);
    return *FSimpleGift;
}

TfrmEmotion& TgQuenry::EmotionPicker()
{
    if (!FEmotionPicker) FEmotionPicker = std::make_unique<TfrmEmotion>(EmotionCatalogue, EmotionFolderPath());
    return *FEmotionPicker;
}

QWebEngineProfile* TgQuenry::WebProfile()
{
    // Made once and kept until the destructor deletes it.
    if (!FWebProfile) FWebProfile = NewServicePageProfile();
    return FWebProfile;
}
