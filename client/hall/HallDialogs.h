// The hall's small windows: the room-creation hint, the hidden-entry question
// and the exit box.
#pragma once

#include <QDialog>
#include <QPointer>
#include <QTimer>

#include <functional>

class QCheckBox;
class QLabel;
class QPushButton;
class TgQuenry;

// Borderless "creating the room" hint over the hall, with a 15 s time-out.
class TfrmLoginHint : public QDialog {
    Q_OBJECT

public:
    TfrmLoginHint(TgQuenry& quenry, QWidget* hall);

    void SetText(const QString& text);
    // Remembers the room window and starts the time-out.
    void Watch(QWidget* room);
    QWidget* Watched() const { return FWatched; }
    // Called when the time-out fires while a room is watched (before the room closes).
    void SetOnTimeOver(std::function<void()> onTimeOver) { FOnTimeOver = std::move(onTimeOver); }
    // Called whenever the hint hides.
    void SetOnHidden(std::function<void()> onHidden) { FOnHidden = std::move(onHidden); }

    QLabel* imgBack;
    QLabel* lbText;
    QTimer tmrTimeOver;

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void tmrTimeOverTimer();

    QPointer<QWidget> FWatched;
    std::function<void()> FOnTimeOver;
    std::function<void()> FOnHidden;
};

// "Enter hidden?" with a "do not ask again" tick box: result 1 (yes) or 7 (no).
class TfrmHideLogon : public QDialog {
    Q_OBJECT

public:
    explicit TfrmHideLogon(QWidget* owner);
    QLabel* lbText;
    QPushButton* btnYes;
    QPushButton* btnNo;
    QCheckBox* ckNoPrompt;
};

// The exit box: result 1 exits, 6 changes the account; anything else cancels.
class TfrmExitMsg : public QDialog {
    Q_OBJECT

public:
    TfrmExitMsg(TgQuenry& quenry, QWidget* owner);
    QPushButton* btnExit;
    QPushButton* btnChangeAccount;
};
