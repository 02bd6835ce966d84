/*
 * Adapts QHttpServer to TWebSite. No routes are registered, so the missing handler receives every
 * request. Each request is turned into a TWebRequest and handed to the site, and the site's
 * status, content type, body and headers are written back.
 */
#include "server/HttpFrontend.h"

#include "server/WebSite.h"

#include <QHttpServerRequest>
#include <QHttpServerResponder>
#include <QHttpServerResponse>
#include <QUrl>

namespace {

TWebRequest ToWebRequest(const QHttpServerRequest& request)
{
    TWebRequest r;
    switch (request.method()) {
    case QHttpServerRequest::Method::Get:
        r.Method = TWebRequest::TMethod::Get;
        break;
    case QHttpServerRequest::Method::Head:
        r.Method = TWebRequest::TMethod::Head;
        break;
    case QHttpServerRequest::Method::Post:
        r.Method = TWebRequest::TMethod::Post;
        break;
    // Methods other than GET, HEAD and POST are not told apart; they all map to Other.
    default:
        r.Method = TWebRequest::TMethod::Other;
        break;
    }
    // The path is percent-decoded, but the query stays encoded, so an escaped separator such as
    // %26 still reads as data. An encoded query is ASCII, so toLatin1 loses nothing.
    r.Path = request.url().path(QUrl::FullyDecoded);
    r.Query = request.url().query(QUrl::FullyEncoded).toLatin1();
    r.Body = request.body();
    return r;
}

}  // namespace

THttpFrontend::THttpFrontend(TWebSite& site) : FSite(site)
{
    // Every address goes to the site, which has its own table and answers 404 itself.
    FServer.setMissingHandler([this](const QHttpServerRequest& request, QHttpServerResponder&& responder) {
        TWebResponse page = FSite.Handle(ToWebRequest(request));
        QHttpServerResponse response(page.ContentType, page.Body,
                                     static_cast<QHttpServerResponse::StatusCode>(page.Status));
        for (const auto& [name, value] : page.Headers)
            response.addHeader(name, value);
        response.write(std::move(responder));
    });
}

quint16 THttpFrontend::Listen(const QHostAddress& address, quint16 port)
{
    return FServer.listen(address, port);
}
