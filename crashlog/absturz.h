#pragma once
// The crash log: every error that nothing in the program handles, in any
// thread, ends up as an entry in "absturz.log"; the first one of the GUI thread
// in a run is also shown to the user. It stands alone (platform layer and Qt
// Core only), so it can be set up before anything else and keeps working when
// loading the rest fails.

#include <QFile>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace zv::absturz {

// --- State. Set by init(); afterwards only `version`, `_datei` and `_gezeigt` change.

extern bool _KOMPILIERT;   // the delivered build, not a development one
extern QString _PROGRAMM;  // folder of the running program
extern QString LOG;        // full path of the log file
extern QFile* _datei;      // held open for the fault dump; null when set-up failed
extern bool _gezeigt;      // the crash dialog was shown in this run (GUI thread only)
extern QString version;    // program version in every header; "?" until start-up sets it

// Fixes `_PROGRAMM`, `_KOMPILIERT` and `LOG`. Start-up calls it once, right
// before einschalten(); tests call it again with a fake program folder.
void init(const QString& programm_ordner);

// The log folder: `daten` beside the program when that is a folder, else the
// per-user "Zentavio/Photo Organizer". Creates nothing.
QString _ordner();

// A line break, the header line of an entry and a line break.
QString _kopf();

// Appends one entry. Never fails: when the log cannot be written, the text goes
// to standard error instead.
void schreiben(const QString& text);

// Sets an oversized log (more than 1,000,000 bytes) aside as "absturz.log.alt",
// replacing an older one. False when that rename failed.
bool _drehen();

// --- Errors.

// Ends a thread or the program on purpose: a thread that stops with exactly
// this kind is not logged (derived kinds are).
class Beenden {
public:
    explicit Beenden(QString text = {}) : text_(std::move(text)) {}
    virtual ~Beenden() = default;
    const QString& text() const noexcept { return text_; }

private:
    QString text_;
};

// The user broke the program off from a console: logged, but no dialog.
class Unterbrechung {
public:
    explicit Unterbrechung(QString text = {}) : text_(std::move(text)) {}
    virtual ~Unterbrechung() = default;
    const QString& text() const noexcept { return text_; }

private:
    QString text_;
};

// An error as the hooks see it.
struct Fehlerbild {
    QString typ;             // its kind ("std::runtime_error")
    QString wert;            // its message
    QStringList kette;       // chain of calls where it was thrown, outermost first
    bool unterbrechung = false;  // an Unterbrechung or derived from it
    bool beenden = false;        // exactly Beenden
};

// The error being handled. Call inside a catch block. A thread that is being
// cancelled passes through: its unwinding goes on.
Fehlerbild aktueller_fehler();

// The error report: the chain of calls, then "<kind>: <message>".
QString _bericht(const Fehlerbild& fehler);

// --- Hooks.

// Installs the hooks, sets an oversized log aside, opens the log for the
// fatal-fault dump and switches the dump on. Once, at start.
void einschalten();

// An error that nothing handled on the GUI thread or in the main program:
// an entry and, once per run, the dialog.
void _haken(const Fehlerbild& fehler);

// An error that escaped the work of another thread: an entry headed
// "Thread <name>:" ("?" without a name), no dialog.
void _thread_haken(const Fehlerbild& fehler, const std::optional<QString>& thread);

// Shows the crash dialog, at most once per run.
void _melden(const QString& text);

// Runs the body of a thread; whatever escapes it goes to _thread_haken under
// the name of the current QThread. Every thread body and pool task runs through it.
void bewachen(const std::function<void()>& koerper);

// Runs the main program; an error that escapes it goes to _haken, and the
// program then ends with 1.
int haupt(const std::function<int()>& koerper);

// How the dialog is shown while a Qt application exists: the title and the
// message; false when it could not be shown. Unset, or when it fails, the
// message goes to standard error.
using Anzeige = std::function<bool(const QString& titel, const QString& nachricht)>;
void anzeige_setzen(Anzeige anzeige);

inline const QString TITEL = QStringLiteral("Zentavio Photo Organizer");

}  // namespace zv::absturz
