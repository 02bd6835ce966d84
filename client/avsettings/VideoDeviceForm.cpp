/*
 * Shows the camera list with "禁用" as its last entry, a live 176×144 preview of the selected
 * camera, and a button that opens the picture controls for that camera; on accept it stores the
 * choice. Every preview start goes through Restart, which first stops the running preview and then
 * starts the selected camera only while the dialog is visible. Showing the dialog and each device
 * change call Restart, while hiding and destruction stop the preview. StoreCamera writes the
 * choice both to the settings object and to the per-user ini file.
 */
#include "client/avsettings/VideoDeviceForm.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "client/avsettings/AVWindowsContext.h"
#include "client/avsettings/DeviceCombo.h"
#include "client/avsettings/DeviceTests.h"
#include "client/avsettings/PictureAdjustForm.h"
#include "client/media/MediaHub.h"
#include "client/media/VideoView.h"
#include "shared/IniFile.h"
#include "shared/UserRegistry.h"

// The settings write and the ini write are both attempted, and the result is true only when both
// succeed.
bool StoreCamera(TAVSettings& settings, const QString& userRegistry, const TDeviceChoice& choice)
{
    const bool ok = settings.SetDevice(TDeviceKind::Camera, choice);
    TIniFile registry(userRegistry);
    // The ini write sits on the left of the && so it runs even when the settings write has already
    // failed.
    return registry.WriteInteger(UserRegistrySection, "VideoDrvIndex", choice.Index) && ok;
}

TfrmVideoWizzard::TfrmVideoWizzard(TAVWindowsContext& context, QWidget* parent)
    : QDialog(parent), FContext(context), FSources(context.Sources())
{
    setWindowTitle(QStringLiteral("视频设备"));
    setFixedSize(340, 291);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("请选择您的视频设备"), this));
    FDevice = new TDeviceCombo(context.Hub.Devices(), TDeviceKind::Camera, QStringLiteral("禁用"),
                               TDeviceCombo::TNone::Last, this);
    layout->addWidget(FDevice);
    auto* middle = new QHBoxLayout;
    FView = new TVideoView(this);
    FView->setFixedSize(176, 144);
    middle->addWidget(FView);
    middle->addWidget(new QLabel(QStringLiteral("提示：你可以通过\n画质调节优化图像\n质量，调节完成后\n需要重新进入聊天\n室才能生效。"), this));
    layout->addLayout(middle);
    auto* buttons = new QHBoxLayout;
    FAdjust = new QPushButton(QStringLiteral("画质调节"), this);
    auto* ok = new QPushButton(QStringLiteral("确定"), this);
    auto* cancel = new QPushButton(QStringLiteral("取消"), this);
    buttons->addWidget(FAdjust);
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
    // The preview shares FSources, so it can only run while the dialog still holds that source
    // list.
    FPreview = new TCameraPreview(*FSources, FView, this);

    // The stored camera: its id first, then its position; "禁用" when it is gone.
    std::vector<std::string> ids;
    for (const auto& e : FDevice->Entries()) ids.push_back(e.Id);
    const TDevicePick pick = PickDevice(ids, context.Hub.Settings().Device(TDeviceKind::Camera), TDeviceKind::Camera);
    // Any pick other than a found device selects position -1, which is the "禁用" entry.
    FDevice->SelectPosition(pick.What == TDevicePick::Device ? pick.Position : -1);

    // The stored camera was selected before this connection exists, so that selection does not
    // call Restart; showEvent starts the first preview.
    connect(FDevice, &TDeviceCombo::DeviceChanged, this, &TfrmVideoWizzard::Restart);
    connect(FAdjust, &QPushButton::clicked, this, &TfrmVideoWizzard::Adjust);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

TfrmVideoWizzard::~TfrmVideoWizzard()
{
    // Stops the camera before the dialog's child widgets, including the preview and its view, are
    // destroyed.
    FPreview->Stop();
}

void TfrmVideoWizzard::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Runs after the base showEvent so that isVisible() in Restart already reads true.
    Restart();
}

void TfrmVideoWizzard::hideEvent(QHideEvent* event)
{
    FPreview->Stop();
    QDialog::hideEvent(event);
}

void TfrmVideoWizzard::Restart()
{
    // Stopping first means a device switch never leaves the old camera running; with "禁用" the
    // preview stays stopped and the adjust button is disabled.
    FPreview->Stop();
    const auto device = FDevice->Device();
    FAdjust->setEnabled(device.has_value());
    // The visibility check keeps a DeviceChanged signal that arrives while the dialog is hidden
    // from opening the camera.
    if (device && isVisible()) FPreview->Start(FDevice->Choice());
}

void TfrmVideoWizzard::Adjust()
{
    const auto device = FDevice->Device();
    if (!device) return;
    // The adjust dialog is owned by this window, opened window-modal with open(), and deletes
    // itself when closed.
    auto* dialog = new TfrmPictureAdjust(FContext.VideoControls(device->Id), this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->open();
}

void TfrmVideoWizzard::accept()
{
    // The result of StoreCamera is not checked, so the dialog closes as accepted even if a write
    // fails.
    StoreCamera(FContext.Hub.Settings(), FContext.UserRegistry, FDevice->Choice());
    QDialog::accept();
}
