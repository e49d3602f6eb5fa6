#pragma once
// POS销售提成 without widgets: the employees' commission of a period computed in the database
// into the operator's rows of qvd_qvdhz, one row per employee and kind. It counts every audited
// sales document, receivable and ledger sales row of the period, the back office's as well as
// the till's.

#include "members/tillreports.h"

namespace tarv::members {

// The entries of the kind box, in order; the index is the kind computed (0: every kind).
QStringList tillCommissionKinds();

struct TillCommissionRequest {
    TillScope scope;
    QString employee = {}; // u_sn; empty: every employee
    int kind = 0;
    QString operatorName;  // whose rows of qvd_qvdhz are replaced
};

// Replaces the operator's rows in one transaction; nobody else's rows are read or touched.
void computeTillCommission(foundation::Db& db, const TillCommissionRequest& r);
// The operator's result rows, by employee and kind.
TillStatement tillCommissionRows(const QString& operatorName);

} // namespace tarv::members
