#pragma once
// Asks the update endpoint once for the newest version. Every failure is
// silent: the thread then ends without `fertig`.

#include <QJsonObject>
#include <QList>
#include <QSslCertificate>
#include <QString>
#include <QUrl>

#include <functional>
#include <optional>

#include "app/workers/arbeits_thread.h"
#include "app/workers/update_ort.h"

namespace zv::app {

// Where the request goes and what it trusts.
struct UpdateZiel {
    QUrl adresse = update_url();  // the whole address, path included
    QString version = update_version();
    // When set, the authorities trusted in place of the system's (a test
    // server's own); the peer is verified in every case.
    QList<QSslCertificate> vertraut;
};

// Connecting and every wait for data end after this long.
inline constexpr int UPDATE_ZEITLIMIT_MS = 6000;
// A larger reply is refused, so a broken or hostile server cannot fill the memory.
inline constexpr qint64 UPDATE_HOECHSTENS = 1024 * 1024;

// One HTTPS GET with the User-Agent "Zentavio/<version>", on the calling
// thread (it runs its own event loop). The reply object when the final status
// is 2xx and the body is strict UTF-8 without a byte-order mark holding one
// JSON object; nothing otherwise.
std::optional<QJsonObject> update_anfragen(const UpdateZiel& ziel);

class UpdateThread : public ArbeitsThread {
    Q_OBJECT
public:
    using Aufruf = std::function<std::optional<QJsonObject>(const UpdateZiel&)>;

    // `aufruf` stands in for the request in tests.
    explicit UpdateThread(UpdateZiel ziel = {}, Aufruf aufruf = &update_anfragen);

signals:
    // The update reply, passed on unchanged. Arrives before `finished`.
    void fertig(const QJsonObject& antwort);

protected:
    void run() override;

private:
    const UpdateZiel ziel_;
    Aufruf aufruf_;
};

}  // namespace zv::app
