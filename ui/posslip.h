#pragma once
// A till receipt shown as a document on paper size, for the back office's till reports and the
// document query.

#include "foundation/db/connection.h"

#include <QString>

namespace tarv::platform::report {
class Report;
}

namespace tarv::ui {

// Loads report/posxsd.rpt.json into `report`, fills it from the receipt `number` and shows the
// preview (the user prints from there). A number that matches no receipt still opens it, empty.
void printPosSlip(foundation::Db& db, platform::report::Report& report, const QString& number);

} // namespace tarv::ui
