// The font bar: font name, size, colour, bold, italic and underline of a chat edit, kept as
// a font description text. Each change the member makes is reported with the new text.
#pragma once

#include "client/chat/FontText.h"

#include <QColor>
#include <QWidget>

#include <functional>
#include <optional>
#include <string>

class QComboBox;
class QToolButton;

using TOnChangeFont = std::function<void(const std::string& text)>;

class TframeFont : public QWidget {
    Q_OBJECT

public:
    explicit TframeFont(QWidget* parent = nullptr);

    // Takes a description (GBK) into the controls; reports nothing.
    void SetFontText(std::string_view text);
    // The description of the controls' font.
    const std::string& FontText() const { return FText; }
    const TFontSettings& Font() const { return FFont; }

    QToolButton* btnBold() const { return FBold; }
    QToolButton* btnItalic() const { return FItalic; }
    QToolButton* btnUnderline() const { return FUnderline; }
    QToolButton* btnColor() const { return FColor; }
    QComboBox* cmbFontName() const { return FFontName; }
    QComboBox* cmbFontSize() const { return FFontSize; }

    // A change made by the member: the new description.
    TOnChangeFont OnChangeFont;
    // Asks the member for a colour; nothing when cancelled. A colour dialog by default.
    std::function<std::optional<QColor>(const QColor& current)> ChooseColour;

private:
    void ShowFont();
    void ControlsChanged();
    void ColorClick();
    void Changed();
    void PaintColourButton();

    TFontSettings FFont;
    std::string FText;
    bool FShowing = false;

    QComboBox* FFontName;
    QComboBox* FFontSize;
    QToolButton* FBold;
    QToolButton* FItalic;
    QToolButton* FUnderline;
    QToolButton* FColor;
};
