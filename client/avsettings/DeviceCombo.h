// A device list of the settings windows: the catalogue's devices of one kind in system order,
// with "无" before them or "禁用" after them, kept current while devices come and go (the
// chosen device stays chosen when others appear or vanish).
#pragma once

#include <QComboBox>

#include <optional>
#include <string>
#include <vector>

#include "client/media/DeviceCatalogue.h"

class TDeviceCombo : public QComboBox {
    Q_OBJECT
public:
    enum class TNone { First, Last };
    TDeviceCombo(TDeviceCatalogue& devices, TDeviceKind kind, const QString& none, TNone where, QWidget* parent = nullptr);

    const std::vector<TDeviceEntry>& Entries() const { return FEntries; }
    // The position of the chosen device among the devices, -1 for the "none" entry.
    int DevicePosition() const;
    std::optional<TDeviceEntry> Device() const;
    // For "AVSet.ini": the position (-1 for none) and the device's id.
    TDeviceChoice Choice() const;
    void SelectPosition(int position);

Q_SIGNALS:
    // The chosen device changed, by the member or because it vanished.
    void DeviceChanged();

private:
    void Refill();
    int ItemOf(int position) const;

    TDeviceCatalogue& FDevices;
    TDeviceKind FKind;
    QString FNone;
    TNone FWhere;
    std::vector<TDeviceEntry> FEntries;
};
