/*
 * Starts the back-office program: every module named here registers its forms first, then
 * backOfficeMain takes over with the command line and its result becomes the exit code, so
 * registrations belong before that call.
 */
#include "crm/crm.h"
#include "finance/finance.h"
#include "masterdata/masterdata.h"
#include "members/members.h"
#include "purchasing/purchasing.h"
#include "reports/reports.h"
#include "sales/sales.h"
#include "shell/desk.h"
#include "stock/stock.h"

int main(int argc, char** argv)
{
    tarv::masterdata::registerMasterdataForms();
    tarv::purchasing::registerPurchasingForms();
    tarv::sales::registerSalesForms();
    tarv::stock::registerStockForms();
    tarv::finance::registerFinanceForms();
    tarv::members::registerMemberForms();
    tarv::crm::registerCrmForms();
    tarv::reports::registerReportsForms();
    return tarv::shell::backOfficeMain(argc, argv);
}
