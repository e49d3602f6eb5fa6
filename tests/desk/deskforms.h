#pragma once

// Every module's forms, registered as the program does at start, for tests of the whole back office.
#include "crm/crm.h"
#include "finance/finance.h"
#include "masterdata/masterdata.h"
#include "members/members.h"
#include "purchasing/purchasing.h"
#include "reports/reports.h"
#include "sales/sales.h"
#include "shell/desk.h"
#include "shell/formregistry.h"
#include "stock/stock.h"

#include <memory>

namespace tarv::test {

inline std::unique_ptr<shell::FormRegistry> deskForms(foundation::TF_DataModule& dm, foundation::Session& s)
{
    shell::registerShellForms();
    masterdata::registerMasterdataForms();
    purchasing::registerPurchasingForms();
    sales::registerSalesForms();
    stock::registerStockForms();
    finance::registerFinanceForms();
    members::registerMemberForms();
    crm::registerCrmForms();
    reports::registerReportsForms();
    return std::make_unique<shell::FormRegistry>(dm, s, nullptr);
}

} // namespace tarv::test
