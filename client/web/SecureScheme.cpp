/*
 * Serves our own URL scheme to the web views, on host app and by GET only. Pages come from the
 * ':/html/' resources under /html/, and picture files from the program folder under /pic/.
 * StartPageUrl and PictureUrlBase build the addresses these handlers accept. PictureFileForUrl
 * maps a picture address back to a checked file. RegisterSecureWebScheme has to register the
 * scheme before the application object is created, as Qt requires.
 */
#include "client/web/SecureScheme.h"

#include "shared/ProgramFolder.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QWebEngineUrlRequestJob>
#include <QWebEngineUrlScheme>

namespace {

constexpr char Host[] = "app";
constexpr char PagePrefix[] = "/html/";
constexpr char PicturePrefix[] = "/pic/";

// Served when the resource library lacks a page: a blank page under the same policy, so a
// view still appends to its body and an edit finds no frame.
constexpr char BlankPage[] =
    "<!DOCTYPE html><html><head><meta charset=\"utf-8\">"
    "<meta http-equiv=\"Content-Security-Policy\" content=\"default-src 'none'; "
    "img-src solvane: data:; style-src 'unsafe-inline'\"></head><body></body></html>";

// Unknown suffixes give an empty type, which PictureFileForUrl treats as not a picture.
QByteArray PictureType(const QString& path)
{
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == QLatin1String("gif")) return "image/gif";
    if (suffix == QLatin1String("png")) return "image/png";
    if (suffix == QLatin1String("jpg") || suffix == QLatin1String("jpeg")) return "image/jpeg";
    if (suffix == QLatin1String("bmp")) return "image/bmp";
    return {};
}

void ReplyWith(QWebEngineUrlRequestJob* job, const QByteArray& type, QByteArray data)
{
    // Parented to the job, so the buffer is freed with it.
    auto* buffer = new QBuffer(job);
    buffer->setData(std::move(data));
    buffer->open(QIODevice::ReadOnly);
    job->reply(type, buffer);
}

void ServePage(QWebEngineUrlRequestJob* job, const QString& name)
{
    // Only letters, digits and underscore pass, so 'chat' is served but 'chat.html' or '../x' fail
    // before any file is opened.
    static const QRegularExpression plainName(QStringLiteral("^[A-Za-z0-9_]+$"));
    if (!plainName.match(name).hasMatch()) {
        job->fail(QWebEngineUrlRequestJob::UrlNotFound);
        return;
    }
    QFile page(QStringLiteral(":/html/") + name);
    // A missing page gets the blank page, not an error.
    QByteArray data = page.open(QIODevice::ReadOnly) ? page.readAll() : QByteArray(BlankPage);
    ReplyWith(job, "text/html", std::move(data));
}

void ServePicture(QWebEngineUrlRequestJob* job)
{
    const QString path = PictureFileForUrl(job->requestUrl());
    QFile file(path);
    if (path.isEmpty() || !file.open(QIODevice::ReadOnly)) {
        job->fail(QWebEngineUrlRequestJob::UrlNotFound);
        return;
    }
    ReplyWith(job, PictureType(path), file.readAll());
}

}  // namespace

void RegisterSecureWebScheme()
{
    // A second call is skipped, so the scheme is registered once.
    static bool registered = false;
    if (registered) return;
    registered = true;
    QWebEngineUrlScheme scheme(SecureSchemeName);
    scheme.setSyntax(QWebEngineUrlScheme::Syntax::Host);
    scheme.setDefaultPort(QWebEngineUrlScheme::PortUnspecified);
    scheme.setFlags(QWebEngineUrlScheme::SecureScheme);
    QWebEngineUrlScheme::registerScheme(scheme);
}

QUrl StartPageUrl(const QString& pageName)
{
    QUrl url;
    url.setScheme(QString::fromLatin1(SecureSchemeName));
    url.setHost(QString::fromLatin1(Host));
    url.setPath(QString::fromLatin1(PagePrefix) + pageName);
    return url;
}

QString PictureUrlBase()
{
    return QStringLiteral("%1://%2%3").arg(QLatin1String(SecureSchemeName), QLatin1String(Host),
                                           QLatin1String(PicturePrefix));
}

QString PictureFileForUrl(const QUrl& url)
{
    if (url.scheme() != QLatin1String(SecureSchemeName) || url.host() != QLatin1String(Host)) return {};
    // Decoded before the checks, so an escaped separator or dot is seen as such.
    const QString path = url.path(QUrl::FullyDecoded);
    if (!path.startsWith(QLatin1String(PicturePrefix))) return {};
    // sizeof counts the terminator, hence -1: '/pic/face/1.gif' leaves 'face/1.gif'.
    const QString relative = path.mid(static_cast<qsizetype>(sizeof(PicturePrefix) - 1));
    if (relative.isEmpty() || PictureType(relative).isEmpty()) return {};
    // ResolveProgramPath refuses absolute paths and ".." in either separator.
    const QString file = ResolveProgramPath(relative);
    if (file.isEmpty() || !QFileInfo(file).isFile()) return {};
    return file;
}

void TSecureSchemeHandler::requestStarted(QWebEngineUrlRequestJob* job)
{
    const QUrl url = job->requestUrl();
    // Any other host or method is denied outright; the path then picks a page, a picture or not
    // found.
    if (url.host() != QLatin1String(Host) || job->requestMethod() != "GET") {
        job->fail(QWebEngineUrlRequestJob::RequestDenied);
        return;
    }
    const QString path = url.path();
    if (path.startsWith(QLatin1String(PagePrefix)))
        ServePage(job, path.mid(static_cast<qsizetype>(sizeof(PagePrefix) - 1)));
    else if (path.startsWith(QLatin1String(PicturePrefix)))
        ServePicture(job);
    else
        job->fail(QWebEngineUrlRequestJob::UrlNotFound);
}
