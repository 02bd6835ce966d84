/*
 * Shows a loading label while Build loads the catalogue and fills one TframeEmotion tab per
 * catalogue tab. Once the picker is shown, the label is swapped for the tabs. A chosen emotion
 * goes to the current receiver and closes the picker. Hiding the picker stops every tab's preview.
 */
#include "client/pickers/EmotionForm.h"

#include "client/pickers/EmotionFrame.h"
#include "client/pickers/PagedGrid.h"
#include "shared/GbkText.h"
#include "shared/ProgramFolder.h"

#include <QApplication>
#include <QLabel>
#include <QScreen>
#include <QTabWidget>
#include <QVBoxLayout>

TfrmEmotion::TfrmEmotion(TEmotionManager& manager, const QString& folder, QWidget* parent)
    : QWidget(parent, Qt::Popup), FFolder(WithTrailingSlash(folder)), FTabs(new QTabWidget(this)),
      FLoading(new QLabel(QString::fromUtf8("正在加载表情......"), this))
{
    setWindowTitle(QString::fromUtf8("选择表情"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(1, 1, 1, 1);
    layout->addWidget(FLoading);
    layout->addWidget(FTabs);
    FTabs->hide();
    Build(manager);
}

void TfrmEmotion::Build(TEmotionManager& manager)
{
    manager.LoadEmotions(FFolder);
    for (const TEmotionTab& tab : manager.Tabs()) {
        auto* frame = new TframeEmotion(FFolder, FTabs);
        connect(frame, &TframeEmotion::EmotionChosen, this, &TfrmEmotion::Chosen);
        connect(frame, &TframeEmotion::CloseClicked, this, &QWidget::close);
        FTabs->addTab(frame, FromGbk(tab.Name));
    }
    int added = 0;
    for (const TEmotion& emotion : manager.Emotions()) {
        // Tab positions are 1-based: 0 means the emotion belongs to no tab and is skipped, and
        // position 2 goes into the second tab, Tab(1).
        const int position = manager.TabPosition(emotion);
        if (position == 0)
            continue;
        // An emotion without a readable picture is left out, so every cell stays paired with
        // the emotion it shows.
        const QPixmap picture = EmotionGridPicture(FFolder + FromGbk(emotion.FileName));
        if (picture.isNull())
            continue;
        Tab(position - 1)->AddEmotion(emotion, picture);
        // Keep the loading note painted; user input waits until the picker is built.
        if (++added % 3 == 0)
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }
    // Each grid is drawn once, after all its emotions are in, so it receives its complete picture
    // list in a single call.
    for (int i = 0; i < TabCount(); ++i)
        Tab(i)->DrawGrid();
    adjustSize();
}

int TfrmEmotion::TabCount() const
{
    return FTabs->count();
}

TframeEmotion* TfrmEmotion::Tab(int index) const
{
    return qobject_cast<TframeEmotion*>(FTabs->widget(index));
}

void TfrmEmotion::ShowAt(const QPoint& screenPoint)
{
    FLoading->hide();
    FTabs->show();
    adjustSize();
    // The screen under the point is used, or else the primary screen. With no screen at all, the
    // picker goes at the raw point.
    const QScreen* screen = QGuiApplication::screenAt(screenPoint);
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    move(screen ? PlaceAtPoint(screenPoint, size(), screen->geometry()) : screenPoint);
    show();
    raise();
    activateWindow();
}

void TfrmEmotion::showEvent(QShowEvent* event)
{
    // Also done here, so that a plain show() without ShowAt still shows the tabs rather than the
    // loading note.
    FLoading->hide();
    FTabs->show();
    QWidget::showEvent(event);
}

void TfrmEmotion::hideEvent(QHideEvent* event)
{
    for (int i = 0; i < TabCount(); ++i)
        Tab(i)->HidePreview();
    QWidget::hideEvent(event);
}

void TfrmEmotion::Chosen(const std::string& fileName, const std::string& tabNumber)
{
    // The receiver may be empty; the picker closes either way.
    if (FReceiver)
        FReceiver(fileName, tabNumber);
    close();
}
