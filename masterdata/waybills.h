#pragma once
// Express carriers and their waybills, without widgets: the carrier names, the waybill a
// dialog proposes (for a sales document: its freight and its customer as receiver), the checks
// and writes of a waybill, the list and summary statements, and the report of one waybill on
// its carrier's positioned template report/kd<kg_sn>.rpt.json.

#include "foundation/db/connection.h"
#include "foundation/db/dbo.h"
#include "foundation/db/programfolder.h"
#include "foundation/services/session.h"
#include "platform/report/report.h"

#include <QDate>
#include <QString>

#include <memory>
#include <optional>
#include <vector>

namespace tarv::masterdata {

// The last item of a waybill dialog's carrier box; choosing it opens the carrier list.
inline constexpr auto newCarrierItem = "增加新公司.....";
// The first item of the waybill list's carrier box.
inline constexpr auto allCarriersItem = "所有公司";
inline constexpr int carrierNameLength = 32;

struct Carrier {
    qint64 id = 0;
    QString kg_sn;
    QString kg_name;
};

// Every carrier by id.
std::vector<Carrier> listCarriers(foundation::Db& db);

struct CarrierSaved {
    QString refusal; // the message shown; empty when saved
    QString kg_sn = {};
    QString kg_name = {}; // as stored
    bool ok() const { return refusal.isEmpty(); }
};

// A new carrier under the next code (1024 after the seeded ones); names are unique.
CarrierSaved addCarrier(foundation::Db& db, const QString& typed);
// Another name for the carrier of row `id`; no other carrier may have it.
CarrierSaved renameCarrier(foundation::Db& db, qint64 id, const QString& typed);
// Waybills of the carrier keep its code.
void deleteCarrier(foundation::Db& db, qint64 id);

// One row of qvd_kdd as the dialog edits it.
struct Waybill {
    QString kg_sn;
    QDate kd_rq;
    QString kd_dh;
    double kd_zl = 0;
    double kd_je = 0;
    QString kd_dwmc, kd_address, kd_zip, kd_mobile, kd_tele, kd_jjr, kd_src;
    QString kd_dwmc2, kd_address2, kd_zip2, kd_mobile2, kd_tele2, kd_sjr, kd_dest;
    QString kd_note;
    QString gl_djh = {}; // the sales document it was made for; empty from the list
    QString a_name = {};
};

// None when the row is gone.
std::optional<Waybill> loadWaybill(foundation::Db& db, qint64 id);
// The waybill of a sales document, 0 when it has none.
qint64 waybillOfSalesDoc(foundation::Db& db, const QString& salesDocNo);

// What the dialog shows when it opens for adding.
struct ProposedWaybill {
    Waybill values;
    qint64 existingId = 0; // the sales document's own waybill, to be modified instead
};
// Today, the shop as sender, the first carrier; for a sales document its waybill when it has
// one, else the document's freight and its customer as receiver.
ProposedWaybill proposeWaybill(foundation::Db& db, const foundation::Session& s, const QString& salesDocNo, const QDate& today);

// The receiver fields the pickers copy (recent receivers, customers).
struct Receiver {
    QString kd_sjr, kd_dest, kd_dwmc2, kd_address2, kd_tele2, kd_mobile2, kd_zip2;
};
void applyReceiver(Waybill& w, const Receiver& r);

// The first of the required fields missing, as the dialog refuses it; empty when all are there.
QString checkWaybill(const Waybill& w);
// Whether every required field is filled (what printing asks before anything else).
bool hasRequiredFields(const Waybill& w);

struct WaybillSaved {
    QString refusal;
    qint64 id = 0; // the row written
    bool ok() const { return refusal.isEmpty(); }
};
// Adds (id 0, gl_djh = salesDocNo) or modifies the row `id` (its gl_djh stays); texts trimmed
// and passed through sanitizeTextLight, a_name the operator.
WaybillSaved saveWaybill(foundation::Db& db, const QString& operatorName, const Waybill& w, qint64 id,
                         const QString& salesDocNo);
void deleteWaybill(foundation::Db& db, qint64 id);

// A statement with its bound values.
struct Statement {
    QString text;
    foundation::SqlParams values;
};
struct WaybillSearch {
    QString key;         // as typed; trimmed and sanitized here
    QDate from, to;      // both days included
    QString carrier = {}; // kg_sn; empty or "-1": every carrier
};
// Q_Khzw: the waybills with their kg_name, newest first.
Statement waybillListStatement(const WaybillSearch& search);
// Q_GhsQk: per carrier and receiving company the count (kd_sl) and the freight (kd_je).
Statement waybillSummaryStatement(const WaybillSearch& search);
// Q_Khsj: the last receivers, up to 100 distinct.
Statement recentReceiversStatement();
// Q_Zmhz: customers not disabled, by id.
Statement customersStatement();

// Where a shop's printer puts the sheet relative to the carrier's form, in millimetres.
struct PrintOffset {
    double x = 0;
    double y = 0;
};

// report/kd<kg_sn>.rpt.json; std::runtime_error for a code that cannot be a file name.
QString waybillTemplateFile(const foundation::ProgramFolder& folder, const QString& kg_sn);

// One waybill ready to print: Q_GoodsPrin (its qvd_kdd row with kg_name) as frxDBDataset1 over
// its carrier's template. std::runtime_error when the waybill is gone or the carrier has no
// template file.
class WaybillReport {
public:
    WaybillReport(foundation::Db& db, const foundation::ProgramFolder& folder, qint64 id, PrintOffset offset = {});
    ~WaybillReport();
    WaybillReport(const WaybillReport&) = delete;
    WaybillReport& operator=(const WaybillReport&) = delete;

    platform::report::Report& report() { return report_; }
    QString templateFile() const { return file_; }

private:
    foundation::NamedQuery Q_GoodsPrin;
    platform::report::Report report_;
    QString file_;
};

} // namespace tarv::masterdata
