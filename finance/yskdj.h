#pragma once
// 应收款登记 and 应付款登记: receivables and payables registered by hand, with their dialogs.

#include "finance/accountlist.h"

namespace tarv::finance {

class TF_Yskdj : public AccountDocList {
    Q_OBJECT
public:
    explicit TF_Yskdj(const shell::FormContext& c);
};

class TF_Yfkdj : public AccountDocList {
    Q_OBJECT
public:
    explicit TF_Yfkdj(const shell::FormContext& c);
};

class TF_Yskdj_Sele : public AccountDocDialog {
    Q_OBJECT
public:
    explicit TF_Yskdj_Sele(const shell::FormContext& c);
};

class TF_Yfkdj_Sele : public AccountDocDialog {
    Q_OBJECT
public:
    explicit TF_Yfkdj_Sele(const shell::FormContext& c);
};

} // namespace tarv::finance
