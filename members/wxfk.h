#pragma once
// 微信收款 (a customer's payment code charged through the WeChat Pay merchant service, and the
// order asked after) and 微信支付宝业务查询 (the log of every such request, qvd_wxfk).
//
// The exchange itself runs without widgets or the database, so that it can run off the
// user-interface thread: build and sign, post over HTTPS to the endpoint named in
// data/smsgateway.ini ([wxpay] url, cafile for a service with its own authority, timeout for
// the whole exchange), read the reply and check its signature, order and fee. The form logs each
// request and hands back in formResult the amount the service confirmed for the document, else 0.

#include "foundation/db/dbo.h"
#include "members/wxpay.h"
#include "shell/formregistry.h"
#include "ui/formkit.h"

#include <functional>

class QComboBox;
class QLineEdit;
class QPlainTextEdit;

namespace tarv::ui {
class FormActions;
class Grid;
class KeyBox;
class PeriodBox;
}

namespace tarv::members {

struct PayEndpoint {
    QString url;    // scheme and host, the paths follow
    QString caFile; // empty: the system's authorities
    int connectSeconds = 90;
    int readSeconds = 90;
    int totalSeconds = 180; // however slowly the reply trickles in
};
// The file's values; the merchant API's host when it names none.
PayEndpoint loadPayEndpoint(const foundation::Db& db);

enum class PayCall { Micropay, OrderQuery };

struct PayExchange {
    PayCall call = PayCall::Micropay;
    QString docNo, authCode, fee; // fee in fen, as requested
    QString merchantId;
    PayRequest request;
    QString transportError; // in words for the cashier; empty when a reply came
    QString replyText;
    PayReply reply;
    ReplyStanding standing = ReplyStanding::Unreadable;
    QString message;
    double confirmed = 0; // yuan the service confirmed for the document
};

// One request and its reply; blocking, thread-safe, touches no database.
PayExchange exchangePayment(const PayEndpoint& endpoint, const PayMerchant& merchant, PayCall call, const QString& docNo,
                            const QString& authCode, double yuan, const std::function<bool()>& cancelled = {});

// The log row of one request: what was asked and what came back.
void logPayExchange(foundation::Db& db, const foundation::Session& s, const PayExchange& e);

// The log view's statement: the period (end day whole), the key over document and operator,
// the payment kind ("全部", "微信支付", "支付宝支付"), newest first, with the yuan columns.
foundation::SqlCondition payLogQuery(const QString& from, const QString& to, const QString& key, int kind);

class TF_Wxfk : public ui::FormDialog {
    Q_OBJECT
public:
    explicit TF_Wxfk(const shell::FormContext& c);
    void FormActivate() override;
    void btnFkClick();
    void btnFkcxClick();
    void btnCancelClick();
    bool queryShown() const;

    QLineEdit* tzje = nullptr;
    QLineEdit* tddh = nullptr;
    QLineEdit* tsqm = nullptr;
    QPlainTextEdit* rfk = nullptr;
    QPushButton* btnFk = nullptr;
    QPushButton* btnFkcx = nullptr;
    QPushButton* btnCancel = nullptr;

private:
    void run(PayCall call);

    foundation::Db& db_;
    foundation::Session& s_;
    PayMerchant merchant_;
    ui::FormActions* actions_ = nullptr;
};

class TF_Wxcx : public ui::FormDialog {
    Q_OBJECT
public:
    explicit TF_Wxcx(const shell::FormContext& c);
    ~TF_Wxcx() override;
    void FormActivate() override;
    void btnSearch1Click();
    void btnExportClick();
    void btnPrinClick();
    void btnDeleClick();
    void btnExitClick();
    bool hasRows() const;
    void reject() override;

    ui::PeriodBox* period1 = nullptr; // tdate11, tdate12, btnMenu1
    ui::KeyBox* tKey1 = nullptr;
    QComboBox* comZffs = nullptr;
    QPushButton* btnSearch1 = nullptr;
    ui::Grid* cxGrid1View = nullptr;
    QPushButton* btnExport = nullptr;
    QPushButton* btnPrin = nullptr;
    QPushButton* btnDele = nullptr;
    QPushButton* btnExit = nullptr;

private:
    foundation::Db& db_;
    foundation::Session& s_;
    foundation::NamedQuery Q_Xjyh2;
    ui::FormActions* actions_ = nullptr;
};

} // namespace tarv::members
