// Fills the two gift catalogues once at start-up on a worker thread, while
// the login window is already usable. Each catalogue brings its own reader;
// the loader runs it for its file when the file exists.
#pragma once

#include <QString>
#include <QThread>

#include <functional>
#include <vector>

class TGiftLoaderThread : public QThread {
public:
    using TReader = std::function<void(const QString& path)>;

    // relative: the catalogue file inside the program folder ("GiftItem\gift.xml").
    void AddCatalogue(const QString& relative, TReader reader);
    // Files found and read by the last run, in order.
    const std::vector<QString>& Loaded() const { return FLoaded; }

    ~TGiftLoaderThread() override;

protected:
    void run() override;

private:
    struct TCatalogue {
        QString Relative;
        TReader Reader;
    };
    std::vector<TCatalogue> FCatalogues;
    std::vector<QString> FLoaded;
};
