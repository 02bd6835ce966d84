// The program context: everything program-wide the windows share (program
// folder, the member's fonts and line, the word filter, the resource library
// and its picture lists, the skins, the mask flags, the dialogs and the
// password vault). Created once at start-up and handed to every window.
#pragma once

#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "client/gifts/GiftInfoManager.h"
#include "client/catalogues/ColorWordManager.h"
#include "client/catalogues/EmotionManager.h"
#include "client/chat/MaskOffSet.h"
#include "client/gui/Dialogs.h"
#include "client/gui/ImageList.h"
#include "client/context/ResDll.h"
#include "client/seals/SealList.h"
#include "client/context/UserFont.h"

class IPasswordVault;
class QWebEngineProfile;
class TMediaHub;
class TSecureWebProfile;
class TfrmEmotion;
class TfrmSimpleGift;

class TgQuenry {
public:
    // Builds the context from the program folder's files: resource library,
    // skins, word filter and picture strips.
    TgQuenry();
    ~TgQuenry();
    TgQuenry(const TgQuenry&) = delete;
    TgQuenry& operator=(const TgQuenry&) = delete;

    QString ProgramFolderPath;
    TUserFont UserFonts;
    std::vector<std::string> WordFilter;  // GBK words of "Filter.txt", in file order
    uint16_t UserLine = 0;
    QString UserConfigPath;
    QString CurrentAccount;

    TResDLL ResDll;
    TImageList imgLstUserOrder{16, 16};
    TImageList FaceList{40, 40, QColor(0xFF, 0xFF, 0xE1)};
    TImageList imgLstMicro{16, 16};
    TImageList imgLstNavigation{42, 41};
    TImageList imgSeal{65, 32};
    TImageList PngSeal{45, 22};
    TImageList pngUserList{12, 12};
    // Style sheets: skinData2 for the room window's frame, skinData1 for the rest.
    QString skinData1;
    QString skinData2;

    TMaskOffSet MaskOffSet;

    // The emotion and colour-word catalogues, empty until first loaded: the emotion picker
    // loads the emotions, the first room window the colour words.
    TEmotionManager EmotionCatalogue;
    TColorWordManager ColorWordCatalogue;
    // The program's one emotion picker over the program folder's "emotions", built on the
    // first call (the hall's creation); every window that offers emotions shows it.
    TfrmEmotion& EmotionPicker();
    // The seal catalogue, read when the first room window opens.
    TSealList Seals{PngSeal, imgSeal};

    // The readers of the two gift catalogues ("GiftItem\gift.xml" and
    // "GiftItem\WorldGift.xml"), set by the catalogues' owner; the hall's
    // loader thread runs them once at start-up.
    std::function<void(const QString& path)> GiftCatalogueReader;
    std::function<void(const QString& path)> WorldGiftCatalogueReader;
    // The two gift catalogues the readers fill: room gifts and world props.
    TGiftInfoManager GiftCatalogue;
    TGiftInfoManager WorldGiftCatalogue;
    // Waits until the loader thread has filled the gift catalogues; returns at once when no
    // loader runs. Every reader of the catalogues calls it first.
    void WaitForGiftCatalogues() const
    {
        if (FGiftCatalogueWait) FGiftCatalogueWait();
    }
    void SetGiftCatalogueWait(std::function<void()> wait) { FGiftCatalogueWait = std::move(wait); }
    // The program's one choice of the one-click gift, built on first use.
    TfrmSimpleGift& SimpleGiftPicker();

    TDialogs& Dialogs() { return *FDialogs; }
    void SetDialogs(std::unique_ptr<TDialogs> dialogs);
    IPasswordVault& Vault() { return *FVault; }
    void SetVault(std::unique_ptr<IPasswordVault> vault);
    // The browser profile of the service's pages (kept in memory only).
    QWebEngineProfile* WebProfile();
    // The locked-down browser profile of the chat views and every other HTML
    // view of the rooms (made on first use, after the application object).
    TSecureWebProfile& ChatProfile();
    // The program's media (playback mix, capture, devices, "AVSet.ini"), made on first use by
    // a mic slot; the windows' engines are gone before the context.
    TMediaHub& MediaHub();
    TMediaHub* MediaHubIfMade() const { return FMediaHub.get(); }

    // Reads "Filter.txt"; throws std::runtime_error when it cannot be read.
    static std::vector<std::string> LoadWordFilter(const QString& path);

private:
    void LoadPictures();

    std::unique_ptr<TDialogs> FDialogs;
    std::unique_ptr<IPasswordVault> FVault;
    QWebEngineProfile* FWebProfile = nullptr;
    std::unique_ptr<TSecureWebProfile> FChatProfile;
    std::unique_ptr<TfrmEmotion> FEmotionPicker;
    std::function<void()> FGiftCatalogueWait;
    std::unique_ptr<TfrmSimpleGift> FSimpleGift;
    std::unique_ptr<TMediaHub> FMediaHub;
};
