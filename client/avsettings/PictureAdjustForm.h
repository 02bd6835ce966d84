// "画质调节": the camera's picture controls, each set at once as it is moved; "默认值" puts
// every control back to the driver's default.
#pragma once

#include <QDialog>

#include <memory>
#include <vector>

#include "client/avsettings/VideoControls.h"

class QWidget;

class TfrmPictureAdjust : public QDialog {
    Q_OBJECT
public:
    // controls may be null: the camera offers none.
    TfrmPictureAdjust(std::unique_ptr<IVideoControls> controls, QWidget* parent = nullptr);

    // The editor of a control by its name (tests).
    QWidget* Editor(const QString& name) const;

private:
    void Reload();
    void Defaults();

    std::unique_ptr<IVideoControls> FControls;
    QWidget* FRows = nullptr;
    std::vector<std::pair<TVideoControl, QWidget*>> FEditors;
};
