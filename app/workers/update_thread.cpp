#include "app/workers/update_thread.h"

#include <QEventLoop>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSslConfiguration>
#include <QSslSocket>
#include <QStringDecoder>

#include "app/shell/thread_rahmen.h"

namespace zv::app {

namespace {

// The body of a finished reply, or nothing when it broke off or grew too large.
std::optional<QByteArray> koerper_lesen(QNetworkReply& antwort) {
    QByteArray koerper;
    bool zu_gross = false;
    const auto lesen = [&] {
        koerper += antwort.readAll();
        if (koerper.size() > UPDATE_HOECHSTENS && !zu_gross) {
            zu_gross = true;
            antwort.abort();
        }
    };
    QEventLoop schleife;  // also ends the connection to `lesen` with this function
    QObject::connect(&antwort, &QNetworkReply::readyRead, &schleife, lesen);
    QObject::connect(&antwort, &QNetworkReply::finished, &schleife, &QEventLoop::quit);
    if (!antwort.isFinished()) schleife.exec();
    if (zu_gross || antwort.error() != QNetworkReply::NoError) return std::nullopt;
    lesen();  // what came with the end
    if (zu_gross) return std::nullopt;
    const int status = antwort.attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (status < 200 || status > 299) return std::nullopt;
    return koerper;
}

std::optional<QJsonObject> als_objekt(const QByteArray& koerper) {
    // Qt's JSON reader would skip a byte-order mark; the reply must be plain,
    // valid UTF-8 from its first byte to its last.
    if (koerper.startsWith("\xEF\xBB\xBF")) return std::nullopt;
    QStringDecoder utf8(QStringConverter::Utf8);
    [[maybe_unused]] const QString text = utf8.decode(koerper);
    if (utf8.hasError()) return std::nullopt;
    QJsonParseError fehler;
    const QJsonDocument doc = QJsonDocument::fromJson(koerper, &fehler);
    if (fehler.error != QJsonParseError::NoError || !doc.isObject()) return std::nullopt;
    return doc.object();
}

}  // namespace

std::optional<QJsonObject> update_anfragen(const UpdateZiel& ziel) {
    if (ziel.adresse.scheme() != QStringLiteral("https")) return std::nullopt;
    QNetworkRequest anfrage(ziel.adresse);
    anfrage.setHeader(QNetworkRequest::UserAgentHeader, QStringLiteral("Zentavio/") + ziel.version);
    // Restarted whenever data moves, so it bounds connecting and each wait.
    anfrage.setTransferTimeout(UPDATE_ZEITLIMIT_MS);
    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    tls.setPeerVerifyMode(QSslSocket::VerifyPeer);
    if (!ziel.vertraut.isEmpty()) tls.setCaCertificates(ziel.vertraut);
    anfrage.setSslConfiguration(tls);

    QNetworkAccessManager netz;
    QNetworkReply* antwort = netz.get(anfrage);
    const std::optional<QByteArray> koerper = koerper_lesen(*antwort);
    return koerper ? als_objekt(*koerper) : std::nullopt;
}

UpdateThread::UpdateThread(UpdateZiel ziel, Aufruf aufruf)
    : ArbeitsThread(QStringLiteral("UpdateThread"), nullptr), ziel_(std::move(ziel)), aufruf_(std::move(aufruf)) {}

void UpdateThread::run() {
    // Silent in every case: a failure is the end of the thread without `fertig`.
    thread_rahmen([&] { return aufruf_(ziel_); },
                  [this](const std::optional<QJsonObject>& antwort) {
                      if (antwort) emit fertig(*antwort);
                  },
                  [](const QString&) {});
}

}  // namespace zv::app
