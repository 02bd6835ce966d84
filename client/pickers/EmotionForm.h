// The emotion picker: one tab per emotion tab of the catalogue, built once for the whole
// program and shown by whichever window wants an emotion; that window sets itself as the
// receiver before showing it.
#pragma once

#include "client/catalogues/EmotionManager.h"

#include <QWidget>

#include <functional>
#include <string>

class QLabel;
class QTabWidget;
class TframeEmotion;

class TfrmEmotion : public QWidget {
    Q_OBJECT
public:
    // Picture file name and tab number of the chosen emotion (GBK).
    using TReceiver = std::function<void(const std::string& fileName, const std::string& tabNumber)>;

    // Loads the catalogue from the folder unless it is loaded, and builds the tabs.
    TfrmEmotion(TEmotionManager& manager, const QString& folder, QWidget* parent = nullptr);

    void SetReceiver(TReceiver receiver) { FReceiver = std::move(receiver); }
    // Shows the picker at a screen point, kept on the screen.
    void ShowAt(const QPoint& screenPoint);

    int TabCount() const;
    TframeEmotion* Tab(int index) const;
    QTabWidget* Tabs() const { return FTabs; }

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void Build(TEmotionManager& manager);
    void Chosen(const std::string& fileName, const std::string& tabNumber);

    QString FFolder;
    QTabWidget* FTabs;
    QLabel* FLoading;
    TReceiver FReceiver;
};
