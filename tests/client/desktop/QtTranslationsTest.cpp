// Qt's standard dialogs and menus speak the program's language.
#include <QAction>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "client/desktop/QtTranslations.h"
#include "tests/client/GuiTestSupport.h"

namespace {

class QtTranslations : public ::testing::Test {
protected:
    // Installed once for the suite on the test application, and the install must report success.
    static void SetUpTestSuite() { ASSERT_TRUE(InstallQtTranslations(TestApp())); }
};

TEST_F(QtTranslations, StandardButtonsAreChinese)
{
    QDialogButtonBox box(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    // The '&' mnemonic markers are removed before the caption is compared.
    EXPECT_EQ(box.button(QDialogButtonBox::Ok)->text().remove(QLatin1Char('&')), QStringLiteral("确定"));
    EXPECT_EQ(box.button(QDialogButtonBox::Cancel)->text().remove(QLatin1Char('&')), QStringLiteral("取消"));
}

TEST_F(QtTranslations, TextBoxMenuIsChinese)
{
    QLineEdit edit;
    std::unique_ptr<QMenu> menu(edit.createStandardContextMenu());
    ASSERT_FALSE(menu->actions().isEmpty());
    for (QAction* action : menu->actions()) {
        if (action->isSeparator()) continue;
        // Every caption holds a Chinese character (the shortcut letter may stay Latin).
        const QString text = action->text();
        // 0x4E00 begins the CJK Unified Ideographs block, and any character at or above it counts.
        EXPECT_TRUE(std::any_of(text.begin(), text.end(), [](QChar c) { return c.unicode() >= 0x4E00; }))
            << text.toStdString();
    }
}

} // namespace
