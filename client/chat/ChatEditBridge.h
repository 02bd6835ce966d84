// What the chat edit's page tells the program over the web channel (application world
// only): its content after every change, Enter, a paste, and whether the editing frame
// exists.
#pragma once

#include <QObject>
#include <QString>

class THtmlChatEdit;

class TChatEditBridge : public QObject {
    Q_OBJECT

public:
    TChatEditBridge(THtmlChatEdit& edit, QObject* parent) : QObject(parent), FEdit(edit) {}

    // generation: the last operation of the program the page had applied.
    Q_INVOKABLE void changed(int generation, const QString& bodyHtml, bool hasText);
    Q_INVOKABLE void enter(int generation, const QString& bodyHtml, bool hasText);
    Q_INVOKABLE void paste();
    Q_INVOKABLE void ready(bool hasFrame);

private:
    THtmlChatEdit& FEdit;
};
