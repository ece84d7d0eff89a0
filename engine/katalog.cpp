/*
 * Opens the SQLite catalogue, runs statements on it and keeps a table of file counts per folder in
 * step with the files. A statement goes through prepare, bind and step, and the first writing one
 * takes the write lock, which is held until commit or rollback. Triggers normally keep the counts
 * row by row. During bulk writes through wiederholen a marker row makes them skip the new rows,
 * which commit then counts in one pass before the marker goes. A process-wide counter of waiting
 * writers lets a long writer make room between its transactions.
 */
#include "engine/katalog_intern.h"

#include <QDir>
#include <QFile>

#include <sqlite3.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <optional>
#include <string_view>
#include <thread>

#include "engine/fehler.h"
#include "engine/konstanten.h"
#include "engine/schwebend_intern.h"
#include "platform/pfad.h"

namespace zv::index {

// The folder and the month key of row R as files_je_ordner keeps them, in
// plain SQL for the triggers.
#define ORDNER_VON(R) "rtrim(" R ".path, replace(" R ".path, '/', ''))"
// A row whose date_source is 'datei' gives 'unklar', a taken_at of '2021-07-15 10:00:00' gives
// '2021-07', and a missing taken_at gives 0 through COALESCE.
#define MONAT_VON(R) \
    "COALESCE(CASE WHEN " R ".date_source='datei' THEN 'unklar' ELSE substr(" R ".taken_at,1,7) END, 0)"
// Whether row R is counted by the triggers, not left to the commit.
#define GEZAEHLT(R) \
    R ".kind IN ('image','video') AND NOT EXISTS (SELECT 1 FROM files_je_ordner_offen WHERE " R ".id>=ab)"
// Names the whole primary key, so it hits at most one counter row. The folder comes from trimming
// off the end every character that occurs in the path apart from '/': '/a/b/c.jpg' stops at
// '/a/b/'.
#define ZAEHLER_GLEICH(R) \
    " WHERE ordner=" ORDNER_VON(R) " AND kind=" R ".kind AND status=" R ".status AND monat=" MONAT_VON(R)
// Row R counted, or no longer counted, where WENN holds.
#define ZAEHLER_REIN(R, WENN)                                                                                     \
    "INSERT INTO files_je_ordner SELECT " ORDNER_VON(R) ", " R ".kind, " R ".status, " MONAT_VON(R) ", 1 WHERE " \
    WENN " ON CONFLICT DO UPDATE SET anzahl=anzahl+1;\n"
// The order matters. A count of 1 is deleted and the UPDATE then finds nothing, while a count of 2
// survives the DELETE and becomes 1. With the UPDATE first, that 2 would become 1 and then be
// deleted, losing a file that still exists.
#define ZAEHLER_RAUS(R, WENN)                                                                \
    "DELETE FROM files_je_ordner" ZAEHLER_GLEICH(R) " AND anzahl=1 AND " WENN ";\n"         \
    "UPDATE files_je_ordner SET anzahl=anzahl-1" ZAEHLER_GLEICH(R) " AND " WENN ";\n"

// Can be run on each opening, as every statement is guarded by IF NOT EXISTS. The trigger bodies
// are spliced in from the macros above. The update trigger takes the old row out before it puts
// the new one in, so a change of status moves one count from one row to another. Its comparisons
// use IS NOT because taken_at and date_source can be NULL, where <> would yield NULL and miss the
// change.
const char* const SCHEMA = R"SQL(
CREATE TABLE IF NOT EXISTS sources (
    id INTEGER PRIMARY KEY,
    path TEXT UNIQUE NOT NULL,
    recursive INTEGER NOT NULL DEFAULT 1
);
CREATE TABLE IF NOT EXISTS files (
    id INTEGER PRIMARY KEY,
    source_id INTEGER,
    path TEXT UNIQUE NOT NULL,
    size INTEGER NOT NULL,
    mtime REAL NOT NULL,
    kind TEXT NOT NULL,
    taken_at TEXT,
    date_source TEXT,
    width INTEGER,
    height INTEGER,
    duration REAL,
    sha256 TEXT,
    phash TEXT,
    status TEXT NOT NULL DEFAULT 'neu'
);
CREATE INDEX IF NOT EXISTS files_taken ON files(kind, taken_at);
-- The browse queries: the month list is read in index order without sorting,
-- a month's files are sought by their month key, and the filters and the
-- folder prefix are tested without reading the rows. Partial, so that only
-- queries naming its condition use it and every other query keeps its plan
-- (and the order it yields rows in).
-- Status before the month key: the normal view reads only its unsorted rows,
-- and the folder view seeks each month's range of the folder's paths.
CREATE INDEX IF NOT EXISTS files_ansicht ON files(
    kind, status, (CASE WHEN date_source='datei' THEN 'unklar' ELSE substr(taken_at,1,7) END),
    path, taken_at, date_source, duration) WHERE kind IN ('image','video');
-- The few files marked for deletion: the browse view counts them on every
-- rebuild and the deletion view lists them without reading the whole table.
CREATE INDEX IF NOT EXISTS files_vorgemerkt ON files(kind) WHERE status='loeschen';
-- Pictures and videos per folder (the path up to its last "/"), kind, status
-- and month key (0 for none: a key cannot be NULL, and no month key is a
-- number), so that the folder overview and a folder's month list add up a
-- few rows instead of visiting every file below the folder. The triggers keep
-- it in the transaction of every writer, in plain SQL, so that whatever
-- writes the rows (another build, the sqlite3 shell) keeps it too.
CREATE TABLE IF NOT EXISTS files_je_ordner (
    ordner TEXT NOT NULL,
    kind TEXT NOT NULL,
    status TEXT NOT NULL,
    monat NOT NULL,
    anzahl INTEGER NOT NULL,
    PRIMARY KEY (ordner, kind, status, monat)
) WITHOUT ROWID;
-- Holds a row only inside a transaction of this program that writes rows in
-- bulk: rows from id `ab` on are counted in one pass before its commit, not
-- one by one by the triggers. Never committed.
CREATE TABLE IF NOT EXISTS files_je_ordner_offen (ab INTEGER NOT NULL);
CREATE TRIGGER IF NOT EXISTS files_je_ordner_rein AFTER INSERT ON files WHEN )SQL" GEZAEHLT("new") R"SQL( BEGIN
)SQL" ZAEHLER_REIN("new", "1") R"SQL(
END;
CREATE TRIGGER IF NOT EXISTS files_je_ordner_raus AFTER DELETE ON files WHEN )SQL" GEZAEHLT("old") R"SQL( BEGIN
)SQL" ZAEHLER_RAUS("old", "1") R"SQL(
END;
CREATE TRIGGER IF NOT EXISTS files_je_ordner_um AFTER UPDATE OF id, path, kind, status, taken_at, date_source ON files
WHEN old.id IS NOT new.id OR old.path IS NOT new.path OR old.kind IS NOT new.kind OR old.status IS NOT new.status
    OR old.taken_at IS NOT new.taken_at OR old.date_source IS NOT new.date_source BEGIN
)SQL" ZAEHLER_RAUS("old", GEZAEHLT("old")) ZAEHLER_REIN("new", GEZAEHLT("new")) R"SQL(
END;
CREATE TABLE IF NOT EXISTS settings (
    key TEXT PRIMARY KEY,
    value TEXT
);
CREATE TABLE IF NOT EXISTS imports (
    device TEXT NOT NULL,
    path TEXT NOT NULL,
    size INTEGER NOT NULL,
    PRIMARY KEY (device, path, size)
);
CREATE TABLE IF NOT EXISTS actions (
    id INTEGER PRIMARY KEY,
    batch_id INTEGER NOT NULL,
    ts TEXT NOT NULL,
    op TEXT NOT NULL,
    old_path TEXT NOT NULL,
    new_path TEXT NOT NULL,
    file_id INTEGER,
    undone INTEGER NOT NULL DEFAULT 0
);
-- Disk steps in flight: committed before a file is moved, copied or deleted,
-- dropped by the step's own commit. `pid` is the writing process; `action_id`
-- the log row of a move or copy, `file_id` and `path` the file of a final
-- deletion. A table of its own, so that the log keeps its columns. Ids are
-- never used twice, as this process tells its own records by them.
CREATE TABLE IF NOT EXISTS pending (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    pid INTEGER NOT NULL,
    action_id INTEGER,
    file_id INTEGER,
    path TEXT
);
)SQL";

namespace {

// Reads message and code from the connection, so no other SQLite call on it that could replace
// them may come between the failure and this one.
[[noreturn]] void fehler(sqlite3* db) {
    throw KatalogFehler(QString::fromUtf8(sqlite3_errmsg(db)), sqlite3_extended_errcode(db));
}

// Anything but SQLITE_OK throws, SQLITE_ROW and SQLITE_DONE included, so results of sqlite3_step
// are tested by hand instead.
void pruefen(sqlite3* db, int rc) {
    if (rc != SQLITE_OK) fehler(db);
}

// The SQL function falten(text). NULL stays NULL.
void falten_sql(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    // The text is fetched before its length, since fetching it may convert the value to UTF-8 and
    // change the number of bytes.
    const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(argv[0]));
    const int n = sqlite3_value_bytes(argv[0]);
    // The folder view folds every stored path of a kind: plain ASCII text, the
    // usual case, is lower-cased in place of a round trip through QString.
    if (std::all_of(text, text + n, [](char c) { return static_cast<unsigned char>(c) < 0x80; })) {
        // The extra byte holds the terminator and keeps the request above zero for an empty text:
        // sqlite3_malloc(0) returns null, which would be reported as lack of memory.
        char* aus = static_cast<char*>(sqlite3_malloc(n + 1));
        if (!aus) {
            sqlite3_result_error_nomem(ctx);
            return;
        }
        for (int i = 0; i < n; ++i) aus[i] = (text[i] >= 'A' && text[i] <= 'Z') ? char(text[i] + 32) : text[i];
        aus[n] = 0;
        // SQLite takes over the buffer and releases it with sqlite3_free, so it must come from
        // sqlite3_malloc.
        sqlite3_result_text(ctx, aus, n, sqlite3_free);
        return;
    }
    const QByteArray gefaltet = pfad::falten(QString::fromUtf8(text, n)).toUtf8();
    // SQLITE_TRANSIENT makes SQLite copy the bytes, which die with the local array on return.
    sqlite3_result_text(ctx, gefaltet.constData(), static_cast<int>(gefaltet.size()), SQLITE_TRANSIENT);
}

// The same as ORDNER_VON, for the program's own passes over many rows: the
// text up to and including its last "/" (a byte UTF-8 never uses otherwise).
void ordner_von_sql(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(argv[0]));
    const std::string_view t(text, static_cast<size_t>(sqlite3_value_bytes(argv[0])));
    const size_t letzter = t.rfind('/');
    // For '/a/b.jpg' the last slash is at 2 and three bytes are kept, '/a/'. A path without a
    // slash gives empty text, just as the trimming in ORDNER_VON does, so both ways name the same
    // folder.
    sqlite3_result_text(ctx, text, letzter == std::string_view::npos ? 0 : static_cast<int>(letzter + 1),
                        SQLITE_TRANSIENT);
}

// Binds one value at position i, counted from 1 as SQLite does. An invalid or null variant becomes
// NULL whatever its type.
void binden(sqlite3* db, sqlite3_stmt* st, int i, const QVariant& v) {
    int rc = SQLITE_OK;
    if (!v.isValid() || v.isNull()) {
        rc = sqlite3_bind_null(st, i);
    } else {
        switch (v.typeId()) {
            case QMetaType::Bool:
            case QMetaType::Int:
            case QMetaType::UInt:
            case QMetaType::Long:
            case QMetaType::LongLong:
            case QMetaType::ULong:
            case QMetaType::ULongLong:
                rc = sqlite3_bind_int64(st, i, v.toLongLong());
                break;
            case QMetaType::Double:
            case QMetaType::Float:
                rc = sqlite3_bind_double(st, i, v.toDouble());
                break;
            case QMetaType::QByteArray: {
                const QByteArray b = v.toByteArray();
                rc = sqlite3_bind_blob64(st, i, b.constData(), static_cast<sqlite3_uint64>(b.size()), SQLITE_TRANSIENT);
                break;
            }
            // Strings land here, as does every type not listed above, in the form toString gives.
            // The length passed is in UTF-8 bytes, not characters.
            default: {
                const QByteArray t = v.toString().toUtf8();
                rc = sqlite3_bind_text64(st, i, t.constData(), static_cast<sqlite3_uint64>(t.size()), SQLITE_TRANSIENT,
                                         SQLITE_UTF8);
            }
        }
    }
    pruefen(db, rc);
}

// Connections of this process waiting for the write lock right now.
std::atomic<int> wartende_schreiber{0};

// Tries again every millisecond for up to 30 s, so that a writer that is
// let in after a commit (_vortritt_lassen) takes the lock at once.
constexpr int WARTEN_MS = 30000;
// SQLite passes the number of earlier calls for the same lock: 0 to 29999 each sleep and ask for
// another try, 30000 gives up and the waiting statement fails with SQLITE_BUSY.
int warten(void*, int versuche) {
    if (versuche >= WARTEN_MS) return 0;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return 1;
}

// The busy handler runs inside sqlite3_exec, so the counter stays raised for the whole wait.
void schreibsperre_nehmen(sqlite3* db) {
    ++wartende_schreiber;
    const int rc = sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    // Lowered before the check, because pruefen may throw. A count left raised would make each
    // later _vortritt_lassen wait its full time.
    --wartende_schreiber;
    pruefen(db, rc);
}

// Binds the parameters and, for a writing statement, opens the transaction.
void alles_binden(sqlite3* db, sqlite3_stmt* st, const QVariantList& werte) {
    // SQLite treats a parameter left unbound as NULL without any error, so a wrong count is
    // refused here.
    if (sqlite3_bind_parameter_count(st) != werte.size())
        throw UngueltigFehler(QStringLiteral("wrong number of parameters for: %1").arg(QString::fromUtf8(sqlite3_sql(st))));
    for (int i = 0; i < werte.size(); ++i) binden(db, st, i + 1, werte[i]);
    // Comes after the binding, so a value that cannot be bound leaves no transaction open. With a
    // transaction already running the statement simply joins it.
    if (!sqlite3_stmt_readonly(st) && sqlite3_get_autocommit(db)) schreibsperre_nehmen(db);
}

}  // namespace

// ---- Abfrage ----

Abfrage::Abfrage(sqlite3* db, const char* sql, const QVariantList& werte) : db_(db), st_(nullptr) {
    // Only the first statement in the text is compiled; whatever follows it is ignored.
    pruefen(db_, sqlite3_prepare_v2(db_, sql, -1, &st_, nullptr));
    if (!st_) return;  // only blanks or a comment
    try {
        alles_binden(db_, st_, werte);
    } catch (...) {
        // The destructor does not run when a constructor throws, so the statement has to be
        // released here.
        sqlite3_finalize(st_);
        throw;
    }
}

Abfrage::Abfrage(Abfrage&& andere) noexcept
    : db_(andere.db_), st_(andere.st_), namen_(std::move(andere.namen_)), zuletzt_(andere.zuletzt_) {
    // The null pointer keeps the emptied object from finalizing the statement a second time.
    andere.st_ = nullptr;
}

Abfrage::~Abfrage() {
    if (st_) sqlite3_finalize(st_);
}

bool Abfrage::naechste() {
    if (!st_) return false;
    const int rc = sqlite3_step(st_);
    if (rc == SQLITE_ROW) return true;
    if (rc == SQLITE_DONE) {
        // The reset ends the read and its hold on the database. A further call would run the
        // statement from its start again, so callers stop at the first false.
        sqlite3_reset(st_);
        return false;
    }
    // Resetting after a failed step reports that step's error again, so fehler still finds the
    // right message and code.
    sqlite3_reset(st_);
    fehler(db_);
}

// Finds the position of a column by name. With the columns id, path, size, a read of path after id
// is found at once at zuletzt_ + 1; only a jump elsewhere searches the whole list.
int Abfrage::index(const char* spalte) const {
    if (namen_.empty()) {
        const int n = sqlite3_column_count(st_);
        for (int i = 0; i < n; ++i) {
            const char* name = sqlite3_column_name(st_, i);
            // Copied, because SQLite may discard its own string when the statement is prepared
            // anew or finalized.
            namen_.emplace_back(name ? name : "");
        }
    }
    // Records read their columns in the order of the select list, often the
    // same one twice (null test, then value): try those two places first.
    for (std::size_t i : {zuletzt_, zuletzt_ + 1})
        if (i < namen_.size() && namen_[i] == spalte) return static_cast<int>(zuletzt_ = i);
    for (std::size_t i = 0; i < namen_.size(); ++i)
        if (namen_[i] == spalte) return static_cast<int>(zuletzt_ = i);
    throw UngueltigFehler(QStringLiteral("no column %1").arg(QString::fromUtf8(spalte)));
}

bool Abfrage::ist_null(const char* spalte) const { return sqlite3_column_type(st_, index(spalte)) == SQLITE_NULL; }
// NULL reads as 0 here and in zahl; ist_null or the opt_ variants tell it from a stored 0.
qint64 Abfrage::ganz(const char* spalte) const { return sqlite3_column_int64(st_, index(spalte)); }
double Abfrage::zahl(const char* spalte) const { return sqlite3_column_double(st_, index(spalte)); }

// NULL gives a null QString, while a stored empty text gives an empty one. The length comes from
// SQLite, so a zero character inside the text does not cut it short.
QString Abfrage::text(const char* spalte) const {
    const int i = index(spalte);
    const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(st_, i));
    return p ? QString::fromUtf8(p, sqlite3_column_bytes(st_, i)) : QString();
}

std::string_view Abfrage::utf8(const char* spalte) const {
    const int i = index(spalte);
    const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(st_, i));
    return p ? std::string_view(p, static_cast<size_t>(sqlite3_column_bytes(st_, i))) : std::string_view();
}

std::optional<qint64> Abfrage::opt_ganz(const char* spalte) const {
    if (ist_null(spalte)) return std::nullopt;
    return ganz(spalte);
}
std::optional<double> Abfrage::opt_zahl(const char* spalte) const {
    if (ist_null(spalte)) return std::nullopt;
    return zahl(spalte);
}
std::optional<QString> Abfrage::opt_text(const char* spalte) const {
    if (ist_null(spalte)) return std::nullopt;
    return text(spalte);
}

QVariant Abfrage::roh(const char* spalte) const {
    const int i = index(spalte);
    // The stored type is asked before roh reads the value, as reading it in another form may
    // convert it and leave the type undefined.
    switch (sqlite3_column_type(st_, i)) {
        case SQLITE_INTEGER: return QVariant::fromValue<qint64>(sqlite3_column_int64(st_, i));
        case SQLITE_FLOAT: return sqlite3_column_double(st_, i);
        case SQLITE_TEXT: return text(spalte);
        case SQLITE_BLOB:
            return QByteArray(static_cast<const char*>(sqlite3_column_blob(st_, i)), sqlite3_column_bytes(st_, i));
        default: return QVariant();
    }
}

// ---- Verbindung ----

Verbindung::Verbindung(const QString& datei) {
    const int rc = sqlite3_open_v2(QFile::encodeName(datei).constData(), &db_,
                                   SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK) {
        // SQLite usually hands out a connection even when opening fails, and it holds the precise
        // message. Text and code are therefore taken before schliessen releases it; without a
        // connection the plain result code has to do.
        const QString text = db_ ? QString::fromUtf8(sqlite3_errmsg(db_)) : QString::fromUtf8(sqlite3_errstr(rc));
        const int code = db_ ? sqlite3_extended_errcode(db_) : rc;
        schliessen();
        throw KatalogFehler(text, code);
    }
    sqlite3_extended_result_codes(db_, 1);
    try {
        pruefen(db_, sqlite3_busy_handler(db_, warten, nullptr));
        pruefen(db_, sqlite3_create_function_v2(db_, "falten", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr,
                                                falten_sql, nullptr, nullptr, nullptr));
        // Both functions exist only on connections opened by this class. A trigger that used them
        // would fail for any other program writing to the file, which is why the triggers spell
        // the folder out in plain SQL.
        pruefen(db_, sqlite3_create_function_v2(db_, "ordner_von", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr,
                                                ordner_von_sql, nullptr, nullptr, nullptr));
    } catch (...) {
        schliessen();
        throw;
    }
}

Verbindung::Verbindung(Verbindung&& andere) noexcept
    : db_(andere.db_),
      gemerkt_(std::move(andere.gemerkt_)),
      zaehler_aufschieben_(andere.zaehler_aufschieben_),
      zaehler_offen_(andere.zaehler_offen_) {
    // The kept statements belong to the connection and move along with it. The source is left
    // without either, so its destructor closes nothing.
    andere.db_ = nullptr;
    andere.gemerkt_.clear();
}

Verbindung& Verbindung::operator=(Verbindung&& andere) noexcept {
    // Without this test, assigning an object to itself would close its own connection. Otherwise
    // the old connection is closed first, and its uncommitted changes are lost.
    if (this != &andere) {
        schliessen();
        db_ = andere.db_;
        gemerkt_ = std::move(andere.gemerkt_);
        zaehler_aufschieben_ = andere.zaehler_aufschieben_;
        zaehler_offen_ = andere.zaehler_offen_;
        andere.db_ = nullptr;
        andere.gemerkt_.clear();
    }
    return *this;
}

Verbindung::~Verbindung() { schliessen(); }

// Can be called repeatedly and on a connection that never opened. An Abfrage still alive does not
// make the close fail: sqlite3_close_v2 puts the real closing off until the last statement is
// finalized.
void Verbindung::schliessen() noexcept {
    // A statement left unfinalized would keep the file open after the close.
    for (auto& [sql, st] : gemerkt_) sqlite3_finalize(st);
    gemerkt_.clear();
    // Closing rolls back whatever was not committed.
    if (db_) sqlite3_close_v2(db_);
    db_ = nullptr;
    zaehler_offen_ = false;
}

Abfrage Verbindung::abfrage(const char* sql, const QVariantList& werte) { return Abfrage(db_, sql, werte); }

// Rows the statement yields are skipped. The result counts the rows changed by the statement
// itself, not those its triggers change; after a plain SELECT it is still the number from the last
// write.
qint64 Verbindung::ausfuehren(const char* sql, const QVariantList& werte) {
    Abfrage a(db_, sql, werte);
    while (a.naechste()) {
    }
    return sqlite3_changes64(db_);
}

// Statements are found again by their text, so the SQL should be constant and the values passed as
// parameters; text built per row would add a statement each time.
qint64 Verbindung::wiederholen(const char* sql, const QVariantList& werte) {
    sqlite3_stmt* st = nullptr;
    for (const auto& [text, s] : gemerkt_)
        if (text == sql) st = s;
    if (!st) {
        pruefen(db_, sqlite3_prepare_v3(db_, sql, -1, SQLITE_PREPARE_PERSISTENT, &st, nullptr));
        if (!st) throw UngueltigFehler(QStringLiteral("no statement in: %1").arg(QString::fromUtf8(sql)));
        gemerkt_.emplace_back(sql, st);
    }
    // Left reset and unbound whatever happens, so the next row starts clean.
    struct Zuruecksetzen {
        sqlite3_stmt* st;
        ~Zuruecksetzen() {
            sqlite3_reset(st);
            sqlite3_clear_bindings(st);
        }
    } zuruecksetzen{st};
    alles_binden(db_, st, werte);
    // A statement run once per row: the rows it adds are counted for
    // files_je_ordner in one pass before the commit.
    if (zaehler_aufschieben_ && !zaehler_offen_ && !sqlite3_stmt_readonly(st)) {
        // Runs after alles_binden, so the marker belongs to the same transaction, and before the
        // step, so the first new row already lies behind it. With 500 as the highest id, ab is
        // 501: the triggers leave rows from 501 on alone and still keep count of changes to older
        // ones. In an empty table ab is 1.
        ausfuehren("INSERT INTO files_je_ordner_offen SELECT COALESCE(MAX(id), 0) + 1 FROM files "
                   "WHERE NOT EXISTS (SELECT 1 FROM files_je_ordner_offen)");
        zaehler_offen_ = true;
    }
    int rc;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
    }
    // The error is read before zuruecksetzen runs, as that happens only while the exception leaves
    // the function.
    if (rc != SQLITE_DONE) fehler(db_);
    return sqlite3_changes64(db_);
}

// With no transaction open each statement commits on its own; inside one they all join it, which
// connect relies on when it builds the folder counts.
void Verbindung::skript(const char* sql) { pruefen(db_, sqlite3_exec(db_, sql, nullptr, nullptr, nullptr)); }

void Verbindung::commit() {
    if (sqlite3_get_autocommit(db_)) {
        // No transaction means no marker row either, for instance when SQLite has rolled back by
        // itself after an error, so a flag left over is dropped.
        zaehler_offen_ = false;
        return;
    }
    // Must come before COMMIT: it needs the marker row and removes it, so other connections see
    // neither the marker nor uncounted rows.
    _zaehler_nachholen(*this);
    pruefen(db_, sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr));
}

// Gives the free function _zaehler_nachholen access to the private flag.
struct ZaehlerStand {
    static bool& offen(Verbindung& con) { return con.zaehler_offen_; }
};

// Does nothing unless rows were deferred. Each new row adds one to its counter: three pictures
// joining a folder, status and month with 5 give 8. A row added and then changed or deleted in the
// same transaction is counted as it stands now, or not at all, because the triggers skipped those
// steps too.
void _zaehler_nachholen(Verbindung& con) {
    if (!ZaehlerStand::offen(con)) return;
    if (con.in_transaktion()) {
        // The new rows are the end of the table: read by id, not through an
        // index on the kind. Kept like the rows' own statements (which this
        // pass, run while the flag is set, does not defer again).
        con.wiederholen("INSERT INTO files_je_ordner SELECT ordner_von(path), kind, status, " MONAT_VON(
                            "files") ", 1 FROM files NOT INDEXED WHERE id>=(SELECT ab FROM files_je_ordner_offen) "
                                     "AND kind IN ('image','video') ON CONFLICT DO UPDATE SET anzahl=anzahl+1",
                        {});
        // Only after the count, which reads ab from this row. From here on the triggers count new
        // rows again until wiederholen sets another marker.
        con.wiederholen("DELETE FROM files_je_ordner_offen", {});
    }
    ZaehlerStand::offen(con) = false;
}

// For callers that must read and then write on an unchanged state: taken before the read, the lock
// keeps other writers out until commit or rollback. Inside a transaction it does nothing.
void _schreibsperre(Verbindung& con) {
    if (!con.in_transaktion()) schreibsperre_nehmen(con.roh());
}

bool _schreiber_wartet() { return wartende_schreiber.load() > 0; }

// Returns at once when nobody waits, otherwise after at most 50 rounds of a millisecond. The
// caller must have committed first, or the waiting writer cannot get in. Writers in other
// processes are not seen.
void _vortritt_lassen() {
    for (int i = 0; i < 50 && _schreiber_wartet(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

// A ROLLBACK that fails is ignored, so a caller handling an exception can still pass on the
// original error.
void _still_zurueckrollen(Verbindung& con) noexcept {
    try {
        con.rollback();
    } catch (...) {
    }
}

void Verbindung::rollback() {
    if (!sqlite3_get_autocommit(db_)) pruefen(db_, sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr));
    // The marker row vanished with the transaction, so the next wiederholen has to write a new
    // one.
    zaehler_offen_ = false;
}

bool Verbindung::in_transaktion() const { return !sqlite3_get_autocommit(db_); }

// Counter rows written by the triggers do not disturb this value: SQLite records no row id for a
// table WITHOUT ROWID and restores the value when a trigger ends.
qint64 Verbindung::letzte_id() const { return sqlite3_last_insert_rowid(db_); }

// ---- connect ----

Verbindung connect() {
    if (!QDir().mkpath(DATEN))
        throw DateisystemFehler(QStringLiteral("cannot create the data folder %1").arg(pfad::nativ(DATEN)));
    Verbindung con(DB_PFAD);
    // A catalogue of an earlier version holds the browse index with the month
    // key before the status; it is built anew in the current order.
    bool neu_bauen = false;
    {
        // Index columns are numbered from 0, so this is the second one. In the old order it is an
        // expression, whose name is NULL and reads as a null string, hence unlike "status".
        // Without the index there is no row and nothing to drop. The inner block finalizes the
        // query before the DROP.
        Abfrage alt = con.abfrage("SELECT name FROM pragma_index_info('files_ansicht') WHERE seqno=1");
        neu_bauen = alt.naechste() && alt.text("name") != QStringLiteral("status");
    }
    if (neu_bauen) con.skript("DROP INDEX IF EXISTS files_ansicht");
    // A catalogue without the folder counts gets them counted once, under the
    // write lock, so that no row is written between the count and the triggers.
    const auto zaehler_fehlen = [&] {
        Abfrage a = con.abfrage("SELECT 1 AS n FROM sqlite_master WHERE name='files_je_ordner'");
        return !a.naechste();
    };
    // Tested twice: the first look spares the usual opening the write lock, the second catches
    // another process that built the table while this one waited. Counting again would then
    // collide with the rows already there.
    if (zaehler_fehlen()) {
        _schreibsperre(con);
        if (zaehler_fehlen()) {
            con.skript(SCHEMA);
            con.ausfuehren("INSERT INTO files_je_ordner SELECT ordner_von(path), kind, status, " MONAT_VON(
                "files") ", COUNT(*) FROM files WHERE kind IN ('image','video') GROUP BY 1, 2, 3, 4");
        }
        // Reached on both branches, as the lock has to be given back even if the other process did
        // the work.
        con.commit();
    }
    con.skript(SCHEMA);
    // Set only now that files_je_ordner_offen surely exists, as wiederholen writes to it. A
    // Verbindung opened without connect keeps the flag off, and the triggers count each of its
    // rows.
    con.zaehler_aufschieben_ = true;
    // What a killed run left in flight is settled before anyone reads it.
    _schwebende_klaeren(con);
    return con;
}

}  // namespace zv::index
