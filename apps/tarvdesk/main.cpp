#include "crm/crm.h"
#include "finance/finance.h"
#include "masterdata/masterdata.h"
#include "purchasing/purchasing.h"
#include "shell/desk.h"

int main(int argc, char** argv)
{
    tarv::masterdata::registerMasterdataForms();
    tarv::purchasing::registerPurchasingForms();
    tarv::finance::registerFinanceForms();
    tarv::crm::registerCrmForms();
    return tarv::shell::backOfficeMain(argc, argv);
}
