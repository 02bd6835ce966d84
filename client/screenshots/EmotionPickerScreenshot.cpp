// Draws the emotion picker with the program folder's emotions offscreen into a PNG, the mouse
// over one emotion so its preview shows. Usage:
//   client_emotion_screenshot <output.png> [tab number, 0-based]
#include "client/pickers/EmotionForm.h"
#include "client/pickers/EmotionFrame.h"
#include "client/pickers/PagedGrid.h"

#include <QApplication>
#include <QMouseEvent>
#include <QTabWidget>

#include <cstdio>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s <output.png> [tab]\n", argv[0]);
        return 2;
    }
    const int tabIndex = argc > 2 ? std::atoi(argv[2]) : 0;
    TEmotionManager manager;
    TfrmEmotion picker(manager, EmotionFolderPath());
    if (tabIndex < 0 || tabIndex >= picker.TabCount()) {
        std::fprintf(stderr, "no emotion tab %d\n", tabIndex);
        return 1;
    }
    picker.ShowAt(QPoint(20, 20));
    picker.Tabs()->setCurrentIndex(tabIndex);
    TframeEmotion* tab = picker.Tab(tabIndex);
    const QPoint over(2 * 30 + 15, 1 * 30 + 15);
    QMouseEvent move(QEvent::MouseMove, QPointF(over), QPointF(tab->Grid()->mapToGlobal(over)), Qt::NoButton,
                     Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(tab->Grid(), &move);
    for (int i = 0; i < 10; ++i)
        QApplication::processEvents();
    if (!picker.grab().save(QString::fromLocal8Bit(argv[1]))) {
        std::fprintf(stderr, "cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
