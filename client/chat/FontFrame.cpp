/*
 * The font bar builds a font-name box, a size box, three checkable style buttons and a colour
 * button showing a swatch, and keeps the font both as TFontSettings and as its description text.
 * SetFontText parses a description, stores it rewritten, and puts it into the controls while
 * FShowing is set, so nothing is reported. A change the member makes goes through ControlsChanged
 * or ColorClick into FFont. Changed then rebuilds the text, reads it back, and passes it to
 * OnChangeFont.
 */
#include "client/chat/FontFrame.h"

#include "shared/GbkText.h"

#include <QColorDialog>
#include <QComboBox>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QPixmap>
#include <QToolButton>

namespace {

// The sizes offered; a size from a description that is not listed is added by SelectItem.
const QStringList FontSizes = {QStringLiteral("8"),  QStringLiteral("9"),  QStringLiteral("10"), QStringLiteral("11"),
                               QStringLiteral("12"), QStringLiteral("14"), QStringLiteral("16"), QStringLiteral("18")};

// The caption is drawn in the style the button toggles, by calling the QFont setter through the
// member pointer, so &QFont::setBold gives a bold "B".
QToolButton* StyleButton(const QString& caption, QWidget* parent, void (QFont::*style)(bool))
{
    auto* button = new QToolButton(parent);
    button->setText(caption);
    button->setCheckable(true);
    button->setAutoRaise(true);
    QFont font = button->font();
    (font.*style)(true);
    button->setFont(font);
    return button;
}

// Red is in the low byte and blue in the third, so 0x0000FF gives pure red; the high byte is
// ignored.
QColor ColourOf(uint32_t value)
{
    return QColor(value & 0xFF, (value >> 8) & 0xFF, (value >> 16) & 0xFF);
}

// The inverse of ColourOf, without alpha: QColor(0, 128, 255) gives 0xFF8000, which is 16744448.
uint32_t ValueOf(const QColor& colour)
{
    return static_cast<uint32_t>(colour.red()) | static_cast<uint32_t>(colour.green()) << 8 |
           static_cast<uint32_t>(colour.blue()) << 16;
}

// Selects the item with this text, adding it first when the list lacks it (a font that is
// not installed here, a size typed into the settings file).
void SelectItem(QComboBox& box, const QString& text)
{
    int index = box.findText(text);
    if (index < 0) {
        box.insertItem(0, text);
        index = 0;
    }
    box.setCurrentIndex(index);
}

}  // namespace

TframeFont::TframeFont(QWidget* parent)
    : QWidget(parent),
      ChooseColour([this](const QColor& current) -> std::optional<QColor> {
          const QColor chosen = QColorDialog::getColor(current, this);
          if (!chosen.isValid()) return std::nullopt;
          return chosen;
      }),
      FFontName(new QComboBox(this)),
      FFontSize(new QComboBox(this)),
      FBold(StyleButton(QStringLiteral("B"), this, &QFont::setBold)),
      FItalic(StyleButton(QStringLiteral("I"), this, &QFont::setItalic)),
      FUnderline(StyleButton(QStringLiteral("U"), this, &QFont::setUnderline)),
      FColor(new QToolButton(this))
{
    // Only the installed families are listed; another name is inserted at the top when shown.
    FFontName->addItems(QFontDatabase::families());
    FFontName->setMinimumContentsLength(12);
    FFontName->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    FFontSize->addItems(FontSizes);
    FColor->setAutoRaise(true);
    FColor->setToolTip(QStringLiteral("颜色"));

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(2, 1, 2, 1);
    layout->setSpacing(2);
    layout->addWidget(FFontName);
    layout->addWidget(FFontSize);
    layout->addWidget(FBold);
    layout->addWidget(FItalic);
    layout->addWidget(FUnderline);
    layout->addWidget(FColor);
    layout->addStretch();

    // The default description is shown before the signals are connected, so the start reports
    // nothing.
    SetFontText(FontTextOf(TFontSettings{}));

    connect(FFontName, &QComboBox::currentIndexChanged, this, &TframeFont::ControlsChanged);
    connect(FFontSize, &QComboBox::currentIndexChanged, this, &TframeFont::ControlsChanged);
    for (QToolButton* button : {FBold, FItalic, FUnderline})
        connect(button, &QToolButton::toggled, this, &TframeFont::ControlsChanged);
    connect(FColor, &QToolButton::clicked, this, &TframeFont::ColorClick);
}

void TframeFont::SetFontText(std::string_view text)
{
    // Parsing and rewriting normalise the text: "Arial,abc" becomes "Arial,9,0,0,0,0".
    FFont = ParseFontText(text);
    FText = FontTextOf(FFont);
    ShowFont();
}

void TframeFont::ShowFont()
{
    // setCurrentIndex and setChecked emit signals when they change a control; the flag keeps
    // ControlsChanged from reading a half-updated font.
    FShowing = true;
    SelectItem(*FFontName, FromGbk(FFont.Name));
    SelectItem(*FFontSize, QString::number(FFont.Size));
    FBold->setChecked(FFont.Bold);
    FItalic->setChecked(FFont.Italic);
    FUnderline->setChecked(FFont.Underline);
    PaintColourButton();
    FShowing = false;
}

void TframeFont::PaintColourButton()
{
    QPixmap swatch(14, 14);
    swatch.fill(ColourOf(FFont.Colour));
    FColor->setIcon(QIcon(swatch));
}

void TframeFont::ControlsChanged()
{
    if (FShowing) return;
    FFont.Name = ToGbk(FFontName->currentText());
    // A size text that is not a number gives 0, which Changed turns into 9. The colour is not read
    // from any control; it stays in FFont.
    FFont.Size = FFontSize->currentText().toInt();
    FFont.Bold = FBold->isChecked();
    FFont.Italic = FItalic->isChecked();
    FFont.Underline = FUnderline->isChecked();
    Changed();
}

void TframeFont::ColorClick()
{
    // The owner may replace the colour chooser or empty it; with none, the button does nothing.
    if (!ChooseColour) return;
    const std::optional<QColor> chosen = ChooseColour(ColourOf(FFont.Colour));
    // A cancelled choice changes nothing and reports nothing.
    if (!chosen || !chosen->isValid()) return;
    FFont.Colour = ValueOf(*chosen);
    PaintColourButton();
    Changed();
}

void TframeFont::Changed()
{
    // The text is what goes to the settings file: read back through the same rules.
    FText = FontTextOf(FFont);
    // Read back so FFont matches the saved text, e.g. an empty name becomes the default name.
    FFont = ParseFontText(FText);
    if (OnChangeFont) OnChangeFont(FText);
}
