// The program-wide seal catalogue of "Seal\seal.ini": one record per seal,
// keyed by its seal number (kind x 1000 + id), with its pictures beside the
// catalogue. The room turns the seal numbers of users into indexes of the
// shared PNG picture list, loading each PNG on first use.
#pragma once

#include <QString>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

class TImageList;

struct TSealRecord {
    int32_t Number = 0;
    int32_t Id = 101;
    int16_t Kind = 1;
    std::string Name;  // GBK, at most 20 bytes
    int32_t Price = 500;
    int32_t Duration = 50;  // minutes
    int BitmapIndex = -1;   // in the bitmap list, -1 when the entry has no bitmap
    int PngIndex = -1;      // in the PNG list, -1 until loaded
    bool PngTried = false;
};

class TSealList {
public:
    // pngs: the shared seal pictures of the user list; bitmaps: those of the seal window.
    TSealList(TImageList& pngs, TImageList& bitmaps);

    // Reads the catalogue under the folder unless the list already holds seals.
    void LoadSeals(const QString& sealFolder);
    // The PNG index of a listed seal number above 0 (loading its picture on
    // first request when the file exists), else -1.
    int SealPicture(int32_t number);

    bool Empty() const { return FSeals.empty(); }
    const TSealRecord* Find(int32_t number) const;
    // In catalogue order.
    std::vector<const TSealRecord*> Seals() const;

private:
    TImageList& FPngs;
    TImageList& FBitmaps;
    QString FFolder;
    std::map<int32_t, TSealRecord> FSeals;
    std::vector<int32_t> FOrder;
};
