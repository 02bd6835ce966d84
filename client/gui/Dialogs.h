// Every modal question the shell asks goes through this object, so a test can
// answer it instead of a person.
#pragma once

#include <QString>

class QDialog;
class QWidget;

enum class TBoxIcon { None, Information, Warning, Error, Question };
enum class TBoxButtons { Ok, YesNo };

// Results as the original platform numbers them.
inline constexpr int BoxOk = 1;
inline constexpr int BoxCancel = 2;
inline constexpr int BoxYes = 6;
inline constexpr int BoxNo = 7;

class TDialogs {
public:
    virtual ~TDialogs() = default;

    // defaultNo: No is the default button of a Yes/No box.
    virtual int MessageBox(QWidget* parent, const QString& text, const QString& caption, TBoxIcon icon,
                           TBoxButtons buttons = TBoxButtons::Ok, bool defaultNo = false);
    // A one-line input box; false when cancelled.
    // secret: the typed text is not shown.
    virtual bool InputQuery(QWidget* parent, const QString& caption, const QString& prompt, QString& value,
                            bool secret = false);
    // Shows a window modally and returns its result.
    virtual int ExecModal(QDialog* dialog);
};
