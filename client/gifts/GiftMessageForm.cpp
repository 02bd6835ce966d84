/*
 * Builds and runs the dialog that sends one receiver either a gift with an attached message or, in
 * world mode, a world prop. The constructor fills an icon list from the catalogue and keeps
 * FOffered in step with its rows. Prepare resets the form for a receiver before each showing.
 * SendAction checks the chosen row and the count, cuts the message, passes everything to OnSend
 * and closes.
 */
#include "client/gifts/GiftMessageForm.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

#include "client/gifts/GiftFormParts.h"
#include "client/gifts/GiftInfoManager.h"
#include "client/gifts/GiftRules.h"
#include "client/catalogues/CatalogueXml.h"
#include "shared/GbkText.h"

TfrmGiftMessage::TfrmGiftMessage(const TGiftInfoManager& catalogue, bool world, QWidget* parent)
    : QDialog(parent), FWorld(world)
{
    setObjectName(world ? QStringLiteral("frmWorldGiftProp") : QStringLiteral("frmGiftAttachMessage"));
    setWindowTitle(world ? QStringLiteral("世界道具") : QStringLiteral("赠言"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("选择礼物："), this));
    FGifts = new QListWidget(this);
    FGifts->setObjectName(QStringLiteral("lvGift"));
    FGifts->setViewMode(QListView::IconMode);
    FGifts->setMovement(QListView::Static);
    FGifts->setResizeMode(QListView::Adjust);
    FGifts->setIconSize(QSize(TGiftInfoManager::PictureSize, TGiftInfoManager::PictureSize));
    FGifts->setGridSize(QSize(43, 54));
    FGifts->setTextElideMode(Qt::ElideRight);
    FGifts->setStyleSheet(QStringLiteral("QListWidget::item:selected { background: #B1E0F8; color: black; }"));
    FGifts->setMinimumHeight(120);
    const std::vector<TGiftInfo>& gifts = catalogue.Gifts();
    for (size_t i = 0; i < gifts.size(); ++i) {
        const TGiftInfo& gift = gifts[i];
        // The room form offers only group 5 gifts of the message type, while the world form offers
        // the whole catalogue.
        if (!world && !(gift.GroupId == 5 && gift.Type == GiftTypeMessage)) continue;
        auto* item = new QListWidgetItem(GiftCaption(gift), FGifts);
        // Pictures() runs parallel to Gifts(), so index i gives this gift's picture; a null image
        // leaves the item without an icon.
        if (!catalogue.Pictures()[i].isNull()) item->setIcon(QIcon(QPixmap::fromImage(catalogue.Pictures()[i])));
        item->setToolTip(GiftPriceHint(gift));
        // FOffered holds pointers into the catalogue's vector, so the catalogue must outlive the
        // form and must not load more gifts while the form is in use.
        FOffered.push_back(&gift);
    }
    layout->addWidget(FGifts);

    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("赠予用户："), this), 0, 0);
    FReceiver = new QLabel(this);
    FReceiver->setObjectName(QStringLiteral("lbReceiver"));
    grid->addWidget(FReceiver, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("添加赠言：(限20个字)"), this), 1, 0);
    FMessage = new QLineEdit(this);
    FMessage->setObjectName(QStringLiteral("edtMessage"));
    // At most 40 bytes of the wire's code page, cut on a character boundary.
    connect(FMessage, &QLineEdit::textEdited, this, [this](const QString& text) {
        const std::string gbk = ToGbk(text);
        // If the member's edit makes the text longer than the limit in GBK bytes, it is cut on a
        // character boundary and put back.
        if (gbk.size() > static_cast<size_t>(GiftMessageMaxBytes))
            FMessage->setText(FromGbk(CutGbk(gbk, GiftMessageMaxBytes)));
    });
    grid->addWidget(FMessage, 1, 1);
    grid->addWidget(new QLabel(world ? QStringLiteral("赠予数量：") : QStringLiteral("数量："), this), 2, 0);
    FCount = NewGiftCountBox(false, this);
    grid->addWidget(FCount, 2, 1);
    if (world) {
        grid->addWidget(new QLabel(QStringLiteral("发送平台："), this), 3, 0);
        auto* platforms = new QHBoxLayout;
        for (const QString& name : {QStringLiteral("全站房间"), QStringLiteral("大厅横幅")}) {
            auto* box = new QCheckBox(name, this);
            box->setChecked(true);
            box->setEnabled(false);
            platforms->addWidget(box);
        }
        grid->addLayout(platforms, 3, 1);
    }
    layout->addLayout(grid);
    layout->addWidget(new QLabel(QStringLiteral("请确定赠予对象和数量："), this));
    FHint = NewGiftHintLabel("lbHint", this);
    layout->addWidget(FHint);
    FSend = AddGiftButtons(layout, QStringLiteral("发送"), "btnSend", this);
    connect(FSend, &QPushButton::clicked, this, &TfrmGiftMessage::SendAction);
}

void TfrmGiftMessage::Prepare(uint32_t receiverId, std::string_view receiverName)
{
    FReceiverId = receiverId;
    const QString name = FromGbk(receiverName);
    // The world form shows the name with the id in brackets, so a receiver with id 1001 appears as
    // "name(1001)".
    FReceiver->setText(FWorld ? QStringLiteral("%1(%2)").arg(name).arg(receiverId) : name);
    FMessage->clear();
    FHint->clear();
    FCount->setCurrentIndex(0);
    // The edit text is set as well as the index, so a count typed during the last use does not
    // linger.
    FCount->setEditText(GiftCountItems(false).first());
    if (FGifts->count() > 0) FGifts->setCurrentRow(0);
}

void TfrmGiftMessage::SendAction()
{
    const int row = FGifts->currentRow();
    // Nothing is sent when no row is chosen.
    if (row < 0 || row >= static_cast<int>(FOffered.size())) return;
    const TGiftCount count = ReadGiftCount(FCount->currentText());
    if (count.Kind != TGiftCount::TKind::Send) {
        // A refused count shows the shared refusal text, and any other count that cannot be sent
        // shows the zero-count hint.
        FHint->setText(count.Kind == TGiftCount::TKind::Refused ? GiftCountRefusal()
                                                                  : QStringLiteral("赠送数量不能为0"));
        return;
    }
    // The message is cut to the byte limit again and its blanks are trimmed, however the text got
    // into the box.
    const std::string message = TrimBlanks(CutGbk(ToGbk(FMessage->text()), GiftMessageMaxBytes));
    if (OnSend) OnSend(FReceiverId, FOffered[static_cast<size_t>(row)]->GiftId, message, count.Count);
    // After a valid count the dialog closes, even when no OnSend is set.
    close();
}
