/*
 * Gives each combination of side and form its own class, so that a caller can build one from a
 * FormContext alone, without naming the side. The classes declare nothing but a constructor:
 * behaviour lives in the three bases, where a change reaches both sides at once. Q_OBJECT gives
 * each class its own name at run time, distinct from that of its base.
 */
#pragma once
// 销售发票管理 and 进货发票管理: the two invoice registers with their entry, registration and
// recomputation dialogs, each built from its side.

#include "finance/invoiceforms.h"

namespace tarv::finance {

class TF_Fpxs : public InvoiceRegister {
    Q_OBJECT
public:
    explicit TF_Fpxs(const shell::FormContext& c);
};

class TF_Fpcg : public InvoiceRegister {
    Q_OBJECT
public:
    explicit TF_Fpcg(const shell::FormContext& c);
};

class TF_Fpxs_Sele : public InvoiceDialog {
    Q_OBJECT
public:
    explicit TF_Fpxs_Sele(const shell::FormContext& c);
};

class TF_Fpcg_Sele : public InvoiceDialog {
    Q_OBJECT
public:
    explicit TF_Fpcg_Sele(const shell::FormContext& c);
};

class TF_Fpxs_Sele2 : public InvoiceDialog {
    Q_OBJECT
public:
    explicit TF_Fpxs_Sele2(const shell::FormContext& c);
};

class TF_Fpcg_Sele2 : public InvoiceDialog {
    Q_OBJECT
public:
    explicit TF_Fpcg_Sele2(const shell::FormContext& c);
};

class TF_Fpxs_Js : public InvoiceRecomputeDialog {
    Q_OBJECT
public:
    explicit TF_Fpxs_Js(const shell::FormContext& c);
};

class TF_Fpcg_Js : public InvoiceRecomputeDialog {
    Q_OBJECT
public:
    explicit TF_Fpcg_Js(const shell::FormContext& c);
};

} // namespace tarv::finance
