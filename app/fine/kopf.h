#pragma once
// The fine-sort header panel above the left list, and what showing a folder
// makes of the mode: header texts, folder chip, whether a cut survives.

#include <QString>

#include <optional>

class QLabel;
class QWidget;

namespace zv::index {
class Verbindung;
}

namespace zv::app {

struct FeinAnschluss;

struct FeinKopf {
    QWidget* kopf = nullptr;  // hidden when built; the window places it
    QLabel* fein_name = nullptr;
    QLabel* fein_pfad = nullptr;
};

// Builds the panel. Its buttons: a new folder in the open folder, the duplicate
// tab, and back to the normal view. The buttons keep a copy of `a`.
FeinKopf _fein_kopf(const FeinAnschluss& a);

// The header's two texts for `ordner` below the target root `wurzel`:
// for Urlaub/2019 the name "2019" and the path "Bilder sortiert › Urlaub › 2019";
// at the root itself "Alle sortierten Bilder" and the root's name alone.
struct KopfTexte {
    QString name, pfad;
};
KopfTexte kopf_texte(const QString& wurzel, const QString& ordner);

// Text of the folder-view chip: "📁 " + the folder's name + "   ✕".
QString chip_text(const QString& ordner);

// What _ordner_zeigen(pfad) shows when the mode flag was `fein`.
struct OrdnerAnsicht {
    std::optional<QString> ordner;  // normalised; nothing: the normal view
    bool fein = false;              // the mode after the call
    bool schnitt_weg = false;       // leaving the folder views drops a cut
    KopfTexte kopf;                 // filled in fine-sort mode
    QString chip;                   // filled in the folder view
};
OrdnerAnsicht ordner_ansicht_fuer(index::Verbindung& con, const std::optional<QString>& pfad, bool fein);

// The folder fine sorting starts at: `pfad`, or the target root without one.
QString fein_start_ordner(index::Verbindung& con, const std::optional<QString>& pfad);

}  // namespace zv::app
