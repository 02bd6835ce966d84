/*
 * Loads the Chinese (China) catalogues of Qt and of its web engine from Qt's translations folder
 * and installs each one that loads; the result is true only when both loaded.
 */
#include "client/desktop/QtTranslations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include "shared/APIUtils.h"

bool InstallQtTranslations(QCoreApplication& app)
{
    const QLocale chinese(QLocale::Chinese, QLocale::China);
    const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    bool all = true;
    // "qt" names the catalogues of the Qt modules; the browser's menus have their own.
    for (const char* catalogue : {"qt", "qtwebengine"}) {
        // Parented to the application, so an installed translator lives as long as the
        // application; one that fails to load is deleted at once.
        auto* translator = new QTranslator(&app);
        if (translator->load(chinese, QString::fromLatin1(catalogue), QStringLiteral("_"), folder)) {
            app.installTranslator(translator);
        } else {
            DebugLine(std::string("Qt translations missing: ") + catalogue);
            delete translator;
            all = false;
        }
    }
    return all;
}
