#pragma once
// The SQLite catalogue: a thin owner of a connection and its statements.
//
// Transactions behave the same everywhere: the first writing statement opens one
// (BEGIN IMMEDIATE, so a writer waits for the lock instead of failing when its
// read turns into a write), reading opens none, and only commit() or rollback()
// ends it. What is not committed is lost when the connection closes.

#include <QString>
#include <QVariant>
#include <QVariantList>

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace zv::index {

// A bound parameter: an empty optional binds NULL.
template <typename T>
QVariant wert(const std::optional<T>& v) {
    return v ? QVariant::fromValue(*v) : QVariant();
}

// One prepared statement, stepped row by row. Columns are read by name.
// Read it to the end (or let it go out of scope) before writing on the same connection.
class Abfrage {
public:
    Abfrage(sqlite3* db, const char* sql, const QVariantList& werte);
    Abfrage(Abfrage&& andere) noexcept;
    Abfrage(const Abfrage&) = delete;
    Abfrage& operator=(const Abfrage&) = delete;
    Abfrage& operator=(Abfrage&&) = delete;
    ~Abfrage();

    // Steps to the next row; false when there is none.
    bool naechste();

    bool ist_null(const char* spalte) const;
    qint64 ganz(const char* spalte) const;
    double zahl(const char* spalte) const;
    QString text(const char* spalte) const;
    std::optional<qint64> opt_ganz(const char* spalte) const;
    std::optional<double> opt_zahl(const char* spalte) const;
    std::optional<QString> opt_text(const char* spalte) const;
    // The UTF-8 bytes of a text column without a copy; valid until the next step.
    std::string_view utf8(const char* spalte) const;
    // The value as stored: integer, real, text, blob, or invalid for NULL.
    QVariant roh(const char* spalte) const;

private:
    int index(const char* spalte) const;

    sqlite3* db_;
    sqlite3_stmt* st_;
    // Column names, looked up once: asking SQLite for them on every value
    // read takes longer than reading a whole row.
    mutable std::vector<std::string> namen_;
    mutable std::size_t zuletzt_ = 0;  // the column found last
};

class Verbindung {
public:
    explicit Verbindung(const QString& datei);
    Verbindung(Verbindung&& andere) noexcept;
    Verbindung& operator=(Verbindung&& andere) noexcept;
    Verbindung(const Verbindung&) = delete;
    Verbindung& operator=(const Verbindung&) = delete;
    ~Verbindung();

    // A statement with its parameters bound in order ("?" placeholders).
    Abfrage abfrage(const char* sql, const QVariantList& werte = {});
    // Runs a statement to its end; returns the number of changed rows.
    qint64 ausfuehren(const char* sql, const QVariantList& werte = {});
    // The same for a statement run once per row of a long run: compiling it
    // costs more than running it, so it is prepared once and kept until the
    // connection closes.
    qint64 wiederholen(const char* sql, const QVariantList& werte);
    // Several statements at once, outside the implicit transaction rule.
    void skript(const char* sql);

    void commit();
    void rollback();
    bool in_transaktion() const;
    qint64 letzte_id() const;
    sqlite3* roh() const { return db_; }

private:
    friend Verbindung connect();
    friend struct ZaehlerStand;  // the deferred folder counts' flags, kept in katalog.cpp
    void schliessen() noexcept;
    sqlite3* db_ = nullptr;
    std::vector<std::pair<std::string, sqlite3_stmt*>> gemerkt_;  // wiederholen's statements
    bool zaehler_aufschieben_ = false;  // a catalogue with files_je_ordner_offen, opened by connect()
    bool zaehler_offen_ = false;        // this transaction has a row in files_je_ordner_offen
};

// Creates the tables and the index that are missing; never alters an existing one.
extern const char* const SCHEMA;

// A new connection to the catalogue at DB_PFAD, creating the data folder, the
// file and the schema as needed. 30 s busy timeout; the SQL function
// falten(text) folds paths the way the engine does. Disk steps that a killed
// process left in flight are first settled by what lies on the disk.
Verbindung connect();

}  // namespace zv::index
