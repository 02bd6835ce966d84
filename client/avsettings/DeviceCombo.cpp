/*
 * Shows FEntries plus one "none" item, placed first or last; ItemOf and DevicePosition translate
 * between device positions and combo rows. Refill rebuilds everything when the catalogue changes,
 * re-selecting the previous device by id.
 */
#include "client/avsettings/DeviceCombo.h"

#include <QSignalBlocker>

TDeviceCombo::TDeviceCombo(TDeviceCatalogue& devices, TDeviceKind kind, const QString& none, TNone where, QWidget* parent)
    : QComboBox(parent), FDevices(devices), FKind(kind), FNone(none), FWhere(where)
{
    Refill();
    connect(&FDevices, &TDeviceCatalogue::Changed, this, &TDeviceCombo::Refill);
    connect(this, &QComboBox::currentIndexChanged, this, &TDeviceCombo::DeviceChanged);
}

int TDeviceCombo::ItemOf(int position) const
{
    const int count = int(FEntries.size());
    // Out-of-range positions, -1 included, select the none item: row 0 when it is first, row count
    // when last, e.g. three devices with none last gives row 3.
    if (position < 0 || position >= count) return FWhere == TNone::First ? 0 : count;
    return FWhere == TNone::First ? position + 1 : position;
}

int TDeviceCombo::DevicePosition() const
{
    const int item = currentIndex();
    // With none first, row 0 maps to -1 and row 1 to device 0.
    const int position = FWhere == TNone::First ? item - 1 : item;
    return position >= 0 && position < int(FEntries.size()) ? position : -1;
}

std::optional<TDeviceEntry> TDeviceCombo::Device() const
{
    const int p = DevicePosition();
    if (p < 0) return std::nullopt;
    return FEntries[p];
}

TDeviceChoice TDeviceCombo::Choice() const
{
    TDeviceChoice c;
    c.Stored = true;
    c.Index = DevicePosition();
    if (const auto d = Device()) c.Id = d->Id;
    return c;
}

void TDeviceCombo::SelectPosition(int position)
{
    setCurrentIndex(ItemOf(position));
}

void TDeviceCombo::Refill()
{
    const std::optional<TDeviceEntry> before = Device();
    // An empty combo means this is the first fill, from the constructor.
    const bool first = count() == 0;
    std::vector<TDeviceEntry> entries = FDevices.Devices(FKind);
    int keep = -1;
    for (int i = 0; before && i < int(entries.size()); ++i)
        if (entries[i].Id == before->Id) keep = i;
    {
        // Blocking signals keeps clear() and re-adding from firing DeviceChanged for indexes that
        // are only transient.
        const QSignalBlocker block(this);
        FEntries = std::move(entries);
        clear();
        if (FWhere == TNone::First) addItem(FNone);
        for (const auto& e : FEntries) addItem(QString::fromStdString(e.Name));
        if (FWhere == TNone::Last) addItem(FNone);
        // A new list starts on its first device.
        SelectPosition(first ? 0 : keep);
    }
    setEnabled(!FEntries.empty());
    // keep is at least 0 only when a device was chosen before, so after the first fill the signal
    // fires only when the chosen device vanished.
    const bool changed = first ? false : (before.has_value() != (keep >= 0));
    if (changed) Q_EMIT DeviceChanged();
}
