#pragma once
// The dry run before every sort: what goes where, which names clash, which
// dates are unsure, how many RAW files travel along and which files already
// lie identically at the target. Every option change plans anew; the plan
// shown last is the one the caller runs. Confirming stores the month and
// rename choices, nothing else; the dialog itself moves nothing.

#include <QDialog>
#include <QList>
#include <QString>

#include "engine/datensaetze.h"
#include "engine/plan.h"

class QCheckBox;
class QLabel;
class QPushButton;
class QTableWidget;

namespace zv::index {
class Verbindung;
}

namespace zv::app {

class VorschauDialog : public QDialog {
    Q_OBJECT
public:
    // `zielordner` is taken as given (the caller normalises it).
    VorschauDialog(QWidget* parent, index::Verbindung& con, QList<index::Datei> dateien_, QString zielordner);

    void _neu();
    void accept() override;

    index::Verbindung& con;
    const QList<index::Datei> dateien;
    const QString zielordner;
    QLabel* kopf = nullptr;
    QCheckBox* c_monat = nullptr;
    QCheckBox* c_umb = nullptr;
    QCheckBox* c_kopie = nullptr;
    QTableWidget* tabelle = nullptr;
    QPushButton* ok = nullptr;
    QList<index::PlanEintrag> plan;

private:
    QString _kopf_text() const;
    void _tabelle_fuellen();
};

}  // namespace zv::app
