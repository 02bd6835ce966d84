/*
 * THtmlChatEdit drives an editing web page through numbered operations. Run queues each operation
 * with the next generation, and Flush sends the queue as SolvaneEdit.run calls once the page has
 * reported ready. The page answers through TChatEditBridge, which is reached over the QWebChannel
 * as "bridge". Its reports replace FBodyHtml, a mirror of the content, unless they predate the
 * latest operation. The program's own setters update the mirror at once, so length and read-out
 * answer before the page reports. ConvertedContent caches the conversion of the mirror, and a
 * crashed page is reloaded empty.
 */
#include "client/chat/HtmlChatEdit.h"

#include "client/chat/ChatEditBridge.h"
#include "client/chat/ChatText.h"
#include "client/web/SecurePage.h"
#include "shared/APIUtils.h"
#include "shared/GbkText.h"

#include <QAction>
#include <QClipboard>
#include <QCursor>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QKeyEvent>
#include <QMenu>
#include <QMessageBox>
#include <QWebChannel>
#include <QWebEngineScript>

namespace {

// Counted in QString characters, not GBK bytes.
constexpr int PasteLimit = 2048;

const std::string& DefaultFontStyle()
{
    // Wraps sent messages until ApplyFont replaces it.
    static const std::string style = Utf8ToGbk("font:10pt 宋体; color:#000000");
    return style;
}

// Text as the browser writes it inside an element.
QString EscapeText(const QString& text)
{
    // toHtmlEscaped leaves the non-breaking space alone; writing it as the browser does keeps the
    // mirror converting the same as a page report.
    QString out = text.toHtmlEscaped();
    out.replace(QChar(0xA0), QLatin1String("&nbsp;"));
    return out;
}

}  // namespace

void TChatEditBridge::changed(int generation, const QString& bodyHtml, bool hasText)
{
    FEdit.PageChanged(generation, bodyHtml, hasText);
}

// The mirror is taken before PageEnter, so the length check sees everything typed before Enter.
void TChatEditBridge::enter(int generation, const QString& bodyHtml, bool hasText)
{
    FEdit.PageChanged(generation, bodyHtml, hasText);
    FEdit.PageEnter();
}

// A paste from the page goes through PasteClipboard, so the same limit and checks apply.
void TChatEditBridge::paste()
{
    FEdit.PasteClipboard();
}

void TChatEditBridge::ready(bool hasFrame)
{
    FEdit.PageReady(hasFrame);
}

THtmlChatEdit::THtmlChatEdit(TSecureWebProfile& profile, QWidget* parent)
    : TSecureWebView(profile, parent),
      OnWarning([this](const QString& text, const QString& caption) {
          QMessageBox::warning(this, caption, text);
      }),
      FFontStyle(DefaultFontStyle()),
      FBridge(new TChatEditBridge(*this, this)),
      FChannel(new QWebChannel(this))
{
    // The channel and scripts are set up before the start page loads last, so they are in place
    // for its first load.
    FChannel->registerObject(QStringLiteral("bridge"), FBridge);
    SecurePage()->setWebChannel(FChannel, QWebEngineScript::ApplicationWorld);
    SecurePage()->InstallScripts({QStringLiteral(":/qtwebchannel/qwebchannel.js"), QStringLiteral("edit.js")});
    // A crashed render process resets the state and reloads the editor.
    connect(SecurePage(), &QWebEnginePage::renderProcessTerminated, this, [this] { PageCrashed(); });
    BuildMenu();
    SecurePage()->LoadStartPage(QStringLiteral("editor"));
}

void THtmlChatEdit::BuildMenu()
{
    FMenu = new QMenu(this);
    FSelectAllItem = FMenu->addAction(QStringLiteral("全选(Ctrl+A)"), this, &THtmlChatEdit::SelectAll);
    FCopyItem = FMenu->addAction(QStringLiteral("复制(Ctrl+C)"), this, &THtmlChatEdit::Copy);
    FMenu->addAction(QStringLiteral("粘贴(Ctrl+V)"), this, &THtmlChatEdit::PasteClipboard);
    FCutItem = FMenu->addAction(QStringLiteral("剪切(Ctrl+X)"), this, &THtmlChatEdit::Cut);
    FClearItem = FMenu->addAction(QStringLiteral("清除(Ctrl+Q)"), this, &THtmlChatEdit::ClearEdit);
    AssignMenuHotkeys(*FMenu);
}

std::string THtmlChatEdit::ReadChatInfo()
{
    DebugLine("ReadChatInfo outerHtml:" + ToGbk(FBodyHtml));
    // Converted before the editor is emptied: a failure must not lose the message.
    QString text = ConvertedContent();
    // ClearEdit also empties the mirror; text was already converted above.
    ClearEdit();
    text = FinishChatText(text);
    if (text.isEmpty()) DebugLine("ReadChatInfo Result:");
    return ToGbk(text);
}

std::string THtmlChatEdit::GetChatHtml()
{
    std::string text = ReadChatInfo();
    if (text.empty()) return text;
    // With the default style, "hi" becomes <FONT STYLE="font:10pt 宋体; color:#000000">hi</FONT> in
    // GBK.
    text = "<FONT STYLE=\"" + FFontStyle + "\">" + text + "</FONT>";
    DebugLine("ReadChatInfo Result:" + text);
    return text;
}

int THtmlChatEdit::TextLength() const
{
    // A count of GBK bytes, taken from the cached conversion.
    return GbkLength(ConvertedContent());
}

const QString& THtmlChatEdit::ConvertedContent() const
{
    if (!FConverted || FConvertedFrom != FBodyHtml) {
        // Cleared before converting: if ConvertChatHtml throws, the next call converts again
        // rather than returning old text.
        FConverted = false;
        FConvertedText = ConvertChatHtml(FBodyHtml);
        FConvertedFrom = FBodyHtml;
        FConverted = true;
    }
    return FConvertedText;
}

void THtmlChatEdit::InsertImage(const QString& folder, const QString& fileName)
{
    FImagePath = folder;
    // The path is HTML-escaped, so a quote in it becomes &quot; and stays inside the attribute.
    InsertHtmlText(QStringLiteral("<img src=\"%1\">").arg((folder + fileName).toHtmlEscaped()));
}

void THtmlChatEdit::InsertHtml(std::string_view html)
{
    InsertHtmlText(FromGbk(html));
}

void THtmlChatEdit::InsertHtmlText(const QString& html)
{
    // The mirror is not touched; it changes when the page reports the insertion.
    Run(QStringLiteral("insert"), html);
}

void THtmlChatEdit::SetText(std::string_view text)
{
    const QString content = FromGbk(text);
    Run(QStringLiteral("text"), content);
    // Mirrored at once as escaped text: "a<b" becomes "<body>a&lt;b</body>".
    ReplaceMirror(EscapeText(content), !content.isEmpty());
}

void THtmlChatEdit::SetHtml(std::string_view html)
{
    // Sanitized on the page; until the page reports, the text is mirrored as given, which
    // converts the same for everything the room puts here (emotion pictures, text).
    const QString content = FromGbk(html);
    Run(QStringLiteral("html"), content);
    ReplaceMirror(content, !content.isEmpty());
}

void THtmlChatEdit::ClearEdit()
{
    Run(QStringLiteral("clear"));
    ReplaceMirror(QString(), false);
}

void THtmlChatEdit::ReplaceMirror(const QString& content, bool hasText)
{
    // Once the page is ready without a frame, operations do nothing, so the mirror stays empty;
    // before ready, the mirror shows the queued content.
    if (FReady && !FHasFrame) return;
    FBodyHtml = QStringLiteral("<body>%1</body>").arg(content);
    FHasText = hasText;
}

void THtmlChatEdit::FocusEdit()
{
    setFocus();
    Run(QStringLiteral("focus"));
}

void THtmlChatEdit::ApplyFont(int style, std::string_view fontName, uint32_t colour, int size)
{
    const QString name = FromGbk(fontName);
    Run(QStringLiteral("font"), QJsonObject{{QStringLiteral("bold"), (style & FontBold) != 0},
                                            {QStringLiteral("italic"), (style & FontItalic) != 0},
                                            {QStringLiteral("underline"), (style & FontUnderline) != 0},
                                            {QStringLiteral("color"), WebColour(colour)},
                                            {QStringLiteral("size"), size},
                                            {QStringLiteral("family"), name}});
    FFontStyle = ToGbk(FontStyleText(style, name, colour, size));
}

void THtmlChatEdit::SelectAll()
{
    triggerPageAction(QWebEnginePage::SelectAll);
}

void THtmlChatEdit::Copy()
{
    triggerPageAction(QWebEnginePage::Copy);
}

void THtmlChatEdit::Cut()
{
    triggerPageAction(QWebEnginePage::Cut);
}

void THtmlChatEdit::PasteClipboard()
{
    const QString text = QGuiApplication::clipboard()->text().left(PasteLimit);
    if (!text.isEmpty() && text[0] != QLatin1Char('\r')) InsertHtmlText(text);
}

void THtmlChatEdit::Run(const QString& kind, const QJsonValue& argument)
{
    // Generations only grow; PageChanged ignores a report numbered below the latest operation.
    FPending.append({++FGeneration, kind, argument});
    Flush();
}

void THtmlChatEdit::Flush()
{
    // Before the page is ready, operations wait; PageReady flushes them.
    if (!FReady) return;
    if (!FHasFrame) {
        // Without the editing frame every operation does nothing.
        FPending.clear();
        // Dropped operations count as reported, so Idle turns true.
        FReportedGeneration = FGeneration;
        return;
    }
    for (const TOperation& op : std::as_const(FPending)) {
        const QJsonArray call{op.Generation, op.Kind, op.Argument};
        QString arguments = QString::fromUtf8(QJsonDocument(call).toJson(QJsonDocument::Compact));
        // [3,"text","hi"] becomes the argument list 3,"text","hi"; an absent argument is written
        // as null.
        arguments = arguments.mid(1, arguments.size() - 2);  // the array's brackets
        RunScript(QStringLiteral("SolvaneEdit.run(%1)").arg(arguments));
    }
    FPending.clear();
}

void THtmlChatEdit::PageChanged(int generation, const QString& bodyHtml, bool hasText)
{
    // A report older than the program's last operation describes content that is gone.
    if (generation < FGeneration) return;
    FReportedGeneration = generation;
    FBodyHtml = bodyHtml;
    FHasText = hasText;
}

void THtmlChatEdit::PageEnter()
{
    // An owner's OnEnterKey replaces the length checks below.
    if (OnEnterKey) {
        OnEnterKey(this);
        return;
    }
    if (!OnEnterChat) return;
    int length = 0;
    try {
        length = TextLength();
    } catch (const EChatConvertError& e) {
        WriteLog(e.what());
        return;
    }
    // With MaxLength 1000, a 1001-byte line warns, and an empty one does nothing.
    if (length > FMaxLength) {
        if (OnWarning) OnWarning(QStringLiteral("您输入的字数超过最大字符限制！"), QStringLiteral("提示"));
    } else if (length > 0) {
        OnEnterChat(this);
    }
}

void THtmlChatEdit::PageReady(bool hasFrame)
{
    FReady = true;
    FHasFrame = hasFrame;
    // Without a frame nothing is editable, so the mirror is emptied.
    if (!hasFrame) {
        FBodyHtml.clear();
        FHasText = false;
    }
    Flush();
    if (hasFrame && OnNavigateComplete2) OnNavigateComplete2(this);
}

void THtmlChatEdit::PageCrashed()
{
    // The page's process died with the content; start again with an empty editor.
    FReady = false;
    FHasFrame = false;
    // FGeneration is not reset, so reports from the reloaded page keep being numbered above older
    // ones.
    FPending.clear();
    FBodyHtml.clear();
    FHasText = false;
    SecurePage()->LoadStartPage(QStringLiteral("editor"));
}

bool THtmlChatEdit::HandleKey(QKeyEvent* event)
{
    // Enter and Ctrl+Enter are the page's: it sees them in order with the typing.
    if (!(event->modifiers() & Qt::ControlModifier)) return false;
    // Only Ctrl combinations are taken; Ctrl+F returns true without any action.
    switch (event->key()) {
    case Qt::Key_A:
        SelectAll();
        return true;
    case Qt::Key_C:
        Copy();
        return true;
    case Qt::Key_X:
        Cut();
        return true;
    case Qt::Key_V:
        PasteClipboard();
        return true;
    case Qt::Key_Q:
        ClearEdit();
        return true;
    case Qt::Key_F:
        return true;
    default:
        return false;
    }
}

void THtmlChatEdit::contextMenuEvent(QContextMenuEvent*)
{
    // Select All and Clear follow the mirror's text flag; Copy and Cut follow the page's
    // selection.
    const bool selection = !selectedText().isEmpty();
    FSelectAllItem->setEnabled(FHasText);
    FClearItem->setEnabled(FHasText);
    FCopyItem->setEnabled(selection);
    FCutItem->setEnabled(selection);
    FMenu->popup(QCursor::pos());
}
