// The update request against a local HTTPS server whose authority the test
// hands to the request: what comes back and what ends in silence.

#include <QElapsedTimer>
#include <QFile>
#include <QJsonDocument>
#include <QPointer>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslServer>
#include <QSslSocket>
#include <QTcpServer>
#include <QTest>

#include <functional>
#include <memory>
#include <optional>

#include "app/workers/update_thread.h"

using namespace zv;

namespace {

// ZERTIFIKATE has to be a string literal set by the build, since it is joined with "/" at compile
// time.
QString zertifikat(const char* name) { return QStringLiteral(ZERTIFIKATE "/") + QString::fromLatin1(name); }

// A missing or unreadable file gives a null certificate and no error; initTestCase() checks this
// for the authority.
QSslCertificate lade_zertifikat(const char* name) {
    const QList<QSslCertificate> liste = QSslCertificate::fromPath(zertifikat(name));
    return liste.isEmpty() ? QSslCertificate() : liste.first();
}

// The length is taken from the body, so "{}" is announced with 2 bytes. "Connection: close"
// matches the server, which hangs up after the answer.
QByteArray antwort(const QByteArray& status, const QByteArray& koerper) {
    return "HTTP/1.1 " + status + "\r\nContent-Type: application/json\r\nContent-Length: " +
           QByteArray::number(koerper.size()) + "\r\nConnection: close\r\n\r\n" + koerper;
}

// A JSON object padded with blanks to exactly `groesse` bytes.
QByteArray aufgefuellt(qsizetype groesse) {
    // The object has 20 bytes, so 1 MiB (1048576) gets 1048556 blanks. Blanks after a JSON value
    // are allowed, which leaves the size as the only reason to refuse such a body.
    QByteArray b = R"({"version": "2.0.0"})";
    return b + QByteArray(groesse - b.size(), ' ');
}

// An HTTPS server on 127.0.0.1 that reads one request and answers it with
// `antwort` (nothing at all when that is empty).
class Server {
public:
    Server(const char* zert, const char* schluessel, QByteArray antwort) : antwort_(std::move(antwort)) {
        QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
        tls.setLocalCertificate(lade_zertifikat(zert));
        QFile k(zertifikat(schluessel));
        // The key is read as an elliptic curve key; a file of another kind would give a null key
        // and the handshake would fail.
        if (k.open(QIODevice::ReadOnly)) tls.setPrivateKey(QSslKey(k.readAll(), QSsl::Ec));
        tls.setPeerVerifyMode(QSslSocket::VerifyNone);  // the server asks no client certificate
        server_.setSslConfiguration(tls);
        // QSslServer queues a connection only after its handshake has succeeded, so annehmen()
        // never sees a peer that broke off during it. The loop empties the queue, as one signal
        // may stand for several connections.
        QObject::connect(&server_, &QTcpServer::pendingConnectionAvailable, &server_, [this] {
            while (QTcpSocket* s = server_.nextPendingConnection()) annehmen(s);
        });
        // Port 0 lets the system pick a free one, so test runs do not collide. adresse() is
        // meaningful only after this call.
        server_.listen(QHostAddress::LocalHost, 0);
    }
    QUrl adresse() const {
        return QUrl(QStringLiteral("https://127.0.0.1:%1/version.json").arg(server_.serverPort()));
    }
    QByteArray anfrage;  // what the request sent, headers included

private:
    void annehmen(QTcpSocket* s) {
        QObject::connect(s, &QTcpSocket::disconnected, s, &QObject::deleteLater);
        QObject::connect(s, &QTcpSocket::readyRead, s, [this, s] {
            // A request may arrive in pieces. `schon` remembers whether the blank line after the
            // headers was there before this piece, so the answer goes out once, when it first
            // appears; later bytes are only recorded.
            const bool schon = anfrage.contains("\r\n\r\n");
            anfrage += s->readAll();
            if (schon || !anfrage.contains("\r\n\r\n") || antwort_.isEmpty()) return;
            s->write(antwort_);
            // Closes only after the pending bytes have been written, so a large body is not cut
            // off.
            s->disconnectFromHost();
        });
    }
    QSslServer server_;
    QByteArray antwort_;
};

// One update request as the window sees it.
struct Lauf {
    // No value means silence. An empty object is a value, which keeps the answer "{}" apart from
    // no answer.
    std::optional<QJsonObject> antwort;
    bool ende = false;
    // Set when the result arrives after the thread has already been reported as finished.
    bool fertig_nach_ende = false;
    qint64 ms = 0;
    QElapsedTimer uhr;
};

}  // namespace

class UpdateTest : public QObject {
    Q_OBJECT

    void starten(Lauf& lauf, const QUrl& adresse) {
        app::UpdateZiel ziel;
        ziel.adresse = adresse;
        // Only this authority is handed over, so the server with "server.pem" is accepted and the
        // one with "fremd.pem" is not.
        ziel.vertraut = {lade_zertifikat("test_ca.pem")};
        auto* t = new app::UpdateThread(ziel);
        // With `this` as context the lambdas run in the test's thread, so `lauf` needs no lock.
        // They hold a reference to it, which is why the tests wait for `ende` before their Lauf
        // goes out of scope.
        connect(t, &app::UpdateThread::fertig, this, [&lauf](const QJsonObject& o) {
            lauf.fertig_nach_ende = lauf.ende;
            lauf.antwort = o;
        });
        connect(t, &QThread::finished, this, [&lauf] {
            lauf.ende = true;
            lauf.ms = lauf.uhr.elapsed();
        });
        // Started before the thread, so the measured time includes its start-up.
        lauf.uhr.start();
        t->start();
    }

private slots:
    void initTestCase() {
        // Without TLS each request would end in silence, and the cases that expect silence would
        // pass for the wrong reason.
        QVERIFY(QSslSocket::supportsSsl());
        QVERIFY(!lade_zertifikat("test_ca.pem").isNull());
    }

    void antworten_data() {
        QTest::addColumn<QByteArray>("status");
        QTest::addColumn<QByteArray>("koerper");
        QTest::addColumn<bool>("kommt");
        const QByteArray objekt =
            R"({"version": "1.2.0", "neu": {"de": ["Schneller"], "en": ["Faster"]}, )"
            R"("download": {"portable": "https://x.example/p.zip", "setup": "https://x.example/s.exe"}, "anders": [1, null]})";
        QTest::newRow("200 Objekt") << QByteArray("200 OK") << objekt << true;
        QTest::newRow("leeres Objekt") << QByteArray("200 OK") << QByteArray("{}") << true;
        QTest::newRow("202") << QByteArray("202 Accepted") << objekt << true;
        QTest::newRow("genau 1 MiB") << QByteArray("200 OK") << aufgefuellt(1024 * 1024) << true;
        // The refused status codes carry the same valid object as the accepted ones, so only the
        // status can make the difference.
        QTest::newRow("404") << QByteArray("404 Not Found") << objekt << false;
        QTest::newRow("500") << QByteArray("500 Internal Server Error") << objekt << false;
        QTest::newRow("300") << QByteArray("300 Multiple Choices") << objekt << false;
        // The object behind the byte order mark is valid, so the mark alone has to cause the
        // refusal.
        QTest::newRow("BOM") << QByteArray("200 OK") << QByteArray("\xEF\xBB\xBF") + objekt << false;
        // The byte FF never occurs in UTF-8. In the next row C0 AF is a two-byte form of "/",
        // which UTF-8 forbids because one byte is enough.
        QTest::newRow("ungültiges UTF-8") << QByteArray("200 OK") << QByteArray("{\"version\": \"1.\xFF\"}") << false;
        QTest::newRow("überlanges UTF-8") << QByteArray("200 OK") << QByteArray("{\"v\": \"\xC0\xAF\"}") << false;
        QTest::newRow("kein JSON") << QByteArray("200 OK") << QByteArray("version=1.2.0") << false;
        QTest::newRow("JSON-Liste") << QByteArray("200 OK") << QByteArray("[{\"version\": \"9\"}]") << false;
        QTest::newRow("JSON-Text") << QByteArray("200 OK") << QByteArray("\"9.0\"") << false;
        // One byte above the largest accepted body: 1048576 bytes come through, 1048577 do not.
        QTest::newRow("1 MiB und 1 Byte") << QByteArray("200 OK") << aufgefuellt(1024 * 1024 + 1) << false;
        QTest::newRow("2 MiB") << QByteArray("200 OK") << aufgefuellt(2 * 1024 * 1024) << false;
    }

    void antworten() {
        QFETCH(QByteArray, status);
        QFETCH(QByteArray, koerper);
        QFETCH(bool, kommt);
        Server server("server.pem", "server.key", antwort(status, koerper));
        Lauf lauf;
        starten(lauf, server.adresse());
        // The wait runs the event loop, which also drives the server, as both live in this thread.
        QTRY_VERIFY_WITH_TIMEOUT(lauf.ende, 15000);
        QTest::qWait(20);  // nothing comes after the end
        QVERIFY(!lauf.fertig_nach_ende);
        QVERIFY(server.anfrage.startsWith("GET /version.json HTTP/1.1\r\n"));
        QVERIFY2(server.anfrage.contains("\r\nUser-Agent: Zentavio/1.0.5\r\n"), server.anfrage.constData());
        QVERIFY(!server.anfrage.contains("\r\nCookie:"));
        // Compared first, because QCOMPARE leaves the function on a mismatch and the next line may
        // then read the value.
        QCOMPARE(lauf.antwort.has_value(), kommt);
        if (kommt) QCOMPARE(*lauf.antwort, QJsonDocument::fromJson(koerper).object());
    }

    void fremdesZertifikatUndKlartextBekommenNichts() {
        // The body "{}" would count as an answer, as the data above shows. Silence here therefore
        // comes from the certificate and not from the content.
        Server fremd("fremd.pem", "fremd.key", antwort("200 OK", "{}"));
        QTcpServer klartext;
        QVERIFY(klartext.listen(QHostAddress::LocalHost, 0));
        Lauf tls, http;
        starten(tls, fremd.adresse());
        starten(http, QUrl(QStringLiteral("http://127.0.0.1:%1/version.json").arg(klartext.serverPort())));
        QTRY_VERIFY_WITH_TIMEOUT(tls.ende && http.ende, 15000);
        QVERIFY(!tls.antwort && !http.antwort);
        QVERIFY(fremd.anfrage.isEmpty());  // nothing was sent to a peer that failed verification
        // The plain server never takes a connection from its queue, so an empty queue means that
        // the http address was not even contacted.
        QVERIFY(!klartext.hasPendingConnections());
    }

    // Both cases at once, so the test takes one time-out.
    void stummerServerEndetNachDemZeitlimit() {
        // With an empty answer the server reads the request and keeps the connection open, so the
        // client is left waiting for a reply.
        Server stumm("server.pem", "server.key", {});
        QTcpServer ohne_handschlag;  // takes the connection and never answers the TLS greeting
        QVERIFY(ohne_handschlag.listen(QHostAddress::LocalHost, 0));
        // Taken from the queue but never answered or closed, so the client stays stuck in the
        // handshake instead of seeing a hang-up.
        QList<QTcpSocket*> gehalten;
        connect(&ohne_handschlag, &QTcpServer::newConnection, this,
                [&] { gehalten.append(ohne_handschlag.nextPendingConnection()); });
        Lauf nach_anfrage, im_handschlag;
        starten(nach_anfrage, stumm.adresse());
        starten(im_handschlag, QUrl(QStringLiteral("https://127.0.0.1:%1/version.json").arg(ohne_handschlag.serverPort())));
        QTRY_VERIFY_WITH_TIMEOUT(nach_anfrage.ende && im_handschlag.ende, 30000);
        // Shows that this run got past the handshake and sent its whole header, so its time ran
        // out while waiting for the answer. The single held connection shows that the other one
        // did not try again.
        QVERIFY(stumm.anfrage.contains("\r\n\r\n"));
        QCOMPARE(gehalten.size(), 1);
        for (const Lauf* l : {&nach_anfrage, &im_handschlag}) {
            QVERIFY(!l->antwort);
            // The lower bound leaves half a second for timer inaccuracy and rules out an early
            // failure passing as a time-out. The upper bound is much tighter than the 30 seconds
            // of the wait above.
            QVERIFY2(l->ms >= app::UPDATE_ZEITLIMIT_MS - 500 && l->ms < 12000, qPrintable(QString::number(l->ms)));
        }
    }
};

// Needs an event loop for the sockets but no display, so a core application is enough.
QTEST_GUILESS_MAIN(UpdateTest)
#include "update_test.moc"
