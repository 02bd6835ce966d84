// The choice of the one-click gift of the video views: four pictures of the room gifts marked
// simple, a count, and "确定" to make them the catalogue's default gift and count. A borderless
// tool window that goes away when it loses the focus; one for the whole program.
#pragma once

#include <QWidget>

#include <cstdint>
#include <vector>

class QComboBox;
class QLabel;
class QRadioButton;
class TGiftInfoManager;

class TfrmSimpleGift : public QWidget {
    Q_OBJECT

public:
    static constexpr int Choices = 4;

    explicit TfrmSimpleGift(TGiftInfoManager& roomGifts, QWidget* parent = nullptr);

    // "确定": the count and the checked picture's gift become the defaults; the window closes.
    void ConfirmAction();
    // The gift ids offered, at most four.
    const std::vector<int16_t>& Offered() const { return FOffered; }

    QComboBox* cbCount() const { return FCount; }
    QRadioButton* rbChoice(int index) const { return FChoices[static_cast<size_t>(index)]; }
    QLabel* imgChoice(int index) const { return FPictures[static_cast<size_t>(index)]; }

protected:
    void showEvent(QShowEvent* event) override;
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Collect();

    TGiftInfoManager& FCatalogue;
    bool FCollected = false;
    std::vector<int16_t> FOffered;
    QComboBox* FCount;
    std::vector<QLabel*> FPictures;
    std::vector<QRadioButton*> FChoices;
};
