#pragma once
// Disk steps in flight (table `pending`). The log row of a sort step, and a
// final deletion, are recorded and committed before the file is touched; the
// step's own commit drops the record. What a killed process left is settled
// by what lies on the disk, so that the log and the disk agree again.

#include <QString>
#include <QVariantList>

namespace zv::index {

class Verbindung;

// A record of this process. While it lives, settling passes it over, as its
// step may still run; once it is gone, a record left in the table (a step
// that failed before it could drop it) is settled like a killed one's.
class _Schwebend {
public:
    // Records the log row `action_id` (a move or copy) inside the open
    // transaction, for the caller to commit.
    static _Schwebend aktion(Verbindung& con, qint64 action_id);
    // The same for the final deletion of the file `file_id` at `pfad`.
    static _Schwebend loeschung(Verbindung& con, qint64 file_id, const QString& pfad);

    _Schwebend(_Schwebend&& anderer) noexcept;
    _Schwebend(const _Schwebend&) = delete;
    _Schwebend& operator=(const _Schwebend&) = delete;
    _Schwebend& operator=(_Schwebend&&) = delete;
    ~_Schwebend();

    // Drops the record inside the open transaction, for the step's own commit.
    void erledigt(Verbindung& con) const;

private:
    _Schwebend(QString katalog, qint64 id);
    static _Schwebend eintragen(Verbindung& con, const char* sql, const QVariantList& werte);
    QString katalog_;
    qint64 id_;
};

// Settles the records of processes that no longer run, and this process's
// own that no step holds.
// - A move whose file lies at its new place and no longer at its old one
//   happened: the file's row gets its new place, as the step would have
//   written. A copy that lies at its new place happened: the row is sorted.
// - One whose file lies only at its old place did not: its log row goes.
// - A move cut short between the copy onto another drive and the removal of
//   the source left both: the copy goes to the trash when it holds the same
//   bytes as the source, and the log row goes.
// - A deletion whose file is gone from a folder that is there is completed
//   in the catalogue (row, marks, open log rows); one whose file is still
//   there is dropped. Information files that a move into the trash left
//   without their file go, and so do open log rows of companions that are gone.
// Nothing at either place (a drive away) waits for a later time. The dead
// processes' temporary copies go from the folders concerned. A failure
// leaves the records for the next time.
void _schwebende_klaeren(Verbindung& con) noexcept;

}  // namespace zv::index
