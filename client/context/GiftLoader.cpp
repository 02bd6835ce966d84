/*
 * A thread that runs each registered catalogue reader on its file in the program folder and
 * records the paths that were read. Catalogues are added before the thread starts, as run walks
 * the list on the worker thread.
 */
#include "client/context/GiftLoader.h"

#include <exception>

#include "shared/APIUtils.h"
#include "shared/ProgramFolder.h"

void TGiftLoaderThread::AddCatalogue(const QString& relative, TReader reader)
{
    FCatalogues.push_back({relative, std::move(reader)});
}

TGiftLoaderThread::~TGiftLoaderThread()
{
    // Nobody waits for the loader, but its catalogues must not vanish under it.
    wait();
}

void TGiftLoaderThread::run()
{
    FLoaded.clear();
    for (const TCatalogue& c : FCatalogues) {
        const QString path = ResolveProgramPath(c.Relative);
        // A missing file or an empty reader skips the catalogue.
        if (path.isEmpty() || !c.Reader) continue;
        try {
            c.Reader(path);
            FLoaded.push_back(path);
        } catch (const std::exception& e) {
            WriteLog(e.what());
        }
    }
}
