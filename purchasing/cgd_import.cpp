#include "purchasing/cgd_import.h"

namespace tarv::purchasing {

TF_Cgd_Import::TF_Cgd_Import(const shell::FormContext& c)
    : TF_Cgjh_Import(c, {.form = "TF_Cgd_Import",
                         .next = "btnNext3",
                         .exit = "btnExit3",
                         .link = "urlExcel",
                         .grid = "cxGrid4View",
                         .prev = "btnPrev4",
                         .exit2 = "btnExit4"})
{
}

} // namespace tarv::purchasing
