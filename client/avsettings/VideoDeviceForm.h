// "视频设备": the camera the mic uses, its live preview and its picture controls. The choice
// is stored as the camera's position (-1 for "禁用") with the camera's id beside it.
#pragma once

#include <QDialog>

#include <memory>

#include "client/media/AVSettings.h"

struct TAVWindowsContext;
class IPreviewSources;
class TCameraPreview;
class TDeviceCombo;
class TVideoView;
class QPushButton;

class TfrmVideoWizzard : public QDialog {
    Q_OBJECT
public:
    TfrmVideoWizzard(TAVWindowsContext& context, QWidget* parent = nullptr);
    ~TfrmVideoWizzard() override;

    TDeviceCombo* DeviceList() const { return FDevice; }
    TVideoView* Preview() const { return FView; }
    QPushButton* AdjustButton() const { return FAdjust; }

    void accept() override;

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void Restart();
    void Adjust();

    TAVWindowsContext& FContext;
    std::unique_ptr<IPreviewSources> FSources;
    TDeviceCombo* FDevice = nullptr;
    TVideoView* FView = nullptr;
    QPushButton* FAdjust = nullptr;
    TCameraPreview* FPreview = nullptr;
};

// Writes the camera choice to "AVSet.ini" and to the per-user store.
bool StoreCamera(TAVSettings& settings, const QString& userRegistry, const TDeviceChoice& choice);
