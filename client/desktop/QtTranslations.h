// Qt's own texts (standard buttons, the colour and file dialogs, the context menus of text
// boxes and web views) in the program's language, from the translations Qt ships.
#pragma once

class QCoreApplication;

// Installs Qt's simplified Chinese catalogues on the application; false when they are not
// installed on this machine (Qt's English texts stay).
bool InstallQtTranslations(QCoreApplication& app);
