/*
 * Turns errors nobody handled into log entries and, on the main path, one message to the user.
 * init() fixes the paths and has to run before einschalten(), which installs the terminate handler
 * and opens the log for the fault dump. An exception caught by haupt(), bewachen() or the
 * terminate handler becomes a Fehlerbild, then a text from _bericht(), which schreiben() appends
 * to the log. _haken() may also show it through _melden(); _thread_haken() only logs.
 */
#include "crashlog/absturz.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QThread>

#include <atomic>
#include <cstdio>
#include <exception>
#include <thread>
#include <typeinfo>

#include "platform/aufrufkette.h"
#include "platform/fehlerabbild.h"
#include "platform/pfad.h"
#include "platform/plattform.h"

namespace zv::absturz {

#ifdef ZV_AUSGELIEFERT
bool _KOMPILIERT = true;
#else
bool _KOMPILIERT = false;
#endif
QString _PROGRAMM;
// Empty until init() has run; schreiben() then goes straight to stderr.
QString LOG;
// Stays open once einschalten() succeeds, because the fault dump was given its handle. Ordinary
// entries do not use it: schreiben() opens the log anew each time.
QFile* _datei = nullptr;
bool _gezeigt = false;
QString version = QStringLiteral("?");

namespace {

// In bytes, compared with the log's size in _drehen().
constexpr qint64 GRENZE = 1000000;
const QString SUPPORT = QStringLiteral(ZV_SUPPORT);

std::thread::id haupt_thread;
Anzeige anzeige;

// Trims the end only, so indentation at the start of a report survives.
QString ohne_endleerraum(QString text) {
    while (!text.isEmpty() && text.back().isSpace()) text.chop(1);
    return text;
}

std::optional<QString> thread_name() {
    const QString name = QThread::currentThread()->objectName();
    if (name.isEmpty()) return std::nullopt;
    return name;
}

// Inside a catch block.
Fehlerbild fehlerbild_bauen() {
    // Needs the exception still being handled, for the chain as well as for the rethrow below,
    // which finds out its type.
    Fehlerbild f;
    f.kette = platform::aufrufkette(platform::aktuelles_objekt());
    try {
        throw;
    } catch (const Unterbrechung& e) {
        f.typ = platform::typname(typeid(e));
        f.wert = e.text();
        f.unterbrechung = true;
    } catch (const Beenden& e) {
        f.typ = platform::typname(typeid(e));
        f.wert = e.text();
        // True for Beenden itself only; a derived type leaves it false and is therefore still
        // logged by _thread_haken().
        f.beenden = typeid(e) == typeid(Beenden);
    } catch (const std::exception& e) {
        f.typ = platform::typname(typeid(e));
        f.wert = QString::fromUtf8(e.what());
    } catch (...) {
        // Nothing is known here but the type name. With wert left empty, _bericht() prints the
        // type without a colon.
        f.typ = platform::aktueller_typname();
    }
    return f;
}

// What escapes without any handler, a thread without bewachen() included: the
// entry, then the end of the process, which also leaves the fault dump.
[[noreturn]] void beim_abbruch() {
    static std::atomic<bool> schon{false};
    // The first caller writes the entry; a later one, from another thread or from a failure in
    // here, goes directly to abort. Without a current exception there is nothing to describe.
    if (!schon.exchange(true) && std::current_exception()) {
        try {
            try {
                // Rethrown so that fehlerbild_bauen() runs inside a catch block. The outer catch
                // swallows a failure while reporting, so abort is still reached.
                throw;
            } catch (...) {
                const Fehlerbild f = fehlerbild_bauen();
                if (std::this_thread::get_id() == haupt_thread)
                    _haken(f);
                else
                    _thread_haken(f, thread_name());
            }
        } catch (...) {
        }
    }
    std::abort();
}

}  // namespace

void init(const QString& programm_ordner) {
    // Must be set first, since _ordner() reads it on the next line.
    _PROGRAMM = programm_ordner;
    LOG = pfad::verbinden(_ordner(), QStringLiteral("absturz.log"));
}

QString _ordner() {
    // A folder "daten" beside the program takes precedence over the user's data folder. It has to
    // exist already and be a directory; a file of that name does not count.
    const QString portabel = pfad::verbinden(_PROGRAMM, QStringLiteral("daten"));
    if (QFileInfo(portabel).isDir()) return portabel;
    return pfad::verbinden(platform::daten_basis(), QStringLiteral("Zentavio"), QStringLiteral("Photo Organizer"));
}

QString _kopf() {
    static const QString PUNKT = QStringLiteral(" \u00b7 ");
    return QStringLiteral("\n===== ") + QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) +
           PUNKT + QStringLiteral("Version ") + version + PUNKT + platform::system_name() + PUNKT +
           QStringLiteral("Qt ") + QString::fromLatin1(qVersion()) + PUNKT +
           (_KOMPILIERT ? QStringLiteral("kompiliert") : QStringLiteral("Quelle")) + PUNKT + _PROGRAMM + u'\n';
}

void schreiben(const QString& text) {
    const QString bericht = ohne_endleerraum(text);
    const QByteArray eintrag = (_kopf() + bericht + u'\n').toUtf8();
    // If the folder, the opening or a complete write fails, the report goes to stderr below,
    // without the header.
    if (!LOG.isEmpty() && QDir().mkpath(pfad::eltern(LOG))) {
        QFile f(LOG);
        // Unbuffered: the entry reaches the file in one write, at its end at that moment.
        if (f.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered) &&
            f.write(eintrag) == eintrag.size())
            return;
    }
    const QByteArray notfall = (bericht + u'\n').toUtf8();
    std::fwrite(notfall.constData(), 1, static_cast<size_t>(notfall.size()), stderr);
    std::fflush(stderr);
}

bool _drehen() {
    const QFileInfo info(LOG);
    // A missing log or one of exactly 1000000 bytes stays as it is; one byte more moves it to the
    // same name plus ".alt". False means the move failed, and einschalten() then opens no file.
    if (!info.isFile() || info.size() <= GRENZE) return true;
    // Replacing is meant here: only the one predecessor is kept.
    return std::rename(QFile::encodeName(LOG).constData(),
                       QFile::encodeName(LOG + QStringLiteral(".alt")).constData()) == 0;
}

// To be called inside a catch block, as bewachen() and haupt() do. The terminate handler skips the
// extra step and uses fehlerbild_bauen() directly.
Fehlerbild aktueller_fehler() {
    platform::thread_ende_weiterreichen();
    return fehlerbild_bauen();
}

QString _bericht(const Fehlerbild& fehler) {
    QStringList zeilen;
    if (!fehler.kette.isEmpty()) {
        zeilen.append(QStringLiteral("Chain of calls, outermost first:"));
        zeilen.append(fehler.kette);
    }
    // The error must stay last: _melden() shows the user only the final line, for example
    // "std::runtime_error: disk full" without the chain above it.
    zeilen.append(fehler.wert.isEmpty() ? fehler.typ : fehler.typ + QStringLiteral(": ") + fehler.wert);
    return zeilen.join(u'\n');
}

void einschalten() {
    std::set_terminate(&beim_abbruch);
    // Taken from the calling thread, so this has to be called on the main thread; the terminate
    // handler chooses between the two hooks by it.
    haupt_thread = std::this_thread::get_id();
    platform::aufrufkette_einschalten();

    // One block: the first failure ends it, the hooks stay.
    if (!QDir().mkpath(pfad::eltern(LOG))) return;
    // Rotate before opening: a handle opened earlier would follow the renamed file, and the fault
    // dump would land in the old log.
    if (!_drehen()) return;
    auto* datei = new QFile(LOG);
    if (!datei->open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered)) {
        delete datei;
        return;
    }
    _datei = datei;
    platform::fehlerabbild_einschalten(datei->handle());
}

void _haken(const Fehlerbild& fehler) {
    const QString bericht = _bericht(fehler);
    schreiben(bericht);
    // An Unterbrechung is logged but shows no message.
    if (!fehler.unterbrechung) _melden(bericht);
}

void _thread_haken(const Fehlerbild& fehler, const std::optional<QString>& thread) {
    // Beenden ends a thread quietly, without an entry. _haken() makes no such exception.
    if (fehler.beenden) return;
    schreiben(QStringLiteral("Thread ") + thread.value_or(QStringLiteral("?")) + QStringLiteral(":\n") +
              _bericht(fehler));
}

void _melden(const QString& text) {
    if (_gezeigt) return;
    // Before anything is shown: a dialog that fails is not tried again, and an
    // error while it is open shows no second one.
    _gezeigt = true;
    const QString rest = text.trimmed();
    QString zeile = rest.mid(rest.lastIndexOf(u'\n') + 1);
    if (zeile.endsWith(u'\r')) zeile.chop(1);
    const QString nachricht = QStringLiteral("Zentavio Photo Organizer hit an unexpected error:\n\n") + zeile +
                              QStringLiteral("\n\nDetails were saved to:\n") + pfad::nativ(LOG) +
                              QStringLiteral("\n\nPlease send this file to ") + SUPPORT + u'.';
    // The message without a window is the fallback for four cases: no application object, no
    // display function set, one that returns false, and one that throws.
    if (QCoreApplication::instance() && anzeige) {
        try {
            if (anzeige(TITEL, nachricht)) return;
        } catch (...) {
        }
    }
    platform::meldung_ohne_fenster(TITEL, nachricht);
}

void bewachen(const std::function<void()>& koerper) {
    // Declared outside the try so that it outlives both the body and the handler.
    platform::Ausweichstapel stapel;
    try {
        koerper();
    } catch (...) {
        const Fehlerbild f = aktueller_fehler();
        // A failure while reporting must not leave the thread function, or the whole process would
        // end.
        try {
            _thread_haken(f, thread_name());
        } catch (...) {
        }
    }
}

int haupt(const std::function<int()>& koerper) {
    try {
        return koerper();
    } catch (...) {
        const Fehlerbild f = aktueller_fehler();
        try {
            _haken(f);
        } catch (...) {
        }
        // Any escaped exception gives exit code 1, even when writing or showing the report failed.
        return 1;
    }
}

void anzeige_setzen(Anzeige a) { anzeige = std::move(a); }

}  // namespace zv::absturz
