#pragma once
// 收款登记 and 付款登记: money received from customers and paid to suppliers into a cash or bank
// account, with a rounding-off; also the ones made against one document elsewhere.

#include "finance/accountlist.h"

namespace tarv::finance {

class TF_Ysksk : public AccountDocList {
    Q_OBJECT
public:
    explicit TF_Ysksk(const shell::FormContext& c);
};

class TF_Yfkfk : public AccountDocList {
    Q_OBJECT
public:
    explicit TF_Yfkfk(const shell::FormContext& c);
};

class TF_Ysksk_Sele : public AccountDocDialog {
    Q_OBJECT
public:
    explicit TF_Ysksk_Sele(const shell::FormContext& c);
};

class TF_Yfkfk_Sele : public AccountDocDialog {
    Q_OBJECT
public:
    explicit TF_Yfkfk_Sele(const shell::FormContext& c);
};

} // namespace tarv::finance
