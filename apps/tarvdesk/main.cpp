#include "masterdata/masterdata.h"
#include "purchasing/purchasing.h"
#include "shell/desk.h"

int main(int argc, char** argv)
{
    tarv::masterdata::registerMasterdataForms();
    tarv::purchasing::registerPurchasingForms();
    return tarv::shell::backOfficeMain(argc, argv);
}
