// The browser profile every HTML view of the program shares: kept in memory only, our
// scheme installed, every other scheme but "data:" blocked, page scripts, plug-ins,
// storage and everything else a chat page does not need switched off.
// Created once by the program context before the first view, destroyed after the last.
#pragma once

#include <QObject>

#include <memory>

class QWebEngineProfile;
class TRequestGuard;
class TSecureSchemeHandler;

class TSecureWebProfile : public QObject {
    Q_OBJECT

public:
    explicit TSecureWebProfile(QObject* parent = nullptr);
    ~TSecureWebProfile() override;

    QWebEngineProfile* Profile() const { return FProfile.get(); }
    TRequestGuard& Guard() const { return *FGuard; }

private:
    std::unique_ptr<TSecureSchemeHandler> FHandler;
    std::unique_ptr<TRequestGuard> FGuard;
    std::unique_ptr<QWebEngineProfile> FProfile;  // last member: goes first
};
