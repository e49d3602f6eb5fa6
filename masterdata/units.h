#pragma once
// The auxiliary units and extra barcodes of a goods, and the program-wide lists of unit and
// colour names: every check and write the unit, barcode and list dialogs make, without widgets.
//
// While a goods is being created its units and barcodes wait in the operator's staging rows
// (qvd_goodsdwtmp, qvd_goodstmp, g_sn "-1"); a saved goods has its rows in qvd_goodsdw and
// qvd_goodstm, written at once.

#include "foundation/db/connection.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace tarv::masterdata {

// What the goods editor asked the dialog for (the hand-over formMode).
enum class UnitMode {
    Add,     // "spxxgl_add": a staged row of the new goods
    Modify,  // "spxxgl_modi": one staged row
    Add2,    // "spxxgl_add2": a row of a saved goods
    Modify2, // "spxxgl_modi2": one row of a saved goods
};

// None for a text that names no mode.
std::optional<UnitMode> unitModeOf(const QString& formMode);
bool isModifyMode(UnitMode mode);
// Add2 and Modify2 write the goods' own rows.
bool isSavedGoodsMode(UnitMode mode);

inline constexpr auto stagedGoodsNo = "-1";
// The first item of every unit box; choosing it opens the unit list.
inline constexpr auto newUnitItem = "增加新单位...";

// Where and for whom a dialog saves.
struct UnitTarget {
    UnitMode mode = UnitMode::Add;
    QString operatorName = {};
    // Add2: the goods the row is added to. Modify2 takes the goods of the row itself.
    QString goodsNo = {};
    // The row modified (modify modes): an id of the staging table or of the goods' table.
    qint64 rowId = 0;
    // As the goods editor that opened the dialog shows them; empty: not compared.
    QString mainUnit = {};    // Add, Add2, Modify2
    QString mainBarcode = {}; // Add2, Modify2
};

struct AuxUnitValues {
    QString unit = {};
    QString barcode = {};
    double factor = 1; // main units in one such unit
    double jj = 0;     // preset purchase price; also taken as cost, last and average price
    double sj = 0;
    double sj1 = 0, sj2 = 0, sj3 = 0, sj4 = 0, sj5 = 0;
    double lsj = 0;
};

// The eight prices of the unit, in the order of their columns g_jj, g_sj, g_sj1 … g_sj5, g_lsj.
inline constexpr const char* unitPriceColumns[] = {"g_jj", "g_sj", "g_sj1", "g_sj2", "g_sj3", "g_sj4", "g_sj5", "g_lsj"};
inline constexpr double AuxUnitValues::*unitPrices[] = {&AuxUnitValues::jj,  &AuxUnitValues::sj,  &AuxUnitValues::sj1,
                                                        &AuxUnitValues::sj2, &AuxUnitValues::sj3, &AuxUnitValues::sj4,
                                                        &AuxUnitValues::sj5, &AuxUnitValues::lsj};

struct SaveOutcome {
    QString refusal; // the message shown; empty when nothing was refused
    bool saved = false;
    qint64 rowId = 0; // the row written
    bool ok() const { return refusal.isEmpty(); }
};

// The unit row of the target's table (staging in Add/Modify, qvd_goodsdw otherwise); none when
// the row is gone.
std::optional<AuxUnitValues> loadAuxUnit(foundation::Db& db, UnitMode mode, qint64 rowId);
// Checks the values in the order the dialog refuses them, then writes the row; in the modes of a
// saved goods the goods' first auxiliary unit is refreshed with it. A row to modify that is gone
// saves nothing, without a refusal.
SaveOutcome saveAuxUnit(foundation::Db& db, const UnitTarget& target, const AuxUnitValues& values);

struct ExtraBarcodeValues {
    QString barcode = {};
    QString note = {}; // shown after the goods name in sales and at the till
};

std::optional<ExtraBarcodeValues> loadExtraBarcode(foundation::Db& db, UnitMode mode, qint64 rowId);
SaveOutcome saveExtraBarcode(foundation::Db& db, const UnitTarget& target, const ExtraBarcodeValues& values);

// The unit list and the colour list: the same list over another table, refilling another box.
struct NameListKind {
    const char* formClass;    // "TF_Dwgl"
    const char* addFormClass; // "TF_Dwgl_Add"
    const char* caption;
    const char* addCaption;
    const char* table;
    const char* keyColumn;
    const char* nameColumn;
    const char* nameCaption; // the grid's column
    int nameLength;          // as typed
    const char* box;         // objectName of the box the list refills
    const char* firstItem;   // before the names in that box; empty: none
    const char* emptyNameText;
    const char* deleteQuestion;
    bool unitDialogCaller;   // formCaller "spxxgl_dw" names the auxiliary unit dialog
};

extern const NameListKind unitList;
extern const NameListKind colourList;

struct NameAdded {
    QString refusal;
    QString key = {};
    QString name = {}; // as stored
    bool ok() const { return refusal.isEmpty(); }
};

// Names are not checked for repeats: the same name may be added twice.
NameAdded addListName(foundation::Db& db, const NameListKind& kind, const QString& typed);
// Goods that use the name keep it; it only leaves the lists.
void deleteListName(foundation::Db& db, const NameListKind& kind, const QString& key);
// Newest first.
QStringList listNames(foundation::Db& db, const NameListKind& kind);

} // namespace tarv::masterdata
