/*
 * Builds one editor row per camera control from IVideoControls and writes each change to the
 * driver at once. The constructor lays out a row area with the reset and close buttons, then
 * Reload rebuilds the rows from the controls' current values. Defaults writes each control's
 * default and calls Reload again, so FEditors matches the rows shown.
 */
#include "client/avsettings/PictureAdjustForm.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSlider>
#include <QVBoxLayout>

TfrmPictureAdjust::TfrmPictureAdjust(std::unique_ptr<IVideoControls> controls, QWidget* parent)
    : QDialog(parent), FControls(std::move(controls))
{
    setWindowTitle(QStringLiteral("画质调节"));
    auto* layout = new QVBoxLayout(this);
    FRows = new QWidget(this);
    layout->addWidget(FRows);
    auto* buttons = new QDialogButtonBox(this);
    QPushButton* defaults = buttons->addButton(QStringLiteral("默认值"), QDialogButtonBox::ResetRole);
    QPushButton* close = buttons->addButton(QStringLiteral("关闭"), QDialogButtonBox::RejectRole);
    connect(defaults, &QPushButton::clicked, this, &TfrmPictureAdjust::Defaults);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    layout->addWidget(buttons);
    Reload();
    // Reload has already run, so an empty FEditors means there are no controls, or FControls is
    // null, and the reset button is disabled.
    defaults->setEnabled(!FEditors.empty());
}

QWidget* TfrmPictureAdjust::Editor(const QString& name) const
{
    for (const auto& [c, w] : FEditors)
        if (QString::fromStdString(c.Name) == name) return w;
    return nullptr;
}

void TfrmPictureAdjust::Reload()
{
    // Deleting the old layout lets a new QFormLayout install itself on FRows; the row widgets and
    // the labels the form created are children of FRows, so they are deleted by hand.
    delete FRows->layout();
    qDeleteAll(FRows->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly));
    FEditors.clear();
    auto* form = new QFormLayout(FRows);
    const std::vector<TVideoControl> controls = FControls ? FControls->Controls() : std::vector<TVideoControl>{};
    if (controls.empty()) {
        form->addRow(new QLabel(QStringLiteral("这台摄像机没有可调节的画质。"), FRows));
        return;
    }
    for (const TVideoControl& c : controls) {
        QWidget* editor = nullptr;
        const uint32_t id = c.Id;
        switch (c.Type) {
        case TVideoControl::TType::Integer: {
            auto* s = new QSlider(Qt::Horizontal, FRows);
            s->setRange(c.Minimum, c.Maximum);
            s->setSingleStep(c.Step);
            // Each editor gets its value before its signal is connected, so filling in the current
            // value sends nothing to the driver; the lambdas capture id, not the loop reference c.
            s->setValue(c.Value);
            s->setMinimumWidth(200);
            connect(s, &QSlider::valueChanged, this, [this, id](int v) { FControls->Set(id, v); });
            editor = s;
            break;
        }
        case TVideoControl::TType::Boolean: {
            auto* b = new QCheckBox(FRows);
            b->setChecked(c.Value != 0);
            connect(b, &QCheckBox::toggled, this, [this, id](bool on) { FControls->Set(id, on ? 1 : 0); });
            editor = b;
            break;
        }
        case TVideoControl::TType::Menu: {
            auto* m = new QComboBox(FRows);
            for (const auto& [value, name] : c.Items) {
                m->addItem(QString::fromStdString(name), value);
                // The first addItem already makes index 0 current, so a value matching no item
                // shows the first item.
                if (value == c.Value) m->setCurrentIndex(m->count() - 1);
            }
            connect(m, &QComboBox::currentIndexChanged, this, [this, id, m](int) {
                FControls->Set(id, m->currentData().toInt());
            });
            editor = m;
            break;
        }
        }
        form->addRow(QString::fromStdString(c.Name), editor);
        FEditors.emplace_back(c, editor);
    }
}

void TfrmPictureAdjust::Defaults()
{
    if (!FControls) return;
    // Results of Set are ignored; the rows are rebuilt rather than updated, so the new values
    // reach fresh editors without their change handlers writing back to the driver.
    for (const auto& [c, w] : FEditors) FControls->Set(c.Id, c.Default);
    // Controls may depend on each other (automatic exposure): read them all back.
    Reload();
}
